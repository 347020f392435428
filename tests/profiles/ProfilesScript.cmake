# Runs scenarios/scripts/profiles.txt in displays-pane, as a user would, on a colour-profile
# scenario generated afresh in a folder of its own (the script deletes a profile), and checks
# that every snapshot was written. The folder is removed afterwards.
# cmake -DPROGRAM=... -DGENERATOR=... -DSCENARIO=... -DSCRIPT=... -DWORK=... -DSUPPRESSIONS=... -P ProfilesScript.cmake
string(RANDOM LENGTH 8 suffix)
set(folder "${WORK}/profiles-script-${suffix}")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}/home")
execute_process(COMMAND "${GENERATOR}" "${folder}" "${SCENARIO}" RESULT_VARIABLE generated ERROR_VARIABLE generatorErrors)
if(NOT generated EQUAL 0)
  file(REMOVE_RECURSE "${folder}")
  message(FATAL_ERROR "make-profile-set exited with ${generated}\n${generatorErrors}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env
    "HOME=${folder}/home" "XDG_DATA_HOME=${folder}/home/data"
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=suppressions=${SUPPRESSIONS}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "${PROGRAM}" --scenario "${folder}/color-profiles.json" --script "${SCRIPT}"
  WORKING_DIRECTORY "${folder}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
set(missing "")
foreach(picture profiles-page profiles-chosen profiles-customize profiles-delete-confirmation profiles-deleted)
  if(NOT EXISTS "${folder}/${picture}.png")
    string(APPEND missing " ${picture}.png")
  endif()
endforeach()
set(userProfile "${folder}/color-profiles-root/Users/ada/Library/Pigmentor/Profiles/Ada Warm Evening.icc")
set(deleted TRUE)
if(EXISTS "${userProfile}")
  set(deleted FALSE)
endif()
file(REMOVE_RECURSE "${folder}")
if(NOT status EQUAL 0 OR missing OR NOT deleted)
  message(FATAL_ERROR "the profiles script exited with ${status} (missing:${missing}; profile deleted: ${deleted})\n"
                      "${output}\n${errors}")
endif()
