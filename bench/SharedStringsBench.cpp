// Opens a small .xlsx workbook (about 75 KB) whose shared-strings part holds about 63 MB of XML (three
// and a half million one-character strings, as a workbook of another program or a prepared file may),
// and reads a cell that uses the last string.
// Target: what the open adds to the process's peak memory stays below 128 MB (the part read whole
// into memory and every string kept as a QString of its own came to about 500 MB).
#include "XlsxReader.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <minizip/zip.h>
#include <string>
#include <sys/resource.h>

namespace
{
constexpr int kStrings = 3'500'000;
constexpr long kTargetKb = 128 * 1024;

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool addEntry(zipFile zip, const char* name, const std::string& text)
{
    zip_fileinfo info {};
    return zipOpenNewFileInZip(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9) == ZIP_OK
        && zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK
        && zipCloseFileInZip(zip) == ZIP_OK;
}

// The shared strings are written a piece at a time, so that making the file adds nothing to the peak.
bool addSharedStrings(zipFile zip)
{
    zip_fileinfo info {};
    if (zipOpenNewFileInZip(
            zip, "xl/sharedStrings.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9)
        != ZIP_OK)
        return false;
    auto write = [zip](const std::string& text) {
        return zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size())) == ZIP_OK;
    };
    constexpr int kPerPiece = 4096;
    std::string piece;
    for (int i = 0; i < kPerPiece; ++i)
        piece += "<si><t>x</t></si>";
    bool ok = write(
        "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    for (int written = 0; ok && written < kStrings; written += kPerPiece)
        ok = write(kStrings - written >= kPerPiece ? piece : piece.substr(0, 17 * (kStrings - written)));
    return ok && write("</sst>") && zipCloseFileInZip(zip) == ZIP_OK;
}

bool writeWorkbook(const QString& path)
{
    zipFile zip = zipOpen(path.toLocal8Bit().constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    const std::string last = std::to_string(kStrings - 1);
    const bool ok = addEntry(zip, "xl/workbook.xml",
                        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                        "<sheets><sheet name=\"设备定义\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && addEntry(zip, "xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>")
        && addEntry(zip, "xl/worksheets/sheet1.xml",
            "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>" + last
                + "</v></c></row></sheetData></worksheet>")
        && addSharedStrings(zip);
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("strings.xlsx");
    if (!writeWorkbook(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 2;
    }
    const long before = peakKb();
    QString error;
    const std::unique_ptr<XlsxReader> reader = XlsxReader::Open(path, &error);
    if (!reader) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(error));
        return 2;
    }
    const SheetInput* sheet = reader->InputSheet(QStringLiteral("设备定义"));
    const QString cell = sheet ? sheet->Cell(1, 1) : QString();
    const long added = peakKb() - before;
    std::printf(
        "shared strings: %d, cell A1 \"%s\", peak memory added by the open: %ld KB (target < %ld KB)\n",
        kStrings, qPrintable(cell), added, kTargetKb);
    return cell == QLatin1String("x") && added < kTargetKb ? 0 : 1;
}
