# Plays the sample's dungeon headless with a save folder that cannot be
# made (a file stands in its place) and suspends the first floor from the
# dungeon menu. Fails unless the suspend reports the unwritten save, the
# player is told, and the floor plays on to its exit.
#   cmake -DTAMARO=... -DINPUT=... -DDOCUMENTS=... -P DungeonUnsaved.cmake
file(REMOVE_RECURSE ${DOCUMENTS}/save)
file(WRITE ${DOCUMENTS}/save "not a folder")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames 260 --seed 7 --input ${INPUT}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
file(REMOVE ${DOCUMENTS}/save)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run ended with ${result}:\n${errors}")
endif()
string(APPEND output "${errors}")
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
# Each save the run makes is the file that cannot be written.
tamaro_check_program_output("${output}" EXPECTED "WriteDataFile: cannot write [^\n]*\\\\save\\\\save[0-9]+\\.dat")

if(NOT output MATCHES "ダンジョン 1層 結果 3 [^\n]*\n")
  message(FATAL_ERROR "the floor was not suspended:\n${output}")
endif()
if(NOT output MATCHES "ゲームデータの保存に失敗しました")
  message(FATAL_ERROR "the player was not told of the unwritten save:\n${output}")
endif()
if(NOT output MATCHES "中断できません.*ダンジョン 1層 結果 2 \\(8620\\).*ダンジョン 2層")
  message(FATAL_ERROR "the floor did not play on after the unwritten save:\n${output}")
endif()
if(output MATCHES "ダンジョン 中断\n")
  message(FATAL_ERROR "the floor was given up though it was not saved:\n${output}")
endif()
