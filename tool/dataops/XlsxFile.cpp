#include "XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

namespace XlsxFile
{

namespace
{

const QString kNotWorkbook = QStringLiteral("文件不是Excel工作簿(.xlsx)");
const QString kDamaged = QStringLiteral("Excel工作簿已损坏");
const QString kTooLarge = QStringLiteral("Excel工作簿过大");

// ---- write ------------------------------------------------------------------------------------------

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};

bool writeAll(const Workbook& book, const QByteArray& file, QString* error)
{
    lxw_workbook_options options {};
    options.constant_memory = LXW_TRUE;
    const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        *error = QStringLiteral("无法创建文件");
        return false;
    }
    lxw_format* textFormat = workbook_add_format(wb);
    format_set_num_format(textFormat, "@");
    for (const WorkbookSheet& sheet : book.Sheets()) {
        const QByteArray name = sheet.Name().toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.constData());
        if (!ws) {
            workbook_close(wb);
            *error = QStringLiteral("无法添加表单") + sheet.Name();
            return false;
        }
        for (int col : sheet.TextColumns())
            worksheet_set_column(ws, static_cast<lxw_col_t>(col - 1), static_cast<lxw_col_t>(col - 1),
                LXW_DEF_COL_WIDTH, textFormat);
        // Cells come row by row, as constant-memory mode needs them.
        lxw_error rc = LXW_NO_ERROR;
        sheet.ForEachCell([&](int r, int c, const WorkbookCell& cell) {
            if (rc != LXW_NO_ERROR)
                return;
            const auto row = static_cast<lxw_row_t>(r - 1);
            const auto col = static_cast<lxw_col_t>(c - 1);
            if (cell.number)
                rc = worksheet_write_number(ws, row, col, static_cast<double>(cell.value), nullptr);
            else if (!cell.text.isEmpty())
                rc = worksheet_write_string(ws, row, col, cell.text.toUtf8().constData(),
                    sheet.TextColumns().count(c) ? textFormat : nullptr);
        });
        if (rc != LXW_NO_ERROR) {
            workbook_close(wb);
            *error = QString::fromUtf8(lxw_strerror(rc));
            return false;
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

// ---- read -------------------------------------------------------------------------------------------

class Zip
{
public:
    explicit Zip(const QString& path)
        : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    {
    }
    ~Zip()
    {
        if (m_zip)
            unzClose(m_zip);
    }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    bool IsOpen() const { return m_zip != nullptr; }

    // The entry's bytes; nullopt when it is missing (*missing true) or cannot be read.
    std::optional<QByteArray> Entry(const QString& name, QString* error, bool* missing = nullptr)
    {
        if (missing)
            *missing = false;
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) {
            if (missing)
                *missing = true;
            *error = kNotWorkbook;
            return std::nullopt;
        }
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            *error = kDamaged;
            return std::nullopt;
        }
        if (static_cast<long long>(info.uncompressed_size) > kMaxEntryBytes) {
            *error = kTooLarge;
            return std::nullopt;
        }
        if (unzOpenCurrentFile(m_zip) != UNZ_OK) {
            *error = kDamaged;
            return std::nullopt;
        }
        QByteArray data;
        data.resize(static_cast<qsizetype>(info.uncompressed_size));
        qsizetype done = 0;
        char chunk[65536];
        for (;;) {
            const int n = unzReadCurrentFile(m_zip, chunk, sizeof chunk);
            if (n < 0) {
                unzCloseCurrentFile(m_zip);
                *error = kDamaged;
                return std::nullopt;
            }
            if (n == 0)
                break;
            if (done + n > kMaxEntryBytes) {
                unzCloseCurrentFile(m_zip);
                *error = kTooLarge;
                return std::nullopt;
            }
            if (done + n > data.size())
                data.resize(done + n);
            std::memcpy(data.data() + done, chunk, static_cast<std::size_t>(n));
            done += n;
        }
        // A CRC mismatch is reported when the entry is closed.
        if (unzCloseCurrentFile(m_zip) != UNZ_OK) {
            *error = kDamaged;
            return std::nullopt;
        }
        data.resize(done);
        return data;
    }

private:
    unzFile m_zip;
};

// "AB12" -> (12, 28).
std::optional<std::pair<int, int>> cellAddress(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return std::nullopt;
        ++i;
    }
    bool ok = false;
    const int row = ref.mid(i).toInt(&ok);
    if (col == 0 || !ok || row < 1)
        return std::nullopt;
    return std::make_pair(row, col);
}

// The text of an <si> or <is> element: every <t> inside it, phonetic runs left out.
QString richText(QXmlStreamReader& xml)
{
    const QString end = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

bool readSharedStrings(const QByteArray& data, QStringList& strings)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("si"))
            strings.append(richText(xml));
    }
    return !xml.hasError();
}

bool readSheet(const QByteArray& data, const QStringList& strings, WorkbookSheet& sheet)
{
    QXmlStreamReader xml(data);
    int row = 0;
    int col = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok ? r : row + 1;
            col = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c"))
            continue;
        const QXmlStreamAttributes attrs = xml.attributes();
        ++col;
        if (attrs.hasAttribute(QLatin1String("r"))) {
            const auto at = cellAddress(attrs.value(QLatin1String("r")));
            if (!at)
                return false;
            row = at->first;
            col = at->second;
        }
        const QString type = attrs.value(QLatin1String("t")).toString();
        QString value;
        bool hasValue = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                hasValue = true;
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = v.trimmed().toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        return false;
                    value = strings[index];
                } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
                    value = v;
                } else {
                    value = v.trimmed();
                    // Whole numbers as spreadsheets keep them ("12" or "12.0") read as "12".
                    bool ok = false;
                    const double d = value.toDouble(&ok);
                    if (ok && d == static_cast<double>(static_cast<long long>(d)) && std::abs(d) < 1e15)
                        value = QString::number(static_cast<long long>(d));
                }
            } else if (xml.name() == QLatin1String("is")) {
                value = richText(xml);
                hasValue = true;
            } else if (xml.name() == QLatin1String("f")) {
                xml.skipCurrentElement();
            }
        }
        // A number is kept as its text; the readers convert what they need.
        if (hasValue && row > 0)
            sheet.SetText(row, col, value);
    }
    return !xml.hasError();
}

// The sheet files of xl/workbook.xml in workbook order, with their names.
struct SheetRef {
    QString name;
    QString relId;
};

} // namespace

bool Write(const Workbook& book, const QString& path, QString* error)
{
    QString reason;
    const QFileInfo target(path);
    // The temporary file sits beside the target so that the final rename stays on one file system.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open()) {
        *error = QStringLiteral("无法写入文件夹 ") + target.absolutePath();
        return false;
    }
    const QString tmpName = tmp.fileName();
    tmp.close();
    if (!writeAll(book, QFile::encodeName(tmpName), &reason)) {
        *error = reason;
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tmpName).toStdString(), QFile::encodeName(path).toStdString(), ec);
    if (ec) {
        *error = QString::fromLocal8Bit(ec.message().c_str());
        return false;
    }
    tmp.setAutoRemove(false);
    return true;
}

std::optional<Workbook> Read(const QString& path, QString* error)
{
    Zip zip(path);
    if (!zip.IsOpen()) {
        *error = kNotWorkbook;
        return std::nullopt;
    }
    const std::optional<QByteArray> workbookXml = zip.Entry(QStringLiteral("xl/workbook.xml"), error);
    const std::optional<QByteArray> relsXml = workbookXml
        ? zip.Entry(QStringLiteral("xl/_rels/workbook.xml.rels"), error)
        : std::nullopt;
    if (!workbookXml || !relsXml)
        return std::nullopt;

    std::vector<SheetRef> refs;
    {
        QXmlStreamReader xml(*workbookXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                SheetRef ref;
                ref.name = xml.attributes().value(QLatin1String("name")).toString();
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        ref.relId = a.value().toString();
                refs.push_back(ref);
            }
        }
        if (xml.hasError()) {
            *error = kDamaged;
            return std::nullopt;
        }
    }
    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(*relsXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                    xml.attributes().value(QLatin1String("Target")).toString());
        }
        if (xml.hasError()) {
            *error = kDamaged;
            return std::nullopt;
        }
    }
    QStringList strings;
    bool missing = false;
    const std::optional<QByteArray> shared = zip.Entry(QStringLiteral("xl/sharedStrings.xml"), error, &missing);
    if (shared) {
        if (!readSharedStrings(*shared, strings)) {
            *error = kDamaged;
            return std::nullopt;
        }
    } else if (!missing) {
        return std::nullopt;
    }

    Workbook book;
    for (const SheetRef& ref : refs) {
        QString target = targets.value(ref.relId);
        if (target.isEmpty()) {
            *error = kDamaged;
            return std::nullopt;
        }
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        const std::optional<QByteArray> data = zip.Entry(QDir::cleanPath(target), error);
        if (!data)
            return std::nullopt;
        WorkbookSheet& sheet = book.AddSheet(ref.name);
        if (!readSheet(*data, strings, sheet)) {
            *error = kDamaged;
            return std::nullopt;
        }
    }
    return book;
}

} // namespace XlsxFile
