# The Windows kit: one zip, kestrune-VERSION-win32, that a checkout
# application's developer unpacks beside the project. The DLL, kestrune.lib and
# kestrune.def sit at its top, the header under include/.
install(TARGETS kestrune RUNTIME DESTINATION . ARCHIVE DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/src/frame/kestrune.def DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/include/kestrune/kestrune.h DESTINATION include/kestrune)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION .)
# Only tools built for Windows belong here: the simulators of this tree are
# Linux programs for the tests.
if(TARGET kestrune-cli)
  install(TARGETS kestrune-cli RUNTIME DESTINATION .)
endif()
install(FILES ${KESTRUNE_EXAMPLE_CONFIGURATION} DESTINATION examples)
install(DIRECTORY ${KESTRUNE_EXAMPLES}/ DESTINATION examples ${KESTRUNE_EXAMPLE_FILES_PATTERN})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrune)
set(CPACK_PACKAGE_VENDOR "Kestrune developers")
set(CPACK_PACKAGE_FILE_NAME kestrune-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
