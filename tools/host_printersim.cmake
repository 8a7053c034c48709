# The printer simulator built with the host's compiler inside a cross build,
# like the scale-board simulator.
include(${CMAKE_CURRENT_LIST_DIR}/simcommon/host_build.cmake)
kestrune_add_host_simulator(kestrune_host_printersim PROGRAM kestrune-printersim
                            SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/printersim
                            BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools-printersim
                            PROPERTY KESTRUNE_PRINTERSIM)
