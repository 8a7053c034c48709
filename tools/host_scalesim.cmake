# The simulator built with the host's compiler inside a cross build: the tests
# of the Windows DLL run under Wine on this Linux machine and talk to a Linux
# simulator through a pseudo-terminal.
set(KESTRUNE_HOST_CXX c++ CACHE STRING "Host C++ compiler for the Linux tools of a cross build")
include(ExternalProject)
set(KESTRUNE_HOST_TOOLS_BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(kestrune_host_scalesim
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/scalesim
  BINARY_DIR ${KESTRUNE_HOST_TOOLS_BINARY_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${KESTRUNE_HOST_CXX}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target kestrune-scalesim
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${KESTRUNE_HOST_TOOLS_BINARY_DIR}/kestrune-scalesim)
set_property(GLOBAL PROPERTY KESTRUNE_SCALESIM ${KESTRUNE_HOST_TOOLS_BINARY_DIR}/kestrune-scalesim)
