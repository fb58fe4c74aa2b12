// A workbook held in memory: named sheets of cells addressed (row, column), both from 1. The
// definition template is one (DefineTemplate), and tests build and edit them; the sheet procedures
// write and read one as they write and read a file (SheetIo.h). A cell written is text or a whole
// number; a cell read from a file is the text it reads as (numbers in decimal digits).
#pragma once

#include "SheetIo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

struct WorkbookCell {
    QString text; // a text cell's text
    long long value = 0; // a number cell's value
    bool number = false;
    bool set = false; // written (an unset cell is empty and not written out)
    CellKind kind = CellKind::Text; // what a text cell read from a file held
};

class WorkbookSheet : public SheetOutput, public SheetInput
{
public:
    explicit WorkbookSheet(QString name = QString())
        : m_name(std::move(name))
    {
    }

    QString Name() const { return m_name; }
    // The cell's text ("" for an empty cell), untrimmed.
    QString Cell(int row, int col) const override;
    void SetText(int row, int col, const QString& text) override;
    void SetNumber(int row, int col, long long value) override;
    CellKind Kind(int row, int col) const override;
    // The kind of value a cell read from a file held (its text stays as it is).
    void SetKind(int row, int col, CellKind kind);
    // Columns the template formats as text, so that codes typed in later keep their leading zeros.
    void SetTextColumn(int col) { m_textColumns.insert(col); }
    const std::set<int>& TextColumns() const { return m_textColumns; }

    // Calls f(row, col, cell) for every cell written, row by row, left to right.
    template <typename F> void ForEachCell(F f) const
    {
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            for (std::size_t c = 0; c < m_rows[r].size(); ++c)
                if (m_rows[r][c].set)
                    f(static_cast<int>(r + 1), static_cast<int>(c + 1), m_rows[r][c]);
    }
    long CellCount() const;

private:
    WorkbookCell& at(int row, int col);

    QString m_name;
    std::vector<std::vector<WorkbookCell>> m_rows; // [row - 1][col - 1]
    std::set<int> m_textColumns;
};

class Workbook : public WorkbookOutput, public WorkbookInput
{
public:
    int Count() const override { return static_cast<int>(m_sheets.size()); }
    // The sheet of exactly this name; nullptr when the workbook has none.
    WorkbookSheet* Sheet(const QString& name);
    const WorkbookSheet* Sheet(const QString& name) const;
    WorkbookSheet& AddSheet(const QString& name);
    const std::vector<WorkbookSheet>& Sheets() const { return m_sheets; }
    SheetOutput* OutputSheet(const QString& name) override { return Sheet(name); }
    const SheetInput* InputSheet(const QString& name) override { return Sheet(name); }

private:
    std::vector<WorkbookSheet> m_sheets;
};

namespace CellValue
{
// A cell text read as a signed 16-bit number: trimmed; decimal digits with an optional sign, or a
// number with a zero fraction as spreadsheets write whole numbers ("3.0"). Anything else is no number.
std::optional<int> ToInt16(const QString& text);
// The catalogue's names of a type code (its catalogue name and its new-standard name); empty for a
// code it lacks.
using TypeNameOf = std::function<QStringList(int code)>;
// The type code of a type cell as the export writes it: the code in two digits or more ("07", "101")
// followed directly by its name. After trimming, a cell that is a catalogue entry's code and either of
// its names, up to `highest`, is that code, so a name beginning with a digit ("072线制" for type 7 "2线制") reads
// right. Any other cell needs two digits at least before a name (a cell of one digit alone is that
// type): a zero and further digits before a name are a two-digit code ("072x" is 7, no longer code
// is written with a leading zero); otherwise every leading digit counts ("101x" is 101, past a family
// of two-digit types). Nothing else is a type.
std::optional<int> TypeCode(const QString& text, int highest, const TypeNameOf& nameOf);
// At least `digits` digits, zeros in front ("00" and "000" number formats).
QString Digits(int value, int digits);
// A type cell as the export writes it: the code in two digits or more, then the name. A name that
// begins with a digit is set off by "-", as the grids show a type ("14-3线制"), so that its digits do not
// run on into the code and the cell reads back as that code in a project whose catalogue names the type
// otherwise.
QString TypeText(int code, const QString& name);
} // namespace CellValue
