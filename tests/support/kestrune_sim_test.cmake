# kestrune_add_sim_test(name COM n SOURCES ... [LIBS ...] [SIM_ARGS ...] [LABELS ...])
# Builds one GoogleTest program and registers it as a CTest test that runs with
# the scale-board simulator on port COMn (with_scalesim.sh; under Wine in the
# Windows build, the simulator being the host's Linux program). Each test takes
# its own port number so that tests run in parallel; single-digit ports are the
# ones the library itself can name, and COM1 is avoided because Wine points it
# at the first real UART whenever its server starts.
function(kestrune_add_sim_test name)
  cmake_parse_arguments(T "" "COM" "SOURCES;LIBS;SIM_ARGS;LABELS" ${ARGN})
  if(NOT T_COM)
    message(FATAL_ERROR "kestrune_add_sim_test(${name}): COM <n> is required")
  endif()
  get_property(taken GLOBAL PROPERTY KESTRUNE_SIM_PORTS)
  if(T_COM IN_LIST taken)
    message(FATAL_ERROR "kestrune_add_sim_test(${name}): COM${T_COM} is taken by another test")
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTRUNE_SIM_PORTS ${T_COM})

  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kestrune_test_support)
  if(TARGET GTest::gtest)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE gtest gtest_main)
  endif()
  get_property(simulator GLOBAL PROPERTY KESTRUNE_SCALESIM)
  if(TARGET kestrune_host_scalesim)
    add_dependencies(${name} kestrune_host_scalesim)
  endif()
  add_test(NAME ${name}
           COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/with_scalesim.sh ${simulator} ${T_COM} ${T_SIM_ARGS} --
                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "scalesim;${T_LABELS}"
                                          ENVIRONMENT "KESTRUNE_INSTANCE=${KESTRUNE_TEST_INSTANCE_PREFIX}${name}")
endfunction()
