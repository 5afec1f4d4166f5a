# Shared build helpers. Every library and executable of ours is built with warnings as errors.

function(vostamar_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# vostamar_library(NAME DIR <dir> [FLAT] [DEPS ...] [PUBLIC_DEPS ...])
# A static library from every .cpp under DIR (recursively; with FLAT only those directly in DIR,
# for a folder whose subfolders are libraries of their own). The project root is the include
# root, so headers are included as "engine/core/object.h" or "core/day_night_cycle.h".
function(vostamar_library name)
  cmake_parse_arguments(ARG "FLAT" "DIR" "DEPS;PUBLIC_DEPS" ${ARGN})
  if(ARG_FLAT)
    file(GLOB srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  if(NOT srcs)
    # A folder with headers only (or none yet) still gives a target others can link.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_DEPS})
  vostamar_warnings(${name})
endfunction()

# vostamar_test(NAME DIR <dir> DEPS ...)
# One GoogleTest executable from every .cpp under DIR, registered with ctest.
function(vostamar_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VOSTAMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  vostamar_warnings(${name})
  # Each build tree keeps its tests' temporary files apart, so a Release and a sanitizer run (or
  # two checkouts) at the same time never share a test's folder.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # The environment is set on the discovered tests by a file ctest reads after the discovery's
  # own: handed to the discovery as a property, the list would be split at its separators and
  # only the first variable would reach the tests.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file}
    "foreach(t IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"ALSOFT_DRIVERS=null;VOSTAMAR_CONTENT=${PROJECT_SOURCE_DIR}/content;VOSTAMAR_REQUIRE_SAVE_FOLDER=1;TMPDIR=${CMAKE_BINARY_DIR}/test-tmp\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()

# vostamar_bench(NAME SOURCES ... DEPS ...)
function(vostamar_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE VOSTAMAR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  vostamar_warnings(${name})
endfunction()

# vostamar_game_folder(<dir>): the game library of one subsystem folder. Game folders may call
# each other (the core calls the spawner, the spawner reads the core), so they are linked as one
# group through `vostamar_game`.
function(vostamar_game_folder dir)
  vostamar_library(vostamar_${dir} DIR ${CMAKE_CURRENT_SOURCE_DIR} PUBLIC_DEPS engine)
endfunction()
