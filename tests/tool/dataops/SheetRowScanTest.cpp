// The row count of a sheet taken from its streamed XML, and the check of a written workbook built on
// it: rows with a value counted whichever way the bytes are cut into chunks, a sheet cut short told
// from a whole one, and damaged copies of a written workbook (a sheet that lost a row, a sheet cut
// short, a failed checksum, a broken zip directory) refused or counted as they are.
#include "SheetRowScan.h"
#include "Workbook.h"
#include "XlsxReader.h"
#include "XlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <optional>
#include <string>

namespace
{

// Feeding stops at the first chunk the scan turns down, yet Finish is still asked, so a refusal
// reaches the caller as nullopt through the same path as a sheet cut short. The chunk must be
// above zero, or the loop would not advance.
std::optional<SheetRowScan::Count> ScanInChunks(const std::string& xml, std::size_t chunk)
{
    SheetRowScan scan;
    for (std::size_t at = 0; at < xml.size(); at += chunk)
        if (!scan.Feed(std::span<const char>(xml.data() + at, std::min(chunk, xml.size() - at))))
            break;
    return scan.Finish();
}

// The cut may lie anywhere from 0 to the full size; at either end one of the two pieces is empty.
// Both results of Feed are left aside, so the second piece is fed even after the first was
// refused, and Finish alone gives the verdict.
std::optional<SheetRowScan::Count> ScanInTwo(const std::string& xml, std::size_t cut)
{
    SheetRowScan scan;
    scan.Feed(std::span<const char>(xml.data(), cut));
    scan.Feed(std::span<const char>(xml.data() + cut, xml.size() - cut));
    return scan.Finish();
}

// Leaves worksheet and sheetData open: a case appends its rows and then kTail to make a whole
// sheet, or leaves kTail off to make one cut short.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<sheetData>";
const std::string kTail = "</sheetData><pageMargins left=\"0.7\"/></worksheet>";

TEST(SheetRowScanTest, RowsWithAValueAreCountedHoweverTheBytesAreCut)
{
    const struct {
        const char* name;
        std::string xml;
        std::optional<int> rows; // nullopt: the XML is not a whole sheet
        // Compared when rows holds a value; the refused cases just put 0 here. In "rows numbered
        // by their place" the rows without a usable number take 1 and 2, the third says 9, and the
        // fourth says 3, which lies behind 9, so it counts as 10.
        int lastRow;
    } cases[] = {
        { "rows with values", kHead + "<row r=\"1\" spans=\"1:2\"><c r=\"A1\" t=\"inlineStr\"><is><t>标题</t></is></c></row>"
                  "<row r=\"2\"><c r=\"B2\"><v>12</v></c></row><row r=\"5\"><c r=\"A5\"><v>5</v></c></row>" + kTail,
            3, 5 },
        { "no rows", kHead + kTail, 0, 0 },
        { "rows without a value", kHead + "<row r=\"1\"/><row r=\"2\"><c r=\"A2\" s=\"1\"/></row>"
                  "<row r=\"3\"><c r=\"A3\"><v/></c></row><row r=\"4\"><c r=\"A4\"><v>4</v></c></row>" + kTail,
            1, 4 },
        { "rows numbered by their place", kHead + "<row><c><v>1</v></c></row><row r=\"x\"><c><v>2</v></c></row>"
                  "<row r=\"9\"><c><v>9</v></c></row><row r=\"3\"><c><v>10</v></c></row>" + kTail,
            4, 10 },
        { "names with a prefix", "<x:worksheet xmlns:x=\"m\"><x:sheetData><x:row r=\"7\"><x:c><x:v>1</x:v></x:c>"
                  "</x:row></x:sheetData></x:worksheet>",
            1, 7 },
        { "a comment and a text with >", kHead + "<!-- <row r=\"8\"> --><row r='2' ht=\"15\">"
                  "<c t=\"inlineStr\"><is><t>a&gt;b > c</t></is></c></row>" + kTail + "\r\n  ",
            1, 2 },
        { "cut after a row", kHead + "<row r=\"1\"><c><v>1</v></c></row>", std::nullopt, 0 },
        { "cut inside a row", kHead + "<row r=\"1\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c>",
            std::nullopt, 0 },
        { "cut inside a tag", kHead + "<row r=\"1\"><c><v>1</v></c></row></sheetData></works", std::nullopt, 0 },
        { "something after the sheet", kHead + kTail + "<row r=\"2\">", std::nullopt, 0 },
        { "text after the sheet", kHead + kTail + "x", std::nullopt, 0 },
        { "a row inside a row", kHead + "<row r=\"1\"><row r=\"2\"></row></row>" + kTail, std::nullopt, 0 },
        { "a tag longer than any of a sheet", kHead + "<c " + std::string(70 * 1024, ' ') + ">" + kTail, std::nullopt, 0 },
    };
    for (const auto& c : cases) {
        std::vector<std::optional<SheetRowScan::Count>> counts;
        // The whole text at once, then single bytes, which split every tag and every multi-byte
        // character, then sevens, whose borders fall at shifting places in the tags.
        for (std::size_t chunk : { c.xml.size(), std::size_t(1), std::size_t(7) })
            counts.push_back(ScanInChunks(c.xml, chunk));
        // Short texts are cut at every byte, both ends included. The case with the 70 KB tag would
        // need over 71,000 full scans that way, so steps of 997 bring it down to some seventy.
        for (std::size_t cut = 0; cut <= c.xml.size(); cut += c.xml.size() > 4096 ? 997 : 1)
            counts.push_back(ScanInTwo(c.xml, cut));
        for (std::size_t i = 0; i < counts.size(); ++i) {
            // The index is not the byte offset: 0 to 2 are the three chunk sizes, and the
            // two-piece cuts start at 3. For a short text "cut 10" therefore means a cut before
            // byte 7.
            SCOPED_TRACE(std::string(c.name) + ", cut " + std::to_string(i));
            // An ASSERT, because the lines below dereference the count, which must not happen when
            // a whole sheet was refused.
            ASSERT_EQ(counts[i].has_value(), c.rows.has_value());
            if (c.rows) {
                EXPECT_EQ(counts[i]->rows, *c.rows);
                EXPECT_EQ(counts[i]->lastRow, c.lastRow);
            }
        }
    }
}

// Reads the zip's current entry, unpacked, and leaves the zip on that entry, so the caller moves
// on itself. An entry that cannot be opened gives an empty array.
QByteArray ReadEntry(unzFile zip)
{
    QByteArray data;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return data;
    char chunk[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0)
        data.append(chunk, n);
    unzCloseCurrentFile(zip);
    return data;
}

// Copies the zip at `from` to `to` entry by entry, the entry `changed` through `change`; with
// `badChecksum` that entry is stored with a checksum that does not match its bytes.
bool Rebuild(const QString& from, const QString& to, const char* changed,
    const std::function<QByteArray(QByteArray)>& change, bool badChecksum)
{
    unzFile in = unzOpen64(QFile::encodeName(from).constData());
    zipFile out = zipOpen64(QFile::encodeName(to).constData(), APPEND_STATUS_CREATE);
    // Either handle may be null here; the loop is then skipped, and the closes at the end test
    // each handle by itself.
    bool ok = in && out && unzGoToFirstFile(in) == UNZ_OK;
    while (ok) {
        char name[512];
        unz_file_info64 info {};
        ok = unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK;
        if (!ok)
            break;
        QByteArray data = ReadEntry(in);
        const bool isChanged = std::string(name) == changed;
        if (isChanged)
            data = change(data);
        zip_fileinfo zi {};
        if (isChanged && badChecksum) {
            // Raw mode lets the caller hand over the checksum at closing; the normal close
            // computes a right one. Method 0 stores the bytes unpacked, so the raw data is the
            // data itself and its size serves as the unpacked size. Flipping the lowest bit makes
            // the checksum differ from the true one whatever the bytes are.
            ok = zipOpenNewFileInZip2(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK
                && zipWriteInFileInZip(out, data.constData(), static_cast<unsigned>(data.size())) == ZIP_OK
                && zipCloseFileInZipRaw(out, static_cast<uLong>(data.size()),
                       crc32(0, reinterpret_cast<const Bytef*>(data.constData()), static_cast<uInt>(data.size())) ^ 1)
                    == ZIP_OK;
        } else {
            // The checksum is computed from the changed bytes, so a shortened sheet still sits in
            // a sound zip entry and the damage shows in its XML alone.
            ok = zipOpenNewFileInZip(out, name, &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                     Z_DEFAULT_COMPRESSION)
                    == ZIP_OK
                && zipWriteInFileInZip(out, data.constData(), static_cast<unsigned>(data.size())) == ZIP_OK
                && zipCloseFileInZip(out) == ZIP_OK;
        }
        const int next = unzGoToNextFile(in);
        // Leaves the loop without touching ok, so the result of writing the last entry still
        // counts.
        if (next == UNZ_END_OF_LIST_OF_FILE)
            break;
        ok = ok && next == UNZ_OK;
    }
    if (in)
        unzClose(in);
    // zipClose stands before ok in the condition so that the output is closed even after an
    // earlier failure. It also writes the zip directory, so its own failure fails the copy.
    if (out)
        ok = zipClose(out, nullptr) == ZIP_OK && ok;
    return ok;
}

// A copy of a workbook written here, damaged in one way, is counted as it is or refused: what the
// export's check of its finished file rests on.
TEST(SheetRowScanTest, DamagedCopiesOfAWrittenWorkbookAreCountedAsTheyAreOrRefused)
{
    QTemporaryDir dir;
    const QString written = dir.filePath("written.xlsx");
    {
        Workbook layout;
        layout.AddSheet("设备定义").SetText(1, 1, "标题");
        XlsxWriter writer(layout, written);
        SheetOutput* out = writer.OutputSheet("设备定义");
        ASSERT_NE(out, nullptr);
        // With the title in row 1 these rows make 400 without a gap, so the number of rows equals
        // the last row's number, and one expected value serves both checks below.
        for (int r = 2; r <= 400; ++r)
            out->SetText(r, 2, QStringLiteral("设备%1").arg(r));
        QString error;
        ASSERT_TRUE(writer.Commit(&error)) << error.toStdString();
    }
    // Must match the entry's name exactly: with another name Rebuild would change nothing, and the
    // damaged sheets would be counted as whole.
    const char* sheet = "xl/worksheets/sheet1.xml";
    const auto same = [](QByteArray xml) { return xml; };
    // Takes out everything from the last row's start tag through its end tag, the 6 being the
    // length of "</row>". The XML stays well formed, so the reader has nothing to refuse and must
    // count 399.
    const auto lastRowLost = [](QByteArray xml) {
        const qsizetype from = xml.lastIndexOf("<row ");
        const qsizetype to = xml.indexOf("</row>", from) + 6;
        return xml.remove(from, to - from);
    };
    const auto cutShort = [](QByteArray xml) { return xml.left(xml.size() / 2); };
    const QString damaged = QStringLiteral("Excel工作簿已损坏");
    const struct {
        const char* name;
        std::function<QByteArray(QByteArray)> change;
        bool badChecksum;
        // Taken off the end of the finished copy. The zip's closing record is 22 bytes when there
        // is no comment, so 30 removes it whole, with the last 8 bytes of the directory before it.
        int directoryBytesCut;
        std::optional<int> rows; // nullopt: refused with `error`
        QString error;
    } cases[] = {
        { "the whole copy", same, false, 0, 400, {} },
        { "a sheet that lost its last row", lastRowLost, false, 0, 399, {} },
        { "a sheet cut short", cutShort, false, 0, std::nullopt, damaged },
        { "a sheet whose checksum fails", same, true, 0, std::nullopt, damaged },
        { "a broken zip directory", same, false, 30, std::nullopt, QStringLiteral("文件不是Excel工作簿(.xlsx)") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString copy = dir.filePath(QStringLiteral("copy.xlsx"));
        QFile::remove(copy);
        ASSERT_TRUE(Rebuild(written, copy, sheet, c.change, c.badChecksum));
        if (c.directoryBytesCut) {
            QFile f(copy);
            ASSERT_TRUE(f.resize(f.size() - c.directoryBytesCut));
        }
        QString error;
        const std::unique_ptr<XlsxReader> reader = XlsxReader::Open(copy, &error);
        // Opening and counting share one error text, and a workbook that does not open also ends
        // as nullopt, so a case need not say which of the two steps refuses it.
        const std::optional<XlsxReader::RowCount> count
            = reader ? reader->CountRows(QStringLiteral("设备定义"), &error) : std::nullopt;
        ASSERT_EQ(count.has_value(), c.rows.has_value()) << error.toStdString();
        if (c.rows) {
            EXPECT_EQ(count->rows, *c.rows);
            EXPECT_EQ(count->lastRow, *c.rows);
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}

} // namespace
