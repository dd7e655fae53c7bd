# tamaro_pak_archive(FOLDER ARCHIVE PAK COMMAND... [DEPENDS FILE...]) packs
# what FOLDER holds into ARCHIVE with `COMMAND create ARCHIVE FOLDER`.
# The archive depends on the folder's files and on a list of its entries,
# which configuring rewrites only when an entry comes or goes (the glob
# configures again on such a change). A removed file is no longer among the
# dependencies and a file moved in may be older than the archive: the list
# is what repacks the archive then, and a build with no such change leaves
# it alone.
function(tamaro_pak_archive folder archive)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PAK;DEPENDS")
  get_filename_component(name ${archive} NAME)
  get_filename_component(out ${archive} DIRECTORY)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${folder}/*)
  list(SORT entries)
  set(files)
  set(listing "")
  foreach(entry ${entries})
    file(RELATIVE_PATH relative ${folder} ${entry})
    if(IS_DIRECTORY ${entry})
      string(APPEND listing "${relative}/\n")
    else()
      string(APPEND listing "${relative}\n")
      list(APPEND files ${entry})
    endif()
  endforeach()
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.entries)
  set(written "")
  if(EXISTS ${list_file})
    file(READ ${list_file} written)
  endif()
  if(NOT EXISTS ${list_file} OR NOT written STREQUAL listing)
    file(WRITE ${list_file} "${listing}")
  endif()
  add_custom_command(
    OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND ${arg_PAK} create ${archive} ${folder}
    DEPENDS ${arg_DEPENDS} ${files} ${list_file}
    COMMENT "Packing the archive ${name}")
endfunction()
