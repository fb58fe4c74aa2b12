// Writes an .xlsx workbook as its cells come, with libxlsxwriter in constant-memory mode: each sheet
// holds only the row being written, earlier rows are already on disk. The workbook gets the sheets of
// a layout (the definition template, or a whole in-memory workbook) in the layout's order with the
// layout's cells, which the cells written through OutputSheet complete or replace; the layout's text
// columns are formatted as text, and text cells are string cells whatever they hold, so codes keep their
// leading zeros. Rows go down only: a cell for a row above the one being written is refused (the
// workbook then fails at Commit). The file is written under a temporary name beside the target, with
// libxlsxwriter's own temporary files in a folder beside it too (so a full temporary folder elsewhere
// cannot empty its parts), every write and the close checked; Commit then reads the finished file's zip
// directory and sheet list and streams each sheet through its checksum, counting its rows without
// building their cells, and renames the file over the target only when the sheets and their rows are
// what was written, so a failed or cancelled export never leaves a half-written workbook (nor destroys an
// older one). The new file gets the mode
// of the file it replaces, or that of any new file under the process's umask. Every error names the
// file and says what is wrong in Chinese.
#pragma once

#include "SheetIo.h"

#include <QString>
#include <memory>
#include <vector>

class Workbook;
class QTemporaryDir;
class QTemporaryFile;
struct lxw_format;
struct lxw_workbook;

class XlsxWriter : public WorkbookOutput
{
public:
    // Starts the workbook for `path`; IsOpen tells whether that worked (Error says why not).
    XlsxWriter(const Workbook& layout, const QString& path);
    ~XlsxWriter() override;
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool IsOpen() const { return m_book != nullptr; }
    QString Error() const { return m_error; }

    SheetOutput* OutputSheet(const QString& name) override;
    // Writes what is left of the layout, completes the file and puts it at the path. False with the
    // reason in *error; the path is then left as it was.
    bool Commit(QString* error);

private:
    class Sheet;

    // The check of the finished file (its sheets and their rows): false with the reason in m_error.
    bool verify();
    // Gives the finished file the mode the target should have.
    bool setMode();
    void failWith(const QString& reason);

    QString m_path;
    std::unique_ptr<QTemporaryFile> m_tmp;
    std::unique_ptr<QTemporaryDir> m_parts;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_textFormat = nullptr;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    QString m_error;
};
