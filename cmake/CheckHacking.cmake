# Holds the layering table in HACKING.md to cmake/Layering.cmake: the lines
# between the two markers must be exactly the table this script makes from
# the rows of Layering.cmake, whatever rows it has. With -DWRITE=ON it writes
# that table into HACKING.md instead.
#
#   cmake -DHACKING=<HACKING.md> [-DWRITE=ON] -P cmake/CheckHacking.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT HACKING)
  message(FATAL_ERROR "usage: cmake -DHACKING=<HACKING.md> [-DWRITE=ON] -P CheckHacking.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/Layering.cmake)

set(BEGIN_MARK "<!-- The table below is cmake/Layering.cmake's; a test compares them. -->")
set(END_MARK "<!-- End of the table. -->")

# One line of the table: what the row is about, and what it may include.
function(table_row label entries out)
  if(entries)
    string(REPLACE ";" "`, `" list "${entries}")
    set(list "`${list}`")
  else()
    set(list "nothing")
  endif()
  set(${out} "| `${label}` | ${list} |" PARENT_SCOPE)
endfunction()

# Every list of Layering.cmake named ..._MAY_INCLUDE... is a row: the game
# folders in their order first, then the rest by name.
set(rows "| files of | may include besides their own folder |" "| --- | --- |")
foreach(folder ${NUPPEL_GAME_DIRS})
  table_row("${folder}/" "${NUPPEL_MAY_INCLUDE_${folder}}" row)
  list(APPEND rows "${row}")
endforeach()
get_cmake_property(variables VARIABLES)
list(SORT variables)
foreach(var ${variables})
  if(var MATCHES "^NUPPEL_MAY_INCLUDE_" OR var MATCHES "^NUPPEL_PLATFORM_MAY_INCLUDE_"
     OR NOT var MATCHES "^NUPPEL_(.*)MAY_INCLUDE(_(.+))?$")
    continue()
  endif()
  set(family ${CMAKE_MATCH_1})
  set(part ${CMAKE_MATCH_3})
  string(REGEX REPLACE "_$" "" family "${family}")
  string(TOLOWER "${family}" family)
  if(family STREQUAL "main")
    set(label "*/main.cpp")
  elseif(part)
    set(label "${family}/${part}")
  else()
    set(label "${family}/")
  endif()
  table_row("${label}" "${${var}}" row)
  list(APPEND rows "${row}")
endforeach()
# The platform's parts bottom up, as Layering.cmake lists them: a folder of
# its own, the shared files of frontends/, each frontend's folder, or the
# files of one name at the top (boot.cpp, boot_command_line.cpp, ...).
foreach(part ${NUPPEL_PLATFORM_PARTS})
  if(part STREQUAL "frontends")
    set(label "platform/frontends/*.cpp")
  elseif(part STREQUAL "frontend")
    set(label "platform/frontends/*/")
  elseif(IS_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../platform/${part})
    set(label "platform/${part}/")
  else()
    set(label "platform/${part}*")
  endif()
  table_row("${label}" "${NUPPEL_PLATFORM_MAY_INCLUDE_${part}}" row)
  list(APPEND rows "${row}")
endforeach()
string(REPLACE ";" "\n" table "${rows}")

file(READ ${HACKING} text)
string(FIND "${text}" "${BEGIN_MARK}\n" begin)
string(FIND "${text}" "\n${END_MARK}" end)
if(begin EQUAL -1 OR end EQUAL -1 OR end LESS begin)
  message(FATAL_ERROR "${HACKING}: no layering table between the lines\n${BEGIN_MARK}\n${END_MARK}")
endif()
string(LENGTH "${BEGIN_MARK}\n" mark_length)
math(EXPR table_begin "${begin} + ${mark_length}")
math(EXPR table_length "${end} - ${table_begin}")
string(SUBSTRING "${text}" ${table_begin} ${table_length} written)

if(WRITE)
  string(SUBSTRING "${text}" 0 ${table_begin} head)
  string(SUBSTRING "${text}" ${end} -1 tail)
  file(WRITE ${HACKING} "${head}${table}${tail}")
elseif(NOT written STREQUAL table)
  message("It should read:\n${table}")
  message(FATAL_ERROR "the layering table of ${HACKING} is not cmake/Layering.cmake's; "
                      "cmake -DHACKING=HACKING.md -DWRITE=ON -P cmake/CheckHacking.cmake "
                      "writes it")
endif()
