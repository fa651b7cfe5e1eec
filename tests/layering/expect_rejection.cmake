# Runs the layering check on a small tree with a planted bad include and
# passes only when the check fails and names every line of expected.txt.
#
#   cmake -DCHECK=cmake/CheckLayering.cmake -DCASE=<fixture tree> -P expect_rejection.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${CASE} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with a planted bad include")
endif()
file(STRINGS ${CASE}/expected.txt wanted)
foreach(line ${wanted})
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check failed, but did not say: ${line}")
  endif()
endforeach()
