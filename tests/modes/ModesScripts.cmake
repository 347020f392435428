# Runs displays-pane as a user would, under the sanitizers, with the bundled display-mode
# scripts: each in a folder of its own, which must hold every picture the script names
# afterwards; the folders are removed at the end.
# cmake -DPROGRAM=... -DWORK=... -DSCRIPTS=... -DSUPPRESSIONS=... -P ModesScripts.cmake
set(failures "")
function(run_script scenario script)
  set(pictures ${ARGN})
  string(RANDOM LENGTH 8 suffix)
  set(folder "${WORK}/modes-script-${suffix}")
  file(REMOVE_RECURSE "${folder}")
  file(MAKE_DIRECTORY "${folder}/home")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env
      "HOME=${folder}/home" "XDG_DATA_HOME=${folder}/home/data"
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
      "LSAN_OPTIONS=suppressions=${SUPPRESSIONS}:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      --unset=DISPLAY --unset=WAYLAND_DISPLAY
      "${PROGRAM}" --scenario "${scenario}" --script "${SCRIPTS}/${script}"
    WORKING_DIRECTORY "${folder}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  set(missing "")
  foreach(picture IN LISTS pictures)
    if(NOT EXISTS "${folder}/${picture}")
      list(APPEND missing "${picture}")
    endif()
  endforeach()
  file(REMOVE_RECURSE "${folder}")
  if(NOT status EQUAL 0 OR missing)
    set(failures "${failures}${script} on ${scenario} exited with ${status}; pictures missing: ${missing}\n${errors}\n"
        PARENT_SCOPE)
  endif()
endfunction()

run_script(default monitor-modes.txt monitor-modes.png monitor-rotation-confirm.png monitor-rotation-reverted.png)
run_script(variable-refresh unsafe-mode.txt unsafe-mode-alert.png unsafe-mode-countdown.png unsafe-mode-reverted.png)
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
