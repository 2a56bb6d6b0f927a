# Every dependency the project links. spdlog and fmt are compiled into the
# bundle, with hidden symbols, so that they never clash with a host's own
# copies: once, in a static library of our own (src/libs/Spdlog).
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(PkgConfig REQUIRED)

add_library(deps_spdlog STATIC ${PROJECT_SOURCE_DIR}/src/libs/Spdlog/SpdlogImplementation.cpp)
target_include_directories(deps_spdlog PUBLIC ${PROJECT_SOURCE_DIR}/src/libs/Spdlog/include)
target_compile_definitions(deps_spdlog PUBLIC SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
target_link_libraries(deps_spdlog PUBLIC fmt::fmt-header-only Threads::Threads)

pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(OPENEXR REQUIRED IMPORTED_TARGET OpenEXR)
# Debian's static archives of the compression libraries go into the bundle
# itself, so that a host needs nothing of ours but the C and C++ runtimes.
foreach(_archive z lz4 lzma)
  find_library(SHADEFORGE_STATIC_${_archive} lib${_archive}.a REQUIRED)
  add_library(static_${_archive} STATIC IMPORTED)
  set_target_properties(static_${_archive} PROPERTIES IMPORTED_LOCATION ${SHADEFORGE_STATIC_${_archive}})
endforeach()
# The bundle's PNG decoder, header-only (Debian ships no static PNG decoder
# that a shared library can take in).
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_package(OpenCL REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)

if(SHADEFORGE_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(SHADEFORGE_BENCH AND NOT SHADEFORGE_SANITIZE)
  find_package(benchmark REQUIRED)
endif()

# tinyxml2 from Debian's source package (scripts/install-deps fetches it),
# compiled into the bundle: Debian ships no static archive of it.
if(DEFINED ENV{SHADEFORGE_SOURCES_DIR})
  set(_sources_dir $ENV{SHADEFORGE_SOURCES_DIR})
else()
  set(_sources_dir /var/cache/shadeforge/sources)
endif()
set(SHADEFORGE_TINYXML2_DIR ${_sources_dir}/tinyxml2-9.0.0+dfsg-3.1
  CACHE PATH "tinyxml2's source folder")
if(NOT EXISTS ${SHADEFORGE_TINYXML2_DIR}/tinyxml2.cpp)
  message(FATAL_ERROR "tinyxml2's source is not in ${SHADEFORGE_TINYXML2_DIR}: run scripts/install-deps")
endif()
add_library(deps_tinyxml2 STATIC ${SHADEFORGE_TINYXML2_DIR}/tinyxml2.cpp)
target_include_directories(deps_tinyxml2 SYSTEM PUBLIC ${SHADEFORGE_TINYXML2_DIR})
target_compile_options(deps_tinyxml2 PRIVATE -w)
