# Plays the sample headless from a copy of it without the loop part of the
# title's track (music/bgm01b.wav): the intro plays on alone, and the checks
# every run of the program passes must fail it on the line that says so.
#   cmake -DTAMARO=... -DSAMPLE=... -DCOPY=... -P SampleWithoutLoop.cmake
file(REMOVE_RECURSE ${COPY})
file(COPY ${SAMPLE}/ DESTINATION ${COPY} PATTERN bgm01b.wav EXCLUDE PATTERN CMakeFiles EXCLUDE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TAMARO_DEBUG_OUTPUT=1 ${TAMARO} --headless --frames 30 --data ${COPY}
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
file(REMOVE_RECURSE ${COPY})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the run ended with ${result}:\n${errors}")
endif()
string(APPEND output "${errors}")
include(${CMAKE_CURRENT_LIST_DIR}/ProgramFailures.cmake)
tamaro_first_failure("${output}" line)
if(NOT line MATCHES "^MusicStream: [^\n]*bgm01a\\.wav\" has no loop part; the intro loops$")
  message(FATAL_ERROR "the first failure of the run is \"${line}\", not the intro without its loop:\n${output}")
endif()
