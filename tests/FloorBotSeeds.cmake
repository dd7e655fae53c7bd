# Plays one floor with the floor bot for every seed from FIRST to LAST and
# fails unless each run reached the exit ("BtlResult=2") within its turns,
# and on a failure in the log it prints beyond the expected lines of its
# saves, SAVES.
#   cmake -DFLOORBOT=... -DDATA=... -DSTAGE=... -DFLOOR=... -DFIRST=... -DLAST=... -DSAVES=... -P FloorBotSeeds.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
set(failed "")
foreach(seed RANGE ${FIRST} ${LAST})
  execute_process(
    COMMAND ${FLOORBOT} --seed ${seed} --stage ${STAGE} --floor ${FLOOR} --data ${DATA}
    OUTPUT_VARIABLE transcript ERROR_VARIABLE errors RESULT_VARIABLE result)
  string(REGEX MATCH "BtlResult=[^\n]*" summary "${transcript}")
  message(STATUS "seed ${seed}: ${summary}")
  tamaro_check_failures("${errors}" "the log of seed ${seed}" EXPECTED "${SAVES}")
  if(NOT result EQUAL 0 OR NOT summary MATCHES "^BtlResult=2 ")
    string(REGEX MATCH "floorbot: [^\n]*" reason "${errors}")
    list(APPEND failed "seed ${seed} (status ${result}: ${summary}${reason})")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "no exit reached: ${failed}")
endif()
