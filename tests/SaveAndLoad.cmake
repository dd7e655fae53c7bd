# Plays the sample game headless with input that saves to slot 0 from the
# system menu, makes one more choice and loads slot 0 back. Fails unless the
# file holds the game as saved and the loaded game counts from there again.
#   cmake -DTAMARO=... -DSAVEDUMP=... -DINPUT=... -DDOCUMENTS=... -P SaveAndLoad.cmake
file(REMOVE_RECURSE ${DOCUMENTS}/save)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames 135 --input ${INPUT}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run ended with ${result}:\n${errors}")
endif()
string(APPEND output "${errors}")
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
tamaro_check_program_output("${output}")

# Before the load the sample counted two choices; the loaded game is the one
# of the save, with one.
string(FIND "${output}" "選んだ回数 2" beforeLoad)
string(FIND "${output}" "選んだ回数 1" afterLoad REVERSE)
if(beforeLoad EQUAL -1 OR afterLoad LESS beforeLoad)
  message(FATAL_ERROR "the load did not bring back the saved count:\n${output}")
endif()

set(save ${DOCUMENTS}/save/save000.dat)
if(NOT EXISTS ${save})
  message(FATAL_ERROR "slot 0 was not written")
endif()
execute_process(COMMAND ${SAVEDUMP} ${save} OUTPUT_VARIABLE dump RESULT_VARIABLE dumped)
if(NOT dumped EQUAL 0 OR NOT dump MATCHES "label: wait\n" OR NOT dump MATCHES "  Choices = 1 ")
  message(FATAL_ERROR "slot 0 does not hold the game at the save point:\n${dump}")
endif()
