# Tests of the table sources, the older-format import and the Access project converter. The libmdb
# source is tried on public sample Access files kept beside the repository (QEL_MDB_FIXTURE_DIR; by
# default the shared fixtures folder next to the checkout); without them those tests are skipped.
find_path(QEL_MDB_FIXTURE_DIR nwind.mdb
  PATHS ${CMAKE_SOURCE_DIR}/../shared/fixtures/mdb ${CMAKE_SOURCE_DIR}/../../shared/fixtures/mdb
  NO_DEFAULT_PATH)

qel_add_test(NAME test_legacy_import QT
  SOURCES
    OldDatabaseFixture.h
    LegacyTableSourceTest.cpp
    LegacyDbImportTest.cpp
    LegacyImportSaveTest.cpp
    AccessProjectConverterTest.cpp
    AccessFileReaderTest.cpp
  LIBS qel_mainwindow qel_dataops qel_drivers qel_test_project qel_test_binding_agreement qel_codepage Qt6::Test)
if(QEL_MDB_FIXTURE_DIR)
  target_compile_definitions(test_legacy_import PRIVATE QEL_MDB_FIXTURES="${QEL_MDB_FIXTURE_DIR}")
endif()
add_dependencies(test_legacy_import qel-mdbread)
