# The browser build, configured by script/web with emcmake into build-web/.
# Debian's Emscripten brings no zlib of its own (its ports are downloaded),
# so zlib is built from the Debian source that script/web fetched: the same
# version as the native library, so that every PNG comes out byte for byte
# as natively.
set(NUPPEL_ZLIB_SOURCE "" CACHE PATH "The unpacked zlib source for the browser build")
if(NOT EXISTS "${NUPPEL_ZLIB_SOURCE}/deflate.c")
  message(FATAL_ERROR "NUPPEL_ZLIB_SOURCE must name an unpacked zlib source (script/web fetches it)")
endif()
enable_language(C)
set(_zlib_files adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM _zlib_files PREPEND ${NUPPEL_ZLIB_SOURCE}/)
list(TRANSFORM _zlib_files APPEND .c)
add_library(nuppel_zlib STATIC ${_zlib_files})
target_include_directories(nuppel_zlib SYSTEM PUBLIC ${NUPPEL_ZLIB_SOURCE})
target_compile_options(nuppel_zlib PRIVATE -O2 -w)
add_library(ZLIB::ZLIB ALIAS nuppel_zlib)

# A stop of the game is an exception (StopRun), so exceptions are caught.
add_compile_options(-fexceptions "SHELL:-include ${PROJECT_SOURCE_DIR}/platform/web/compat.h")
add_link_options(-fexceptions)

# The same flags for every program of the browser build. 64-bit values pass
# between the game's code and the page as BigInts: without it each call with
# one (the machine's clock is in 64 bits) goes through a stub that splits it,
# which cost the care loop about a quarter of its speed under Node.
set(NUPPEL_WEB_LINK_FLAGS -sWASM_BIGINT=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sEXPORT_NAME=Nuppel)

function(nuppel_web_programs)
  # The title's main routine, renamed, linked into the game: the browser
  # has no second process to run it in.
  add_library(nuppel_title_entry OBJECT ${PROJECT_SOURCE_DIR}/title/main.cpp
                                        ${PROJECT_SOURCE_DIR}/platform/web/title_entry.cpp)
  target_compile_definitions(nuppel_title_entry PRIVATE main=vorspann_main)
  target_link_libraries(nuppel_title_entry PUBLIC nuppel_title PRIVATE nuppel_warnings)
  target_link_libraries(nuppel PRIVATE nuppel_title_entry)
  # The headless frontend for Node, on the host's own files:
  #   node build-web/nuppel-headless.js --headless --home DIR --script FILE ...
  add_executable(nuppel_headless_node ${PROJECT_SOURCE_DIR}/care/main.cpp)
  target_link_libraries(nuppel_headless_node PRIVATE nuppel_care nuppel_title_entry nuppel_warnings)
  target_link_options(nuppel_headless_node PRIVATE ${NUPPEL_WEB_LINK_FLAGS} -sENVIRONMENT=node
                      -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(nuppel_headless_node PROPERTIES OUTPUT_NAME nuppel-headless SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
  # vorspann alone has no use in the browser; it is built as natively.
  target_link_options(vorspann PRIVATE ${NUPPEL_WEB_LINK_FLAGS} -sENVIRONMENT=node -sNODERAWFS=1
                      -sWASM_ASYNC_COMPILATION=0)
  # The game of the page: its loop yields to the browser at the pacing
  # point (ASYNCIFY); the page mounts the game directory from IndexedDB
  # before it calls main.
  target_link_options(nuppel PRIVATE ${NUPPEL_WEB_LINK_FLAGS} -sENVIRONMENT=web -sASYNCIFY=1
                      -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
                      "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain']")
  set_target_properties(nuppel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site)
  set_target_properties(nuppel vorspann PROPERTIES SUFFIX .js)
  # The page's icons are the desktop's: the chick drawn by make_icon, run
  # under Node at build time.
  add_executable(nuppel_make_icon ${PROJECT_SOURCE_DIR}/packaging/make_icon.cpp)
  target_link_libraries(nuppel_make_icon PRIVATE nuppel_scene nuppel_warnings)
  target_link_options(nuppel_make_icon PRIVATE ${NUPPEL_WEB_LINK_FLAGS} -sENVIRONMENT=node
                      -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0)
  set_target_properties(nuppel_make_icon PROPERTIES SUFFIX .js)
  find_program(NUPPEL_NODE node REQUIRED)
  set(_icons "")
  set(_icon_copies "")
  foreach(size 64 128 256)
    list(APPEND _icons ${PROJECT_BINARY_DIR}/icon/icons/hicolor/${size}x${size}/apps/nuppel.png)
    list(APPEND _icon_copies COMMAND ${CMAKE_COMMAND} -E copy
         ${PROJECT_BINARY_DIR}/icon/icons/hicolor/${size}x${size}/apps/nuppel.png
         ${PROJECT_BINARY_DIR}/site/icon-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${_icons}
    COMMAND ${NUPPEL_NODE} $<TARGET_FILE:nuppel_make_icon> ${PROJECT_BINARY_DIR}/icon
    DEPENDS nuppel_make_icon COMMENT "Drawing the newborn chick for the page's icons")
  file(GLOB _site_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/frontends/web/site/*)
  add_custom_target(nuppel_site ALL
    COMMAND ${CMAKE_COMMAND} -E copy ${_site_files} ${PROJECT_BINARY_DIR}/site/
    ${_icon_copies}
    DEPENDS ${_site_files} ${_icons} nuppel)
endfunction()
