// Writes an .xlsx workbook as its cells come, with libxlsxwriter in constant-memory mode: each sheet
// holds only the row being written, earlier rows are already on disk. The workbook gets the sheets of
// a layout (the definition template, or a whole in-memory workbook) in the layout's order with the
// layout's cells, which the cells written through OutputSheet complete or replace; the layout's text
// columns are formatted as text, and text cells are string cells whatever they hold, so codes keep their
// leading zeros. Rows go down only: a cell for a row above the one being written is refused (the
// workbook then fails at Commit). The file is written under a temporary name beside the target and
// renamed over it only by Commit, so a failed or cancelled export never leaves a half-written workbook
// (nor destroys an older one).
#pragma once

#include "SheetIo.h"

#include <QString>
#include <memory>
#include <vector>

class Workbook;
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

    QString m_path;
    std::unique_ptr<QTemporaryFile> m_tmp;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_textFormat = nullptr;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    QString m_error;
};
