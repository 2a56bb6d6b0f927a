# The build revision printed in the describe banner: the commit being built,
# or forty zeros outside a git checkout. Read on every build, not only at
# configure time, and written to ShadeforgeRevision.h only when it changed,
# so a new commit recompiles just the files that include it.
#
# Included by the project, this file sets up the interface library
# shadeforge_revision; run as a script (cmake -P), it writes the header.

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(
    COMMAND git rev-parse HEAD
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE revision
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT revision MATCHES "^[0-9a-f]+$")
    string(REPEAT "0" 40 revision)
  endif()
  set(content "#pragma once\n#define SHADEFORGE_REVISION \"${revision}\"\n")
  set(written "")
  if(EXISTS ${HEADER})
    file(READ ${HEADER} written)
  endif()
  if(NOT written STREQUAL content)
    file(WRITE ${HEADER} "${content}")
  endif()
  return()
endif()

set(_revision_dir ${CMAKE_BINARY_DIR}/revision)
add_custom_target(shadeforge_revision_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DHEADER=${_revision_dir}/ShadeforgeRevision.h
          -P ${CMAKE_CURRENT_LIST_FILE}
  BYPRODUCTS ${_revision_dir}/ShadeforgeRevision.h
  VERBATIM)
add_library(shadeforge_revision INTERFACE)
target_include_directories(shadeforge_revision INTERFACE ${_revision_dir})
add_dependencies(shadeforge_revision shadeforge_revision_header)
