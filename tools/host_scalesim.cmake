# The scale-board simulator built with the host's compiler inside a cross build.
include(${CMAKE_CURRENT_LIST_DIR}/simcommon/host_build.cmake)
kestrune_add_host_simulator(kestrune_host_scalesim PROGRAM kestrune-scalesim
                            SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/scalesim
                            BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools PROPERTY KESTRUNE_SCALESIM)
