// The modification flags the grid editing sets while a journal is open, kept so that they can be put
// back: placing an editor loads it with its cell's own text, and the commit that follows writes that
// text back; when it changed nothing on show, Undo restores every record's flag and the project's.
// The innermost open journal notes; records flagged meanwhile must outlive it (they are the grid's
// records, held by their collections while the press runs).
#pragma once

#include <functional>
#include <vector>

class FlagJournal
{
public:
    // Opens the journal and remembers the project-modified flag.
    FlagJournal();
    // Closes it; what was flagged stays flagged unless Undo ran.
    ~FlagJournal();
    FlagJournal(const FlagJournal&) = delete;
    FlagJournal& operator=(const FlagJournal&) = delete;

    // Notes the record's flag before an editor changes it (nothing when no journal is open).
    template <class Record> static void Note(Record& record)
    {
        if (s_open)
            s_open->m_restore.push_back([&record, flag = record.ModifyFlag()] { record.SetModifyFlag(flag); });
    }
    // Puts back every noted flag, newest first, and the project-modified flag.
    void Undo();

private:
    static FlagJournal* s_open;
    FlagJournal* m_outer = nullptr;
    bool m_modified = false;
    std::vector<std::function<void()>> m_restore;
};
