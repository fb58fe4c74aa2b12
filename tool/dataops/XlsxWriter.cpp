#include "XlsxWriter.h"

#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <limits>
#include <set>
#include <xlsxwriter.h>

namespace
{
struct LayoutCell {
    int row;
    int col;
    WorkbookCell cell;
};
} // namespace

// One worksheet being written: the row in hand, and the layout's cells not yet written (in row order).
class XlsxWriter::Sheet : public SheetOutput
{
public:
    Sheet(XlsxWriter& owner, lxw_worksheet* sheet, const WorkbookSheet& layout)
        : m_owner(owner)
        , m_sheet(sheet)
        , m_name(layout.Name())
        , m_textColumns(layout.TextColumns())
    {
        layout.ForEachCell([this](int r, int c, const WorkbookCell& cell) {
            m_layout.push_back({ r, c, cell });
        });
        for (int col : m_textColumns)
            worksheet_set_column(m_sheet, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1),
                LXW_DEF_COL_WIDTH, m_owner.m_textFormat);
    }

    QString Name() const { return m_name; }

    void SetText(int row, int col, const QString& text) override
    {
        if (!enterRow(row) || text.isEmpty())
            return;
        check(
            worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1),
                text.toUtf8().constData(), m_textColumns.count(col) ? m_owner.m_textFormat : nullptr));
    }

    void SetNumber(int row, int col, long long value) override
    {
        if (!enterRow(row))
            return;
        check(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row - 1),
            static_cast<lxw_col_t>(col - 1), static_cast<double>(value), nullptr));
    }

    // Writes the layout's rows below the last row written.
    void Finish() { writeLayoutUpTo(std::numeric_limits<int>::max()); }

private:
    // Makes `row` the row in hand (with the layout's cells of the rows passed on the way and of the
    // row itself, which the caller's cells then replace); false for a row above it.
    bool enterRow(int row)
    {
        if (row < 1 || row < m_row) {
            if (m_owner.m_error.isEmpty())
                m_owner.m_error = QStringLiteral("表单") + m_name + QStringLiteral("的第")
                    + QString::number(row) + QStringLiteral("行写在了第") + QString::number(m_row)
                    + QStringLiteral("行之后");
            return false;
        }
        if (row > m_row) {
            writeLayoutUpTo(row);
            m_row = row;
        }
        return true;
    }

    void writeLayoutUpTo(int row)
    {
        for (; m_next < m_layout.size() && m_layout[m_next].row <= row; ++m_next) {
            const LayoutCell& c = m_layout[m_next];
            const auto r = static_cast<lxw_row_t>(c.row - 1);
            const auto col = static_cast<lxw_col_t>(c.col - 1);
            if (c.cell.number)
                check(worksheet_write_number(m_sheet, r, col, static_cast<double>(c.cell.value), nullptr));
            else if (!c.cell.text.isEmpty())
                check(worksheet_write_string(m_sheet, r, col, c.cell.text.toUtf8().constData(),
                    m_textColumns.count(c.col) ? m_owner.m_textFormat : nullptr));
        }
    }

    void check(lxw_error rc)
    {
        if (rc != LXW_NO_ERROR && m_owner.m_error.isEmpty())
            m_owner.m_error = QString::fromUtf8(lxw_strerror(rc));
    }

    XlsxWriter& m_owner;
    lxw_worksheet* m_sheet;
    QString m_name;
    std::set<int> m_textColumns;
    std::vector<LayoutCell> m_layout;
    std::size_t m_next = 0;
    int m_row = 0;
};

XlsxWriter::XlsxWriter(const Workbook& layout, const QString& path)
    : m_path(path)
{
    const QFileInfo target(path);
    // The temporary file sits beside the target so that the final rename stays on one file system.
    m_tmp = std::make_unique<QTemporaryFile>(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!m_tmp->open()) {
        m_error = QStringLiteral("无法写入文件夹 ") + target.absolutePath();
        return;
    }
    m_tmp->close();
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    m_book = workbook_new_opt(QFile::encodeName(m_tmp->fileName()).constData(), &options);
    if (!m_book) {
        m_error = QStringLiteral("无法创建文件");
        return;
    }
    m_textFormat = workbook_add_format(m_book);
    format_set_num_format(m_textFormat, "@");
    for (const WorkbookSheet& sheet : layout.Sheets()) {
        lxw_worksheet* ws = workbook_add_worksheet(m_book, sheet.Name().toUtf8().constData());
        if (!ws) {
            m_error = QStringLiteral("无法添加表单") + sheet.Name();
            return;
        }
        m_sheets.push_back(std::make_unique<Sheet>(*this, ws, sheet));
    }
}

XlsxWriter::~XlsxWriter()
{
    // An uncommitted workbook is closed into its temporary file, which then goes.
    if (m_book)
        workbook_close(m_book);
}

SheetOutput* XlsxWriter::OutputSheet(const QString& name)
{
    for (const auto& sheet : m_sheets)
        if (sheet->Name() == name)
            return sheet.get();
    return nullptr;
}

bool XlsxWriter::Commit(QString* error)
{
    if (m_book) {
        for (const auto& sheet : m_sheets)
            sheet->Finish();
        const lxw_error rc = workbook_close(m_book);
        m_book = nullptr;
        if (rc != LXW_NO_ERROR && m_error.isEmpty())
            m_error = QString::fromUtf8(lxw_strerror(rc));
    } else if (m_error.isEmpty()) {
        m_error = QStringLiteral("工作簿已写完");
    }
    if (!m_error.isEmpty()) {
        *error = m_error;
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(
        QFile::encodeName(m_tmp->fileName()).toStdString(), QFile::encodeName(m_path).toStdString(), ec);
    if (ec) {
        *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    m_tmp->setAutoRemove(false);
    return true;
}
