# What fails every run of the whole program, and of a tool that runs its
# loaders, whatever else it shows: a sanitizer's report, a file or script the
# game asks for that is missing, unreadable or damaged, a script that fails,
# or a part of the game that is not built yet. A test that matches its output
# against an expected text would otherwise pass on a run that found the text
# and then crashed, or played on without a sound. The replays of tests/app
# check the same list, made into a header by tests/CMakeLists.txt.
#
# The game's lines come in any case ("File not found", "VFW_E_NOT_FOUND",
# "SCRIPT RUNTIME ERROR"), so a line is lower-cased before it is matched and
# the patterns are written in lower case.
set(TAMARO_SANITIZER_FAILURES "error: [a-z]+sanitizer" "summary: [a-z]+sanitizer" ": runtime error: ")
set(TAMARO_PROGRAM_FAILURES ${TAMARO_SANITIZER_FAILURES}
  # Parts of the game that answer through a stand-in.
  "not built yet" "not implemented"
  # Any error line: a script's (SCRIPT RUNTIME ERROR, error: RunScript,
  # "_patch: error. layer(...)"), a sound decoder's (WAV Error, Ogg/Vorbis
  # Error), a definition text's, a table's size, a save block's.
  "error"
  # A file that is not there, or that cannot be read, opened or written.
  "not[ _]?found" "cannot " "no bmp\\.pak in" "too large to read"
  "(does|did) not (load|build)" "was not (written|installed)" "is kept unchanged"
  # A file the game found but cannot use.
  "not a wav file" "createwavebuffer: " "dsmovie9::open: " "::load[a-z]*: " "::create\\((file|memory)\\)"
  "pak: " "_cpack::read: " "zuncompressblock: " "mountpacks: " "registry\\.txt: "
  "refused" "damaged" "cut short" "runs? past" "left out" "too long" "not [0-9]+ bytes" "too few for a save"
  "loadparty: " "loadunits: " "loadroguemap: " "script::setdata: "
  "no frame for the bone" "is not label" "out of range" "pos err\\(" "no item kind has the id"
  # A track whose intro plays without its loop part.
  "has no loop part"
  # A script that asks for what is not there, or warns of its own text.
  "warning\\. " "warning (key|code)\\. " "warning: lua_" "no links to choose from" "is no (item|trap)"
  "no stage is loaded" "no easing curve" "is not one of" "is outside" "beyond the last page")
function(tamaro_refuse_upper_case_failures)
  foreach(pattern ${TAMARO_PROGRAM_FAILURES})
    string(TOLOWER "${pattern}" lower)
    if(NOT pattern STREQUAL lower)
      message(FATAL_ERROR "the failure pattern \"${pattern}\" is matched against lower-cased text: write it in lower case")
    endif()
  endforeach()
endfunction()
tamaro_refuse_upper_case_failures()

# Fails a script on a line of `text` (`what` names it) that shows a failure.
# A run that provokes one on purpose names each line it expects after
# EXPECTED (regular expressions, matched as the text is written): each must
# be there, and only those lines are let through.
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
  tamaro_first_failure("${rest}" line)
  if(NOT line STREQUAL "")
    message(FATAL_ERROR "${what} holds \"${line}\":\n${text}")
  endif()
endfunction()

# Sets `out` to the first line of `text` that shows a failure, whichever
# pattern finds it, as it was written; "" when none does.
#   tamaro_first_failure("${text}" out)
function(tamaro_first_failure text out)
  string(TOLOWER "${text}" lower)
  set(first -1)
  foreach(pattern ${TAMARO_PROGRAM_FAILURES})
    if(lower MATCHES "[^\n]*(${pattern})[^\n]*")
      string(FIND "${lower}" "${CMAKE_MATCH_0}" at)
      if(first EQUAL -1 OR at LESS first)
        set(first ${at})
        string(LENGTH "${CMAKE_MATCH_0}" length)
      endif()
    endif()
  endforeach()
  set(line "")
  if(first GREATER -1)
    # Lower-casing keeps every byte's place: the line as it was written.
    string(SUBSTRING "${text}" ${first} ${length} line)
  endif()
  set(${out} "${line}" PARENT_SCOPE)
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
