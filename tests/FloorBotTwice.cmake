# Plays one floor with the floor bot twice from one seed and fails unless
# both runs printed the same transcript, whose checksum is the one kept in
# the file CHECKSUM, and the log each printed shows no failure beyond the
# expected lines of its saves, SAVES.
#   cmake -DFLOORBOT=... -DDATA=... -DSTAGE=... -DFLOOR=... -DSEED=... -DCHECKSUM=... -DSAVES=... -P FloorBotTwice.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
foreach(run first second)
  execute_process(
    COMMAND ${FLOORBOT} --seed ${SEED} --stage ${STAGE} --floor ${FLOOR} --data ${DATA}
    OUTPUT_VARIABLE ${run} ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with ${result}:\n${errors}")
  endif()
  tamaro_check_failures("${errors}" "the ${run} run's log" EXPECTED "${SAVES}")
endforeach()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs of seed ${SEED} printed different transcripts:\n${first}\n----\n${second}")
endif()
string(REGEX MATCH "checksum=([0-9a-f]+)" found "${first}")
file(STRINGS ${CHECKSUM} expected LIMIT_COUNT 1)
if(NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "seed ${SEED} played differently: checksum ${CMAKE_MATCH_1}, kept ${expected}:\n${first}")
endif()
