# Plays the sample's dungeon headless from a copy of the sample without its
# unit sprites, so that no player unit can be made. Fails unless loading
# the floor says it cannot be played and the sample says so in its message
# instead of playing a floor without a player.
#   cmake -DTAMARO=... -DSAMPLE=... -DCOPY=... -DINPUT=... -P DungeonUnplayable.cmake
file(REMOVE_RECURSE ${COPY})
file(COPY ${SAMPLE}/ DESTINATION ${COPY} PATTERN sprite.pak EXCLUDE PATTERN CMakeFiles EXCLUDE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames 140 --seed 7 --data ${COPY}
    --input ${INPUT}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
file(REMOVE_RECURSE ${COPY})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run ended with ${result}:\n${errors}")
endif()
string(APPEND output "${errors}")
# The two unit sprites the floor asks for are the files not found.
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
tamaro_check_program_output("${output}" EXPECTED
  "File not found\\. : [^\n]*\\\\sprite\\\\FIGURE\\.spr" "File not found\\. : [^\n]*\\\\sprite\\\\kaede\\.spr")

if(NOT output MATCHES "ダンジョン 1層を読み込めません")
  message(FATAL_ERROR "the sample did not say the floor cannot be loaded:\n${output}")
endif()
if(output MATCHES "ダンジョン 1層\n")
  message(FATAL_ERROR "a floor without a player was begun:\n${output}")
endif()
