# Build helpers shared by every folder.

add_library(pane_options INTERFACE)
# -Wno-missing-field-initializers: test tables and option structs leave members to their defaults.
target_compile_options(pane_options INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# Every target is threaded, so that all share one set of flags.
target_compile_options(pane_options INTERFACE -pthread)
target_link_options(pane_options INTERFACE -pthread)
if(PANE_WARNINGS_AS_ERRORS)
  target_compile_options(pane_options INTERFACE -Werror)
endif()
# GCC 12's optimiser reports overlapping copies, frees of non-heap objects and uninitialised
# reads inside libstdc++'s own string, variant and optional code that cannot happen; optimised
# builds with that compiler leave these three checks out. Unoptimised builds keep them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pane_options INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict -Wno-free-nonheap-object -Wno-maybe-uninitialized>)
endif()
target_include_directories(pane_options INTERFACE ${PROJECT_SOURCE_DIR})
# Release programs keep only the code and data they reach: each function and object sits in
# a section of its own, for the linker to drop or to place (host/startup-order.txt).
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT PANE_SANITIZE)
  target_compile_options(pane_options INTERFACE -ffunction-sections -fdata-sections)
  target_link_options(pane_options INTERFACE -Wl,--gc-sections)
endif()
if(PANE_SANITIZE)
  target_compile_options(pane_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(pane_options INTERFACE -fsanitize=address,undefined)
  # What a source asks to know whether the address sanitizer is in (g++ names it
  # __SANITIZE_ADDRESS__, clang++ only answers __has_feature).
  target_compile_definitions(pane_options INTERFACE PANE_ADDRESS_SANITIZER=1)
  # Line tables only: sanitizer reports keep every frame's file and line, and the many
  # sanitized objects and test programs compile and link much faster than with full
  # debug information (which a debugger wants: build without PANE_SANITIZE for that).
  target_compile_options(pane_options INTERFACE $<$<CONFIG:Debug>:-g1>)
endif()

# With clang, PANE_LIBFUZZER builds every fuzz target for libFuzzer's own driver and
# instruments every project library for it, so that the fuzzer sees the code the target
# calls and not only the target's own file (scripts/fuzz.sh).
option(PANE_LIBFUZZER "Build the fuzz targets for clang's libFuzzer (clang only)" OFF)
if(PANE_LIBFUZZER)
  target_compile_options(pane_options INTERFACE -fsanitize=fuzzer-no-link)
  # clang 14 cannot emit the function-type checks of -fsanitize=function beside the
  # fuzzer's coverage counters in some inline functions ("Cannot represent a difference
  # across sections"); the other undefined-behaviour checks stay on.
  if(PANE_SANITIZE)
    target_compile_options(pane_options INTERFACE -fno-sanitize=function)
  endif()
endif()

# Unity builds of the test programs: the sources of a program are compiled together in
# batches, so that the templates and inline functions they share (the test framework's, the
# runtime's, the JSON library's) are compiled once a batch instead of once a file. Files of one
# batch share one translation unit: names in their anonymous namespaces must not clash (rename
# one, or set SKIP_UNITY_BUILD_INCLUSION on a file that cannot share). Files with compile
# properties of their own are compiled alone. -DPANE_UNITY_BUILD=OFF compiles every file alone.
# The batch files include the sources by their paths in the repository ("tests/core/X.cpp"),
# so that the compiler cache serves a batch to a clone in any folder.
# PANE_UNITY_LIBRARIES does the same for the libraries of pane_library: on by default in Debug
# builds (the sanitized test build); optimised builds keep one object a source, so that what
# the optimiser inlines and where the linker places each function do not depend on batches.
option(PANE_UNITY_BUILD "Compile the test programs as unity builds" ON)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(pane_unity_libraries_default ON)
else()
  set(pane_unity_libraries_default OFF)
endif()
option(PANE_UNITY_LIBRARIES "Compile the libraries as unity builds too" ${pane_unity_libraries_default})
set(PANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources compiled together in one unity batch")
# Library sources share more of what they include than test sources do: larger batches.
set(PANE_LIBRARY_BATCH_SIZE 16 CACHE STRING "Library sources compiled together in one unity batch")
function(pane_unity_build target)
  if(PANE_UNITY_BUILD)
    # At the end of the folder, when the properties of its files are all set.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL pane_write_unity_batches [[${target}]])")
  endif()
endfunction()

function(pane_write_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(batch_size ${target} PANE_BATCH_SIZE)
  if(NOT batch_size)
    set(batch_size ${PANE_UNITY_BATCH_SIZE})
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(kept "")
  set(batches "")
  set(members "")
  set(text "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE batchable)
    if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
      set(batchable FALSE)
    endif()
    foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_DEFINITIONS
                     COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_source_file_property(value ${source} ${property})
      if(value)
        set(batchable FALSE)
      endif()
    endforeach()
    if(NOT batchable)
      list(APPEND kept ${source})
      continue()
    endif()
    list(APPEND members ${source})
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(APPEND text "#include \"${relative}\"\n")
    list(LENGTH members count)
    if(count EQUAL batch_size)
      pane_unity_batch()
    endif()
  endforeach()
  pane_unity_batch()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()

# Writes the batch of MEMBERS (TEXT) for pane_write_unity_batches; a batch of one file is
# compiled as that file.
macro(pane_unity_batch)
  list(LENGTH members count)
  if(count EQUAL 1)
    list(APPEND kept ${members})
  elseif(count GREATER 1)
    list(LENGTH batches index)
    set(batch ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity/batch_${index}.cpp)
    file(CONFIGURE OUTPUT ${batch} CONTENT "${text}")
    # g++ takes the batched sources for headers, where a type in an anonymous namespace
    # inside another type draws a warning that it does not give in a source file.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set_source_files_properties(${batch} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    list(APPEND batches ${batch})
  endif()
  set(members "")
  set(text "")
endmacro()

# pane_library(NAME SOURCES ... DEPS ...)
# A library with no sources yet becomes an interface library, so that every folder
# of the layout has a target from the start.
function(pane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_INCLUDES" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC pane_options ${ARG_DEPS})
    if(PANE_UNITY_LIBRARIES)
      set_target_properties(${name} PROPERTIES PANE_BATCH_SIZE ${PANE_LIBRARY_BATCH_SIZE})
      pane_unity_build(${name})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE pane_options ${ARG_DEPS})
  endif()
endfunction()

# pane_test(NAME LABEL area SOURCES ... DEPS ...)
# One GoogleTest binary; every test in it carries the CTest label of its area,
# so that `ctest -L area` runs that area alone. With PANE_TEST_EACH_CASE every case is a CTest
# test of its own (`ctest -R Suite.Case`); otherwise the cases run in shards.
option(PANE_TEST_EACH_CASE "Register every GoogleTest case as a CTest test of its own" OFF)
set(PANE_CASES_PER_SHARD 24 CACHE STRING "GoogleTest cases run by one start of a test program")
function(pane_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "pane_test(${name}) needs a LABEL")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pane_options pane_test_support ${ARG_DEPS}
                        GTest::gtest GTest::gmock)
  # CTest starts a test program once for every test. A position-dependent program needs no
  # relocation of its own data at start, which under the sanitizers halves that start.
  target_link_options(${name} PRIVATE -no-pie)
  pane_unity_build(${name})
  if(PANE_TEST_EACH_CASE)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120
      PROPERTIES LABELS ${ARG_LABEL}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    return()
  endif()
  # A program runs its cases in shards of about PANE_CASES_PER_SHARD, each shard a CTest test
  # (NAME.K) that starts the program once: a sanitized start and its exit's leak check cost
  # about half a second, more than most cases. The count comes from the sources' TEST macros;
  # a parameterised case counts once, whatever its table.
  set(cases 0)
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    if(source MATCHES "\\.cpp$" AND EXISTS ${source})
      file(STRINGS ${source} macros REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(")
      list(LENGTH macros count)
      math(EXPR cases "${cases} + ${count}")
    endif()
  endforeach()
  math(EXPR shards "(${cases} + ${PANE_CASES_PER_SHARD} - 1) / ${PANE_CASES_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}.${shard} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.${shard} PROPERTIES
      LABELS ${ARG_LABEL}
      TIMEOUT 1200
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# pane_program_allocator(TARGET)
# The program allocates with jemalloc instead of the C library's allocator. An update of the
# views makes and lets go of thousands of small blocks (nodes, their handlers and layout
# records): with jemalloc a display plugged or a tile dropped at 64 displays takes about a
# quarter less time. Its options (host/ProgramAllocator.cpp) are compiled into the program:
# one arena for all threads, and a cache of small blocks for the main thread alone, which
# keep the frames' gain while a start-up, with its many short threads, touches fewer pages
# and starts no arena for each of them. The gesture benches and the preferences bench link
# the same way, so that they measure what the program does. Sanitized builds keep the
# sanitizer's own allocator, and programs that read the C library's heap statistics
# (mallinfo2) keep that allocator too.
function(pane_program_allocator target)
  if(PANE_SANITIZE)
    return()
  endif()
  pkg_check_modules(PANE_JEMALLOC IMPORTED_TARGET jemalloc)
  if(NOT PANE_JEMALLOC_FOUND)
    message(STATUS "${target}: jemalloc not found, the C library's allocator is used")
    return()
  endif()
  # Kept even though the program names none of its functions (a toolchain that links as
  # needed would drop it): it replaces malloc and free for the whole process.
  target_link_options(${target} PRIVATE LINKER:--no-as-needed)
  target_link_libraries(${target} PRIVATE PkgConfig::PANE_JEMALLOC)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/host/ProgramAllocator.cpp)
endfunction()

# pane_bench(NAME SOURCES ... DEPS ...)
# In a build with tests, each bench is also a test (label "bench"): it runs every row once,
# for the shortest time, with PANE_BENCH_SMOKE set (bench/BenchSmoke.h), and a row that
# reports an error fails it. That checks the rows work; it measures nothing.
function(pane_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE pane_options ${ARG_DEPS} benchmark::benchmark)
  if(PANE_BUILD_TESTS)
    add_test(NAME bench_${name} COMMAND ${name} --benchmark_min_time=0.000001)
    set_tests_properties(bench_${name} PROPERTIES
      LABELS bench
      TIMEOUT 900
      FAIL_REGULAR_EXPRESSION "ERROR OCCURRED"
      ENVIRONMENT "PANE_BENCH_SMOKE=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
  endif()
endfunction()

# pane_add_subfolders()
# Adds every immediate subfolder that has a CMakeLists.txt, in name order. Folders are
# added by their presence, so a new library or test area needs no edit of a shared list.
# pane_add_subfolders([EXCEPT folder ...]) leaves out the folders named, added elsewhere.
# Release builds compile for size the code that a start-up runs once and the pane seldom runs
# again: the simulated machine, the services it stands behind, the host's start. A start-up
# touches about half as many pages of it. What every frame and gesture runs keeps the full
# optimisation: the toolkit, the runtime, observation, the picture decoders and bridges, and
# the pane's own folders; so does the colour-profile reader, whose start-up work grows with
# the profiles installed.
set(PANE_SIZE_OPTIONS $<$<CONFIG:Release>:-Os>)

# pane_add_subfolders([EXCEPT folder...] [FOR_SIZE_EXCEPT folder...])
# Adds every subfolder with a CMakeLists.txt but those in EXCEPT. With FOR_SIZE_EXCEPT, the
# others are compiled with PANE_SIZE_OPTIONS.
function(pane_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCEPT;FOR_SIZE_EXCEPT" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(child IN_LIST ARG_EXCEPT)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      get_property(options DIRECTORY PROPERTY COMPILE_OPTIONS)
      if(DEFINED ARG_FOR_SIZE_EXCEPT AND NOT child IN_LIST ARG_FOR_SIZE_EXCEPT)
        set_property(DIRECTORY APPEND PROPERTY COMPILE_OPTIONS ${PANE_SIZE_OPTIONS})
      endif()
      add_subdirectory(${child})
      set_property(DIRECTORY PROPERTY COMPILE_OPTIONS "${options}")
    endif()
  endforeach()
endfunction()

# pane_fuzz_target(NAME LABEL area SOURCES ... DEPS ... SEEDS file-or-folder ...
#                  [SEED_TARGETS target ...] [RUNS n])
# A fuzz target: SOURCES define LLVMFuzzerTestOneInput. The ordinary build links the
# deterministic driver (tests/support/fuzz) and runs the seeds and RUNS mutations of them
# from a fixed seed as a CTest test labelled with the area and "fuzz"; a PANE_LIBFUZZER
# build links libFuzzer instead. Either way build/.../fuzz-targets/NAME lists the program
# and its seeds, one a line, for scripts/fuzz.sh. SEED_TARGETS make generated seeds.
function(pane_fuzz_target name)
  cmake_parse_arguments(ARG "" "LABEL;RUNS" "SOURCES;DEPS;SEEDS;SEED_TARGETS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "pane_fuzz_target(${name}) needs a LABEL")
  endif()
  if(NOT ARG_RUNS)
    set(ARG_RUNS 200)
  endif()
  if(PANE_LIBFUZZER)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzz/FuzzDriver.cpp)
    add_test(NAME ${name} COMMAND ${name} --runs ${ARG_RUNS} --seed 20261214 ${ARG_SEEDS})
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABEL};fuzz" TIMEOUT 300)
  endif()
  target_link_libraries(${name} PRIVATE pane_options ${ARG_DEPS})
  if(ARG_SEED_TARGETS)
    add_dependencies(${name} ${ARG_SEED_TARGETS})
  endif()
  string(REPLACE ";" "\n" seed_lines "${ARG_SEEDS}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${name}
       CONTENT "$<TARGET_FILE:${name}>\n${seed_lines}\n")
endfunction()
