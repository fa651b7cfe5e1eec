# Who may include whom, written once. Each row names a game folder and what
# its files may include besides the headers of their own folder: other game
# folders, or single headers of the platform. A row may only name folders of
# the rows above it, so no two folders can ever include each other.
#
# The rows, in this order, are also the list of game folders: the build makes
# one library of each, linked to exactly what its row names, and
# cmake/CheckLayering.cmake holds every #include of the tree to them.
#
# Beyond the rows: no game file includes an operating-system or runtime header
# (see NUPPEL_GAME_FORBIDDEN_HEADERS), the two main.cpp include only their own
# folder and platform/boot.h, and platform/ includes nothing of the game.

set(NUPPEL_GAME_DIRS "")

macro(nuppel_layer folder)
  foreach(entry ${ARGN})
    if(NOT entry MATCHES "/" AND NOT entry IN_LIST NUPPEL_GAME_DIRS)
      message(FATAL_ERROR "layering: ${folder} names ${entry}, which is not a row above it")
    endif()
  endforeach()
  list(APPEND NUPPEL_GAME_DIRS ${folder})
  set(NUPPEL_MAY_INCLUDE_${folder} ${ARGN})
endmacro()

#            folder    may include
nuppel_layer(pet)
nuppel_layer(colours)
nuppel_layer(lettering platform/pc.h)
nuppel_layer(scene     colours pet platform/pc.h)
nuppel_layer(panel     colours pet platform/pc.h)
nuppel_layer(memorial  colours pet lettering platform/pc.h)
nuppel_layer(readme    lettering platform/pc.h)
nuppel_layer(games     colours pet scene panel platform/pc.h)
nuppel_layer(care      colours pet scene panel games memorial readme platform/pc.h)
nuppel_layer(title     colours lettering scene platform/pc.h)

# What the main.cpp of a game folder may include besides its own folder.
set(NUPPEL_MAIN_MAY_INCLUDE platform/boot.h)

# Inside platform/, from the bottom up: each part names what its files may
# include besides their own part (folders or single headers, as above), and
# only parts below it. A part is a folder (devices, pc), one frontend (each
# folder under frontends/, which gets its own folder besides the row
# "frontend"), the headers and sources shared by the frontends ("frontends"),
# or a single top-level file (boot for boot.h and boot.cpp, and for the
# files it was split into, boot_*.cpp). The devices are
# plain classes that know nothing of the machine; the functions of pc.h know
# no frontend; no frontend knows another, and the recording wraps a frontend
# through the interface of machine.h alone; only boot knows them all.
set(NUPPEL_PLATFORM_PARTS devices stop report machine lock link pc frontends frontend web boot)
set(NUPPEL_PLATFORM_MAY_INCLUDE_devices
    platform/devices platform/palette_table.inc platform/font_table.inc)
set(NUPPEL_PLATFORM_MAY_INCLUDE_stop platform/stop.h)
set(NUPPEL_PLATFORM_MAY_INCLUDE_report platform/report.h)
set(NUPPEL_PLATFORM_MAY_INCLUDE_machine platform/devices platform/stop.h platform/machine.h)
set(NUPPEL_PLATFORM_MAY_INCLUDE_lock platform/devices platform/lock.h)
set(NUPPEL_PLATFORM_MAY_INCLUDE_link
    platform/devices platform/stop.h platform/report.h platform/machine.h platform/link.h
    platform/link_wire.h)
set(NUPPEL_PLATFORM_MAY_INCLUDE_pc
    platform/devices platform/stop.h platform/report.h platform/machine.h platform/link.h
    platform/pc platform/pc.h)
set(NUPPEL_PLATFORM_MAY_INCLUDE_frontends
    platform/devices platform/stop.h platform/report.h platform/machine.h platform/pc.h
    platform/frontends)
set(NUPPEL_PLATFORM_MAY_INCLUDE_frontend ${NUPPEL_PLATFORM_MAY_INCLUDE_frontends})
# The browser's stand-ins for what it lacks (a second process, lp, a
# terminal), built instead of the native files; the title linked in.
set(NUPPEL_PLATFORM_MAY_INCLUDE_web
    platform/devices platform/stop.h platform/report.h platform/machine.h platform/link.h
    platform/pc platform/pc.h platform/frontends platform/web)
set(NUPPEL_PLATFORM_MAY_INCLUDE_boot
    platform/devices platform/stop.h platform/report.h platform/machine.h platform/lock.h
    platform/link.h platform/pc platform/pc.h platform/frontends platform/frontends/headless
    platform/frontends/recording platform/frontends/terminal platform/boot.h
    platform/boot_command_line.h)

# Standard headers that reach the operating system or the runtime's own
# clocks, file streams, threads and signals. Headers with a ".h" or a "/" in their
# name (<unistd.h>, <sys/...>, SDL) are none of the standard library's and are
# refused anyway.
set(NUPPEL_GAME_FORBIDDEN_HEADERS
    cstdlib csignal cstdio fstream iostream filesystem chrono ctime thread random)
