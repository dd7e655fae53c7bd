# Plays the sample headless with a save folder that cannot be written: a new
# game buys two bells in the town and picks a puzzle stage (INPUT). The
# story's game cannot be saved first, so the stage must not begin: the
# player is told, and the list comes back over the story's bag and money.
# CASE is what the save folder holds:
#   none   a file stands where the folder must be, so there is no save;
#   older  the automatic save of an earlier run (EARLIER, a new game that
#          picks a stage: no bells), the folder mounted read-only for the
#          run in a user and mount namespace, which root's writes cannot
#          pass either; where no such mount can be made the case prints
#          "no read-only save folder here" and ends.
#   cmake -DTAMARO=... -DINPUT=... -DEARLIER=... -DDOCUMENTS=... -DCASE=none|older -P PuzzleUnsaved.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
set(save ${DOCUMENTS}/save)
file(REMOVE_RECURSE ${save} ${DOCUMENTS}/edit)
set(readOnly unshare --user --map-root-user --mount
  sh -c "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"" ${save})

function(run_game input frames out)
  execute_process(
    COMMAND ${ARGN} ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames ${frames} --input ${input}
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the run of ${input} ended with ${result}:\n${output}${errors}")
  endif()
  set(${out} "${output}${errors}" PARENT_SCOPE)
endfunction()

if(CASE STREQUAL "none")
  file(WRITE ${save} "not a folder")
elseif(CASE STREQUAL "older")
  file(MAKE_DIRECTORY ${save})
  execute_process(COMMAND ${readOnly} true RESULT_VARIABLE mounted ERROR_VARIABLE why)
  if(NOT mounted EQUAL 0)
    message("no read-only save folder here: ${mounted} ${why}")
    return()
  endif()
  # The earlier run saves a new game's story as it picks a stage; of what
  # it leaves in the folder only that automatic save is kept (the stage's
  # suspend copy would be moved at start-up).
  run_game(${EARLIER} 130 earlier)
  tamaro_check_program_output("${earlier}")
  if(NOT EXISTS ${save}/save100.dat)
    message(FATAL_ERROR "the earlier run left no automatic save:\n${earlier}")
  endif()
  file(GLOB others ${save}/*)
  list(REMOVE_ITEM others ${save}/save100.dat)
  file(REMOVE ${others})
  set(prefix ${readOnly})
else()
  message(FATAL_ERROR "no save folder case \"${CASE}\"")
endif()

run_game(${INPUT} 460 output ${prefix})
if(CASE STREQUAL "none")
  file(REMOVE ${save})
endif()
if(NOT output MATCHES "パズル 炎と氷の繭\n")
  message(FATAL_ERROR "no stage was picked:\n${output}")
endif()
# The list as it opened before the pick, with the bells bought, and the last
# one shown.
string(REGEX MATCHALL "パズル 道具 [^\n]*" lines "${output}")
list(GET lines 0 story)
list(GET lines -1 last)
if(NOT story MATCHES "^パズル 道具 4/13 .* 所持金 1300$")
  message(FATAL_ERROR "the list did not open over the bells bought:\n${output}")
endif()
if(NOT last STREQUAL story)
  message(FATAL_ERROR "the story's bag and money did not stay: \"${story}\" became \"${last}\":\n${output}")
endif()
if(output MATCHES "パズル 結果 ")
  message(FATAL_ERROR "the stage began on a story that was not saved:\n${output}")
endif()
if(NOT output MATCHES "_Message: ゲームデータの保存に失敗しました。パズルを始められません。\n")
  message(FATAL_ERROR "the player was not told that the stage does not start:\n${output}")
endif()
# Each save the run makes is a file that cannot be written.
tamaro_check_program_output("${output}" EXPECTED "WriteDataFile: cannot write [^\n]*\\\\save\\\\save[0-9]+\\.dat")
