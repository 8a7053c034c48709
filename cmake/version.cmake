# The public header states the version for callers; it must be the project's.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/kestrune/kestrune.h KESTRUNE_HEADER_VERSION_LINES
     REGEX "^#define KESTRUNE_VERSION")
foreach(line IN ITEMS "#define KESTRUNE_VERSION_MAJOR ${PROJECT_VERSION_MAJOR}"
                      "#define KESTRUNE_VERSION_MINOR ${PROJECT_VERSION_MINOR}"
                      "#define KESTRUNE_VERSION_PATCH ${PROJECT_VERSION_PATCH}"
                      "#define KESTRUNE_VERSION \"${PROJECT_VERSION}\"")
  if(NOT line IN_LIST KESTRUNE_HEADER_VERSION_LINES)
    message(FATAL_ERROR "include/kestrune/kestrune.h lacks '${line}': keep its version macros "
                        "at the project's version ${PROJECT_VERSION}")
  endif()
endforeach()
