# Fails when a source of the programs starts a shell: the game runs its few
# commands itself and starts programs directly, so nothing read from a file
# can become a command line. Tests and benchmarks drive tools from outside
# the game (tmux, xdotool) and are not held to it.
set(bad "")
foreach(dir pet care scene panel games memorial title platform fuzz packaging)
  file(GLOB_RECURSE files ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cc
       ${ROOT}/${dir}/*.in ${ROOT}/${dir}/*.inc)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "(^|[^A-Za-z0-9_])(system|popen|wordexp)[ \t]*\\(|/bin/sh|\"sh\"")
    foreach(l ${lines})
      list(APPEND bad "${f}: ${l}")
    endforeach()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "No shell may be started (system, popen, wordexp, /bin/sh):\n${bad}")
endif()
