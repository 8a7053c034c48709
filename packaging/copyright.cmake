# The copyright file, in Debian's machine-readable format: Kestrune's own
# paragraph, then one for each library compiled into a binary we ship, then
# the text of each licence they name (copyright/README.md).
set(KESTRUNE_COPYRIGHT_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/copyright)
file(GLOB KESTRUNE_COPYRIGHT_LIBRARIES CONFIGURE_DEPENDS ${KESTRUNE_COPYRIGHT_SOURCE}/*.dep5)
file(GLOB KESTRUNE_COPYRIGHT_LICENSES CONFIGURE_DEPENDS ${KESTRUNE_COPYRIGHT_SOURCE}/*.license)
list(SORT KESTRUNE_COPYRIGHT_LIBRARIES)
list(SORT KESTRUNE_COPYRIGHT_LICENSES)
list(REMOVE_ITEM KESTRUNE_COPYRIGHT_LIBRARIES ${KESTRUNE_COPYRIGHT_SOURCE}/kestrune.dep5)
set(KESTRUNE_COPYRIGHT_TEXT "")
foreach(piece IN ITEMS ${KESTRUNE_COPYRIGHT_SOURCE}/kestrune.dep5 ${KESTRUNE_COPYRIGHT_LIBRARIES}
                       ${KESTRUNE_COPYRIGHT_LICENSES})
  file(READ ${piece} text)
  string(STRIP "${text}" text)
  if(KESTRUNE_COPYRIGHT_TEXT)
    string(APPEND KESTRUNE_COPYRIGHT_TEXT "\n\n")
  endif()
  string(APPEND KESTRUNE_COPYRIGHT_TEXT "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${piece})
endforeach()
set(KESTRUNE_COPYRIGHT ${CMAKE_CURRENT_BINARY_DIR}/copyright)
# Written again only when it changes, so that nothing is rebuilt for nothing.
file(WRITE ${KESTRUNE_COPYRIGHT}.new "${KESTRUNE_COPYRIGHT_TEXT}\n")
configure_file(${KESTRUNE_COPYRIGHT}.new ${KESTRUNE_COPYRIGHT} COPYONLY)
