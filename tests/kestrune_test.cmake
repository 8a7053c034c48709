option(KESTRUNE_TEST_PCH "Compile the GoogleTest header once for all test programs" ON)

# Under Wine, the first program of a run starts Wine's server and its service
# processes, which keep that test's output open until they end, a while after
# the last program: the test seems to last the whole run and holds one of
# CTest's places all along. So they start before the tests, detached from
# them (the server kept a minute after its last program), and are stopped
# after them.
if(WIN32)
  add_test(NAME wine_server_start
    COMMAND sh -c "{ wineserver -p60; ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit; } </dev/null >/dev/null 2>&1 || true")
  add_test(NAME wine_server_stop COMMAND sh -c "wineserver -k </dev/null >/dev/null 2>&1 || true")
  set_tests_properties(wine_server_start PROPERTIES FIXTURES_SETUP wine_server)
  set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_server)
endif()

# kestrune_test_under_wine(name): in the Windows build, the test runs with that server.
function(kestrune_test_under_wine name)
  if(WIN32)
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine_server)
  endif()
endfunction()

# kestrune_link_gtest(name [MAIN library]): GoogleTest and its main (GoogleTest's
# own unless a library of ours is named) for one test program, and the
# GoogleTest header precompiled once per tree: parsing it was much
# of every test file's compile. A program of no test compiles it with no
# definitions beyond GoogleTest's own (the compiler takes a precompiled header
# only where each definition it was made with is the same), the test programs
# take it from there.
function(kestrune_link_gtest name)
  cmake_parse_arguments(G "" "MAIN" "" ${ARGN})
  if(G_MAIN)
    target_link_libraries(${name} PRIVATE ${G_MAIN})
  elseif(TARGET GTest::gtest)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  else()
    target_link_libraries(${name} PRIVATE gtest_main)
  endif()
  if(TARGET GTest::gtest)
    target_link_libraries(${name} PRIVATE GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE gtest)
  endif()
  if(NOT KESTRUNE_TEST_PCH)
    return()
  endif()
  if(NOT TARGET kestrune_gtest_pch)
    add_executable(kestrune_gtest_pch EXCLUDE_FROM_ALL
                   ${PROJECT_SOURCE_DIR}/tests/support/precompiled_gtest.cpp)
    if(TARGET GTest::gtest)
      target_link_libraries(kestrune_gtest_pch PRIVATE GTest::gtest GTest::gtest_main)
    else()
      target_link_libraries(kestrune_gtest_pch PRIVATE gtest gtest_main)
    endif()
    target_precompile_headers(kestrune_gtest_pch PRIVATE <gtest/gtest.h>)
  endif()
  target_precompile_headers(${name} REUSE_FROM kestrune_gtest_pch)
  # A header that cannot be used is said, not silently parsed again.
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
  # GCC 12 does not keep the diagnostic pragmas of a precompiled header: the
  # warnings that libstdc++ turns off around its string copies
  # (bits/char_traits.h) come back as false reports. These three are
  # off in the test programs only; KESTRUNE_TEST_PCH=OFF builds them with all.
  if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-stringop-overread>)
  endif()
endfunction()

# kestrune_add_test(name SOURCES ... [LIBS ...] [LABELS ...] [ENV ...] [REGISTERED])
# Builds one GoogleTest program and registers it as one CTest test. In the
# Windows build the program is a Windows executable and CTest runs it under
# Wine (the cross-compiling emulator). A program that needs what its
# registration gives it (ENV, or REGISTERED: a folder or a fixture set later)
# runs itself through CTest when started by hand.
function(kestrune_add_test name)
  cmake_parse_arguments(T "REGISTERED" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} )
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "${T_LABELS}")
  if(T_ENV OR T_REGISTERED)
    kestrune_link_gtest(${name} MAIN kestrune_registered_test_main)
    list(APPEND T_ENV KESTRUNE_TEST_REGISTERED=1)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENV}")
  else()
    kestrune_link_gtest(${name})
  endif()
  kestrune_test_under_wine(${name})
endfunction()

# The user that the tests on the simulators run as once more, as a checkout
# runs (not root, in dialout); empty: they run as whoever runs CTest only.
set(KESTRUNE_TEST_USER "kestrune-tester" CACHE STRING
    "User the simulator tests also run as (empty: none)")

# kestrune_add_test_as_user(name COMMAND ...): `name` once more as
# KESTRUNE_TEST_USER (tests/support/as_user.sh), as the test NAME_as_user
# with the label as_user, after `name` (they share its port and files). Its
# environment, folder and fixtures are those of `name` at the end of the
# folder's registrations, its instance name its own. Linux builds without a
# sanitizer only: the sanitizer stages run the same programs as root.
function(kestrune_add_test_as_user name)
  cmake_parse_arguments(U "" "" "COMMAND" ${ARGN})
  if(WIN32 OR KESTRUNE_SANITIZE OR NOT KESTRUNE_TEST_USER)
    return()
  endif()
  add_test(NAME ${name}_as_user
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/as_user.sh ${KESTRUNE_TEST_USER}
                   ${U_COMMAND})
  # A deferred call's arguments are expanded when it runs: the name goes in now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _kestrune_copy_test_as_user [[${name}]])")
endfunction()

function(_kestrune_copy_test_as_user name)
  set(copy ${name}_as_user)
  set_tests_properties(${copy} PROPERTIES LABELS as_user DEPENDS ${name})
  foreach(property TIMEOUT WORKING_DIRECTORY FIXTURES_REQUIRED)
    get_test_property(${name} ${property} value)
    if(value)
      set_tests_properties(${copy} PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  get_test_property(${name} ENVIRONMENT environment)
  if(environment)
    string(REGEX REPLACE "(KESTRUNE_INSTANCE=[^;]*)" "\\1_as_user" environment "${environment}")
    set_tests_properties(${copy} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# The tests that differ between the 32-bit and the x64 DLL: the exports and
# calling conventions, the import library, the process attach and the shared
# record between processes, the unload, a checkout weighing and printing on
# the virtual terminal, and one of each bitness at the same time.
# kestrune_label_bitness_tests() labels those of the current folder bitness
# (a test's properties are set in its own folder).
set(KESTRUNE_BITNESS_TESTS frame_library_test frame_core_test frame_pe_exports frame_import_library
    frame_import_link_check printer_two_processes_test printer_unload_process_test c_example_test
    mixed_bitness_test)
function(kestrune_label_bitness_tests)
  foreach(test IN LISTS KESTRUNE_BITNESS_TESTS)
    if(TEST ${test})
      set_property(TEST ${test} APPEND PROPERTY LABELS bitness)
    endif()
  endforeach()
endfunction()
