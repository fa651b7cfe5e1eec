# Game folders must not include system headers that touch the world; the check
# runs as a test so CI fails when somebody slips one in.
set(NUPPEL_GAME_DIRS care scene panel games memorial title)
function(nuppel_game_library name)
  add_library(${name} STATIC ${ARGN})
  target_link_libraries(${name} PUBLIC nuppel_pet nuppel_platform PRIVATE nuppel_warnings)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
