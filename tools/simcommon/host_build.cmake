# kestrune_add_host_simulator(target PROGRAM name SOURCE_DIR dir BINARY_DIR dir PROPERTY property)
# Builds a simulator with the host's compiler inside a cross build, as the
# ExternalProject target: the tests of the Windows DLL run under Wine on this
# Linux machine and talk to a Linux simulator through a pseudo-terminal. The
# global property names the program for the tests.
include_guard(GLOBAL)
include(ExternalProject)
set(KESTRUNE_HOST_CXX c++ CACHE STRING "Host C++ compiler for the Linux tools of a cross build")

function(kestrune_add_host_simulator target)
  cmake_parse_arguments(H "" "PROGRAM;SOURCE_DIR;BINARY_DIR;PROPERTY" "" ${ARGN})
  ExternalProject_Add(${target}
    SOURCE_DIR ${H_SOURCE_DIR}
    BINARY_DIR ${H_BINARY_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${KESTRUNE_HOST_CXX}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${H_PROGRAM}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${H_BINARY_DIR}/${H_PROGRAM})
  set_property(GLOBAL PROPERTY ${H_PROPERTY} ${H_BINARY_DIR}/${H_PROGRAM})
endfunction()
