# Plays the sample's town headless: buys, sells and deposits at the shrine,
# saves to slot 0 through "持ち物", takes a piece back out of the storehouse
# and loads slot 0. Fails unless the town's money, bag and storehouse lines
# printed at the save come back after the load (and the piece taken out in
# between made them differ).
#   cmake -DTAMARO=... -DINPUT=... -DDOCUMENTS=... -P TownShop.cmake
file(REMOVE_RECURSE ${DOCUMENTS}/save)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames 601 --input ${INPUT}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run ended with ${result}:\n${errors}")
endif()
string(APPEND output "${errors}")
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
tamaro_check_program_output("${output}")

# One block: the money line, then a line per kind the shrine sells.
set(block "まち 所持金[^\n]*(\n[^\n]*まち [^\n]+ 道具 [0-9]+ 倉庫 [0-9]+)(\n[^\n]*まち [^\n]+ 道具 [0-9]+ 倉庫 [0-9]+)(\n[^\n]*まち [^\n]+ 道具 [0-9]+ 倉庫 [0-9]+)")
string(FIND "${output}" "まち セーブ\n" marker)
if(marker EQUAL -1)
  message(FATAL_ERROR "nothing was saved through the status menu:\n${output}")
endif()
string(SUBSTRING "${output}" ${marker} -1 fromSave)
string(REGEX MATCH "${block}" saved "${fromSave}")
string(REGEX MATCHALL "${block}" blocks "${fromSave}")
list(LENGTH blocks count)
if(count LESS 3)
  message(FATAL_ERROR "the town was not shown after the save and after the load:\n${output}")
endif()
math(EXPR last "${count} - 1")
math(EXPR beforeLoad "${count} - 2")
list(GET blocks ${last} loaded)
list(GET blocks ${beforeLoad} changed)

# 1500 less two bells at 100, plus one sold for 50; the other in the storehouse.
if(NOT saved MATCHES "所持金 1350 " OR NOT saved MATCHES "鈴 道具 0 倉庫 1")
  message(FATAL_ERROR "the purchases did not reach the save:\n${saved}")
endif()
if(changed STREQUAL saved)
  message(FATAL_ERROR "taking the bell out changed nothing:\n${changed}")
endif()
if(NOT loaded STREQUAL saved)
  message(FATAL_ERROR "the load did not bring back the saved town:\nsaved:\n${saved}\nloaded:\n${loaded}")
endif()
if(NOT EXISTS ${DOCUMENTS}/save/save000.dat)
  message(FATAL_ERROR "slot 0 was not written")
endif()
