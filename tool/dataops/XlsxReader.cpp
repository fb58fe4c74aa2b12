/*
 * Reads .xlsx sheets as a stream, without holding a sheet's whole XML. Open takes the sheet names,
 * their entries, the shared texts and the date styles from the zip; a Sheet then pulls one entry's
 * XML through the Zip device and turns it into rows, either one by one through NextRow or by
 * number through Cell and Kind, which keep a short window of rows. One Zip with one open entry
 * serves all of this, so beginning a sheet, a count or a full read ends the sheet opened before.
 * Failures while reading a sheet go to the owner's m_readError.
 */
#include "XlsxReader.h"

#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <deque>
#include <minizip/unzip.h>
#include <optional>
#include <vector>

namespace
{

const QString kNotWorkbook = QStringLiteral("文件不是Excel工作簿(.xlsx)");
const QString kDamaged = QStringLiteral("Excel工作簿已损坏");
const QString kTooLarge = QStringLiteral("Excel工作簿过大");

// "AB12" -> (12, 28); the row is 0 when the reference has none.
std::optional<std::pair<int, int>> cellAddress(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    // Column letters are digits of base 26 counted from 1: "AB" gives 1, then 1 * 26 + 2 = 28. The
    // limit, the last column of an .xlsx sheet, is tested inside the loop so that a long run of
    // letters cannot overflow col.
    while (i < ref.size() && ref[i].isLetter()) {
        col = col * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (col > 16384)
            return std::nullopt;
        ++i;
    }
    int row = 0;
    if (i < ref.size()) {
        bool ok = false;
        row = ref.mid(i).toInt(&ok);
        if (!ok || row < 1)
            return std::nullopt;
    }
    if (col == 0)
        return std::nullopt;
    return std::make_pair(row, col);
}

// The text of an <si> or <is> element: every <t> inside it, phonetic runs left out.
// Text with the escapes spreadsheets write for characters XML cannot carry ("_x0009_" for a tab,
// "_x005F_" for the "_" of a literal "_x...._") turned back into the characters, as Excel reads them.
QString decodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // The seven characters are taken as one and the scan goes on behind them, so a decoded
        // character is not looked at again: in "_x005F_x0009_" the first seven become "_", the
        // rest "x0009_" is copied, and the literal "_x0009_" comes out.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
            && text.at(i + 6) == QLatin1Char('_')) {
            const QString hex = text.mid(i + 2, 4);
            bool ok = std::all_of(hex.begin(), hex.end(), [](QChar c) { return isxdigit(c.unicode()) && c.unicode() < 128; });
            const ushort code = ok ? hex.toUShort(&ok, 16) : 0;
            if (ok) {
                out += QChar(code);
                i += 7;
                continue;
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

// Whether a number format shows a date or a time: the built-in ones, or a format of its own with a
// day, month, year, hour or second outside its quoted texts, escapes and [colour] sections.
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // These three take the next character as a literal, a width or a filler, so it is
            // skipped: a d after a backslash is no day. Quotes do the same for the d in 0"d",
            // brackets for the one in [Red]0.
            ++i;
        } else if (QStringLiteral("dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

// Whether the text is a whole number written as it reads back ("0", "12", "-7"; not "012", "12.0" or
// " 12"), which needs no converting.
bool plainWholeNumber(const QString& text)
{
    const qsizetype sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    // A leading zero is allowed only as the lone digit "0", which sends "007" and "-0" to the
    // conversion. With at most 15 digits the value stays below the 1e15 up to which readCells
    // rewrites whole numbers.
    if (digits < 1 || digits > 15 || (text.at(sign) == QLatin1Char('0') && (digits > 1 || sign == 1)))
        return false;
    return std::all_of(text.begin() + sign, text.end(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Reads up to the end tag of the element it was called on, whose name is taken first, so it serves
// shared and inline texts alike. Runs are joined in order: "ab" and "c" give "abc". Without the
// phonetic count, the readings set over the characters would be added to the text.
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
                text += decodeEscapes(xml.readElementText());
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

} // namespace

// The zip container and the entry being inflated, which QXmlStreamReader pulls from as a device.
class XlsxReader::Zip : public QIODevice
{
public:
    explicit Zip(const QString& path)
        : m_zip(unzOpen64(QFile::encodeName(path).constData()))
    {
    }
    ~Zip() override
    {
        closeEntry();
        if (m_zip)
            unzClose(m_zip);
    }
    bool IsOpen() const { return m_zip != nullptr; }

    // Starts inflating the entry; false with the reason in *error (*missing when there is none).
    bool OpenEntry(const QString& name, QString* error, bool* missing = nullptr)
    {
        // minizip inflates one entry of a handle at a time, so whatever was being read ends here;
        // a Sheet still standing on it can go on only through restart.
        closeEntry();
        if (missing)
            *missing = false;
        if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) {
            if (missing)
                *missing = true;
            *error = kNotWorkbook;
            return false;
        }
        unz_file_info64 info {};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(m_zip) != UNZ_OK) {
            *error = kDamaged;
            return false;
        }
        // The entry is already open but m_entryOpen is not set yet, so closeEntry would not close
        // it. The size is the one the zip states; readData counts the bytes that really come out.
        if (static_cast<long long>(info.uncompressed_size) > kMaxEntryBytes) {
            unzCloseCurrentFile(m_zip);
            *error = kTooLarge;
            return false;
        }
        m_entryOpen = true;
        m_done = 0;
        m_end = false;
        m_error.clear();
        if (isOpen())
            close();
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return true;
    }

    // The whole entry (for the small parts of a workbook); nullopt with the reason in *error.
    std::optional<QByteArray> Entry(const QString& name, QString* error, bool* missing = nullptr)
    {
        if (!OpenEntry(name, error, missing))
            return std::nullopt;
        QByteArray data;
        char chunk[65536];
        for (;;) {
            const qint64 n = read(chunk, sizeof chunk);
            if (n <= 0)
                break;
            data.append(chunk, n);
        }
        if (!EntryError().isEmpty() || !closeEntry()) {
            *error = EntryError().isEmpty() ? kDamaged : EntryError();
            return std::nullopt;
        }
        return data;
    }

    // Why inflating the entry failed ("" while it did not).
    QString EntryError() const { return m_error; }
    // Ends the entry; false when it was damaged (its checksum is tested when it is read to its end).
    bool closeEntry()
    {
        if (isOpen())
            close();
        if (!m_entryOpen)
            return true;
        m_entryOpen = false;
        // minizip reports a wrong checksum on closing only once all bytes were inflated. A close
        // that fails before m_end is set is not counted, so an entry left half-way, as CountRows
        // may do, does not pass for damaged.
        return unzCloseCurrentFile(m_zip) == UNZ_OK || !m_end;
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_end || !m_error.isEmpty(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!m_entryOpen || m_end || !m_error.isEmpty())
            return -1;
        const int n
            = unzReadCurrentFile(m_zip, data, static_cast<unsigned>(std::min<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            m_error = kDamaged;
            return -1;
        }
        if (n == 0) {
            m_end = true;
            return -1;
        }
        m_done += n;
        // The bytes that crossed the limit are not handed out, and m_error makes later reads of
        // the entry fail too, so the XML reader sees its input break off.
        if (m_done > kMaxEntryBytes) {
            m_error = kTooLarge;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile m_zip;
    bool m_entryOpen = false;
    bool m_end = false;
    long long m_done = 0;
    QString m_error;
};

// One sheet read row by row, the last rows read kept: a reader that looks a few rows ahead and comes
// back (a block of rows read to find where it ends) reads the sheet once.
class XlsxReader::Sheet : public SheetInput
{
public:
    struct Row {
        int number = 0; // 0: no row
        std::vector<QString> cells; // [col - 1]
        std::vector<CellKind> kinds; // [col - 1]
    };
    // The rows kept behind the last one read.
    static constexpr std::size_t kKeptRows = 64;

    // A sheet whose entry cannot be opened is still built: it is ended at once, looks empty, and
    // the reason is in the owner's m_readError.
    Sheet(XlsxReader& owner, QString entry)
        : m_owner(owner)
        , m_entry(std::move(entry))
    {
        restart();
    }

    // Asking for a cell may read on in the sheet or start it again, which is why the reading state
    // is mutable. Empty text means an empty cell, a missing row or a sheet that broke off before
    // it; only the owner's read error tells the last from the others.
    QString Cell(int row, int col) const override
    {
        if (row < 1 || col < 1)
            return QString();
        const Row* held = rowNumbered(row);
        if (!held || static_cast<std::size_t>(col) > held->cells.size())
            return QString();
        return held->cells[static_cast<std::size_t>(col - 1)];
    }

    CellKind Kind(int row, int col) const override
    {
        if (row < 1 || col < 1)
            return CellKind::Text;
        const Row* held = rowNumbered(row);
        if (!held || static_cast<std::size_t>(col) > held->kinds.size())
            return CellKind::Text;
        return held->kinds[static_cast<std::size_t>(col - 1)];
    }

    // The next row of the sheet; false at its end (or where it could not be read: ReadError says so).
    bool NextRow(Row& row) const
    {
        if (m_ended)
            return false;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement() && m_xml.name() == QLatin1String("row")) {
                bool ok = false;
                const int r = m_xml.attributes().value(QLatin1String("r")).toInt(&ok);
                // Rows without a usable r, or with one not above the last row, are numbered on:
                // after row 7, a second r of 7 becomes 8. Numbers therefore only rise, which the
                // binary search in rowNumbered needs.
                row.number = ok && r > m_lastRow ? r : m_lastRow + 1;
                row.cells.clear();
                row.kinds.clear();
                if (!readCells(row))
                    break;
                m_lastRow = row.number;
                return true;
            }
        }
        // Reached at the end of the XML, on an XML error and after a failed readCells. The entry
        // is closed last, when nothing else has failed, since closing can still report a wrong
        // checksum; fail keeps an earlier reason.
        m_ended = true;
        if (m_xml.hasError() || !m_owner.m_zip->EntryError().isEmpty() || !m_owner.m_zip->closeEntry())
            fail(m_owner.m_zip->EntryError().isEmpty() ? kDamaged : m_owner.m_zip->EntryError());
        return false;
    }

    // Goes back to the first row by inflating the entry anew, as the zip stream cannot run
    // backwards. The XML reader is cleared before it gets the device, so no state or error of the
    // earlier pass remains.
    void restart() const
    {
        m_rows.clear();
        m_dropped = 0;
        m_lastRow = 0;
        m_ended = false;
        QString error;
        if (!m_owner.m_zip->OpenEntry(m_entry, &error)) {
            fail(error);
            m_ended = true;
            return;
        }
        m_xml.clear();
        m_xml.setDevice(m_owner.m_zip.get());
    }

private:
    void fail(const QString& error) const
    {
        if (m_owner.m_readError.isEmpty())
            m_owner.m_readError = error;
    }

    // The row read up to the first row below it; nullptr when the sheet has no such row.
    const Row* rowNumbered(int row) const
    {
        // Rows up to m_dropped are gone from the window, and the only way back is from the top.
        // With rows 1 to 64 held, asking for 65 drops 1 and 2 and reads 65 and 66; row 3 can then
        // still be had, row 2 restarts the sheet.
        if (row <= m_dropped)
            restart();
        // Reading goes one row past the one asked for, as only a higher number proves a row
        // absent: with rows 1 and 5 in the sheet, asking for 3 reads both, and the search below
        // lands on 5 and gives nullptr.
        while (!m_ended && (m_rows.empty() || m_rows.back().number <= row)) {
            Row next;
            if (m_rows.size() == kKeptRows) {
                // The oldest row kept makes room (its cells' storage is taken over).
                next = std::move(m_rows.front());
                m_dropped = next.number;
                m_rows.pop_front();
            }
            if (!NextRow(next))
                break;
            m_rows.push_back(std::move(next));
        }
        const auto at = std::lower_bound(
            m_rows.begin(), m_rows.end(), row, [](const Row& r, int number) { return r.number < number; });
        return at != m_rows.end() && at->number == row ? &*at : nullptr;
    }

    // The cells of the <row> element the reader stands on.
    bool readCells(Row& row) const
    {
        int col = 0;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement() && m_xml.name() == QLatin1String("row"))
                return true;
            if (!m_xml.isStartElement() || m_xml.name() != QLatin1String("c"))
                continue;
            const QXmlStreamAttributes attrs = m_xml.attributes();
            // A cell without an address stands right of the one before it; one with an address
            // sets the count anew, so gaps are kept: C5 followed by a bare cell gives columns 3
            // and 4.
            ++col;
            if (attrs.hasAttribute(QLatin1String("r"))) {
                const auto at = cellAddress(attrs.value(QLatin1String("r")));
                if (!at || (at->first != 0 && at->first != row.number)) {
                    fail(kDamaged);
                    return false;
                }
                col = at->second;
            }
            const QStringView type = attrs.value(QLatin1String("t"));
            CellKind kind = CellKind::Text;
            if (type == QLatin1String("b"))
                kind = CellKind::Boolean;
            else if (type == QLatin1String("d"))
                kind = CellKind::Date;
            else if (type.isEmpty() || type == QLatin1String("n"))
                kind = m_owner.isDateStyle(attrs.value(QLatin1String("s")).toInt()) ? CellKind::Date
                                                                                      : CellKind::Number;
            const bool sharedValue = type == QLatin1String("s");
            const bool stringValue = type == QLatin1String("str");
            const bool errorValue = type == QLatin1String("e");
            QString value;
            bool hasValue = false;
            while (!m_xml.atEnd()) {
                m_xml.readNext();
                if (m_xml.isEndElement() && m_xml.name() == QLatin1String("c"))
                    break;
                if (!m_xml.isStartElement())
                    continue;
                if (m_xml.name() == QLatin1String("v")) {
                    const QString v = m_xml.readElementText();
                    hasValue = true;
                    if (sharedValue) {
                        bool ok = false;
                        const int index = v.trimmed().toInt(&ok);
                        // The index comes from the file, so it is tested before sharedString,
                        // which does no checks of its own.
                        if (!ok || index < 0
                            || static_cast<std::size_t>(index) >= m_owner.m_sharedEnds.size()) {
                            fail(kDamaged);
                            return false;
                        }
                        value = m_owner.sharedString(static_cast<std::size_t>(index));
                    } else if (stringValue) {
                        value = decodeEscapes(v);
                    } else if (errorValue) {
                        value = v;
                    } else if (plainWholeNumber(v)) {
                        value = v;
                    } else {
                        // A fraction such as 0.5 and text that is no number, such as the date of a
                        // d cell, stay as written but for the outer spaces.
                        value = v.trimmed();
                        // Whole numbers as spreadsheets keep them ("12" or "12.0") read as "12".
                        bool ok = false;
                        const double d = value.toDouble(&ok);
                        if (ok && d == static_cast<double>(static_cast<long long>(d)) && std::abs(d) < 1e15)
                            value = QString::number(static_cast<long long>(d));
                    }
                } else if (m_xml.name() == QLatin1String("is")) {
                    value = richText(m_xml);
                    hasValue = true;
                } else if (m_xml.name() == QLatin1String("f")) {
                    m_xml.skipCurrentElement();
                }
            }
            // A cell with formatting alone has no value and does not widen the row. Cells left out
            // before a value stay empty strings: a row with only C filled has three cells.
            if (hasValue) {
                if (row.cells.size() < static_cast<std::size_t>(col)) {
                    row.cells.resize(static_cast<std::size_t>(col));
                    row.kinds.resize(static_cast<std::size_t>(col));
                }
                row.cells[static_cast<std::size_t>(col - 1)] = std::move(value);
                row.kinds[static_cast<std::size_t>(col - 1)] = kind;
            }
        }
        return false;
    }

    XlsxReader& m_owner;
    QString m_entry;
    mutable QXmlStreamReader m_xml;
    mutable std::deque<Row> m_rows; // the last rows read, from the top down
    mutable int m_dropped = 0; // the last row no longer kept
    mutable bool m_ended = false;
    mutable int m_lastRow = 0;
};

XlsxReader::XlsxReader() = default;

XlsxReader::~XlsxReader()
{
    // The open sheet refers to this reader and its zip, so it goes first, whatever order the
    // members are declared in.
    m_open.reset();
}

std::unique_ptr<XlsxReader> XlsxReader::Open(const QString& path, QString* error)
{
    std::unique_ptr<XlsxReader> reader(new XlsxReader);
    reader->m_zip = std::make_unique<Zip>(path);
    Zip& zip = *reader->m_zip;
    if (!zip.IsOpen()) {
        *error = kNotWorkbook;
        return nullptr;
    }
    const std::optional<QByteArray> workbookXml = zip.Entry(QStringLiteral("xl/workbook.xml"), error);
    const std::optional<QByteArray> relsXml
        = workbookXml ? zip.Entry(QStringLiteral("xl/_rels/workbook.xml.rels"), error) : std::nullopt;
    if (!workbookXml || !relsXml)
        return nullptr;

    QStringList relIds;
    {
        QXmlStreamReader xml(*workbookXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet")) {
                reader->m_names << xml.attributes().value(QLatin1String("name")).toString();
                QString relId;
                for (const QXmlStreamAttribute& a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        relId = a.value().toString();
                relIds << relId;
            }
        }
        if (xml.hasError()) {
            *error = kDamaged;
            return nullptr;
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
            return nullptr;
        }
    }
    // m_names and m_entries run in step: the entry at an index belongs to the sheet name there, so
    // a sheet without a target fails the open rather than being left out.
    for (const QString& relId : relIds) {
        QString target = targets.value(relId);
        if (target.isEmpty()) {
            *error = kDamaged;
            return nullptr;
        }
        // Targets are relative to the xl folder unless they begin with a slash:
        // worksheets/sheet1.xml and /xl/worksheets/sheet1.xml both give xl/worksheets/sheet1.xml.
        // cleanPath resolves ".." parts, so that the name matches the zip's entry.
        target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        reader->m_entries << QDir::cleanPath(target);
    }
    // The shared strings are parsed as they are inflated, into the one buffer.
    bool missing = false;
    // A workbook without texts may lack this part, so only a failure other than its absence ends
    // the open.
    if (zip.OpenEntry(QStringLiteral("xl/sharedStrings.xml"), error, &missing)) {
        QXmlStreamReader xml(&zip);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                reader->m_sharedText += richText(xml);
                reader->m_sharedEnds.push_back(static_cast<quint32>(reader->m_sharedText.size()));
            }
        }
        const QString entryError = zip.EntryError();
        if (xml.hasError() || !entryError.isEmpty() || !zip.closeEntry()) {
            *error = entryError.isEmpty() ? kDamaged : entryError;
            return nullptr;
        }
        reader->m_sharedText.squeeze();
    } else if (!missing) {
        return nullptr;
    }
    // The cell styles that show a date: such a number cell holds a date, not a number.
    missing = false;
    if (const std::optional<QByteArray> styles = zip.Entry(QStringLiteral("xl/styles.xml"), error, &missing)) {
        QHash<int, QString> formats;
        QXmlStreamReader xml(*styles);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("numFmt")) {
                formats.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                    xml.attributes().value(QLatin1String("formatCode")).toString());
            } else if (xml.isStartElement() && xml.name() == QLatin1String("cellXfs")) {
                // A cell's s attribute counts the xf elements of cellXfs alone; those of
                // cellStyleXfs must stay out or the indexes would shift.
                inCellXfs = true;
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            } else if (inCellXfs && xml.isStartElement() && xml.name() == QLatin1String("xf")) {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                reader->m_dateStyles.push_back(isDateFormat(id, formats.value(id)));
                xml.skipCurrentElement();
            }
        }
        if (xml.hasError()) {
            *error = kDamaged;
            return nullptr;
        }
    } else if (!missing) {
        return nullptr;
    }
    // A missing optional part has left its message in *error.
    error->clear();
    return reader;
}

// A style outside the list, or a workbook without styles, means a plain number. A cell without the
// attribute asks for style 0.
bool XlsxReader::isDateStyle(int style) const
{
    return style >= 0 && static_cast<std::size_t>(style) < m_dateStyles.size()
        && m_dateStyles[static_cast<std::size_t>(style)];
}

// With the texts "ab", "" and "cde" the buffer is "abcde" and the ends are 2, 2 and 5: index 1
// starts at 2 with length 0, index 2 starts at 2 with length 3. The index must be below the size
// of m_sharedEnds.
QString XlsxReader::sharedString(std::size_t index) const
{
    const quint32 start = index == 0 ? 0 : m_sharedEnds[index - 1];
    return m_sharedText.mid(start, m_sharedEnds[index] - start);
}

// The sheet returned belongs to the reader and lives until the next InputSheet, CountRows or
// ReadAll, which need the zip's one open entry. An unknown name gives nullptr but still ends the
// sheet before; an entry that cannot be opened gives an empty sheet, not nullptr.
const SheetInput* XlsxReader::InputSheet(const QString& name)
{
    m_open.reset();
    const qsizetype at = m_names.indexOf(name);
    if (at < 0)
        return nullptr;
    m_open = std::make_unique<Sheet>(*this, m_entries[at]);
    return m_open.get();
}

std::optional<XlsxReader::RowCount> XlsxReader::CountRows(const QString& name, QString* error)
{
    const qsizetype at = m_names.indexOf(name);
    if (at < 0) {
        *error = kDamaged;
        return std::nullopt;
    }
    m_open.reset();
    if (!m_zip->OpenEntry(m_entries[at], error))
        return std::nullopt;
    // The sheet's bytes go past the scan as they are inflated; its entry's checksum is tested at its end.
    SheetRowScan scan;
    std::vector<char> chunk(256 * 1024);
    qint64 n = 0;
    // Feed may end the loop early, as may a read failure; the zip's error and scan.Finish decide
    // afterwards whether the count holds.
    while ((n = m_zip->read(chunk.data(), static_cast<qint64>(chunk.size()))) > 0)
        if (!scan.Feed(std::span<const char>(chunk.data(), static_cast<std::size_t>(n))))
            break;
    const QString entryError = m_zip->EntryError();
    const bool whole = entryError.isEmpty() && m_zip->closeEntry();
    const std::optional<SheetRowScan::Count> count = whole ? scan.Finish() : std::nullopt;
    if (!count) {
        *error = entryError.isEmpty() ? kDamaged : entryError;
        return std::nullopt;
    }
    return count;
}

// Rows are taken straight from NextRow, past the window of kept rows, as each is needed once. On
// failure the sheets and rows stored so far stay in the workbook, so the caller has to discard it.
bool XlsxReader::ReadAll(Workbook& into, QString* error)
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        WorkbookSheet& sheet = into.AddSheet(m_names[i]);
        m_open.reset();
        Sheet reading(*this, m_entries[i]);
        Sheet::Row row;
        while (reading.NextRow(row))
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                if (!row.cells[c].isEmpty()) {
                    sheet.SetText(row.number, static_cast<int>(c + 1), row.cells[c]);
                    sheet.SetKind(row.number, static_cast<int>(c + 1), row.kinds[c]);
                }
        if (!m_readError.isEmpty()) {
            *error = m_readError;
            return false;
        }
    }
    return true;
}
