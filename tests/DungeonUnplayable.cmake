# Plays the sample's dungeon headless from a copy of the sample without its
# unit sprites, so that no player unit can be made. Fails unless loading
# the floor says it cannot be played and the sample says so in its message
# instead of playing a floor without a player, and the menu comes back only
# once the player has closed the message. Two runs: one ends with the
# message up, one goes on past the Enter that closes it.
#   cmake -DTAMARO=... -DSAMPLE=... -DCOPY=... -DINPUT=... -P DungeonUnplayable.cmake
file(REMOVE_RECURSE ${COPY})
file(COPY ${SAMPLE}/ DESTINATION ${COPY} PATTERN sprite.pak EXCLUDE PATTERN CMakeFiles EXCLUDE)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
foreach(run "open;140;FALSE" "closed;300;TRUE")
  list(GET run 0 name)
  list(GET run 1 frames)
  list(GET run 2 closed)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames ${frames} --seed 7
      --data ${COPY} --input ${INPUT}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${COPY})
    message(FATAL_ERROR "the ${name} run ended with ${result}:\n${errors}")
  endif()
  string(APPEND output "${errors}")
  # The two unit sprites the floor asks for are the files not found, and
  # the floor cannot be played.
  tamaro_check_program_output("${output}" EXPECTED
    "File not found\\. : [^\n]*\\\\sprite\\\\FIGURE\\.spr" "File not found\\. : [^\n]*\\\\sprite\\\\kaede\\.spr"
    "BTL_LoadStage: stage 1 floor 1 \\(type 1\\) cannot be played")

  if(NOT output MATCHES "ダンジョン 1層を読み込めません\n.*_Message: ダンジョン 1層を読み込めません。")
    message(FATAL_ERROR "the ${name} run did not show that the floor cannot be loaded:\n${output}")
  endif()
  if(output MATCHES "ダンジョン 1層\n")
    message(FATAL_ERROR "the ${name} run began a floor without a player:\n${output}")
  endif()
  set(back "_Message: ダンジョン 1層を読み込めません。.*選んだ回数 1\n")
  if(closed AND NOT output MATCHES "${back}")
    message(FATAL_ERROR "the menu did not come back once the message was closed:\n${output}")
  elseif(NOT closed AND output MATCHES "選んだ回数 1\n")
    message(FATAL_ERROR "the menu came back while the message was up:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${COPY})
