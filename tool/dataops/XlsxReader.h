// Reads an .xlsx workbook a row at a time: the zip container through minizip, the sheet list and the
// shared strings when the workbook is opened, and a sheet's cells as the reader asks for them, parsed
// from the compressed sheet with QXmlStreamReader while it is inflated. Only the last rows read (a fixed
// number of them) are held, so reading a large sheet costs no more memory than a small one. The shared
// strings, which files of other programs carry, are parsed as they are inflated into one buffer of their
// characters, so they cost about their text in memory. Numbers read as their decimal text,
// booleans as 0/1, inline and formula strings as their text. Rows are best read from the top down; a
// row above the rows held makes the sheet read again from its top.
#pragma once

#include "SheetIo.h"
#include "SheetRowScan.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class Workbook;

class XlsxReader : public WorkbookInput
{
public:
    // Entries larger than this (uncompressed) are refused: no workbook of a controller comes near it.
    static constexpr long long kMaxEntryBytes = 64LL * 1024 * 1024;

    // Opens the workbook at `path`; nullptr with the reason in *error (not a zip, not a workbook,
    // damaged, too large).
    static std::unique_ptr<XlsxReader> Open(const QString& path, QString* error);
    ~XlsxReader() override;
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    int Count() const override { return static_cast<int>(m_names.size()); }
    QStringList SheetNames() const { return m_names; }
    const SheetInput* InputSheet(const QString& name) override;
    QString ReadError() const override { return m_readError; }

    // Every sheet read whole into memory; nullopt-like false with the reason in *error.
    bool ReadAll(Workbook& into, QString* error);

    // The rows of a sheet that hold a cell with a value, and the last of them.
    using RowCount = SheetRowScan::Count;
    // The sheet streamed through to its end and its rows counted without reading their cells (see
    // SheetRowScan); nullopt with the reason in *error (no such sheet, damaged, cut short).
    std::optional<RowCount> CountRows(const QString& name, QString* error);

private:
    class Zip;
    class Sheet;

    XlsxReader();

    std::unique_ptr<Zip> m_zip;
    QStringList m_names;
    QStringList m_entries; // the zip entry of each sheet, in the order of m_names
    // The shared strings, one after the other in one buffer (the workbook's entries are limited far
    // below 4G characters): string i ends where m_sharedEnds[i] says, and starts where string i - 1 ends.
    QString sharedString(std::size_t index) const;
    QString m_sharedText;
    // Whether each cell style (by its index) shows a date.
    bool isDateStyle(int style) const;
    std::vector<bool> m_dateStyles;
    std::vector<quint32> m_sharedEnds;
    std::unique_ptr<Sheet> m_open;
    QString m_readError;
};
