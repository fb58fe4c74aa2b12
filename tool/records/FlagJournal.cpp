/*
 * Links open journals into a stack through s_open, so they must close in reverse order of opening.
 */
#include "FlagJournal.h"

#include "ModPublic.h"

FlagJournal* FlagJournal::s_open = nullptr;

FlagJournal::FlagJournal()
    : m_outer(s_open)
    , m_modified(ModPublic::g_bModified)
{
    s_open = this;
}

FlagJournal::~FlagJournal()
{
    s_open = m_outer;
}

void FlagJournal::Undo()
{
    // Newest first, so a record noted twice ends with its earliest flag.
    for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
        (*it)();
    m_restore.clear();
    ModPublic::g_bModified = m_modified;
}
