# Tests of the peripheral records (hand keys, equations, repeaters, network nodes, multi-line and
# broadcast/telephone points). The text codecs are pure; the records run against a project database
# in a temporary program folder and against the scripted fake communication component of the
# foundation tests (its module and headers live in tests/tool/foundation).
set(QEL_PERIPHERALS_TESTS_DIR ${CMAKE_CURRENT_LIST_DIR})
qel_add_test(NAME test_peripherals_text
  SOURCES
    ${QEL_PERIPHERALS_TESTS_DIR}/EquationTextTest.cpp
    ${QEL_PERIPHERALS_TESTS_DIR}/HandKeyCodeTest.cpp
    ${QEL_PERIPHERALS_TESTS_DIR}/QStringPrinter.h
  LIBS qel_peripherals)

if(TARGET fake_qelcom)
  qel_add_test(NAME test_peripherals QT
    SOURCES
      ${QEL_PERIPHERALS_TESTS_DIR}/PeripheralTestSupport.h
      ${QEL_PERIPHERALS_TESTS_DIR}/ClsKeyInfoTest.cpp
      ${QEL_PERIPHERALS_TESTS_DIR}/ClsPeripheralInfoTest.cpp
      ${QEL_PERIPHERALS_TESTS_DIR}/ClsEquationInfoTest.cpp
      ${QEL_PERIPHERALS_TESTS_DIR}/ClsMultiKzTest.cpp
      ${QEL_PERIPHERALS_TESTS_DIR}/ClsBroadCastTest.cpp
    LIBS qel_peripherals qel_prompter qel_comlite ${CMAKE_DL_LIBS})
  target_include_directories(test_peripherals PRIVATE ${CMAKE_SOURCE_DIR}/tests/tool/foundation)
  target_compile_definitions(test_peripherals PRIVATE FAKE_QELCOM_PATH="$<TARGET_FILE:fake_qelcom>")
  add_dependencies(test_peripherals fake_qelcom)
endif()
