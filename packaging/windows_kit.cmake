# The Windows kit, two zips that a checkout application's developer unpacks
# into one folder (win32 for the 32-bit build, win64 for the x64 one):
# - kestrune-VERSION-win32: kestrune.dll, kestrune.lib and kestrune.def at the
#   top, the header under include/, a CMake package under cmake/, the Windows
#   README, the licence, the examples and the technician's tool;
# - kestrune-VERSION-win32-debug: the debug information of the DLL and the
#   tool, which the kit's stripped copies name in their debug link.
include(CMakePackageConfigHelpers)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KESTRUNE_KIT_SYSTEM win64)
else()
  set(KESTRUNE_KIT_SYSTEM win32)
endif()

set(KESTRUNE_KIT_BINARIES kestrune)
# Only tools built for Windows belong here: the simulators of this tree are
# Linux programs for the tests.
if(TARGET kestrune-cli)
  list(APPEND KESTRUNE_KIT_BINARIES kestrune-cli)
endif()

# Debug information in everything the binaries are made of (-g changes no
# instruction); objcopy then moves it into the debug zip's files.
foreach(target IN ITEMS kestrune_platform kestrune_bitmap kestrune_core pugixml expat ${KESTRUNE_KIT_BINARIES})
  if(TARGET ${target})
    target_compile_options(${target} PRIVATE -g)
  endif()
endforeach()

set(KESTRUNE_KIT_DIR ${CMAKE_CURRENT_BINARY_DIR}/kit)
set(KESTRUNE_KIT_DEBUG_DIR ${CMAKE_CURRENT_BINARY_DIR}/kit-debug)
set(KESTRUNE_KIT_OUTPUTS "")
foreach(target IN LISTS KESTRUNE_KIT_BINARIES)
  kestrune_binary_file_name(${target} name)
  set(stripped ${KESTRUNE_KIT_DIR}/${name})
  set(debug ${KESTRUNE_KIT_DEBUG_DIR}/${name}.debug)
  add_custom_command(OUTPUT ${stripped} ${debug}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRUNE_KIT_DIR} ${KESTRUNE_KIT_DEBUG_DIR}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all $<TARGET_FILE:${target}> ${stripped}
    # The link names the file and its CRC; debuggers look for it beside the binary.
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=${debug} ${stripped}
    DEPENDS ${target}
    COMMENT "Stripping ${name}; its debug information goes to ${name}.debug"
    VERBATIM)
  list(APPEND KESTRUNE_KIT_OUTPUTS ${stripped} ${debug})
  set(KESTRUNE_KIT_${target} ${stripped})
  set(KESTRUNE_KIT_${target}_DEBUG ${debug})
endforeach()
add_custom_target(kestrune_kit_binaries ALL DEPENDS ${KESTRUNE_KIT_OUTPUTS})

install(FILES ${KESTRUNE_KIT_kestrune} $<TARGET_LINKER_FILE:kestrune> ${KESTRUNE_DEF}
  DESTINATION . COMPONENT kit)
if(TARGET kestrune-cli)
  install(PROGRAMS ${KESTRUNE_KIT_kestrune-cli} DESTINATION . COMPONENT kit)
endif()
foreach(target IN LISTS KESTRUNE_KIT_BINARIES)
  install(FILES ${KESTRUNE_KIT_${target}_DEBUG} DESTINATION . COMPONENT debug)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/include/kestrune/kestrune.h
              ${PROJECT_SOURCE_DIR}/include/kestrune/kestrune_results.h
  DESTINATION include/kestrune COMPONENT kit)
# The CMake package: kestrune::kestrune for MSVC and MinGW builds, no
# pkg-config needed. The version file refuses a build of the other bitness
# (the kit's own is recorded in it).
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kit-cmake/kestrune-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/windows/kestrune-config.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/kit-cmake/kestrune-config-version.cmake
  DESTINATION cmake COMPONENT kit)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/windows/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION . COMPONENT kit)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT kit)
install(FILES ${KESTRUNE_COPYRIGHT} DESTINATION . RENAME COPYRIGHT.txt COMPONENT kit)
install(FILES ${KESTRUNE_EXAMPLE_CONFIGURATION} DESTINATION examples COMPONENT kit)
install(DIRECTORY ${KESTRUNE_EXAMPLES}/ DESTINATION examples COMPONENT kit
  ${KESTRUNE_EXAMPLE_FILES_PATTERN})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_FILE_NAME kestrune-${PROJECT_VERSION}-${KESTRUNE_KIT_SYSTEM})
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL kit debug)
set(CPACK_ARCHIVE_KIT_FILE_NAME kestrune-${PROJECT_VERSION}-${KESTRUNE_KIT_SYSTEM})
set(CPACK_ARCHIVE_DEBUG_FILE_NAME kestrune-${PROJECT_VERSION}-${KESTRUNE_KIT_SYSTEM}-debug)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
