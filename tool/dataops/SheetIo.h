// How the sheet procedures reach a workbook. The export writes each sheet's cells row by row: the cells
// of one row in any order, the rows from the top down, never back to an earlier row. The import reads
// cells from the top row down. An in-memory workbook (Workbook) serves both sides; a workbook file is
// written by XlsxWriter and read by XlsxReader a row at a time, so neither direction holds a whole sheet
// in memory and a large controller costs no more memory on the way out or in than a small one.
#pragma once

#include <QString>

class SheetOutput
{
public:
    virtual ~SheetOutput() = default;
    virtual void SetText(int row, int col, const QString& text) = 0;
    virtual void SetNumber(int row, int col, long long value) = 0;
};

// What a cell read holds besides its text: a spreadsheet keeps true/false and dates as numbers, which
// read as "1" or "0" and as a count of days.
enum class CellKind { Text, Number, Boolean, Date };

class SheetInput
{
public:
    virtual ~SheetInput() = default;
    // The cell's text ("" for an empty cell), untrimmed.
    virtual QString Cell(int row, int col) const = 0;
    // The kind of value the cell holds (an empty cell is Text).
    virtual CellKind Kind(int, int) const { return CellKind::Text; }
};

class WorkbookOutput
{
public:
    virtual ~WorkbookOutput() = default;
    // The sheet of exactly this name; nullptr when the workbook has none.
    virtual SheetOutput* OutputSheet(const QString& name) = 0;
};

class WorkbookInput
{
public:
    virtual ~WorkbookInput() = default;
    virtual int Count() const = 0;
    // The sheet of exactly this name, read from its top; nullptr when the workbook has none. It stays
    // valid until the next call.
    virtual const SheetInput* InputSheet(const QString& name) = 0;
    // Why a sheet could not be read to its end ("" while nothing went wrong): a sheet that stops early
    // reads as empty from there on, so a reader checks this before it takes the rows as complete.
    virtual QString ReadError() const { return QString(); }
};
