# kestrune_add_sim_test(name COM n SOURCES ... [LIBS ...] [SIM_ARGS ...] [LABELS ...])
# Builds one GoogleTest program and registers it as a CTest test that runs with
# the scale-board simulator on port COMn (with_scalesim.sh; under Wine in the
# Windows build, the simulator being the host's Linux program). Each test takes
# its own port number (see kestrune_simulator_test.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/kestrune_simulator_test.cmake)

function(kestrune_add_sim_test name)
  _kestrune_add_simulator_test(${name} CALLER kestrune_add_sim_test SIMULATOR KESTRUNE_SCALESIM
                               HOST_TARGET kestrune_host_scalesim LAUNCHER with_scalesim.sh
                               LABEL scalesim ${ARGN})
endfunction()
