# Fails when a source starts a shell: the game runs its few commands itself
# and starts programs directly, so nothing read from a file can become a
# command line.
set(bad "")
foreach(dir pet care scene panel games memorial title platform bench fuzz tests)
  file(GLOB_RECURSE files ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cc
       ${ROOT}/${dir}/*.in ${ROOT}/${dir}/*.inc)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "(^|[^A-Za-z0-9_])(system|popen|wordexp)[ \t]*\\(|/bin/sh|\"sh\"")
    foreach(l ${lines})
      # Tests stand in for lp and vorspann with small scripts that the game
      # starts as programs, like any other; their first line is no shell call.
      if(dir STREQUAL "tests" AND l MATCHES "#!/bin/sh\\\\n"
         AND NOT l MATCHES "(^|[^A-Za-z0-9_])(system|popen|wordexp)[ \t]*\\(")
        continue()
      endif()
      list(APPEND bad "${f}: ${l}")
    endforeach()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "No shell may be started (system, popen, wordexp, /bin/sh):\n${bad}")
endif()
