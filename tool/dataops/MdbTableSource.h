// The tables of an Access (.mdb) file, read with libmdb. Texts of Access 97 (Jet 3) files are decoded
// from code page 936 (GBK), in which the earlier Windows programs wrote their Chinese; later formats
// store Unicode. The file is only ever read. libmdb does not tell a Null text from a zero-length one:
// an empty text column reads as the empty text; other columns without a value read as Null.
#pragma once

#include "LegacyTableSource.h"

class MdbTableSource : public LegacyTableSource
{
public:
    MdbTableSource();
    ~MdbTableSource() override;
    MdbTableSource(const MdbTableSource&) = delete;
    MdbTableSource& operator=(const MdbTableSource&) = delete;

    // True when the file carries the signature of an Access database.
    static bool IsAccessFile(const QString& path);

    bool Open(const QString& path, QString* error = nullptr) override;
    QStringList TableNames() const override;
    std::optional<LegacyTable> ReadTable(const QString& name, QString* error = nullptr) const override;
    // Whether the open file is of the Jet 3 format (texts decoded from code page 936).
    bool IsJet3() const;

private:
    void close();

    struct Handle;
    Handle* m_handle = nullptr;
    QStringList m_tables;
};
