# Builds a small project whose one archive tamaro_pak_archive packs from a
# folder, then changes the folder between builds: a file removed from it
# leaves the archive, one moved in with an old time comes in, and a build
# with no change packs nothing.
#   cmake -DPAK=... -DMODULE=... -DWORK=... -DGENERATOR=... -DMAKE_PROGRAM=... -P PakArchiveRule.cmake
file(REMOVE_RECURSE ${WORK})
set(folder ${WORK}/folder)
set(archive ${WORK}/out/t.pak)
file(WRITE ${folder}/kept.txt "kept")
file(WRITE ${folder}/sub/gone.txt "gone")
file(WRITE ${WORK}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(pak_archive_rule NONE)
include(${MODULE})
tamaro_pak_archive(${folder} ${archive} PAK ${PAK})
add_custom_target(packed ALL DEPENDS ${archive})
")
execute_process(COMMAND ${CMAKE_COMMAND} -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -S ${WORK}/project -B ${WORK}/build
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring failed:\n${output}${errors}")
endif()

# Builds; `packs` says whether the archive must be packed. Then the archive
# must list the entries of `listed` and none of `unlisted`.
function(build step packs listed unlisted)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build
    OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step}: the build failed:\n${output}${errors}")
  endif()
  string(FIND "${output}" "Packing the archive t.pak" packed)
  if(packs AND packed EQUAL -1)
    message(FATAL_ERROR "${step}: the archive was not packed:\n${output}")
  elseif(NOT packs AND NOT packed EQUAL -1)
    message(FATAL_ERROR "${step}: the archive was packed again:\n${output}")
  endif()
  execute_process(COMMAND ${PAK} list ${archive} OUTPUT_VARIABLE contents ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step}: pak list failed:\n${errors}")
  endif()
  foreach(name ${listed})
    if(NOT contents MATCHES " ${name}\n")
      message(FATAL_ERROR "${step}: the archive does not hold ${name}:\n${contents}")
    endif()
  endforeach()
  foreach(name ${unlisted})
    if(contents MATCHES " ${name}\n")
      message(FATAL_ERROR "${step}: the archive still holds ${name}:\n${contents}")
    endif()
  endforeach()
endfunction()

build("the first build" TRUE "kept.txt;sub\\\\gone.txt" "")
build("a build with no change" FALSE "kept.txt;sub\\\\gone.txt" "")
file(REMOVE ${folder}/sub/gone.txt)
build("a build after a file was removed" TRUE "kept.txt;sub\\\\" "sub\\\\gone.txt")
file(WRITE ${WORK}/moved.txt "moved")
execute_process(COMMAND touch -d 2001-01-01 ${WORK}/moved.txt)
file(RENAME ${WORK}/moved.txt ${folder}/sub/moved.txt)
build("a build after an old file was moved in" TRUE "kept.txt;sub\\\\moved.txt" "")
file(REMOVE_RECURSE ${WORK})
