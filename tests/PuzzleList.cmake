# Plays the sample game headless to the sample menu's "パズル" and picks the
# first stage. Fails unless start-up installed the three sample stages and the
# manual into the edit folder, the list shows the three stage titles and not
# the manual, and the choice prints the first title.
#   cmake -DTAMARO=... -DINPUT=... -DEDIT=... -P PuzzleList.cmake
file(REMOVE_RECURSE ${EDIT})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames 160 --input ${INPUT}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run ended with ${result}:\n${errors}")
endif()
string(APPEND output "${errors}")
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
tamaro_check_program_output("${output}")

if(NOT output MATCHES "パズル一覧 はじめての詰めパズル / 罠の回廊 / 炎と氷の繭\n")
  message(FATAL_ERROR "the list does not show the three sample stages:\n${output}")
endif()
if(output MATCHES "パズル一覧[^\n]*マニュアル")
  message(FATAL_ERROR "the manual is listed:\n${output}")
endif()
if(NOT output MATCHES "パズル はじめての詰めパズル\n")
  message(FATAL_ERROR "the choice did not print its title:\n${output}")
endif()
foreach(name sample01.txt sample02.txt sample03.txt 詰めパズルマニュアル.txt)
  if(NOT EXISTS ${EDIT}/${name})
    message(FATAL_ERROR "the edit folder lacks ${name}")
  endif()
endforeach()
