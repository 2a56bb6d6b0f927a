# The build revision printed in the describe banner: the commit being built,
# or forty zeros outside a git checkout.
execute_process(
  COMMAND git rev-parse HEAD
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  OUTPUT_VARIABLE SHADEFORGE_REVISION
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET
  RESULT_VARIABLE _revision_result)
if(NOT _revision_result EQUAL 0 OR NOT SHADEFORGE_REVISION MATCHES "^[0-9a-f]+$")
  string(REPEAT "0" 40 SHADEFORGE_REVISION)
endif()
