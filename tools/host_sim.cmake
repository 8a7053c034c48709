# The virtual terminal's launcher built with the host's compiler inside a cross
# build, for the tests of the Windows DLL under Wine.
include(${CMAKE_CURRENT_LIST_DIR}/simcommon/host_build.cmake)
kestrune_add_host_simulator(kestrune_host_sim PROGRAM kestrune-sim
                            SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/sim
                            BINARY_DIR ${CMAKE_BINARY_DIR}/host-tools-sim
                            PROPERTY KESTRUNE_SIM)
