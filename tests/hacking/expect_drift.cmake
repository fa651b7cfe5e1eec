# Runs the check of HACKING.md's table on a guide whose table has fallen
# behind and passes only when the check fails and says so.
#
#   cmake -DCHECK=cmake/CheckHacking.cmake -DCASE=<guide> -P expect_drift.cmake
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${CMAKE_COMMAND} -DHACKING=${CASE} -P ${CHECK}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a table that is not the layering's")
endif()
if(NOT out MATCHES "the layering table of")
  message(FATAL_ERROR "the check failed, but not for the table")
endif()
