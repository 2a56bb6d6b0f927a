# Warnings and sanitizers apply to every target of the project.
add_compile_options(-Wall -Wextra)
# Source paths in assertion messages and logs are relative to the repository.
# A compiler cache with a base folder (scripts/test) hands the compiler paths
# relative to the object's folder instead: those lose their climb out of the
# build tree. The last matching map wins, so the longest climb comes last and
# the absolute form after it.
foreach(_climb ../ ../../ ../../../ ../../../../ ../../../../../)
  add_compile_options(-fmacro-prefix-map=${_climb}=)
endforeach()
add_compile_options(-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=)

if(SHADEFORGE_SANITIZE)
  # float-cast-overflow is not part of "undefined" in GCC.
  set(_sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # GCC's flow analysis is unreliable on instrumented code (false alarms
  # inside libstdc++); the plain build keeps the warning.
  add_compile_options(${_sanitizers} -Wno-maybe-uninitialized)
  add_link_options(${_sanitizers})
endif()

# Instrumented builds compile at -O1, as the sanitizers' authors advise, with
# line tables only: the reports keep their file:line frames, and the tree
# compiles in about half the time of -O2 -g.
if(SHADEFORGE_SANITIZE OR SHADEFORGE_FUZZ)
  add_compile_options($<$<COMPILE_LANGUAGE:C,CXX>:-O1> $<$<COMPILE_LANGUAGE:C,CXX>:-g1>)
endif()

# The fuzz harnesses need libFuzzer, which only clang has; every library they
# link gets its coverage hooks and the sanitizers.
if(SHADEFORGE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SHADEFORGE_FUZZ needs clang as the compiler")
  endif()
  set(_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(-fsanitize=fuzzer-no-link ${_fuzz_sanitizers})
  add_link_options(${_fuzz_sanitizers})
endif()

# Static libraries of the project: position independent, hidden, C++20.
function(shadeforge_static_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_INCLUDES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${ARG_PUBLIC_INCLUDES})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()
