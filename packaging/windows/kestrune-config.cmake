# find_package(kestrune CONFIG) for the Windows kit (CMAKE_PREFIX_PATH or
# kestrune_DIR naming the kit's folder): the imported target kestrune::kestrune,
# kestrune.dll with its import library kestrune.lib at the kit's top and the
# header under include/. Copy kestrune.dll beside the program that loads it.
get_filename_component(_kestrune_kit "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT TARGET kestrune::kestrune)
  add_library(kestrune::kestrune SHARED IMPORTED)
  set_target_properties(kestrune::kestrune PROPERTIES
    IMPORTED_LOCATION "${_kestrune_kit}/kestrune.dll"
    IMPORTED_IMPLIB "${_kestrune_kit}/kestrune.lib"
    INTERFACE_INCLUDE_DIRECTORIES "${_kestrune_kit}/include")
endif()
unset(_kestrune_kit)
