# The platform in the browser. Out: the second process of the title and its
# lookup (the title runs in process), lp, the terminal, and the loader of the
# window module; in: their browser counterparts and the canvas frontend.
set(_web_out link_parent.cpp link_child.cpp link_wire.cpp pc/start_title.cpp pc/lp.cpp
    frontends/sdl_loader.cpp frontends/desktop_report.cpp)
foreach(f ${_web_out})
  list(REMOVE_ITEM PLATFORM_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
endforeach()
list(FILTER PLATFORM_SOURCES EXCLUDE REGEX "/frontends/terminal/")
file(GLOB _web_in CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/frontends/web/*.cpp)
list(REMOVE_ITEM _web_in ${CMAKE_CURRENT_SOURCE_DIR}/web/title_entry.cpp)
list(APPEND PLATFORM_SOURCES ${_web_in})
