# Runs a check on a small case with a planted fault and passes only when the
# check fails and names every line of the case's expected.txt. The check is
# handed the case as ROOT, or as VAR=INPUT when those are given.
#
#   cmake -DCHECK=cmake/CheckLayering.cmake -DCASE=<fixture tree> -P expect_rejection.cmake
#   cmake -DCHECK=cmake/CheckHacking.cmake -DCASE=<dir> -DVAR=HACKING -DINPUT=<dir>/HACKING.md
#         -P expect_rejection.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT VAR)
  set(VAR ROOT)
  set(INPUT ${CASE})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -D${VAR}=${INPUT} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a case with a planted fault")
endif()
file(STRINGS ${CASE}/expected.txt wanted)
foreach(line ${wanted})
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check failed, but did not say: ${line}")
  endif()
endforeach()
