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
    m_cells.clear();
}

void CellEditStart::NoteRecord(
    const void* record, std::function<void()> putBack, ClsControlInfoDriver& driver)
{
    if (!m_begun) {
        m_begun = true;
        m_projectModified = ModPublic::g_bModified;
        m_madePanels = driver.MadePanels().Mark();
    }
    if (std::none_of(
            m_records.begin(), m_records.end(), [record](const Record& r) { return r.record == record; }))
        m_records.push_back({ record, std::move(putBack) });
}

void CellEditStart::NoteCell(int row, int col, const QString& text)
{
    if (std::none_of(
            m_cells.begin(), m_cells.end(), [&](const Cell& c) { return c.row == row && c.col == col; }))
        m_cells.push_back({ row, col, text });
}

void CellEditStart::TakeBack(ClsControlInfoDriver& driver, ui::FlexGrid* grid)
{
    for (auto r = m_records.rbegin(); r != m_records.rend(); ++r)
        if (r->putBack)
            r->putBack();
    if (m_begun) {
        driver.MadePanels().TakeAway(driver, m_madePanels);
        ModPublic::g_bModified = m_projectModified;
    }
    if (grid)
        for (auto c = m_cells.rbegin(); c != m_cells.rend(); ++c)
            if (c->row < grid->Rows() && c->col < grid->Cols())
                grid->SetTextMatrix(c->row, c->col, c->text);
    Clear();
}
