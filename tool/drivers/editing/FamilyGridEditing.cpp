/*
 * Ties one family's tables and the main window's widgets to a GridEditor, which does the editing.
 * The constructor builds that editor and registers it with the driver, the destructor withdraws
 * it, and grid events in between are passed straight on. The editor gets the window's controls
 * through a callback that assembles an EditorHost anew on every call, after which a process-wide
 * adjustment may alter it.
 */
#include "FamilyGridEditing.h"

#include "ClsControlInfoDriver.h"
#include "ClsEquationInfo.h"
#include "ComboBox.h"
#include "FrmEquInput.h"
#include "DriverHost.h"
#include "GridEditor.h"
#include "MaskEdBox.h"
#include "TextBox.h"

#include <QPlainTextEdit>

namespace
{
// One adjustment shared by all instances; an empty function means none is set.
std::function<void(EditorHost&)>& HostAdjust()
{
    static std::function<void(EditorHost&)> adjust;
    return adjust;
}

// Without a current DriverHost the result keeps its default members, so users of it must allow for
// absent controls.
EditorHost MainWindowHost()
{
    EditorHost h;
    DriverHost* m = DriverHost::Current();
    if (!m)
        return h;
    using E = EditorControl;
    // Pane editors find a widget by its role: a lookup of DeviceHandKeys, for instance, yields
    // CmbDevicesDetailSwitchs.
    h.combos = { { E::ZoneDescription, m->CmbZoneDetailDescription },
        { E::MultiKzPropList, m->CmbMultiKzsDetailProp },
        { E::MultiKzDescription, m->CmbMultiKzDetailDescription },
        { E::DeviceZones, m->CmbDevicesDetailZones }, { E::DevicePropList, m->CmbDevicesDetailProp },
        { E::DeviceDescription, m->CmbDevicesDetailDescription },
        { E::DeviceHandKeys, m->CmbDevicesDetailSwitchs }, { E::HandKeyDescription, m->CmbHandKeyDetailDescription },
        { E::RepeaterDescription, m->CmbRepeaterDetailDescription },
        { E::NetNodeDescription, m->CmbNetNodeDetailDescription } };
    h.texts = { { E::HandKeyCode, m->TxtHandKeyDetailDeviceNumber },
        { E::BroadCastCode, m->TxtBroadCastDetailDeviceNumber },
        { E::TelephoneCode, m->TxtTelephoneDetailDeviceNumber },
        { E::EquationTerm, m->TxtEquationDetailDevNumber } };
    h.imageCombos
        = { { E::MultiKzType, m->ImgCmbMultiKzDevType }, { E::DeviceType, m->ImgCmbDevicesDetailDevType } };
    h.masks = { { E::MultiKzCode, m->MebMultikzDetailNumber }, { E::MultiKzPropBox, m->MebMultiKzDetailCtrl },
        { E::DeviceCode, m->MebDevicesDetailDeviceNumber }, { E::DevicePropBox, m->MebDevicesDetailCtrl },
        { E::HandKeyNumberBox, m->MebHandKeyDetailCtrl }, { E::RepeaterCode, m->MEBRepeaterDetailDevNumber },
        { E::NetNodeCode, m->MEBNetNodeDetailDevnumber } };
    h.upDowns = { { E::MultiKzSpin, m->UpdMultiKzDetailCtrl }, { E::DeviceSpin, m->UpdDevicesDetailCtrl },
        { E::HandKeySpin, m->UpdHandKeyDetailCtrl } };
    // GridEditor hides these itself on each press and double-click, next to the driver's
    // DisableAll.
    h.equationEditors = { m->MedEquationInforCount, m->CmbEquationInforDevNumber,
        m->TxtEquationInforDevNumber, m->CmbEquationInforCondition };
    h.countMenu = m->menuChangeNumber;
    h.copyMenu = m->menuCopyPaste;
    h.blockMenu = m->menublockmodify;
    h.conditionGrid = m->MSFGridEquationInfor;
    h.actionGrid = m->MSFGridEquationInforRight;
    h.actionMode = m->ComboActionMode;
    h.equationLabel = m->LBEquationMessage;
    h.icons = m->ilsSmallDev;
    // The callbacks hold the raw window pointer, so a host must not be used after the window is
    // gone.
    h.setBlockCell = [m](ui::FlexGrid& grid, int row, int col) { m->SetBlockModifyCell(grid, row, col); };
    h.devicePicker = [m](ui::FlexGrid& grid, int flag, int col) { m->PickDevice(grid, flag, col, QString()); };
    h.equationDialog = &FamilyGridEditing::ShowEquationDialog;
    return h;
}
} // namespace

FamilyGridEditing::FamilyGridEditing(ClsControlInfoDriver& driver, EditingFamily family,
    const GridRowWriters::Family& rows, const EquationGridRows::Family& equationRows)
    : m_driver(driver)
    , m_family(std::move(family))
    , m_rows(driver, rows)
    , m_equationRows(equationRows)
{
    // The editor is given the members, not the arguments: `family` has already been moved from
    // here.
    m_editor = std::make_unique<GridEditor>(driver, m_family, m_rows, m_equationRows, [] {
        EditorHost host = MainWindowHost();
        // Applied last, so an adjustment can replace anything filled in above, and a changed one
        // takes effect at the next request.
        if (HostAdjust())
            HostAdjust()(host);
        return host;
    });
    // The driver receives raw pointers into this object, which the destructor has to take back.
    driver.m_detail.SetEditorEvents(m_editor.get());
    driver.SetEditingRules(&m_family);
}

// FrmEquInput over the main window: "确定" hides it with its text kept; the close box discards it. A
// text the opener does not store is shown read-only, so nothing typed is lost unseen.
QString FamilyGridEditing::ShowEquationDialog(const QString& text, const std::shared_ptr<ClsEquationInfo>& equation,
    bool editable, const EditorHost::EquationLimit& typedLimit)
{
    DriverHost* host = DriverHost::Current();
    FrmEquInput dialog(host ? host->HostWindow() : nullptr);
    dialog.Text1->setPlainText(text);
    dialog.Text1->setReadOnly(!editable);
    dialog.SetEquation(equation);
    dialog.m_typedLimit = typedLimit;
    // Callers get an empty text both for a cancelled dialog and for an emptied box that was
    // accepted.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.Text1->toPlainText();
}

FamilyGridEditing::~FamilyGridEditing()
{
    // Runs before the members are destroyed, so the driver lets go of the pointers while they are
    // still valid.
    m_driver.m_detail.SetEditorEvents(nullptr);
    m_driver.SetEditingRules(nullptr);
}

void FamilyGridEditing::SetHostAdjust(std::function<void(EditorHost& host)> adjust)
{
    HostAdjust() = std::move(adjust);
}

GridEditor& FamilyGridEditing::Editor()
{
    return *m_editor;
}

// The coordinates go unused because GridEditor reads the cell from the grid's MouseRow and
// MouseCol.
void FamilyGridEditing::MouseDown(int button, int shift, ui::Twips, ui::Twips)
{
    m_editor->MouseDown(button, shift);
}

void FamilyGridEditing::Click()
{
    m_editor->Click();
}

void FamilyGridEditing::DblClick()
{
    m_editor->DblClick();
}

// Open editors are hidden only while a single row is selected (Row equals RowSel).
void FamilyGridEditing::Scroll()
{
    m_editor->Scroll();
}

// Counting and clearing run the block fill where the pane has one; other indexes go to the pane's
// own MenuCommand.
void FamilyGridEditing::MenuClick(std::int16_t index)
{
    m_editor->MenuClick(index);
}
