# kestrune_add_test(name SOURCES ... [LIBS ...] [LABELS ...] [ENV ...])
# Builds one GoogleTest program and registers it as one CTest test. In the
# Windows build the program is a Windows executable and CTest runs it under
# Wine (the cross-compiling emulator).
function(kestrune_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} )
  if(TARGET GTest::gtest)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE gtest gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "${T_LABELS}")
  if(T_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
  endif()
endfunction()
