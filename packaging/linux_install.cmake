# Linux install rules and the Debian packages.
include(CMakePackageConfigHelpers)

install(TARGETS kestrune EXPORT kestrune-targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/kestrune/kestrune.h
              ${PROJECT_SOURCE_DIR}/include/kestrune/kestrune_results.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kestrune COMPONENT dev)

# pkg-config: a file naming /usr for the system's packages and one that finds
# its prefix from its own place for every other install (install_pkgconfig).
file(RELATIVE_PATH KESTRUNE_PC_UP /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" KESTRUNE_PC_UP "${KESTRUNE_PC_UP}")
set(KESTRUNE_PC_PREFIX "\${pcfiledir}/${KESTRUNE_PC_UP}")
configure_file(kestrune.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/relocatable/kestrune.pc @ONLY)
set(KESTRUNE_PC_PREFIX /usr)
configure_file(kestrune.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pkgconfig/system/kestrune.pc @ONLY)
configure_file(install_pkgconfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/install_pkgconfig.cmake @ONLY)
install(SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/install_pkgconfig.cmake COMPONENT dev)

# The configuration file in /etc (or PREFIX/etc) and the link to it beside the
# library, which reads it from its own directory (install_configuration).
configure_file(install_configuration.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/install_configuration.cmake
               @ONLY)
install(SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/install_configuration.cmake COMPONENT runtime)

set(KESTRUNE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kestrune)
install(EXPORT kestrune-targets NAMESPACE kestrune:: DESTINATION ${KESTRUNE_CMAKE_DIR}
  COMPONENT dev)
configure_package_config_file(kestrune-config.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/kestrune-config.cmake INSTALL_DESTINATION ${KESTRUNE_CMAKE_DIR})
# Same major version: the library's ABI is its SONAME.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kestrune-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kestrune-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/kestrune-config-version.cmake
  DESTINATION ${KESTRUNE_CMAKE_DIR} COMPONENT dev)

# The tools; the technician's tool and the launcher when this tree has them.
foreach(tool IN ITEMS kestrune-scalesim kestrune-printersim kestrune-receipt kestrune-cli kestrune-sim)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  endif()
endforeach()

# Manual pages of the tools, made from their own --help (not in the sanitizer
# and fuzzing builds, which install nothing).
find_program(KESTRUNE_HELP2MAN help2man)
if(KESTRUNE_HELP2MAN AND NOT KESTRUNE_SANITIZE AND NOT KESTRUNE_FUZZ)
  set(tools kestrune-scalesim kestrune-printersim kestrune-receipt kestrune-cli kestrune-sim)
  set(summaries "scale-board simulator on a pseudo-terminal"
                "ESC/POS receipt printer simulator on a pseudo-terminal"
                "draws receipt printer byte streams as pictures"
                "technician's tool for the terminal's scale, printer and cash drawer"
                "virtual terminal: the scale-board and printer simulators together")
  foreach(tool summary IN ZIP_LISTS tools summaries)
    if(NOT TARGET ${tool})
      continue()
    endif()
    get_target_property(program ${tool} OUTPUT_NAME)
    if(NOT program)
      set(program ${tool})
    endif()
    set(page ${CMAKE_CURRENT_BINARY_DIR}/${program}.1)
    # help2man runs the program it describes: in a cross build the target's
    # program runs under the emulator, through a script of the program's name
    # (help2man names the page after it).
    set(runner $<TARGET_FILE:${tool}>)
    if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
      list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
      set(runner ${CMAKE_CURRENT_BINARY_DIR}/emulated/${program})
      file(GENERATE OUTPUT ${runner}
           CONTENT "#!/bin/sh\nexec ${emulator} '$<TARGET_FILE:${tool}>' \"$@\"\n"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                            WORLD_READ WORLD_EXECUTE)
    endif()
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${KESTRUNE_HELP2MAN} --no-info --version-string=${PROJECT_VERSION} --name=${summary}
              --opt-include=${CMAKE_CURRENT_SOURCE_DIR}/man/${program}.h2m
              --output=${page} ${runner}
      COMMAND gzip -9nf ${page}
      DEPENDS ${tool} ${CMAKE_CURRENT_SOURCE_DIR}/man
      VERBATIM)
    add_custom_target(${tool}_manual_page ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
  endforeach()
endif()

include(${CMAKE_CURRENT_SOURCE_DIR}/python_package.cmake)

# Every package has its own documentation folder, as Debian wants: copyright
# and changelog in each; the README, the change log and the example
# configuration with the library; the examples with the header.
configure_file(debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(KESTRUNE_DEBIAN_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${KESTRUNE_DEBIAN_CHANGELOG}
  COMMAND gzip -9nkf changelog
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  VERBATIM)
add_custom_target(kestrune_debian_changelog ALL DEPENDS ${KESTRUNE_DEBIAN_CHANGELOG})

foreach(component IN ITEMS runtime dev tools python)
  string(TOUPPER ${component} upper)
  set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KESTRUNE_${upper}_PACKAGE})
  set(KESTRUNE_${upper}_DOCDIR ${docdir})
  install(FILES ${KESTRUNE_COPYRIGHT} ${KESTRUNE_DEBIAN_CHANGELOG} DESTINATION ${docdir}
          COMPONENT ${component})
endforeach()
include(${CMAKE_CURRENT_SOURCE_DIR}/documents.cmake)
install(FILES ${KESTRUNE_PYTHON_SOURCE}/README.md DESTINATION ${KESTRUNE_PYTHON_DOCDIR}
  COMPONENT python)
install(FILES ${KESTRUNE_EXAMPLE_CONFIGURATION}
  DESTINATION ${KESTRUNE_RUNTIME_DOCDIR}/examples COMPONENT runtime)
install(DIRECTORY ${KESTRUNE_EXAMPLES}/
  DESTINATION ${KESTRUNE_DEV_DOCDIR}/examples COMPONENT dev ${KESTRUNE_EXAMPLE_FILES_PATTERN})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR "Kestrune developers")
set(CPACK_PACKAGE_CONTACT "${KESTRUNE_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime dev tools python)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tools linked with the library find it here (their dependency on it is the
# component dependency below).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack labels the packages with the machine's architecture; a cross build's
# are the target's (dpkg-architecture names it from the GNU triplet).
if(CMAKE_CROSSCOMPILING AND NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
  if(NOT CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    message(FATAL_ERROR "no Debian architecture for ${CMAKE_LIBRARY_ARCHITECTURE}: "
                        "set CPACK_DEBIAN_PACKAGE_ARCHITECTURE")
  endif()
endif()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${KESTRUNE_RUNTIME_PACKAGE})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# shlibs for the programs built against it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The library's control files (debian/): the symbols it exports, its
# configuration file, the ldconfig trigger, and maintainer scripts that move a
# configuration put beside the library by hand to /etc (they take the place of
# CPack's own, which would call ldconfig instead of the trigger).
set(KESTRUNE_PACKAGE_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR})
foreach(script IN ITEMS preinst postinst postrm)
  configure_file(debian/${script}.in ${CMAKE_CURRENT_BINARY_DIR}/debian/${script} @ONLY)
  list(APPEND KESTRUNE_MAINTAINER_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/debian/${script})
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/symbols ${CMAKE_CURRENT_SOURCE_DIR}/debian/conffiles
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/triggers ${KESTRUNE_MAINTAINER_SCRIPTS})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${KESTRUNE_DEV_PACKAGE})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${KESTRUNE_TOOLS_PACKAGE})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
# The receipt pictures are drawn in a font file, which no library dependency
# brings.
if(TARGET kestrune_receipt)
  set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS fonts-dejavu-core)
endif()
# Component dependencies become Depends with this exact version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_COMPONENT_TOOLS_DEPENDS runtime)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "point-of-sale terminal scale, receipt printer and cash drawer library
Kestrune is the device-access library of a point-of-sale terminal with a
built-in weighing scale. A checkout application calls its flat C API to read
the weight from the scale board on a serial port, to zero and tare it, to
print receipts on an ESC/POS printer and to open the cash drawer.
This package holds the shared library and its configuration file.")
set(CPACK_COMPONENT_DEV_DESCRIPTION
    "point-of-sale terminal device library - development files
Kestrune is the device-access library of a point-of-sale terminal with a
built-in weighing scale (scale board, ESC/POS receipt printer, cash drawer).
This package holds the C header, the pkg-config and CMake package files and
examples in C, C# and Python.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
    "point-of-sale terminal device library - simulators and tools
Kestrune is the device-access library of a point-of-sale terminal with a
built-in weighing scale (scale board, ESC/POS receipt printer, cash drawer).
This package holds the scale-board and receipt printer simulators, which run
on pseudo-terminals in place of the devices, and the technician's tools.")
include(CPack)
