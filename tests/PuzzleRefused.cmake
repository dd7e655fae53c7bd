# A stage that cannot be played, listed first, is chosen from the sample
# menu's "パズル": the reason is logged and shown in a message, and the list
# comes back only once the message is closed. Two runs: one ends with the
# message up, one closes it with Enter.
#   cmake -DTAMARO=... -DINPUT=... -DEDIT=... -DOUT=... -P PuzzleRefused.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
file(READ ${INPUT} picks)
foreach(run "open;145;1" "closed;190;2")
  list(GET run 0 name)
  list(GET run 1 frames)
  list(GET run 2 lists)
  file(REMOVE_RECURSE ${EDIT})
  file(WRITE ${EDIT}/0broken.txt "[text]\ntitle=broken\n[map]\n00\n")
  set(input ${OUT}/puzzle-refused-${name}.txt)
  if(name STREQUAL "closed")
    file(WRITE ${input} "${picks}150 key down RETURN\n151 key up RETURN\n")
  else()
    file(WRITE ${input} "${picks}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames ${frames} --input ${input}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the ${name} run ended with ${result}:\n${errors}")
  endif()
  string(APPEND output "${errors}")
  tamaro_check_program_output("${output}" EXPECTED "LoadPuzzleStage: 0broken\\.txt is refused: ")
  if(NOT output MATCHES "LoadPuzzleStage: 0broken.txt is refused: ユニット情報がありません。")
    message(FATAL_ERROR "the ${name} run did not log the reason:\n${output}")
  endif()
  string(REGEX MATCHALL "パズル一覧 " shown "${output}")
  list(LENGTH shown count)
  if(NOT count EQUAL lists)
    message(FATAL_ERROR "the ${name} run showed the list ${count} times, not ${lists}:\n${output}")
  endif()
endforeach()
