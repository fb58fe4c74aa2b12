// The tables of an Access (.mdb) file. The file is read by AccessFileReader (in a process of its own,
// which a damaged file cannot freeze or crash) into a temporary SQLite copy, removed with the source;
// the tables are then read from the copy. Texts of Access 97 (Jet 3) files are decoded from code page
// 936 (GBK), in which the earlier Windows programs wrote their Chinese; later formats store Unicode.
// libmdb does not tell a Null text from a zero-length one: an empty text column reads as the empty
// text; other columns without a value read as Null; Yes/No columns read as bools.
#pragma once

#include "LegacyTableSource.h"
#include "SqliteTableSource.h"

#include <QTemporaryDir>
#include <memory>

class MdbTableSource : public LegacyTableSource
{
public:
    MdbTableSource();
    ~MdbTableSource() override;
    MdbTableSource(const MdbTableSource&) = delete;
    MdbTableSource& operator=(const MdbTableSource&) = delete;

    // True when the file carries the signature of an Access database.
    static bool IsAccessFile(const QString& path);

    // False with the reason in Chinese in *error: not an Access file, cut, damaged, unreadable.
    bool Open(const QString& path, QString* error = nullptr) override;
    QStringList TableNames() const override;
    std::optional<LegacyTable> ReadTable(const QString& name, QString* error = nullptr) const override;
    // Whether the open file is of the Jet 3 format (texts decoded from code page 936).
    bool IsJet3() const;

private:
    std::unique_ptr<SqliteTableSource> m_copy;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_jet3 = false;
};
