# Plays one input file twice on the sample game, headless, and fails unless
# both runs wrote the same last frame without a failure in their output.
#   cmake -DTAMARO=... -DINPUT=... -DOUT=... -P ReplayTwice.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
foreach(run first second)
  file(REMOVE ${OUT}/replay-${run}.png)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames 12 --input ${INPUT}
      --screenshot ${OUT}/replay-${run}.png
    OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with ${result}:\n${output}")
  endif()
  tamaro_check_program_output("${output}")
  if(NOT EXISTS ${OUT}/replay-${run}.png)
    message(FATAL_ERROR "the ${run} run wrote no screenshot")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/replay-first.png ${OUT}/replay-second.png
  RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "the two runs of ${INPUT} ended on different pictures")
endif()
