/*
 * Remembers the state from before a cell edit and restores it on request: Begin and NoteRecord
 * gather the notes, TakeBack replays them and Clear ends the edit.
 */
#include "CellEditStart.h"

#include "ClsControlInfoDriver.h"
#include "FlexGrid.h"
#include "ModPublic.h"

#include <algorithm>
#include <utility>

void CellEditStart::Clear()
{
    m_begun = false;
    m_projectModified = false;
    m_madePanels = 0;
    m_records.clear();
    m_cells.Clear();
}

void CellEditStart::Begin(ClsControlInfoDriver& driver)
{
    // A second call must not read g_bModified again, as the edit may have set it by then.
    if (m_begun)
        return;
    m_begun = true;
    m_projectModified = ModPublic::g_bModified;
    m_madePanels = driver.MadePanels().Mark();
}

void CellEditStart::NoteRecord(
    const void* record, std::function<void()> putBack, ClsControlInfoDriver& driver)
{
    Begin(driver);
    if (std::none_of(
            m_records.begin(), m_records.end(), [record](const Record& r) { return r.record == record; }))
        m_records.push_back({ record, std::move(putBack) });
}

void CellEditStart::TakeBack(ClsControlInfoDriver& driver, ui::FlexGrid* grid)
{
    for (auto r = m_records.rbegin(); r != m_records.rend(); ++r)
        if (r->putBack)
            r->putBack();
    // The project flag is restored after the records and panels, since putting those back could
    // mark the project modified.
    if (m_begun) {
        driver.MadePanels().TakeAway(driver, m_madePanels);
        ModPublic::g_bModified = m_projectModified;
    }
    if (grid)
        m_cells.PutBack(*grid);
    Clear();
}
