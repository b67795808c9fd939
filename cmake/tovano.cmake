# Build helpers shared by every folder.
#
#   tovano_library(<name> [DEPS <targets/libs>...])
#       A static library made of every .c/.cpp file of the calling folder.
#       Headers are included from the top of the tree: "platform/memory/memory.h".
#   tovano_test(<name> [DEPS ...] [SOURCES ...])
#       A GoogleTest executable made of every .cpp file of the calling folder
#       (or of SOURCES), registered with ctest test by test, linked with the
#       shared test helpers of tests/common.
#   tovano_bench(<name> [DEPS ...] [SOURCES ...])
#       A Google Benchmark executable; benchmarks never run under ctest.

include(GoogleTest)

set(TOVANO_WARNINGS -Wall -Wextra)
if(TOVANO_WERROR)
  list(APPEND TOVANO_WARNINGS -Werror)
endif()
if(TOVANO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(TOVANO_ASAN=1)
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

# TIMEOUT gives a program's tests more seconds than ctest's --timeout (the
# whole program runs under an X server).
function(tovano_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "DEPS;SOURCES" ${ARGN})
  find_package(GTest REQUIRED)
  _tovano_sources(srcs ${A_SOURCES})
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TOVANO_WARNINGS})
  target_compile_definitions(${name} PRIVATE
      TOVANO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      TOVANO_BINARY_DIR="${CMAKE_BINARY_DIR}")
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
  target_compile_options(${name} PRIVATE ${TOVANO_WARNINGS})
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
