# Build helpers shared by every folder.

add_library(pane_options INTERFACE)
target_compile_options(pane_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(pane_options INTERFACE ${PROJECT_SOURCE_DIR})
if(PANE_SANITIZE)
  target_compile_options(pane_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pane_options INTERFACE -fsanitize=address,undefined)
endif()

# pane_library(NAME SOURCES ... DEPS ...)
# A library with no sources yet becomes an interface library, so that every folder
# of the layout has a target from the start.
function(pane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_INCLUDES" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC pane_options ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE pane_options ${ARG_DEPS})
  endif()
endfunction()

# pane_test(NAME LABEL area SOURCES ... DEPS ...)
# One GoogleTest binary; every test in it carries the CTest label of its area,
# so that `ctest -L area` runs that area alone.
function(pane_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "pane_test(${name}) needs a LABEL")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pane_options pane_test_support ${ARG_DEPS}
                        GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${ARG_LABEL}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# pane_bench(NAME SOURCES ... DEPS ...)
function(pane_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pane_options ${ARG_DEPS} benchmark::benchmark)
endfunction()

# pane_add_subfolders()
# Adds every immediate subfolder that has a CMakeLists.txt, in name order. Folders are
# added by their presence, so a new library or test area needs no edit of a shared list.
function(pane_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
