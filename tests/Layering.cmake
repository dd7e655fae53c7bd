# The include check (scripts/layering.py): the real tree must be clean, and
# each fake tree in fixtures/layering must bring out the fault it holds.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(layering_check ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/layering.py)

add_test(NAME layering COMMAND ${layering_check} ${PROJECT_SOURCE_DIR})
set_tests_properties(layering PROPERTIES LABELS layering)

# fixture|the fault line it must print (a regular expression; "." for ";")
set(layering_faults
  "upward|engine/gfx/Plane.cpp:2: upward include: engine includes shell"
  "upward|platform/os/File.cpp:2: upward include: platform includes engine"
  "header|engine/system/Clock.cpp:2: system header: only platform/ includes <sys/stat.h>"
  "header|core/Settings.h:1: system header: only platform/ includes <QString>"
  "header|engine/files/Script.cpp:1: system header: <lua.hpp> belongs to bindings and script"
  "cycle|gamedata/Item.cpp:1: cycle: gamedata includes render \\(gamedata/Item.cpp:1\\). render includes gamedata \\(render/Model.cpp:1\\)")
set(fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/layering)
foreach(row ${layering_faults})
  string(REGEX REPLACE "\\|.*" "" fixture "${row}")
  string(REGEX REPLACE "^[^|]*\\|" "" fault "${row}")
  string(REGEX MATCH "^[^:]+" file "${fault}")
  string(MAKE_C_IDENTIFIER "${fixture}_${file}" name)
  add_test(NAME layering_finds_${name} COMMAND ${layering_check} ${fixtures}/${fixture})
  set_tests_properties(layering_finds_${name} PROPERTIES LABELS layering
    PASS_REGULAR_EXPRESSION "${fault}")
endforeach()
# A fault fails the check; a tree that keeps the rules passes it.
foreach(fixture upward header cycle)
  add_test(NAME layering_fails_on_${fixture} COMMAND ${layering_check} ${fixtures}/${fixture})
  set_tests_properties(layering_fails_on_${fixture} PROPERTIES LABELS layering WILL_FAIL TRUE)
endforeach()
add_test(NAME layering_passes_clean COMMAND ${layering_check} ${fixtures}/clean)
set_tests_properties(layering_passes_clean PROPERTIES LABELS layering)
