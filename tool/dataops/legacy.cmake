# Reading other project files: the table sources (libmdb for Access files, Qt Sql for SQLite files),
# the older-format import and the Access project converter.
pkg_check_modules(LIBMDB REQUIRED IMPORTED_TARGET libmdb)

add_library(qel_legacy_import STATIC
  LegacyTableSource.cpp LegacyTableSource.h
  SqliteTableSource.cpp SqliteTableSource.h
  MdbTableSource.cpp MdbTableSource.h
  LegacyDbImport.cpp LegacyDbImport.h
  AccessProjectConverter.cpp AccessProjectConverter.h
)
target_include_directories(qel_legacy_import PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qel_legacy_import
  PUBLIC qel_mainwindow qel_records qel_foundation qel_prompter Qt6::Core Qt6::Sql
  PRIVATE PkgConfig::LIBMDB)
