# qel_add_test(NAME name [QT] SOURCES ... LIBS ...)
# One GoogleTest executable per area, registered with CTest test by test.
# Widget tests run on Qt's offscreen platform; no test depends on the user's program folder.
find_package(GTest REQUIRED)
include(GoogleTest)

function(qel_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # QT: the suite gets a main that creates a QApplication first.
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} qel_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  # Where the sources and the built program folder are, for tests that read delivered files.
  target_compile_definitions(${T_NAME} PRIVATE
    QEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QEL_BUILT_PROGRAM_DIR="${QEL_PROGRAM_DIR}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Adds each listed subfolder that exists, so areas can arrive one at a time.
function(qel_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
