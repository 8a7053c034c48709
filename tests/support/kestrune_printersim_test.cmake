# kestrune_add_printersim_test(name COM n [USB] SOURCES ... [LIBS ...] [SIM_ARGS ...] [LABELS ...])
# Builds one GoogleTest program and registers it as a CTest test that runs with
# the receipt printer simulator on port COMn (with_printersim.sh; under Wine in
# the Windows build, the simulator being the host's Linux program). The port
# numbers are shared with kestrune_add_sim_test: each test takes its own, so
# that tests run in parallel. USB also shows the printer as a Linux USB printer
# (KESTRUNE_SYSFS_ROOT, KESTRUNE_DEV_ROOT); the Windows library cannot use that
# tree, so a test that needs it skips itself where KESTRUNE_PRINTERSIM_USB is
# unset or it runs under Wine.
function(kestrune_add_printersim_test name)
  cmake_parse_arguments(T "USB" "COM" "SOURCES;LIBS;SIM_ARGS;LABELS" ${ARGN})
  if(NOT T_COM)
    message(FATAL_ERROR "kestrune_add_printersim_test(${name}): COM <n> is required")
  endif()
  get_property(taken GLOBAL PROPERTY KESTRUNE_SIM_PORTS)
  if(T_COM IN_LIST taken)
    message(FATAL_ERROR "kestrune_add_printersim_test(${name}): COM${T_COM} is taken by another test")
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTRUNE_SIM_PORTS ${T_COM})

  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kestrune_test_support)
  if(TARGET GTest::gtest)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE gtest gtest_main)
  endif()
  get_property(simulator GLOBAL PROPERTY KESTRUNE_PRINTERSIM)
  if(TARGET kestrune_host_printersim)
    add_dependencies(${name} kestrune_host_printersim)
  endif()
  set(usb)
  if(T_USB)
    set(usb --usb)
  endif()
  add_test(NAME ${name}
           COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/with_printersim.sh ${simulator} ${T_COM}
                   ${usb} ${T_SIM_ARGS} -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "printersim;${T_LABELS}"
                                          ENVIRONMENT "KESTRUNE_INSTANCE=${KESTRUNE_TEST_INSTANCE_PREFIX}${name}")
endfunction()
