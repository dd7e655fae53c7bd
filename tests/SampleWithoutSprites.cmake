# Plays the sample headless from a copy of it without its unit sprites, so
# that no player unit can be made, into a floor or view that needs one.
# Fails unless the game logs that it refused it (the line LOGGED) and the
# sample says so in its message (REFUSAL, as printed) instead of opening
# it without a player (BEGUN, when given, is the line the sample prints
# then), and the menu comes back only once the player has closed the
# message. Two runs: one ends with the message up (OPEN frames), one goes
# on past the Enter that closes it (CLOSED frames); CLOSE, when given, is
# the frame of that Enter, added to the replay.
#   cmake -DTAMARO=... -DSAMPLE=... -DCOPY=... -DINPUT=... -DLOGGED=... -DREFUSAL=... [-DBEGUN=...]
#     -DOPEN=frames -DCLOSED=frames [-DCLOSE=frame] -P SampleWithoutSprites.cmake
file(REMOVE_RECURSE ${COPY})
file(COPY ${SAMPLE}/ DESTINATION ${COPY} PATTERN sprite.pak EXCLUDE PATTERN CMakeFiles EXCLUDE)
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
string(REGEX REPLACE "([][()^$.*+?|\\])" "\\\\\\1" loggedPattern "${LOGGED}")
set(input ${INPUT})
if(DEFINED CLOSE)
  get_filename_component(home ${COPY} DIRECTORY)
  set(input ${home}/replay.txt)
  file(READ ${INPUT} picks)
  math(EXPR up "${CLOSE} + 1")
  file(WRITE ${input} "${picks}${CLOSE} key down RETURN\n${up} key up RETURN\n")
endif()
foreach(run "open;${OPEN};FALSE" "closed;${CLOSED};TRUE")
  list(GET run 0 name)
  list(GET run 1 frames)
  list(GET run 2 closed)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames ${frames} --seed 7
      --data ${COPY} --input ${input}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(REMOVE_RECURSE ${COPY})
    message(FATAL_ERROR "the ${name} run ended with ${result}:\n${errors}")
  endif()
  string(APPEND output "${errors}")
  # The two unit sprites asked for, the menu's figure and the player, are
  # the files not found, and the refusal is logged.
  tamaro_check_program_output("${output}" EXPECTED
    "File not found\\. : [^\n]*\\\\sprite\\\\FIGURE\\.spr" "File not found\\. : [^\n]*\\\\sprite\\\\kaede\\.spr"
    "${loggedPattern}")

  string(FIND "${output}" "${LOGGED}\n" logged)
  if(logged EQUAL -1)
    message(FATAL_ERROR "the ${name} run did not log the refusal \"${LOGGED}\":\n${output}")
  endif()
  if(NOT output MATCHES "${REFUSAL}\n.*_Message: ${REFUSAL}。")
    message(FATAL_ERROR "the ${name} run did not show \"${REFUSAL}\":\n${output}")
  endif()
  if(DEFINED BEGUN AND output MATCHES "${BEGUN}\n")
    message(FATAL_ERROR "the ${name} run began without a player:\n${output}")
  endif()
  set(back "_Message: ${REFUSAL}。.*選んだ回数 1\n")
  if(closed AND NOT output MATCHES "${back}")
    message(FATAL_ERROR "the menu did not come back once the message was closed:\n${output}")
  elseif(NOT closed AND output MATCHES "選んだ回数 1\n")
    message(FATAL_ERROR "the menu came back while the message was up:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${COPY})
