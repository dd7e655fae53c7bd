# What fails every run of the whole program, whatever else it shows: a
# sanitizer's report, or a part of the game that is not built yet. A test
# that matches its output against an expected text would otherwise pass on a
# run that found the text and then crashed.
set(TAMARO_SANITIZER_FAILURES "ERROR: [A-Za-z]+Sanitizer" "SUMMARY: [A-Za-z]+Sanitizer" ": runtime error: ")
set(TAMARO_PROGRAM_FAILURES ${TAMARO_SANITIZER_FAILURES} "not built yet" "not implemented")

# Fails a script that ran the program on the output it captured.
function(tamaro_check_program_output output)
  foreach(pattern ${TAMARO_PROGRAM_FAILURES})
    if(output MATCHES "${pattern}")
      message(FATAL_ERROR "the run's output holds \"${CMAKE_MATCH_0}\":\n${output}")
    endif()
  endforeach()
endfunction()
