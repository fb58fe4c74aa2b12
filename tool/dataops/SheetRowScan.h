// Counts the rows of a worksheet's XML as its bytes stream past, chunk by chunk, without building its
// cells: only the tags are looked at (the text between them is skipped), and of those only <row>, the
// value of a cell (<v>, <is>) and </row>. A row counts when one of its cells has a value. The sheet must
// end as a sheet ends, with </worksheet> and nothing after it but blanks, so a sheet cut short is told
// from a whole one. Rows are numbered as a reader numbers them: by their r attribute while it goes
// down, else the row after the one before.
#pragma once

#include <optional>
#include <span>
#include <string>

class SheetRowScan
{
public:
    struct Count {
        int rows = 0; // the rows that hold a cell with a value
        int lastRow = 0; // the last of them
    };

    // The next bytes of the sheet's XML; false once the XML cannot be a sheet (a tag longer than any of a
    // sheet, a row inside a row), and the bytes after it need not be fed.
    bool Feed(std::span<const char> bytes);
    // After the last bytes: the count, or nullopt when the XML did not end as a sheet ends.
    std::optional<Count> Finish() const;

private:
    // A tag: what stands between its < and its >.
    void tag(const char* begin, const char* end);
    // Text after the sheet's end tag: only blanks may follow it.
    void trailing(const char* begin, const char* end);

    // A tag cut by the end of a chunk, completed by the next one.
    std::string m_partial;
    bool m_inPartial = false;
    bool m_damaged = false;
    bool m_ended = false; // </worksheet> was the last thing seen
    bool m_inRow = false;
    bool m_rowHasValue = false;
    int m_row = 0; // the number of the row element in hand, or of the last one
    Count m_count;
};
