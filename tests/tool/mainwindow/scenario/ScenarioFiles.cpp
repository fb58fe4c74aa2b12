/*
 * Reads back values from saved workbooks and PDFs so that a scenario can compare them with what it
 * expects. A workbook cell is found in steps: the sheet name gives a relationship id, the id gives
 * the sheet's part in the zip, the part gives the cell, and a shared string needs one more look-up
 * by index. PDF facts come from the output of an outside program, parsed here. Nothing is kept
 * between calls, so each call sees the file as it is then. A failure returns nothing and writes
 * its reason through `error`, which is not checked for null.
 */
#include "ScenarioFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>
#include <minizip/unzip.h>

namespace scenariofiles
{

namespace
{
    // In milliseconds, and applied to the start and to the finish separately, so one tool run may
    // block for up to 40 seconds.
    constexpr int kToolMs = 20000;
    // A point is 1/72 inch and an inch 25.4 mm: a line at 144 points lies 50.8 mm down the page.
    constexpr double kMmPerPoint = 25.4 / 72.0;

    // The members of a zip file, read whole on demand.
    class ZipFile
    {
    public:
        // A file that cannot be opened as a zip leaves the handle null; IsOpen tells, and Read
        // then returns nothing.
        explicit ZipFile(const QString& path)
            : m_zip(unzOpen64(QFile::encodeName(path).constData()))
        {
        }
        ~ZipFile()
        {
            if (m_zip)
                unzClose(m_zip);
        }
        // The object owns the handle, and a copy would close it a second time.
        ZipFile(const ZipFile&) = delete;
        ZipFile& operator=(const ZipFile&) = delete;

        bool IsOpen() const { return m_zip != nullptr; }

        std::optional<QByteArray> Read(const QString& member)
        {
            // The 1 asks for a case-sensitive match. Locating also makes the member the current
            // one, which the open, read and close calls below work on.
            if (!m_zip || unzLocateFile(m_zip, member.toUtf8().constData(), 1) != UNZ_OK)
                return std::nullopt;
            if (unzOpenCurrentFile(m_zip) != UNZ_OK)
                return std::nullopt;
            QByteArray bytes;
            char buffer[8192];
            int n = 0;
            // The count is 0 at the member's end and negative on a read error, so n after the loop
            // tells the two apart.
            while ((n = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, n);
            // The close stands first so that it runs even after a failed read. It also reports a
            // checksum mismatch, so damaged data is refused rather than returned.
            const bool ok = unzCloseCurrentFile(m_zip) == UNZ_OK && n == 0;
            if (!ok)
                return std::nullopt;
            return bytes;
        }

    private:
        unzFile m_zip;
    };

    // The value of an attribute given by its local name (the prefix, if any, ignored).
    QString Attribute(const QXmlStreamReader& xml, QStringView name)
    {
        // Matching the local name lets "id" find `r:id` whatever prefix the workbook binds;
        // `sheetId` is a different name and does not match.
        for (const QXmlStreamAttribute& a : xml.attributes())
            if (a.name() == name)
                return a.value().toString();
        return {};
    }

    // The text of the <t> elements inside the element just opened (phonetic runs left out), up to its end.
    QString TextRuns(QXmlStreamReader& xml)
    {
        // Copied, because the reader's name changes with every readNext while the end tag must be
        // compared with the opening one.
        const QString element = xml.name().toString();
        QString text;
        // Above zero while inside an `rPh` element, whose own <t> holds a reading aid that would
        // otherwise be mixed into the cell's text.
        int phonetic = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"rPh")
                ++phonetic;
            else if (xml.isEndElement() && xml.name() == u"rPh")
                --phonetic;
            else if (xml.isStartElement() && xml.name() == u"t" && phonetic == 0)
                text += xml.readElementText();
            else if (xml.isEndElement() && xml.name() == element)
                break;
        }
        return text;
    }

    // The sheet's member path inside the workbook, from workbook.xml and its relationships.
    std::optional<QString> SheetMember(ZipFile& zip, const QString& sheet, QString* error)
    {
        const std::optional<QByteArray> workbook = zip.Read(QStringLiteral("xl/workbook.xml"));
        const std::optional<QByteArray> rels = zip.Read(QStringLiteral("xl/_rels/workbook.xml.rels"));
        if (!workbook || !rels) {
            *error = QStringLiteral("not a workbook (no xl/workbook.xml)");
            return std::nullopt;
        }
        QString relation;
        // Collected only so that the failure message can list the sheets there are.
        QStringList names;
        for (QXmlStreamReader xml(*workbook); !xml.atEnd();) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"sheet") {
                names << Attribute(xml, u"name");
                if (names.last() == sheet)
                    relation = Attribute(xml, u"id");
            }
        }
        if (relation.isEmpty()) {
            *error = QStringLiteral("no sheet \"%1\" (sheets: %2)").arg(sheet, names.join(QLatin1Char('|')));
            return std::nullopt;
        }
        for (QXmlStreamReader xml(*rels); !xml.atEnd();) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship" && Attribute(xml, u"Id") == relation) {
                const QString target = Attribute(xml, u"Target");
                // A relative target counts from xl/, so "worksheets/sheet1.xml" becomes
                // "xl/worksheets/sheet1.xml"; an absolute one only loses its leading slash, as zip
                // member names have none.
                return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
            }
        }
        *error = QStringLiteral("the sheet \"%1\" has no part").arg(sheet);
        return std::nullopt;
    }

    // The workbook's shared strings in file order, since cells refer to them by position. An empty
    // entry is kept to hold its place. A workbook without the part gives an empty list, and any
    // index into it is then reported as missing.
    std::vector<QString> SharedStrings(ZipFile& zip)
    {
        std::vector<QString> strings;
        const std::optional<QByteArray> bytes = zip.Read(QStringLiteral("xl/sharedStrings.xml"));
        if (!bytes)
            return strings;
        for (QXmlStreamReader xml(*bytes); !xml.atEnd();) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si")
                strings.push_back(TextRuns(xml));
        }
        return strings;
    }

    // Runs the program and returns its standard output. The arguments go as a list without a
    // shell, so a path with blanks needs no quoting.
    std::optional<QString> RunTool(const QString& program, const QStringList& arguments, QString* error)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForStarted(kToolMs)) {
            *error = QStringLiteral("%1 cannot be run (poppler-utils is not installed)").arg(program);
            return std::nullopt;
        }
        // The exit status and code mean something only once the process has finished, hence the
        // order of the tests.
        if (!process.waitForFinished(kToolMs) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            *error = QStringLiteral("%1 failed: %2")
                         .arg(program, QString::fromUtf8(process.readAllStandardError()).trimmed());
            return std::nullopt;
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }
} // namespace

std::optional<QString> XlsxCellText(
    const QString& path, const QString& sheet, const QString& cell, QString* error)
{
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no file ") + path;
        return std::nullopt;
    }
    ZipFile zip(path);
    if (!zip.IsOpen()) {
        *error = QStringLiteral("not a workbook (not a zip file): ") + path;
        return std::nullopt;
    }
    const std::optional<QString> member = SheetMember(zip, sheet, error);
    if (!member)
        return std::nullopt;
    const std::optional<QByteArray> bytes = zip.Read(*member);
    if (!bytes) {
        *error = QStringLiteral("the sheet part %1 is missing").arg(*member);
        return std::nullopt;
    }
    // Cell references are compared in upper case, so "b2" finds B2.
    const QString wanted = cell.toUpper();
    for (QXmlStreamReader xml(*bytes); !xml.atEnd();) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"c" || Attribute(xml, u"r").toUpper() != wanted)
            continue;
        const QString type = Attribute(xml, u"t");
        if (type == u"inlineStr") {
            const QString text = TextRuns(xml);
            return text.isEmpty() ? QStringLiteral("(empty)") : text;
        }
        QString value;
        // Only <v> is taken, so a formula cell gives its stored result and not the formula.
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"v")
                value = xml.readElementText();
            else if (xml.isEndElement() && xml.name() == u"c")
                break;
        }
        if (value.isEmpty())
            return QStringLiteral("(empty)");
        // The value is an index from 0: "3" means the fourth shared string. The table is read only
        // when a cell needs it.
        if (type == u"s") {
            const std::vector<QString> strings = SharedStrings(zip);
            bool ok = false;
            const int index = value.toInt(&ok);
            if (!ok || index < 0 || index >= static_cast<int>(strings.size())) {
                *error = QStringLiteral("cell %1 names a shared string that is missing").arg(wanted);
                return std::nullopt;
            }
            const QString& text = strings[static_cast<std::size_t>(index)];
            return text.isEmpty() ? QStringLiteral("(empty)") : text;
        }
        if (type == u"b")
            return value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        // The stored value without the cell's number format: 0.5 shown as 50% comes back as "0.5".
        return value;
    }
    return QStringLiteral("(empty)");
}

std::optional<int> PdfPageCount(const QString& path, QString* error)
{
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no file ") + path;
        return std::nullopt;
    }
    const std::optional<QString> info = RunTool(QStringLiteral("pdfinfo"), { path }, error);
    if (!info)
        return std::nullopt;
    // The multiline option lets ^ match at the start of the "Pages:" line, which need not be the
    // first of the output.
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
              .match(*info);
    if (!m.hasMatch()) {
        *error = QStringLiteral("pdfinfo gives no page count");
        return std::nullopt;
    }
    return m.captured(1).toInt();
}

std::optional<std::vector<PdfLine>> PdfLines(const QString& path, int page, QString* error)
{
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("no file ") + path;
        return std::nullopt;
    }
    const QString number = QString::number(page);
    // The same number as first and last page limits the output to that page, and the final "-"
    // sends it to standard output.
    const std::optional<QString> layout = RunTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), number, QStringLiteral("-l"), number, QStringLiteral("-bbox-layout"), path,
            QStringLiteral("-") },
        error);
    if (!layout)
        return std::nullopt;
    std::vector<PdfLine> lines;
    // Tells a page without text, which gives an empty list, from a page that does not exist, which
    // is an error.
    bool pageSeen = false;
    for (QXmlStreamReader xml(*layout); !xml.atEnd();) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"page")
            pageSeen = true;
        if (!xml.isStartElement() || xml.name() != u"line")
            continue;
        PdfLine line { Attribute(xml, u"yMin").toDouble() * kMmPerPoint, QString() };
        QStringList words;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"word")
                words << xml.readElementText();
            else if (xml.isEndElement() && xml.name() == u"line")
                break;
        }
        line.text = words.join(QLatin1Char(' '));
        lines.push_back(line);
    }
    if (!pageSeen) {
        *error = QStringLiteral("the PDF has no page %1").arg(page);
        return std::nullopt;
    }
    // The tool groups lines by blocks, so its order need not run down the page. The stable sort
    // keeps the tool's order for lines with the same top, such as those of neighbouring columns.
    std::stable_sort(
        lines.begin(), lines.end(), [](const PdfLine& a, const PdfLine& b) { return a.topMm < b.topMm; });
    return lines;
}

} // namespace scenariofiles
