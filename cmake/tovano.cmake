# Build helpers shared by every folder.
#
#   tovano_library(<name> [DEPS <targets/libs>...])
#       A static library made of every .c/.cpp file of the calling folder.
#       Headers are included from the top of the tree: "platform/memory/memory.h".
#   tovano_test(<name> [DEPS ...] [SOURCES ...])
#       A GoogleTest executable made of every .cpp file of the calling folder
#       (or of SOURCES), registered with ctest test by test, linked with the
#       shared test helpers of tests/common, compiled with their precompiled
#       header.  A source of another folder in SOURCES is compiled once for
#       every program that names it.
#   tovano_bench(<name> [DEPS ...] [SOURCES ...])
#       A Google Benchmark executable; benchmarks never run under ctest.

include(GoogleTest)

# A result marked [[nodiscard]] (an error code, as a rule) is never dropped
# unseen, in every build: a call site handles it, passes it on, or casts it
# to (void) with the reason it may be ignored.
set(TOVANO_WARNINGS -Wall -Wextra -Werror=unused-result)
# The test programs share one precompiled header (tests/common/test_pch.h),
# with GCC (the sanitized and plain builds; the fuzz build's clang builds no
# tests).  Through ccache it needs CCACHE_SLOPPINESS=pch_defines,time_macros,
# which scripts/build.sh sets, and -fpch-preprocess, so that a compile
# ccache runs through the preprocessor still finds the header.  (A library
# gains nothing from one: its files are cheap, and its header would cost as
# much as it saves.)
option(TOVANO_TEST_PCH "Compile the tests with one precompiled header" ON)
set(TOVANO_PCH_OPTIONS)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TOVANO_PCH_OPTIONS -fpch-preprocess)
endif()
if(TOVANO_WERROR)
  list(APPEND TOVANO_WARNINGS -Werror)
endif()
if(TOVANO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(TOVANO_ASAN=1)
endif()
# What the test and benchmark files add to the flags above.  Most of the time
# of a sanitized build went into them, and most of that into code generation
# for GoogleTest's macros: the undefined-behaviour checks and full debug
# information half it (9 s to 4 s a file with g++ 12).  The program's own
# code, in the libraries, keeps both sanitizers and full debug information;
# the tests keep AddressSanitizer, and line tables (-g1), so a report still
# names every file and line.
set(TOVANO_TEST_OPTIONS $<$<CONFIG:Debug>:-g1>)
if(TOVANO_SANITIZE)
  list(APPEND TOVANO_TEST_OPTIONS -fno-sanitize=undefined)
endif()

function(_tovano_sources out)
  set(extra ${ARGN})
  if(extra)
    set(${out} ${extra} PARENT_SCOPE)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    set(${out} ${srcs} PARENT_SCOPE)
  endif()
endfunction()

function(tovano_library name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  _tovano_sources(srcs ${A_SOURCES})
  if(NOT srcs)
    # A folder whose first module has not arrived yet.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TOVANO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# What every test file is compiled with: the tree's headers, the warnings,
# the two folders as definitions and the shared precompiled header.
function(_tovano_test_flags target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TOVANO_WARNINGS} ${TOVANO_TEST_OPTIONS})
  target_compile_definitions(${target} PRIVATE
      TOVANO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      TOVANO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TOVANO_TEST_PCH)
    # SDL2 has its users compile with _REENTRANT, and so the header; the few
    # test programs that do not link SDL2 get it too, or GCC would refuse
    # the header for them.
    target_compile_definitions(${target} PRIVATE _REENTRANT)
    target_compile_options(${target} PRIVATE ${TOVANO_PCH_OPTIONS})
    target_precompile_headers(${target} REUSE_FROM test_pch)
  endif()
endfunction()

# A source of another folder's tests (a fixture several programs share) is
# compiled once for all of them, in an object library of its own made by
# the first program that names it, with that program's DEPS for the
# headers.  Answers the library's name in `out`.  A program takes only its
# objects ($<TARGET_OBJECTS:...>), not what the library links: that would
# bring, say, the allocator wrappers' --wrap options of the first program's
# DEPS without their objects, and the link would fail.
function(_tovano_test_shared out src deps)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
  string(MAKE_C_IDENTIFIER "shared_${rel}" lib)
  if(NOT TARGET ${lib})
    add_library(${lib} OBJECT ${src})
    _tovano_test_flags(${lib})
    target_link_libraries(${lib} PRIVATE ${deps} test_common GTest::gtest GTest::gmock)
  endif()
  set(${out} ${lib} PARENT_SCOPE)
endfunction()

# TIMEOUT gives a program's tests more seconds than ctest's --timeout (the
# whole program runs under an X server).
function(tovano_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "DEPS;SOURCES" ${ARGN})
  find_package(GTest REQUIRED)
  _tovano_sources(srcs ${A_SOURCES})
  if(NOT srcs)
    return()
  endif()
  set(own)
  set(shared)
  foreach(src IN LISTS srcs)
    get_filename_component(src ${src} ABSOLUTE)
    get_filename_component(dir ${src} DIRECTORY)
    if(dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      list(APPEND own ${src})
    else()
      _tovano_test_shared(lib ${src} "${A_DEPS}")
      list(APPEND shared $<TARGET_OBJECTS:${lib}>)
    endif()
  endforeach()
  add_executable(${name} ${own} ${shared})
  _tovano_test_flags(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} test_common GTest::gtest GTest::gmock GTest::gtest_main)
  # The tests find the source and build trees through the compile definitions
  # above.  (An ENVIRONMENT list here would be split at its ";" by the
  # discovery step, shifting every property after it: TIMEOUT was lost.)
  set(more)
  if(A_TIMEOUT)
    set(more PROPERTIES TIMEOUT ${A_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      ${more})
endfunction()

function(tovano_bench name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  find_package(benchmark REQUIRED)
  _tovano_sources(srcs ${A_SOURCES})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TOVANO_WARNINGS} ${TOVANO_TEST_OPTIONS})
  target_compile_definitions(${name} PRIVATE TOVANO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
endfunction()

# Adds every folder below the calling one that holds a CMakeLists.txt (leaf
# folders register themselves; parents never add their children).
function(tovano_add_tree)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()
