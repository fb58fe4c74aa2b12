// The controls of the pane on show that a driver is bound to "with events": the pane's grid and the
// in-place editors placed over it. The view builders bind the grid, the grid's mouse-down binds the
// editors; DisableAll hides the editors (bindings kept), NullAll releases every binding so that no
// event of the previous pane reaches the driver.
#pragma once

#include "ComboBox.h"
#include "CommandButton.h"
#include "EditorSlot.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "ListView.h"
#include "MaskEdBox.h"
#include "TextBox.h"
#include "UpDown.h"

// What a driver hears from its bound controls. Every handler does nothing by default; a family's
// grid editing overrides those it uses.
class DetailEvents
{
public:
    virtual ~DetailEvents() = default;

    virtual void DetailGrid_MouseDown(int /*button*/, int /*shift*/, ui::Twips /*x*/, ui::Twips /*y*/) { }
    virtual void DetailGrid_Click() { }
    virtual void DetailGrid_DblClick() { }
    virtual void DetailGrid_Scroll() { }

    // The in-place editors' events (the members of the same names).
    virtual void CmbDetailMove_Change() { }
    virtual void CmbDetailMove_Click() { }
    virtual void CmbDetailMove_KeyDown(int& /*keyCode*/, int /*shift*/) { }
    virtual void ImgCmbDetailMove_Click() { }
    virtual void ImgCmbDetailMove_KeyDown(int& /*keyCode*/, int /*shift*/) { }
    virtual void EdbDetailMove_Change() { }
    // Enter in the number box, or the editors are being hidden: the number typed or stepped into the
    // box since it was placed is complete.
    virtual void EdbDetailMove_EditEnded() { }
    // Escape in the number box.
    virtual void EdbDetailMove_Escape() { }
    virtual void UpdDetailMove_DownClick() { }
    virtual void UpdDetailMove_UpClick() { }
    virtual void EdbDevNumberMove_Change() { }
    // Escape in the device-code box.
    virtual void EdbDevNumberMove_Escape() { }
    virtual void TxtDetailMove_Change() { }
    virtual void TxtDetailMove_DblClick() { }
    virtual void TxtDetailMove_KeyDown(int& /*keyCode*/, int /*shift*/) { }
    // The editors are being hidden (a press elsewhere, Enter, a command, a pane switch): what was typed
    // into the text box since it was placed is complete.
    virtual void TxtDetailMove_EditEnded() { }
};

class DetailControls
{
public:
    explicit DetailControls(DetailEvents& events);
    DetailControls(const DetailControls&) = delete;
    DetailControls& operator=(const DetailControls&) = delete;

    // Ends the text box's and the number box's edits, then hides the bound editors in the fixed order (grid
    // and list view left alone, bindings kept).
    void DisableAll();
    // Releases all ten bindings (the controls themselves are not touched).
    void NullAll();
    // Where the editors' events go (nullptr: to the driver's own handlers, the default). A family's
    // grid editing takes them over for as long as it lives.
    void SetEditorEvents(DetailEvents* events) { m_editorEvents = events; }

    ui::EditorSlot<ui::FlexGrid> m_MSFDetailGrid;
    ui::EditorSlot<ui::TextBox> m_TxtDetailMove;
    ui::EditorSlot<ui::ComboBox> m_CmbDetailMove;
    ui::EditorSlot<ui::ImageCombo> m_ImgCmbDetailMove;
    ui::EditorSlot<ui::UpDown> m_UpdDetailMove;
    ui::EditorSlot<ui::MaskEdBox> m_EdbDetailMove;
    ui::EditorSlot<ui::MaskEdBox> m_EdbDevNumberMove;
    ui::EditorSlot<ui::CommandButton> m_btnForeColor;
    ui::EditorSlot<ui::CommandButton> m_btnBackColor;
    ui::EditorSlot<ui::ListView> m_lvDetail;

private:
    DetailEvents& editorEvents() const { return m_editorEvents ? *m_editorEvents : m_events; }

    DetailEvents& m_events;
    DetailEvents* m_editorEvents = nullptr;
};
