# Third-party libraries: Debian's packages on Linux; for the Windows build the
# same upstream sources from Debian, compiled with the cross compiler.
if(WIN32)
  set(KESTRUNE_GTEST_SRC /usr/src/googletest CACHE PATH "googletest sources")
  if(KESTRUNE_TESTS)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${KESTRUNE_GTEST_SRC} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    # The win32 thread model has no std::mutex; GoogleTest gets a small stand-in.
    target_compile_options(gtest PUBLIC "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/mingw-gtest-threads.h")
  endif()
  set(KESTRUNE_PUGIXML_SRC "" CACHE PATH "pugixml source tree (Debian source package)")
  if(KESTRUNE_PUGIXML_SRC)
    add_library(pugixml STATIC ${KESTRUNE_PUGIXML_SRC}/src/pugixml.cpp)
    target_include_directories(pugixml SYSTEM PUBLIC ${KESTRUNE_PUGIXML_SRC}/src)
    set_target_properties(pugixml PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    add_library(pugixml::pugixml ALIAS pugixml)
  endif()
  # expat, the configuration's well-formedness gate, as a static library: the
  # DLL still depends on system DLLs only. Its three sources are compiled with
  # the settings of Debian's own build (cmake/expat/expat_config.h); expat's
  # CMake files define XML_DTD empty, which one of Debian's patches compares
  # with 1.
  set(KESTRUNE_EXPAT_SRC "" CACHE PATH "expat source tree (Debian source package)")
  set(KESTRUNE_EXPAT_LIB ${KESTRUNE_EXPAT_SRC}/expat/lib)
  if(NOT EXISTS ${KESTRUNE_EXPAT_LIB}/xmlparse.c)
    message(FATAL_ERROR "KESTRUNE_EXPAT_SRC (${KESTRUNE_EXPAT_SRC}) is no expat source tree; "
                        "scripts/env.sh's configure_windows unpacks Debian's")
  endif()
  add_library(expat STATIC ${KESTRUNE_EXPAT_LIB}/xmlparse.c ${KESTRUNE_EXPAT_LIB}/xmlrole.c
                           ${KESTRUNE_EXPAT_LIB}/xmltok.c)
  target_include_directories(expat PRIVATE ${PROJECT_SOURCE_DIR}/cmake/expat)
  target_include_directories(expat SYSTEM PUBLIC ${KESTRUNE_EXPAT_LIB})
  target_compile_definitions(expat PUBLIC XML_STATIC)
  # Its winconfig.h defines WIN32_LEAN_AND_MEAN in its own way.
  target_compile_options(expat PRIVATE -UWIN32_LEAN_AND_MEAN)
  add_library(EXPAT::EXPAT ALIAS expat)
else()
  find_package(Threads REQUIRED)
  if(KESTRUNE_TESTS)
    find_package(GTest REQUIRED)
  endif()
  find_package(pugixml QUIET)
  find_package(EXPAT REQUIRED)
endif()
