/*
 * Builds the workbook in a temporary file beside the target and renames it into place once it has
 * been read back. The constructor starts the libxlsxwriter book and gives each layout sheet a
 * worksheet. A cell written through a sheet first brings out the layout's cells down to its row,
 * since rows go to the file in order. The sheets report failures to failWith, which keeps the
 * first, and Commit goes on to verify, setMode and the rename only while there is none.
 */
#include "XlsxWriter.h"

#include "Workbook.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <xlsxwriter.h>

namespace
{
// A copy of one layout cell with its place. Row and column count from 1 here and from 0 in
// libxlsxwriter, so 1 is taken off at each write.
struct LayoutCell {
    int row;
    int col;
    WorkbookCell cell;
};

// What a failed system call on a file means to the user.
QString systemErrorText(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EROFS:
        return QStringLiteral("文件系统是只读的");
    case EISDIR:
        return QStringLiteral("目标是一个文件夹");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其他程序使用");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    default:
        return QStringLiteral("系统错误 %1").arg(code);
    }
}

// What a failure of libxlsxwriter means to the user; the system's reason where it left one.
QString engineErrorText(lxw_error rc, int systemError)
{
    // The system's reason is added only for the file and zip failures, and 0 stands for no reason
    // known. A failed zip close with ENOSPC gives the file message followed by the disk space text
    // in brackets.
    switch (rc) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("单元格的文字超过32767个字符");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
        return QStringLiteral("写入工作簿的文件时出错")
            + (systemError ? QStringLiteral("（") + systemErrorText(systemError) + QStringLiteral("）")
                           : QString());
    default:
        return QStringLiteral("写入工作簿时出错（代码 %1）").arg(static_cast<int>(rc));
    }
}

// The mode a new file gets under the process's umask.
// The process's umask: read from the kernel's status of the process where it says it, so that no
// other thread creates a file while the mask is changed to learn it.
mode_t processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The value is octal after a label of six characters: "Umask:", a tab and "0022" give
            // 18, which is 022.
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    // Without that line the mask can be learned only by setting it, so it is set to 0 and put back
    // at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QFileDevice::Permissions newFilePermissions()
{
    // A new file asks for 0666 without execute bits; a mask of 022 leaves 0644, so the owner reads
    // and writes, the others read.
    const mode_t mode = 0666 & ~processUmask();
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        { S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser },
        { S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser },
        { S_IRGRP, QFileDevice::ReadGroup },
        { S_IWGRP, QFileDevice::WriteGroup },
        { S_IROTH, QFileDevice::ReadOther },
        { S_IWOTH, QFileDevice::WriteOther },
    };
    for (const auto& [bit, permission] : bits)
        if (mode & bit)
            p |= permission;
    return p;
}
} // namespace

// One worksheet being written: the row in hand, and the layout's cells not yet written (in row order).
class XlsxWriter::Sheet : public SheetOutput
{
public:
    // Copies the name, the text columns and the cells, so the layout is not used after
    // construction. The cells must come in ascending rows, because writeLayoutUpTo stops at the
    // first one below its row.
    Sheet(XlsxWriter& owner, lxw_worksheet* sheet, const WorkbookSheet& layout)
        : m_owner(owner)
        , m_sheet(sheet)
        , m_name(layout.Name())
        , m_textColumns(layout.TextColumns())
    {
        layout.ForEachCell([this](int r, int c, const WorkbookCell& cell) {
            m_layout.push_back({ r, c, cell });
        });
        // The column format also covers cells that are left empty, so what a user types there
        // later is taken as text.
        for (int col : m_textColumns)
            worksheet_set_column(m_sheet, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1),
                LXW_DEF_COL_WIDTH, m_owner.m_textFormat);
    }

    QString Name() const { return m_name; }
    // The rows that hold a cell, and the last of them.
    int RowsWithCells() const { return m_rowsWithCells; }
    int LastRowWithCells() const { return m_lastRowWithCells; }

    void SetText(int row, int col, const QString& text) override
    {
        // The row is entered even for an empty text, so the layout's cells still come out. No cell
        // is written then, and none is counted, as verify would not find it in the file.
        if (!enterRow(row) || text.isEmpty())
            return;
        check(
            worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(col - 1),
                text.toUtf8().constData(), m_textColumns.count(col) ? m_owner.m_textFormat : nullptr),
            row);
    }

    void SetNumber(int row, int col, long long value) override
    {
        // The value goes out as a double, which holds whole numbers exactly up to 2^53.
        if (!enterRow(row))
            return;
        check(worksheet_write_number(m_sheet, static_cast<lxw_row_t>(row - 1),
                  static_cast<lxw_col_t>(col - 1), static_cast<double>(value), nullptr),
            row);
    }

    // Writes the layout's rows below the last row written.
    void Finish() { writeLayoutUpTo(std::numeric_limits<int>::max()); }

private:
    // Makes `row` the row in hand (with the layout's cells of the rows passed on the way and of the
    // row itself, which the caller's cells then replace); false for a row above it.
    bool enterRow(int row)
    {
        // m_row starts at 0, and the row in hand may be entered again for further cells. With row
        // 5 in hand, row 7 brings out the layout's rows 6 and 7, after which row 6 is refused.
        if (row < 1 || row < m_row) {
            m_owner.failWith(QStringLiteral("表单") + m_name + QStringLiteral("的第") + QString::number(row)
                + QStringLiteral("行写在了第") + QString::number(m_row) + QStringLiteral("行之后"));
            return false;
        }
        if (row > m_row) {
            // The layout's cells go first: written after the caller's, they would replace them.
            writeLayoutUpTo(row);
            m_row = row;
        }
        return true;
    }

    void writeLayoutUpTo(int row)
    {
        // m_next only moves forward, so a layout cell is written once. With cells in rows 1, 1 and
        // 3, a call for row 2 writes two and leaves m_next at 2.
        for (; m_next < m_layout.size() && m_layout[m_next].row <= row; ++m_next) {
            const LayoutCell& c = m_layout[m_next];
            const auto r = static_cast<lxw_row_t>(c.row - 1);
            const auto col = static_cast<lxw_col_t>(c.col - 1);
            if (c.cell.number)
                check(worksheet_write_number(m_sheet, r, col, static_cast<double>(c.cell.value), nullptr),
                    c.row);
            else if (!c.cell.text.isEmpty())
                check(worksheet_write_string(m_sheet, r, col, c.cell.text.toUtf8().constData(),
                          m_textColumns.count(c.col) ? m_owner.m_textFormat : nullptr),
                    c.row);
        }
    }

    // Counts a cell written into `row`; a failed write fails the workbook.
    void check(lxw_error rc, int row)
    {
        if (rc != LXW_NO_ERROR) {
            m_owner.failWith(QStringLiteral("表单") + m_name + QStringLiteral("的第") + QString::number(row)
                + QStringLiteral("行：") + engineErrorText(rc, errno));
            return;
        }
        // Rows never go back up, so comparing with the last counted row is enough: cells in rows
        // 2, 2 and 5 give a count of 2 and a last row of 5.
        if (row != m_lastRowWithCells) {
            ++m_rowsWithCells;
            m_lastRowWithCells = row;
        }
    }

    XlsxWriter& m_owner;
    // Belongs to the book and is freed by workbook_close, so cells can be written only before
    // Commit.
    lxw_worksheet* m_sheet;
    QString m_name;
    std::set<int> m_textColumns;
    std::vector<LayoutCell> m_layout;
    std::size_t m_next = 0;
    int m_row = 0;
    int m_rowsWithCells = 0;
    int m_lastRowWithCells = 0;
};

// Each early return leaves m_book null and the reason in m_error, so IsOpen is false and Commit
// fails with that same reason.
XlsxWriter::XlsxWriter(const Workbook& layout, const QString& path)
    : m_path(path)
{
    const QFileInfo target(path);
    // The temporary file sits beside the target so that the final rename stays on one file system.
    m_tmp = std::make_unique<QTemporaryFile>(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!m_tmp->open()) {
        m_error = QStringLiteral("无法写入文件夹 ") + QDir::toNativeSeparators(target.absolutePath())
            + QStringLiteral("：") + systemErrorText(errno);
        return;
    }
    // Opening was needed to create the file and fix its name; libxlsxwriter opens it again by that
    // name.
    m_tmp->close();
    // libxlsxwriter's own temporary files (the sheets' parts) go beside the target as well.
    m_parts = std::make_unique<QTemporaryDir>(
        target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".parts-XXXXXX"));
    if (!m_parts->isValid()) {
        m_error = QStringLiteral("无法写入文件夹 ") + QDir::toNativeSeparators(target.absolutePath())
            + QStringLiteral("：") + systemErrorText(errno);
        return;
    }
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QFile::encodeName(m_parts->path());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    m_book = workbook_new_opt(QFile::encodeName(m_tmp->fileName()).constData(), &options);
    if (!m_book) {
        m_error = QStringLiteral("无法创建文件 ") + QDir::toNativeSeparators(path);
        return;
    }
    // The format belongs to the book and must exist before the sheets, whose constructors put it
    // on their text columns.
    m_textFormat = workbook_add_format(m_book);
    format_set_num_format(m_textFormat, "@");
    for (const WorkbookSheet& sheet : layout.Sheets()) {
        // Cleared so that a reason shown below comes from this call and not from an earlier one.
        errno = 0;
        lxw_worksheet* ws = workbook_add_worksheet(m_book, sheet.Name().toUtf8().constData());
        if (!ws) {
            failWith(QStringLiteral("无法添加表单") + sheet.Name()
                + (errno ? QStringLiteral("（") + systemErrorText(errno) + QStringLiteral("）") : QString()));
            workbook_close(m_book);
            m_book = nullptr;
            return;
        }
        m_sheets.push_back(std::make_unique<Sheet>(*this, ws, sheet));
    }
}

// The body runs before the members are destroyed, so the temporary file and the folder of parts
// still exist during the close.
XlsxWriter::~XlsxWriter()
{
    // An uncommitted workbook is closed into its temporary file, which then goes.
    if (m_book)
        workbook_close(m_book);
}

// The sheet stays owned by the writer; a name the layout does not have gives nullptr.
SheetOutput* XlsxWriter::OutputSheet(const QString& name)
{
    for (const auto& sheet : m_sheets)
        if (sheet->Name() == name)
            return sheet.get();
    return nullptr;
}

void XlsxWriter::failWith(const QString& reason)
{
    // Later failures often follow from the first, so the first reason stays. It is never cleared,
    // which makes Commit fail.
    if (m_error.isEmpty())
        m_error = QStringLiteral("不能写入文件 ") + QDir::toNativeSeparators(m_path) + QStringLiteral("：")
            + reason;
}

bool XlsxWriter::verify()
{
    QString error;
    const std::unique_ptr<XlsxReader> reader = XlsxReader::Open(m_tmp->fileName(), &error);
    if (!reader) {
        failWith(QStringLiteral("写成的工作簿不能读回（") + error + QStringLiteral("）"));
        return false;
    }
    QStringList written;
    for (const auto& sheet : m_sheets)
        written << sheet->Name();
    // The lists are compared in order, so m_sheets must keep the layout's order.
    if (reader->SheetNames() != written) {
        failWith(QStringLiteral("写成的工作簿读回的表单与写入的不同"));
        return false;
    }
    for (const auto& sheet : m_sheets) {
        const std::optional<XlsxReader::RowCount> rows = reader->CountRows(sheet->Name(), &error);
        if (!rows) {
            failWith(QStringLiteral("写成的工作簿中表单") + sheet->Name() + QStringLiteral("不能读回（")
                + error + QStringLiteral("）"));
            return false;
        }
        // The last row is compared too: rows 1, 2, 4 written and 1, 2, 3 read back have the same
        // count.
        if (rows->rows != sheet->RowsWithCells() || rows->lastRow != sheet->LastRowWithCells()) {
            failWith(QStringLiteral("写成的工作簿中表单") + sheet->Name()
                + QStringLiteral("读回%1行，写入的是%2行").arg(rows->rows).arg(sheet->RowsWithCells()));
            return false;
        }
    }
    return true;
}

bool XlsxWriter::setMode()
{
    // QTemporaryFile creates its file for the owner alone, so without this step the workbook would
    // keep that mode.
    const QFileDevice::Permissions mode
        = QFileInfo(m_path).isFile() ? QFile::permissions(m_path) : newFilePermissions();
    if (!QFile::setPermissions(m_tmp->fileName(), mode)) {
        failWith(QStringLiteral("不能设置文件的权限"));
        return false;
    }
    return true;
}

// Works once per writer, as the book is gone afterwards. `error` must not be null; it is set on
// failure and left alone on success.
bool XlsxWriter::Commit(QString* error)
{
    if (m_book) {
        for (const auto& sheet : m_sheets)
            sheet->Finish();
        errno = 0;
        const lxw_error rc = workbook_close(m_book);
        // Saved at once, before another call can change errno.
        const int systemError = errno;
        // workbook_close frees the book even when it fails, so the pointer is cleared to keep the
        // destructor from closing it again.
        m_book = nullptr;
        if (rc != LXW_NO_ERROR)
            failWith(engineErrorText(rc, systemError));
    } else {
        failWith(QStringLiteral("工作簿已写完"));
    }
    if (m_error.isEmpty() && verify() && setMode()) {
        std::error_code ec;
        // This rename replaces an existing target, which QFile::rename refuses to do.
        std::filesystem::rename(
            QFile::encodeName(m_tmp->fileName()).toStdString(), QFile::encodeName(m_path).toStdString(), ec);
        if (!ec) {
            // The temporary name is gone after the rename, so there is nothing left to remove.
            // After a failure the temporary file goes with the writer.
            m_tmp->setAutoRemove(false);
            return true;
        }
        failWith(systemErrorText(ec.value()));
    }
    *error = m_error;
    return false;
}
