# Build helpers shared by every folder.

add_library(pane_options INTERFACE)
# -Wno-missing-field-initializers: test tables and option structs leave members to their defaults.
target_compile_options(pane_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(PANE_WARNINGS_AS_ERRORS)
  target_compile_options(pane_options INTERFACE -Werror)
endif()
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
  target_precompile_headers(${name} REUSE_FROM pane_test_support)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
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
# pane_add_subfolders([EXCEPT folder ...]) leaves out the folders named, added elsewhere.
function(pane_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child IN_LIST ARG_EXCEPT)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
