// How the Access file reader program (qel-mdbread) ends: its exit status, shared by the program and
// the side that starts it. Plain C++, so the reader links neither Qt nor the tool's libraries.
#pragma once

namespace access_read
{
enum Status : int {
    Ok = 0,
    Usage = 1, // wrong arguments
    NotAccess = 2, // the file does not carry the signature of an Access database
    CannotOpen = 3, // the file cannot be opened or its header is not one libmdb knows
    Truncated = 4, // the file ends before pages that it refers to
    CatalogUnreadable = 5, // the table catalogue cannot be read
    TableUnreadable = 6, // a table's definition or columns cannot be read (its name on standard output)
    WriteFailed = 7, // the SQLite copy cannot be written
};

// The SQLite copy's user_version: the format of the Access file.
inline constexpr int kJet3 = 3; // Access 97 and before: texts decoded from code page 936
inline constexpr int kJet4OrLater = 4; // Access 2000 and later: texts stored as Unicode

// The first argument that makes the reader copy the table definitions only, without rows.
inline constexpr const char* kCatalogOnly = "--catalog";
} // namespace access_read
