# What fails every run of the whole program, and of a tool that runs its
# loaders, whatever else it shows: a sanitizer's report, a file or script the
# game asks for that is not there, or a part of the game that is not built
# yet. A test that matches its output against an expected text would
# otherwise pass on a run that found the text and then crashed, or played on
# without a sound. The replays of tests/app check the same list, made into a
# header by tests/CMakeLists.txt.
set(TAMARO_SANITIZER_FAILURES "ERROR: [A-Za-z]+Sanitizer" "SUMMARY: [A-Za-z]+Sanitizer" ": runtime error: ")
set(TAMARO_PROGRAM_FAILURES ${TAMARO_SANITIZER_FAILURES} "not found" "not built yet" "not implemented")

# Fails a script on a line of `text` (`what` names it) that shows a failure.
# A run that provokes one on purpose names each line it expects after
# EXPECTED (regular expressions): each must be there, and only those lines
# are let through.
#   tamaro_check_failures("${text}" what [EXPECTED line...])
function(tamaro_check_failures text what)
  cmake_parse_arguments(PARSE_ARGV 2 check "" "" EXPECTED)
  set(rest "${text}")
  foreach(line ${check_EXPECTED})
    if(NOT rest MATCHES "${line}")
      message(FATAL_ERROR "${what} lacks the expected \"${line}\":\n${text}")
    endif()
    string(REGEX REPLACE "[^\n]*(${line})[^\n]*" "" rest "${rest}")
  endforeach()
  foreach(pattern ${TAMARO_PROGRAM_FAILURES})
    if(rest MATCHES "[^\n]*(${pattern})[^\n]*")
      message(FATAL_ERROR "${what} holds \"${CMAKE_MATCH_0}\":\n${text}")
    endif()
  endforeach()
endfunction()

# Fails a script that ran the program on the output it captured, or on the
# game's log in the test's home, as tamaro_check_failures does.
#   tamaro_check_program_output("${output}" [EXPECTED line...])
function(tamaro_check_program_output output)
  set(logFile $ENV{XDG_DATA_HOME}/SorawataWorks/Tamaro/Tamaro.log)
  if(NOT EXISTS ${logFile})
    message(FATAL_ERROR "the run left no log at ${logFile}:\n${output}")
  endif()
  file(READ ${logFile} log)
  tamaro_check_failures("${output}" "the run's output" ${ARGN})
  tamaro_check_failures("${log}" "the run's log" ${ARGN})
endfunction()
