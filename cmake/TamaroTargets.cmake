# Compiler settings shared by every target, and the helper that turns one
# source folder into one static library.

find_program(TAMARO_CCACHE ccache)
if(TAMARO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${TAMARO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TAMARO_CCACHE})
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)

# Game text is CP932 end to end, so the game's string literals are compiled
# into CP932 (tamaro_cp932_literals). platform/ is the UTF-8 side and keeps
# UTF-8 literals; game code must not include <chrono> or <format>, whose
# literals ("µs") have no CP932 form (time comes from GetClockSeconds).
# clang cannot convert literals; the fuzz build (clang) keeps UTF-8, which is
# fine for memory-safety checks.
function(tamaro_cp932_literals target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fexec-charset=CP932)
  endif()
endfunction()

if(TAMARO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TAMARO_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(TAMARO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# tamaro_library(NAME [UTF8] [DEPS lib...]): every .cpp below the current
# folder becomes one static library, except those of a subfolder that is a
# library of its own (has a CMakeLists.txt of its own); includes are
# written from the source root ("engine/system/Log.h"). Literals are CP932
# unless UTF8 is given.
function(tamaro_library name)
  cmake_parse_arguments(ARG "UTF8" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE own_libraries CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${own_libraries})
    get_filename_component(folder ${list_file} DIRECTORY)
    foreach(source ${sources})
      string(FIND "${source}" "${folder}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM sources ${source})
      endif()
    endforeach()
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(NOT ARG_UTF8)
      tamaro_cp932_literals(${name})
    endif()
  else()
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
