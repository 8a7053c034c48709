# What kestrune_add_sim_test and kestrune_add_printersim_test share: one
# GoogleTest program, registered as a CTest test that runs under a simulator
# launcher on its own port COMn. Each test takes its own port number, from one
# set for all simulators, so that tests run in parallel; single-digit ports are
# the ones the library itself can name, and COM1 is avoided because Wine points
# it at the first real UART whenever its server starts.
include_guard(GLOBAL)

# _kestrune_add_simulator_test(name CALLER fn COM n SIMULATOR property HOST_TARGET target
#                              LAUNCHER script LABEL label [LAUNCHER_ARGS ...]
#                              [SOURCES ...] [LIBS ...] [SIM_ARGS ...] [LABELS ...])
function(_kestrune_add_simulator_test name)
  cmake_parse_arguments(T "" "CALLER;COM;SIMULATOR;HOST_TARGET;LAUNCHER;LABEL"
                        "LAUNCHER_ARGS;SOURCES;LIBS;SIM_ARGS;LABELS" ${ARGN})
  if(NOT T_COM)
    message(FATAL_ERROR "${T_CALLER}(${name}): COM <n> is required")
  endif()
  get_property(taken GLOBAL PROPERTY KESTRUNE_SIM_PORTS)
  if(T_COM IN_LIST taken)
    message(FATAL_ERROR "${T_CALLER}(${name}): COM${T_COM} is taken by another test")
  endif()
  set_property(GLOBAL APPEND PROPERTY KESTRUNE_SIM_PORTS ${T_COM})

  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kestrune_test_support)
  kestrune_link_gtest(${name} MAIN kestrune_registered_test_main)
  get_property(simulator GLOBAL PROPERTY ${T_SIMULATOR})
  if(TARGET ${T_HOST_TARGET})
    add_dependencies(${name} ${T_HOST_TARGET})
  endif()
  set(command bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${T_LAUNCHER} ${simulator} ${T_COM}
              ${T_LAUNCHER_ARGS} ${T_SIM_ARGS} -- ${CMAKE_CROSSCOMPILING_EMULATOR}
              $<TARGET_FILE:${name}>)
  add_test(NAME ${name} COMMAND ${command})
  # Not the tests of the simulators' own programs, nor one whose files lie in
  # the build tree, which an ordinary user may not write, nor the long run of
  # many pictures, whose ports and files are those of the shorter picture tests.
  if(NOT name MATCHES
     "^((scalesim|printersim)_(program|unplug)_test|bitmap_(working_files|many_pictures)_test)$")
    kestrune_add_test_as_user(${name} COMMAND ${command})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "${T_LABEL};${T_LABELS}"
    ENVIRONMENT "KESTRUNE_INSTANCE=${KESTRUNE_TEST_INSTANCE_PREFIX}${name};KESTRUNE_TEST_REGISTERED=1")
  kestrune_test_under_wine(${name})
endfunction()
