# Empties the player's folders (config and data) of every program test's
# home and keeps the caches, so that the runs play as in a fresh build tree.
#   cmake -DHOMES=... -P EmptyProgramHomes.cmake
file(GLOB homes LIST_DIRECTORIES true ${HOMES}/*)
foreach(home ${homes})
  file(REMOVE_RECURSE ${home}/config ${home}/data)
endforeach()
