# The AppStream metainfo: the template with the homepage, when there is one,
# and the README's screenshots with the README's own captions, when there is
# an address they are published at (software centres fetch them from the web).
# Included by packaging/CMakeLists.txt; run alone (cmake -P) with TEMPLATE,
# README, OUT, HOMEPAGE and SCREENSHOTS_URL to write one for another address.
function(nuppel_write_metainfo template readme out homepage screenshots_url)
  set(NUPPEL_METAINFO_HOMEPAGE "")
  if(homepage)
    set(NUPPEL_METAINFO_HOMEPAGE "  <url type=\"homepage\">${homepage}</url>\n")
  endif()
  set(NUPPEL_METAINFO_SCREENSHOTS "")
  if(screenshots_url)
    string(REGEX REPLACE "/+$" "" base "${screenshots_url}")
    file(READ ${readme} text)
    string(REGEX MATCHALL "!\\[[^]]*\\]\\(docs/screenshots/[^)]*\\.png\\)" pictures "${text}")
    set(list "  <screenshots>\n")
    set(type " type=\"default\"")
    foreach(picture ${pictures})
      string(REGEX REPLACE "^!\\[([^]]*)\\].*$" "\\1" caption "${picture}")
      string(REGEX REPLACE "^.*docs/screenshots/([^)]*)\\)$" "\\1" name "${picture}")
      string(REPLACE "&" "&amp;" caption "${caption}")
      string(REPLACE "<" "&lt;" caption "${caption}")
      string(APPEND list "    <screenshot${type}>\n"
                         "      <image>${base}/${name}</image>\n"
                         "      <caption>${caption}</caption>\n"
                         "    </screenshot>\n")
      set(type "")
    endforeach()
    string(APPEND list "  </screenshots>\n")
    if(pictures)
      set(NUPPEL_METAINFO_SCREENSHOTS "${list}")
    endif()
  endif()
  configure_file(${template} ${out} @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  nuppel_write_metainfo("${TEMPLATE}" "${README}" "${OUT}" "${HOMEPAGE}" "${SCREENSHOTS_URL}")
endif()
