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
