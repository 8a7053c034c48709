# The documents as the packages install them: the README, the change log and
# docs/ in the library's documentation folder, the simulators' pages with the
# tools, each copy's links rewritten for where it lies on the system (a link
# to a file that no package installs keeps its text only); the manual page of
# the configuration file.
set(KESTRUNE_DOCUMENTS_DIR ${CMAKE_CURRENT_BINARY_DIR}/documents)

# Where a file of the source tree lies below the prefix once installed, or
# nothing when no package installs it.
function(kestrune_installed_place source result)
  set(place "")
  set(doc ${CMAKE_INSTALL_DATAROOTDIR}/doc)
  if(source MATCHES "^(README|CHANGELOG)\\.md$" OR source MATCHES "^docs/[^/]+\\.md$")
    set(place ${doc}/${KESTRUNE_RUNTIME_PACKAGE}/${source})
  elseif(source STREQUAL "LICENSE" OR source STREQUAL "packaging/copyright/README.md")
    set(place ${doc}/${KESTRUNE_RUNTIME_PACKAGE}/copyright)
  elseif(source MATCHES "^include/(kestrune/[^/]+\\.h)$")
    set(place ${CMAKE_INSTALL_INCLUDEDIR}/${CMAKE_MATCH_1})
  elseif(source MATCHES "^examples(/.*)?$")
    string(REGEX REPLACE "^examples" "${doc}/${KESTRUNE_DEV_PACKAGE}/examples" place "${source}")
  elseif(source MATCHES "^tools/(scalesim|printersim)/README\\.md$")
    set(place ${doc}/${KESTRUNE_TOOLS_PACKAGE}/${CMAKE_MATCH_1}.md)
  endif()
  set(${result} "${place}" PARENT_SCOPE)
endfunction()

# Writes the installed copy of one document and installs it.
function(kestrune_install_document source component)
  kestrune_installed_place(${source} place)
  get_filename_component(source_dir ${source} DIRECTORY)
  get_filename_component(place_dir ${place} DIRECTORY)
  file(READ ${PROJECT_SOURCE_DIR}/${source} text)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/${source})
  # Brackets stand for other characters meanwhile: CMake's lists take them as
  # their own.
  string(ASCII 1 open)
  string(ASCII 2 close)
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REGEX MATCHALL "${close}\\([^)# ]+[^) ]*\\)" links "${text}")
  list(REMOVE_DUPLICATES links)
  foreach(link IN LISTS links)
    string(REGEX REPLACE "^${close}\\((.*)\\)$" "\\1" target "${link}")
    set(fragment "")
    string(FIND "${target}" "#" hash)
    if(hash GREATER -1)
      string(SUBSTRING "${target}" ${hash} -1 fragment)
      string(SUBSTRING "${target}" 0 ${hash} target)
    endif()
    if(target MATCHES "^[a-z]+:")
      continue()
    endif()
    cmake_path(SET resolved NORMALIZE "${source_dir}/${target}")
    string(REGEX REPLACE "^/|/$" "" resolved "${resolved}")
    kestrune_installed_place("${resolved}" target_place)
    if(target_place)
      file(RELATIVE_PATH relative /${place_dir} /${target_place})
      string(REPLACE "${link}" "${close}(${relative}${fragment})" text "${text}")
    else()
      # No package installs the target: the link's text stays, as plain text.
      string(REGEX REPLACE "[()+.*?^$|\\]" "\\\\\\0" pattern "${link}")
      string(REGEX REPLACE "${open}([^${close}]*)${pattern}" "\\1" text "${text}")
    endif()
  endforeach()
  string(REPLACE "${open}" "[" text "${text}")
  string(REPLACE "${close}" "]" text "${text}")
  set(copy ${KESTRUNE_DOCUMENTS_DIR}/${place})
  set(written "")
  if(EXISTS ${copy})
    file(READ ${copy} written)
  endif()
  if(NOT written STREQUAL text)
    file(WRITE ${copy} "${text}")
  endif()
  install(FILES ${copy} DESTINATION ${place_dir} COMPONENT ${component})
endfunction()

kestrune_install_document(README.md runtime)
kestrune_install_document(CHANGELOG.md runtime)
file(GLOB kestrune_docs RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/*.md)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/docs)
foreach(document IN LISTS kestrune_docs)
  kestrune_install_document(${document} runtime)
endforeach()
foreach(tool IN ITEMS scalesim printersim)
  if(TARGET kestrune-${tool})
    kestrune_install_document(tools/${tool}/README.md tools)
  endif()
endforeach()

# The configuration file's manual page, DalvexKestrune.xml(5).
set(kestrune_page ${CMAKE_CURRENT_BINARY_DIR}/DalvexKestrune.xml.5)
add_custom_command(OUTPUT ${kestrune_page}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/man/DalvexKestrune.xml.5 ${kestrune_page}
  COMMAND gzip -9nf ${kestrune_page}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/DalvexKestrune.xml.5
  VERBATIM)
add_custom_target(kestrune_configuration_manual_page ALL DEPENDS ${kestrune_page}.gz)
install(FILES ${kestrune_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man5 COMPONENT runtime)
