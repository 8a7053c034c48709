# kestrune_add_printersim_test(name COM n [USB] [PORT_LINK] SOURCES ... [LIBS ...] [SIM_ARGS ...]
#                              [LABELS ...])
# Builds one GoogleTest program and registers it as a CTest test that runs with
# the receipt printer simulator on port COMn (with_printersim.sh; under Wine in
# the Windows build, the simulator being the host's Linux program). The port
# numbers are shared with kestrune_add_sim_test: each test takes its own, so
# that tests run in parallel. USB also shows the printer as a Linux USB printer
# (KESTRUNE_SYSFS_ROOT, KESTRUNE_DEV_ROOT); the Windows library cannot use that
# tree, so a test that needs it skips itself where KESTRUNE_PRINTERSIM_USB is
# unset or it runs under Wine. PORT_LINK makes the port a link that follows the
# simulator's unplug and replug (with_printersim.sh --port-link).
include(${CMAKE_CURRENT_LIST_DIR}/kestrune_simulator_test.cmake)

function(kestrune_add_printersim_test name)
  cmake_parse_arguments(T "USB;PORT_LINK" "" "" ${ARGN})
  set(launcher_args)
  if(T_USB)
    list(APPEND launcher_args --usb)
  endif()
  if(T_PORT_LINK)
    list(APPEND launcher_args --port-link)
  endif()
  if(launcher_args)
    set(launcher_args LAUNCHER_ARGS ${launcher_args})
  endif()
  _kestrune_add_simulator_test(${name} CALLER kestrune_add_printersim_test
                               SIMULATOR KESTRUNE_PRINTERSIM HOST_TARGET kestrune_host_printersim
                               LAUNCHER with_printersim.sh LABEL printersim ${launcher_args}
                               ${T_UNPARSED_ARGUMENTS})
endfunction()
