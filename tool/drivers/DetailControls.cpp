/*
 * Routes the events of a pane's grid and in-place editors to DetailEvents handlers. The
 * constructor gives the slots lambdas that bind a control's events; grid events go to m_events,
 * while editor events go through editorEvents(), which picks the override target if one is set.
 * Grid presses and clicks are dropped during a save or a running command. DisableAll reports the
 * open edits as ended before it hides the editors, and NullAll releases the slots without
 * reporting anything.
 */
#include "DetailControls.h"

#include "KeyPressFilter.h"
#include "ModPublic.h"

// The lambdas capture this and read m_events, which is initialised after the slots, so no handler
// may run until construction is complete.
DetailControls::DetailControls(DetailEvents& events)
    : m_MSFDetailGrid([this](ui::FlexGrid& grid, ui::EventBindings& bindings) {
        // While a command runs (its rows let the window take input between them) or a save holds the
        // project, a press on the grid places no editor and runs nothing: the press says why once, its
        // click and double-click are passed over.
        bindings.Add(grid.onMouseDown.Bind([this](int button, int shift, ui::Twips x, ui::Twips y) {
            // During a save the test stops at g_bSaving, so IsOperationRunning() is asked only for
            // a press outside one.
            if (ModPublic::g_bSaving || ModPublic::IsOperationRunning())
                return;
            m_events.DetailGrid_MouseDown(button, shift, x, y);
        }));
        bindings.Add(grid.onClick.Bind([this] {
            if (!ModPublic::g_bSaving && !ModPublic::g_bOperating)
                m_events.DetailGrid_Click();
        }));
        bindings.Add(grid.onDblClick.Bind([this] {
            if (!ModPublic::g_bSaving && !ModPublic::g_bOperating)
                m_events.DetailGrid_DblClick();
        }));
        // Scrolling is not held back, so this handler can run in the middle of a command or a
        // save.
        bindings.Add(grid.onScroll.Bind([this] { m_events.DetailGrid_Scroll(); }));
    })
    , m_TxtDetailMove([this](ui::TextBox& box, ui::EventBindings& bindings) {
        // The target is looked up at each event, so SetEditorEvents takes effect on controls that
        // are already bound.
        bindings.Add(box.onChange.Bind([this] { editorEvents().TxtDetailMove_Change(); }));
        bindings.Add(box.onDblClick.Bind([this] { editorEvents().TxtDetailMove_DblClick(); }));
        bindings.Add(box.onKeyDown.Bind(
            [this](int& keyCode, int shift) { editorEvents().TxtDetailMove_KeyDown(keyCode, shift); }));
    })
    , m_CmbDetailMove([this](ui::ComboBox& combo, ui::EventBindings& bindings) {
        bindings.Add(combo.onChange.Bind([this] { editorEvents().CmbDetailMove_Change(); }));
        bindings.Add(combo.onClick.Bind([this] { editorEvents().CmbDetailMove_Click(); }));
        bindings.Add(combo.onKeyDown.Bind(
            [this](int& keyCode, int shift) { editorEvents().CmbDetailMove_KeyDown(keyCode, shift); }));
    })
    , m_ImgCmbDetailMove([this](ui::ImageCombo& combo, ui::EventBindings& bindings) {
        bindings.Add(combo.onClick.Bind([this] { editorEvents().ImgCmbDetailMove_Click(); }));
        bindings.Add(combo.onKeyDown.Bind(
            [this](int& keyCode, int shift) { editorEvents().ImgCmbDetailMove_KeyDown(keyCode, shift); }));
    })
    , m_UpdDetailMove([this](ui::UpDown& upDown, ui::EventBindings& bindings) {
        bindings.Add(upDown.onDownClick.Bind([this] { editorEvents().UpdDetailMove_DownClick(); }));
        bindings.Add(upDown.onUpClick.Bind([this] { editorEvents().UpdDetailMove_UpClick(); }));
    })
    , m_EdbDetailMove([this](ui::MaskEdBox& box, ui::EventBindings& bindings) {
        bindings.Add(box.onChange.Bind([this] { editorEvents().EdbDetailMove_Change(); }));
        // Enter shares its handler with DisableAll; other keys fall through with keyAscii
        // unchanged.
        bindings.Add(box.onKeyPress.Bind([this](int& keyAscii) {
            if (keyAscii == ui::vbKeyReturn)
                editorEvents().EdbDetailMove_EditEnded();
            else if (keyAscii == ui::vbKeyEscape)
                editorEvents().EdbDetailMove_Escape();
        }));
    })
    , m_EdbDevNumberMove([this](ui::MaskEdBox& box, ui::EventBindings& bindings) {
        bindings.Add(box.onChange.Bind([this] { editorEvents().EdbDevNumberMove_Change(); }));
        bindings.Add(box.onKeyPress.Bind([this](int& keyAscii) {
            if (keyAscii == ui::vbKeyEscape)
                editorEvents().EdbDevNumberMove_Escape();
        }));
    })
    , m_events(events)
{
}

void DetailControls::DisableAll()
{
    // Both calls go out whether or not an edit is open, so the handlers must cope with having
    // nothing to finish. They come before the hiding, while the boxes are still as the user left
    // them.
    editorEvents().TxtDetailMove_EditEnded();
    editorEvents().EdbDetailMove_EditEnded();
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
    // No edit is ended here: a caller that needs pending text handled runs DisableAll first, while
    // the handlers are still bound.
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
