# A stage that cannot be played, listed first, is chosen from the sample
# menu's "パズル": the reason is logged and shown in a message, and the list
# comes back only once the message is closed, over the story's party (its
# two bag entries). Two runs: one ends with the message up, one closes it
# with Enter. CASE is the stage: "broken" has no units, "large" is a comment
# past the 16 MB its clear mark could be written into (made here, and
# removed once the runs passed).
#   cmake -DTAMARO=... -DINPUT=... -DEDIT=... -DOUT=... -DCASE=broken|large -P PuzzleRefused.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
if(CASE STREQUAL "broken")
  set(stage 0broken.txt)
  set(text "[text]\ntitle=broken\n[map]\n00\n")
  set(logged "LoadPuzzleStage: 0broken.txt is refused: ユニット情報がありません。")
  set(shown "_Message: broken：ユニット情報がありません。")
elseif(CASE STREQUAL "large")
  # Too large to be read for its title too: the list names it by its file.
  set(stage 0large.txt)
  string(REPEAT ";" 1048576 megabyte)
  string(REPEAT "${megabyte}" 17 text)
  set(text "[text]\ntitle=large\n${text}\n")
  set(logged "LoadPuzzleStage: 0large.txt is refused: it is over 16777216 bytes")
  set(shown "_Message: 0large：ステージのファイルが16MBを超えてしまうためです。")
else()
  message(FATAL_ERROR "no stage case \"${CASE}\"")
endif()
file(READ ${INPUT} picks)
# Closed, the list opens as the stage is left and again as the story's
# game is loaded back onto it.
foreach(run "open;145;1" "closed;190;3")
  list(GET run 0 name)
  list(GET run 1 frames)
  list(GET run 2 lists)
  file(REMOVE_RECURSE ${EDIT})
  file(WRITE ${EDIT}/${stage} "${text}")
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
  tamaro_check_program_output("${output}" EXPECTED "LoadPuzzleStage: 0[a-z]+\\.txt is refused: ")
  foreach(line "${logged}" "${shown}")
    string(FIND "${output}" "${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the ${name} run lacks \"${line}\":\n${output}")
    endif()
  endforeach()
  string(REGEX MATCHALL "パズル一覧 " listed "${output}")
  list(LENGTH listed count)
  if(NOT count EQUAL lists)
    message(FATAL_ERROR "the ${name} run showed the list ${count} times, not ${lists}:\n${output}")
  endif()
  # The refused stage began on a reset party: the story's comes back.
  string(FIND "${output}" "パズル 道具 " last REVERSE)
  string(SUBSTRING "${output}" ${last} 40 bag)
  if(NOT bag MATCHES "^パズル 道具 2/13 ")
    message(FATAL_ERROR "the ${name} run's last list is not over the story's bag:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${EDIT})
