// What the scenario checks read from the files the tool writes: the value a workbook cell shows (the
// workbook read with minizip and QXmlStreamReader) and a PDF's pages and text lines (read by poppler's
// pdfinfo and pdftotext, run as processes).
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace scenariofiles
{

// The text a cell of the sheet shows: shared and inline strings, numbers as stored, TRUE/FALSE;
// "(empty)" for a cell that is missing or holds nothing. Nothing (and `error` set) when the file is no
// workbook or has no such sheet.
std::optional<QString> XlsxCellText(
    const QString& path, const QString& sheet, const QString& cell, QString* error);

// The number of pages, or nothing with `error` set.
std::optional<int> PdfPageCount(const QString& path, QString* error);

struct PdfLine {
    double topMm; // from the page's top edge to the line's top
    QString text; // its words joined by single blanks
};
// The text lines of one page (from 1), top to bottom; nothing with `error` set.
std::optional<std::vector<PdfLine>> PdfLines(const QString& path, int page, QString* error);

} // namespace scenariofiles
