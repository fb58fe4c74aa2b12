#include "DetailControls.h"

DetailControls::DetailControls(DetailEvents& events)
    : m_MSFDetailGrid([this](ui::FlexGrid& grid, ui::EventBindings& bindings) {
        bindings.Add(grid.onMouseDown.Bind(
            [this](int button, int shift, int x, int y) { m_events.DetailGrid_MouseDown(button, shift, x, y); }));
        bindings.Add(grid.onClick.Bind([this] { m_events.DetailGrid_Click(); }));
        bindings.Add(grid.onDblClick.Bind([this] { m_events.DetailGrid_DblClick(); }));
        bindings.Add(grid.onScroll.Bind([this] { m_events.DetailGrid_Scroll(); }));
    })
    , m_events(events)
{
}

void DetailControls::DisableAll()
{
    m_CmbDetailMove.hide();
    m_UpdDetailMove.hide();
    m_EdbDetailMove.hide();
    m_ImgCmbDetailMove.hide();
    m_EdbDevNumberMove.hide();
    m_TxtDetailMove.hide();
    m_btnForeColor.hide();
    m_btnBackColor.hide();
}

void DetailControls::NullAll()
{
    m_MSFDetailGrid.release();
    m_TxtDetailMove.release();
    m_CmbDetailMove.release();
    m_ImgCmbDetailMove.release();
    m_UpdDetailMove.release();
    m_EdbDetailMove.release();
    m_EdbDevNumberMove.release();
    m_btnForeColor.release();
    m_btnBackColor.release();
    m_lvDetail.release();
}
