# Plays one floor with the floor bot twice from one seed and fails unless
# both runs printed the same transcript, whose checksum is the one kept in
# the file CHECKSUM.
#   cmake -DFLOORBOT=... -DDATA=... -DSTAGE=... -DFLOOR=... -DSEED=... -DCHECKSUM=... -P FloorBotTwice.cmake
foreach(run first second)
  execute_process(
    COMMAND ${FLOORBOT} --seed ${SEED} --stage ${STAGE} --floor ${FLOOR} --data ${DATA}
    OUTPUT_VARIABLE ${run} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with ${result}")
  endif()
endforeach()
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the two runs of seed ${SEED} printed different transcripts:\n${first}\n----\n${second}")
endif()
string(REGEX MATCH "checksum=([0-9a-f]+)" found "${first}")
file(STRINGS ${CHECKSUM} expected LIMIT_COUNT 1)
if(NOT CMAKE_MATCH_1 STREQUAL expected)
  message(FATAL_ERROR "seed ${SEED} played differently: checksum ${CMAKE_MATCH_1}, kept ${expected}:\n${first}")
endif()
