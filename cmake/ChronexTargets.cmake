# Helpers shared by every folder's CMakeLists.

# Adds every direct sub-folder of the current source folder that has a CMakeLists.txt,
# so a new module plugs in without editing its parent.
function(chronex_add_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# chronex_add_test(<name> [GUI] SOURCES ... LIBS ...)
# Builds a GoogleTest binary into build/tests (never into the program folder) and registers its
# tests with CTest. GUI tests get a QApplication on the offscreen platform, core tests a
# QCoreApplication.
function(chronex_add_test name)
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests AUTOMOC ON)
  if(T_GUI)
    target_link_libraries(${name} PRIVATE chronex_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE chronex_test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} chronex_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE CHRONEX_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
                                             CHRONEX_APP_DIR="${CHRONEX_APP_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
endfunction()

# chronex_add_benchmark(<name> SOURCES ... LIBS ...): a benchmark program in build/bench.
function(chronex_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  if(benchmark_FOUND)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
endfunction()

# chronex_program_version(<target> [VERSION a.b.c.d])
# Gives a program its four-part file version: an ELF note (owner "Chronex", type 1, four 32-bit
# numbers) that the updater and `readelf -n <program>` read from the file without running it.
# Every program of the build calls it (src/CMakeLists.txt does so for Chronex, Update and Setup);
# the version is the project's (project(Chronex VERSION ...) in the top CMakeLists.txt) unless
# VERSION names another, as the updater's tests do for their stand-in programs. Calling it twice
# for one target does nothing the second time.
function(chronex_program_version target)
  cmake_parse_arguments(V "" "VERSION" "" ${ARGN})
  get_target_property(done ${target} CHRONEX_PROGRAM_VERSION)
  if(done)
    return()
  endif()
  if(NOT V_VERSION)
    set(V_VERSION ${CMAKE_PROJECT_VERSION})
  endif()
  if(NOT V_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "chronex_program_version(${target}): \"${V_VERSION}\" is not a four-part version")
  endif()
  set(CHRONEX_VERSION_PART0 ${CMAKE_MATCH_1})
  set(CHRONEX_VERSION_PART1 ${CMAKE_MATCH_2})
  set(CHRONEX_VERSION_PART2 ${CMAKE_MATCH_3})
  set(CHRONEX_VERSION_PART3 ${CMAKE_MATCH_4})
  set(out ${CMAKE_BINARY_DIR}/versionnotes/${target}_version_note.cpp)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/ProgramVersionNote.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
  set_target_properties(${target} PROPERTIES CHRONEX_PROGRAM_VERSION ${V_VERSION})
endfunction()
