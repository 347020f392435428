# Runs displays-pane as a user would, under the sanitizers with leak detection: a snapshot
# of the default scenario, in a folder of its own that is removed afterwards. Known leaks
# of system libraries are suppressed by name (tests/support/lsan.supp).
# cmake -DPROGRAM=... -DWORK=... -DSUPPRESSIONS=... -P SnapshotSmoke.cmake
string(RANDOM LENGTH 8 suffix)
set(folder "${WORK}/smoke-${suffix}")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}/home")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    "HOME=${folder}/home" "XDG_DATA_HOME=${folder}/home/data"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=suppressions=${SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "${PROGRAM}" --snapshot "${folder}/pane.png" --scenario default
  WORKING_DIRECTORY "${folder}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
set(written FALSE)
if(EXISTS "${folder}/pane.png")
  file(SIZE "${folder}/pane.png" size)
  if(size GREATER 0)
    set(written TRUE)
  endif()
endif()
file(REMOVE_RECURSE "${folder}")
if(NOT status EQUAL 0 OR NOT written)
  message(FATAL_ERROR "displays-pane --snapshot exited with ${status} (picture written: ${written})\n${output}\n${errors}")
endif()
message(STATUS "${output}")
