# The printer simulator built with the host's compiler inside a cross build,
# like the scale-board simulator: the Windows DLL's tests run under Wine on this
# Linux machine and talk to a Linux printer through a pseudo-terminal.
include(ExternalProject)
set(KESTRUNE_HOST_PRINTERSIM_BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools-printersim)
ExternalProject_Add(kestrune_host_printersim
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/printersim
  BINARY_DIR ${KESTRUNE_HOST_PRINTERSIM_BINARY_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${KESTRUNE_HOST_CXX}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target kestrune-printersim
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KESTRUNE_HOST_PRINTERSIM_BINARY_DIR}/kestrune-printersim)
set_property(GLOBAL PROPERTY KESTRUNE_PRINTERSIM
             ${KESTRUNE_HOST_PRINTERSIM_BINARY_DIR}/kestrune-printersim)
