# Build helpers shared by every folder: one warning set, one sanitizer switch,
# and libraries, tests and benchmarks made from the sources of one folder.

add_library(scopa_options INTERFACE)
target_compile_options(scopa_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local)
# GCC 12 at -O3 reports "may be used uninitialized" inside std::optional of a
# vector that is plainly initialised, and "restrict" overlaps inside
# std::string's operator+ (known false positives of its inliner); the
# definite -Wuninitialized stays on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(scopa_options INTERFACE -Wno-maybe-uninitialized -Wno-restrict)
endif()
if(SCOPA_WERROR)
  target_compile_options(scopa_options INTERFACE -Werror)
endif()
if(SCOPA_SANITIZE)
  target_compile_options(scopa_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
  target_link_options(scopa_options INTERFACE -fsanitize=address,undefined)
endif()

# scopa_library(NAME DIR <folder> [DEPS targets...])
# A static library of every .cpp below <folder>; its headers are included as
# "<folder relative to src>/file.h".
function(scopa_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC scopa_options ${ARG_DEPS})
endfunction()

# scopa_test(NAME DIR <folder> [DEPS targets...])
# One GoogleTest executable of every .cpp below <folder>, each test known to CTest.
function(scopa_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# scopa_bench(NAME SOURCES files... DEPS targets...)
function(scopa_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY SCOPA_BENCHMARKS ${name})
endfunction()
