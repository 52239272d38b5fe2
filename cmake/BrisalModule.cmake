# One library per module folder, with its GoogleTest program in tests/.
#
#   brisal_module(NAME <target> [KIND STATIC|SHARED|OBJECT] SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   brisal_module_tests(NAME <target> SOURCES ... [DEPS ...])
#
# The module's folder is its public include directory, so headers are included by file name
# from the module's own folder or with the module folder as prefix.
#
# Modules are shared libraries unless they say otherwise: the layers keep process-wide state
# (handle tables, the clock, queues), and a static copy inside each shared object that links a
# layer would split that state in two.
function(brisal_module)
  cmake_parse_arguments(M "" "NAME;KIND" "SOURCES;DEPS;PRIVATE_DEPS;INCLUDES" ${ARGN})
  if(NOT M_KIND)
    set(M_KIND SHARED)
  endif()
  add_library(${M_NAME} ${M_KIND} ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${M_INCLUDES})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
endfunction()

# RESOURCE_LOCK names what the program's tests must not share with another test running at the
# same time (the one X server of a CI run: its pointer, focus and selections are global).
function(brisal_module_tests)
  cmake_parse_arguments(T "" "NAME;RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} test_scratch GTest::gtest GTest::gmock GTest::gtest_main)
  # Fixtures live in the module's tests/data, or in data/ beside the tests when the tests are
  # declared from their own folder.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
    set(test_data ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  else()
    set(test_data ${CMAKE_CURRENT_SOURCE_DIR}/data)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE BRISAL_TEST_DATA="${test_data}")
  # Labelled with its program's name, so that a run can pick whole programs (ctest -L).
  # Cases of a table are named by their index or their own name generator, never by the bytes of
  # their values: those hold pointers and padding, so the names would change from run to run.
  # A sanitizer build runs three to five times slower, and CI runs it on every core at once.
  if(BRISAL_SANITIZE)
    set(test_timeout 360)
  else()
    set(test_timeout 120)
  endif()
  set(properties TIMEOUT ${test_timeout} LABELS ${T_NAME})
  if(T_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ${properties})
endfunction()

# One area of the program: an object library of every source below the area's folder (its tests/
# and resources/ aside), linked with all the other areas into the one program library. Headers are
# included by their path below Source/ ("document/undo/undo_pool.h"), so an include names the
# area it reaches into.
#
#   brisal_area(NAME <area> [EXCLUDE <regex>...])
function(brisal_area)
  cmake_parse_arguments(A "" "NAME" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(tests|resources)/")
  foreach(pattern ${A_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  # An area that has no sources yet still owns its folder.
  if(NOT sources)
    return()
  endif()
  add_library(${A_NAME} OBJECT ${sources})
  target_link_libraries(${A_NAME} PUBLIC brisal_area_base)
  set_property(GLOBAL APPEND PROPERTY BRISAL_AREAS ${A_NAME})
endfunction()

# An area's GoogleTest program: every source in its tests/ folder, linked with the whole program
# and the test kits (the headless desktop, the file sandbox, the tile engine run, scoped
# overrides of fault-injection tables).
#
#   brisal_area_tests(NAME <target> [DEPS ...])
function(brisal_area_tests)
  cmake_parse_arguments(T "" "NAME" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  brisal_module_tests(NAME ${T_NAME} SOURCES ${sources}
    DEPS BrisalProgram win32_testkit tbx_testkit tile_testkit program_testkit ${T_DEPS})
endfunction()

# Adds a module folder when it exists and BRISAL_MODULES (if set) names it.
function(brisal_subdirectory name path)
  if(BRISAL_MODULES AND NOT name IN_LIST BRISAL_MODULES)
    return()
  endif()
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${path}/CMakeLists.txt)
    add_subdirectory(${path})
  endif()
endfunction()
include(${CMAKE_SOURCE_DIR}/tools/rescomp/Rescomp.cmake OPTIONAL)
