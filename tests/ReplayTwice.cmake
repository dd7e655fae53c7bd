# Plays one input file twice on the sample game, headless, and fails unless
# both runs wrote the same last frame.
#   cmake -DTAMARO=... -DINPUT=... -DOUT=... -P ReplayTwice.cmake
foreach(run first second)
  file(REMOVE ${OUT}/replay-${run}.png)
  execute_process(
    COMMAND ${TAMARO} --headless --frames 12 --input ${INPUT} --screenshot ${OUT}/replay-${run}.png
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with ${result}")
  endif()
  if(NOT EXISTS ${OUT}/replay-${run}.png)
    message(FATAL_ERROR "the ${run} run wrote no screenshot")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/replay-first.png ${OUT}/replay-second.png
  RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the two runs of ${INPUT} ended on different pictures")
endif()
