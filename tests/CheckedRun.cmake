# Runs the command of a test of the program or of a tool, shows what it
# printed, and fails the test unless the run ended with status EXIT (0 when
# not given) and neither its output nor the game's log it left at LOG (when
# given) holds a line of ProgramFailures.cmake beyond the EXPECTED ones.
# PASS, when given, must match the output, and FAIL must not. CTest's own
# pass expression would let a run that went on to fail pass on its text.
# CHECKS is a file that sets these (tests/CMakeLists.txt writes one a test).
#   cmake -DCHECKS=FILE -P CheckedRun.cmake -- COMMAND [ARGUMENT...]
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
set(EXIT 0)
include(${CHECKS})

set(command "")
set(taking FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(taking)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(taking TRUE)
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no command after --")
endif()

# A log an earlier run left must not stand for this run's.
if(LOG)
  file(REMOVE ${LOG})
endif()
execute_process(COMMAND ${command} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
message("${output}")

if(NOT status STREQUAL EXIT)
  message(FATAL_ERROR "the run ended with ${status}, not ${EXIT}")
endif()
tamaro_check_failures("${output}" "the run's output" EXPECTED ${EXPECTED})
if(LOG AND EXISTS ${LOG})
  file(READ ${LOG} log)
  tamaro_check_failures("${log}" "the run's log" EXPECTED ${EXPECTED})
elseif(LOG AND EXIT EQUAL 0)
  message(FATAL_ERROR "the run left no log at ${LOG}")
endif()
if(DEFINED PASS AND NOT output MATCHES "${PASS}")
  message(FATAL_ERROR "the output lacks \"${PASS}\"")
endif()
if(DEFINED FAIL AND output MATCHES "${FAIL}")
  message(FATAL_ERROR "the output holds \"${CMAKE_MATCH_0}\", which fails the test")
endif()
