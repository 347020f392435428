# Runs one host script (scenarios/scripts/NAME.txt) in displays-pane as a person would, under
# the sanitizers with leak detection, in a folder of the test's own: the working folder of
# the run (the script's snapshots and exports land there and stay for a look after the
# test), and the run's home and data home beneath it. The scenario is the one the script
# names in a comment line of its header, `# scenario: NAME`: a file under scenarios/, or a
# set under scenarios/profile-sets/ that make-profile-set generates afresh into the folder
# (a script may delete its files); without that line, the default scenario. The test fails
# when the script does not end with an `expect` step, when the program fails (a failing
# step exits with 1) or when the run leaves anything (a preference file) in the home it was
# given.
# cmake -DPROGRAM=... -DGENERATOR=... -DSCRIPT=... -DSCENARIOS=... -DFOLDER=... -DSUPPRESSIONS=...
#       -P RunScript.cmake
foreach(variable PROGRAM GENERATOR SCRIPT SCENARIOS FOLDER SUPPRESSIONS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "RunScript.cmake needs -D${variable}=...")
  endif()
endforeach()

# The scenario named in the header: the comment lines before the first step.
set(scenario "")
file(STRINGS "${SCRIPT}" lines ENCODING UTF-8)
foreach(line IN LISTS lines)
  if(line MATCHES "^[ \t]*$")
    continue()
  endif()
  if(NOT line MATCHES "^[ \t]*#")
    break()
  endif()
  if(line MATCHES "^[ \t]*#[ \t]*scenario:[ \t]*([^ \t]*)[ \t]*$")
    set(scenario "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
# A script checks what it claims: its last step is an `expect`.
set(lastStep "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[ \t]*(#|$)")
    set(lastStep "${line}")
  endif()
endforeach()
if(NOT lastStep MATCHES "^[ \t]*expect[ \t]")
  message(FATAL_ERROR "${SCRIPT}: a script ends with `expect` steps that check what it claims; its last step is "
                      "\"${lastStep}\"")
endif()

# A name, never a path: the header cannot send the run outside the scenario folders.
if(NOT scenario STREQUAL "" AND NOT scenario MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*$")
  message(FATAL_ERROR "${SCRIPT}: the header names the scenario \"${scenario}\", which is no scenario name")
endif()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/home")
set(scenarioArguments "")
if(scenario STREQUAL "" OR scenario STREQUAL "default")
  # The compiled-in default.
elseif(EXISTS "${SCENARIOS}/${scenario}.json")
  set(scenarioArguments --scenario "${SCENARIOS}/${scenario}.json")
elseif(EXISTS "${SCENARIOS}/profile-sets/${scenario}.json")
  set(generated "${FOLDER}/scenario")
  execute_process(COMMAND "${GENERATOR}" "${generated}" "${SCENARIOS}/profile-sets/${scenario}.json"
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "make-profile-set exited with ${status} for the scenario ${scenario}\n${errors}")
  endif()
  set(scenarioArguments --scenario "${generated}/${scenario}.json")
else()
  message(FATAL_ERROR "${SCRIPT}: no scenario \"${scenario}\" under ${SCENARIOS} or ${SCENARIOS}/profile-sets")
endif()

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    "HOME=${FOLDER}/home" "XDG_DATA_HOME=${FOLDER}/home/data"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=suppressions=${SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    --unset=DISPLAY --unset=WAYLAND_DISPLAY
    "${PROGRAM}" ${scenarioArguments} --script "${SCRIPT}"
  WORKING_DIRECTORY "${FOLDER}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "displays-pane --script ${SCRIPT} (scenario: ${scenario}) exited with ${status}\n"
                      "${output}\n${errors}")
endif()
# A headless run keeps its preferences in a folder of its own: the home stays empty.
file(GLOB_RECURSE written LIST_DIRECTORIES true "${FOLDER}/home/*")
if(written)
  list(JOIN written "\n  " writtenLines)
  message(FATAL_ERROR "displays-pane --script ${SCRIPT} wrote into the home it was given:\n  ${writtenLines}")
endif()
message(STATUS "${output}${errors}")
