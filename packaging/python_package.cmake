# The Python module as Debian's own Python modules are installed: python3-kestrune
# (component python, architecture all) puts it in dist-packages with its
# metadata, where every Python 3 of the system finds it, and depends on the
# library, which the module loads as libkestrune.so.0. The wheel for virtual
# environments is made by scripts/build_packages.sh from the same folder.
set(KESTRUNE_PYTHON_PACKAGE python3-kestrune)
set(KESTRUNE_PYTHON_DIR lib/python3/dist-packages)
set(KESTRUNE_PYTHON_SOURCE ${PROJECT_SOURCE_DIR}/examples/python)

# The module's version is the library's: pip and importlib.metadata read it here.
file(STRINGS ${KESTRUNE_PYTHON_SOURCE}/pyproject.toml kestrune_python_version REGEX "^version = ")
if(NOT kestrune_python_version STREQUAL "version = \"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "examples/python/pyproject.toml says ${kestrune_python_version}, "
                      "the library is ${PROJECT_VERSION}")
endif()

install(DIRECTORY ${KESTRUNE_PYTHON_SOURCE}/kestrune DESTINATION ${KESTRUNE_PYTHON_DIR}
  COMPONENT python FILES_MATCHING PATTERN "*.py" PATTERN "__pycache__" EXCLUDE)
set(kestrune_dist_info ${CMAKE_CURRENT_BINARY_DIR}/python/kestrune-${PROJECT_VERSION}.dist-info)
configure_file(python/METADATA.in ${kestrune_dist_info}/METADATA @ONLY)
configure_file(python/top_level.txt ${kestrune_dist_info}/top_level.txt COPYONLY)
# INSTALLER names who installed it: pip leaves a package of the system alone.
file(WRITE ${kestrune_dist_info}/INSTALLER "debian\n")
install(DIRECTORY ${kestrune_dist_info} DESTINATION ${KESTRUNE_PYTHON_DIR} COMPONENT python)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME ${KESTRUNE_PYTHON_PACKAGE})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any (>= 3.7~)")
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/python/postinst
    ${CMAKE_CURRENT_SOURCE_DIR}/python/prerm)
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_COMPONENT_PYTHON_DESCRIPTION
    "point-of-sale terminal device library - Python 3 module
Kestrune is the device-access library of a point-of-sale terminal with a
built-in weighing scale (scale board, ESC/POS receipt printer, cash drawer).
This package holds the kestrune module for Python 3, which calls the library
through ctypes: weights in kilograms, receipts in the printer's character
table, result codes or exceptions.")
