/*
 * Changes one column over a block of selected grid rows: a range of character positions in each
 * cell is overwritten with a counted value, or the whole cell is set to the free code. SetMsf has
 * to name the grid, row and column first; ShowModal then runs the dialog, while clearhandkeys
 * drives the same steps without showing it. CmdOk_Click walks the rows and writeBack passes each
 * new cell to the record behind it, chosen by ModPublic::g_curContainer. Typed hand key codes are
 * collected on the way and bound after the last row.
 */
#include "FrmMenuOpt.h"

#include "BlockEdit.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "DeviceFamilyData.h"
#include "EquationGridRows.h"
#include "EquationListPane.h"
#include "EquationTerm.h"
#include "FlexGrid.h"
#include "HandKeyBinding.h"
#include "HandKeyPaneEditor.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModifyRule.h"
#include "TypedKeyCodes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// The QPointer reads as null if the grid is destroyed meanwhile, which the methods test for. The
// row serves the panel lookup in multiKzPointOfRow; the block itself comes from the grid's Row and
// RowSel.
struct Target {
    QPointer<ui::FlexGrid> grid;
    int row = 0;
    int col = 0;
};
Target& Msf()
{
    static Target target;
    return target;
}

// Doubles as the mode flag: clearhandkeys puts it on CmdOk, and CmdOk_Click and writeBack compare
// the caption with it. The button's normal caption must therefore stay different.
const QString kClearCaption = QStringLiteral("清除");
const QString kNoDevice = QStringLiteral("000000");
const QString kUndefinedType = QStringLiteral("00-未定义");
constexpr int kDefaultLength = 6;
constexpr int kCodeLength = 6;
constexpr int kPanelCol = 2;

QString Cell(const ui::FlexGrid& g, int row, int col)
{
    return g.TextMatrix(row, col).value_or(QString());
}

// The record collections are searched by this text: a first cell of 12 gives key12.
QString RowKey(const ui::FlexGrid& g, int row)
{
    return QStringLiteral("key") + Cell(g, row, 0);
}
} // namespace

std::function<void(FrmMenuOpt&)>& FrmMenuOpt::OnShown()
{
    static std::function<void(FrmMenuOpt&)> hook;
    return hook;
}

void FrmMenuOpt::SetMsf(ui::FlexGrid& msf, int row, int col)
{
    Msf() = { &msf, row, col };
}

void FrmMenuOpt::ShowModal(QWidget* owner)
{
    FrmMenuOpt dialog(owner);
    dialog.Form_Load();
    // Queued so that the hook runs inside exec(), once the dialog's event loop turns. It is tested
    // again there because it may have been cleared in between.
    if (OnShown())
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (OnShown())
                OnShown()(dialog);
        });
    dialog.exec();
}

// There is no exec() here: the dialog is filled, switched to clear mode by its caption, and its OK
// handler is called directly on the grid's selected rows.
void FrmMenuOpt::clearhandkeys()
{
    FrmMenuOpt dialog(nullptr);
    dialog.Form_Load();
    dialog.MaskEdBoxVal->SetText(kNoDevice);
    dialog.CmdOk->SetCaption(kClearCaption);
    dialog.CmbFrom->hide();
    dialog.CmbTo->hide();
    dialog.LabelFrom->hide();
    dialog.CmdOk_Click();
}

FrmMenuOpt::FrmMenuOpt(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmMenuOpt"));
    setWindowTitle(QStringLiteral("块定义"));
    buildUi();
}

void FrmMenuOpt::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CmbFrom = new ui::ComboBox(this, ui::vbComboDropdownList);
    CmbFrom->setObjectName(QStringLiteral("CmbFrom"));
    CmbTo = new ui::ComboBox(this, ui::vbComboDropdownList);
    CmbTo->setObjectName(QStringLiteral("CmbTo"));
    MaskEdBoxVal = new ui::MaskEdBox(this);
    MaskEdBoxVal->setObjectName(QStringLiteral("MaskEdBoxVal"));
    CmbMode = new ui::ComboBox(this, ui::vbComboDropdownList);
    CmbMode->setObjectName(QStringLiteral("CmbMode"));
    LabelFrom = new QLabel(QStringLiteral("从位:"), this);
    form->addRow(LabelFrom, CmbFrom);
    form->addRow(new QLabel(QStringLiteral("到位:"), this), CmbTo);
    form->addRow(new QLabel(QStringLiteral("初始值:"), this), MaskEdBoxVal);
    form->addRow(new QLabel(QStringLiteral("更改模式:"), this), CmbMode);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    CmdOk = new ui::CommandButton(QStringLiteral("确定"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new ui::CommandButton(QStringLiteral("取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // Enter acts as "确定", Escape and the close box as "取消".
    CmdOk->SetDefault(true);
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    layout->addLayout(buttons);
    // Attached before Form_Load, whose SetListIndex calls depend on them to set the mask and the
    // initial value.
    CmbFrom->onClick = [this] { CmbFrom_Click(); };
    CmbTo->onClick = [this] { CmbTo_Click(); };
    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

void FrmMenuOpt::Form_Load()
{
    int length = 0;
    // The positions offered follow the grid's current cell: an eight-character equation term gives
    // 1 to 8, while an empty cell or a missing grid gives 1 to 6.
    if (ui::FlexGrid* g = Msf().grid)
        length = static_cast<int>(Cell(*g, g->Row(), g->Col()).size());
    if (length == 0)
        length = kDefaultLength;
    // Outside the equation pane the edited column holds a six-digit code: a longer current cell (the
    // grid's current cell need not be the pressed one) must not let the range run past the code.
    if (ModPublic::g_curContainer != QStringLiteral("EQUATIONS"))
        length = std::min(length, kCodeLength);
    for (int i = 1; i <= length; ++i) {
        CmbFrom->AddItem(QString::number(i));
        CmbTo->AddItem(QString::number(i));
    }
    // To has no choice yet, so chooseRange copies From into it and the range is 1 to 1. For a
    // six-digit code the next line widens it to 1 to 6.
    CmbFrom->SetListIndex(0);
    CmbTo->SetListIndex(kDefaultLength - 1);
    CmbMode->AddItem(QStringLiteral("递增"));
    CmbMode->AddItem(QStringLiteral("递减"));
    CmbMode->AddItem(QStringLiteral("相等"));
    CmbMode->SetListIndex(0);
}

void FrmMenuOpt::CmbFrom_Click()
{
    chooseRange();
}

void FrmMenuOpt::CmbTo_Click()
{
    chooseRange();
}

void FrmMenuOpt::chooseRange()
{
    // Keeps the range from running backwards: with From at 4 and To at 2, To moves to 4. Its Click
    // then comes back here with a valid range and does the rest.
    if (CmbTo->ListIndex() < 0 || CmbTo->Text().toInt() < CmbFrom->Text().toInt()) {
        CmbTo->SetListIndex(CmbFrom->ListIndex());
        return; // CmbTo's Click has set the range
    }
    const int from = CmbFrom->Text().toInt();
    const int to = CmbTo->Text().toInt();
    const int width = to - from + 1;
    // Positions count from 1 but mid() from 0: for 3 to 5 of 012345 the width is 3, the mask ###
    // and mid(2, 3) gives 234.
    MaskEdBoxVal->SetMask(QString(width, QLatin1Char('#')));
    if (ui::FlexGrid* g = Msf().grid)
        MaskEdBoxVal->SetText(Cell(*g, g->Row(), Msf().col).mid(from - 1, width));
}

void FrmMenuOpt::CmdCancel_Click()
{
    // Cells and records are changed from CmdOk_Click alone, so there is nothing to undo.
    reject();
}

void FrmMenuOpt::CmdOk_Click()
{
    ui::FlexGrid* g = Msf().grid;
    if (!g) {
        accept();
        return;
    }
    const bool clearMode = CmdOk->Caption() == kClearCaption;
    // Row is where the selection began and RowSel where it ended, so the walk can go upwards: from
    // 9 to 5 it takes 9, 8, 7, 6, 5, and the count follows that order.
    const int r0 = g->Row();
    const int r1 = g->RowSel();
    g->SetRedraw(false);
    // Turns drawing on again when the function is left, which is after the typed keys have been
    // bound.
    const auto redraw = qScopeGuard([g] { g->SetRedraw(true); });
    std::int64_t value = BlockEdit::StartValue(MaskEdBoxVal->Text());
    const BlockEdit::Mode mode = BlockEdit::ModeOf(CmbMode->Text());
    const int from = CmbFrom->Text().toInt();
    const int to = CmbTo->Text().toInt();
    const int step = r1 > r0 ? 1 : -1;
    const int col = Msf().col;
    TypedKeyCodes typedKeys;
    for (int r = r0;; r += step) {
        // The header row and rows with an empty first cell use up no step of the count, unlike a
        // numbered row without a record.
        if (r >= 1 && r < g->Rows() && !Cell(*g, r, 0).isEmpty()) {
            // Read before the cell is overwritten: Replace builds the new text from it, and
            // writeBack needs the old term beside the new one for equations.
            const QString before = Cell(*g, r, col);
            if (!rowHasRecord(r)) {
                // A row no record stands behind keeps its cell, as typing into it opens no editor (what
                // the cell took would be shown and then lost); the count goes on past it.
                if (!clearMode && from >= 1 && to >= from)
                    BlockEdit::Step(mode, value, to - from + 1);
            } else {
                if (clearMode) {
                    g->SetTextMatrix(r, col, kNoDevice);
                } else if (from >= 1 && to >= from) {
                    // Gives the number for this row and moves value on for the next one.
                    const std::int64_t written = BlockEdit::Step(mode, value, to - from + 1);
                    g->SetTextMatrix(r, col, BlockEdit::Replace(before, from, to, written));
                }
                writeBack(r, before, typedKeys);
            }
        }
        // Tested after the row's work, so the last row is included and a selection of one row runs
        // once.
        if (r == r1)
            break;
    }
    bindTypedKeys(typedKeys);
    accept();
}

// Expects the new text to be in the cell already and finds the record by the row's key. When there
// is no such record it returns without a message.
void FrmMenuOpt::writeBack(int r, const QString& before, TypedKeyCodes& typedKeys)
{
    ui::FlexGrid& g = *Msf().grid;
    const int col = Msf().col;
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    const QString pane = ModPublic::g_curContainer;
    const QString key = RowKey(g, r);
    // Item() gives a pointer to a shared pointer, so both levels are tested. ApplyModifyRule runs
    // while the record still has its old number.
    const auto writeNumber = [&](auto* found) {
        if (!found || !*found)
            return;
        ApplyModifyRule(**found);
        (*found)->SetDeviceNumber(Cell(g, r, col));
    };
    if (pane == QStringLiteral("EQUATIONS")) {
        if (!controller)
            return;
        const auto known = [](int type) { return ModPublic::g_colDevTypes.Contains(NumberKey(type)); };
        // The term typing its new code gives: a new device code names the device's own type.
        g.SetTextMatrix(r, col,
            EquationTerm::Rewritten(Cell(g, r, col), before, CmbFrom->Text().toInt(), CmbTo->Text().toInt(),
                ModPublic::HasRelationMark(g, r, col), known,
                [&controller](const QString& code) { return DeviceTerm::TypeIn(*controller, code); }));
        const std::shared_ptr<ClsEquationInfo>* equation = controller->Equations().Item(key);
        if (!equation || !*equation)
            return;
        // The content is built from the whole grid row, so the rewritten term must be in its cell
        // by now. The digits of an equation number depend on the controller type.
        EquationGridRows::Family family;
        family.numberDigits = DeviceFamilyData::Of(controller->ControllerType()).equationNumberWidth;
        (*equation)->SetContent(EquationGridRows(family).EquationTextFromGridRow(g, r));
        // The text written decides the equation's kind.
        if (auto* driver = dynamic_cast<ClsControlInfoDriver*>(controller.get()))
            EquationListPane(*driver).TakeWrittenKind(**equation);
        // The drivers write the equation lists whole at the save: the project has changed.
        ModPublic::g_bModified = true;
    } else if (pane == QStringLiteral("DEVICES")) {
        if (!ModPublic::g_curLoop)
            return;
        const std::shared_ptr<ClsDevInfo>* device = ModPublic::g_curLoop->Devices().Item(key);
        writeNumber(device);
        // The key bound to the device follows its new code.
        if (device && *device && controller)
            HandKeyBinding(*controller).FollowDevice(**device);
    } else if (pane == QStringLiteral("REPEATERS")) {
        if (controller)
            writeNumber(controller->Repeaters().Item(key));
    } else if (pane == QStringLiteral("NETNODES")) {
        if (controller)
            writeNumber(controller->NetNodes().Item(key));
    } else if (pane == QStringLiteral("MULTIKZ")) {
        if (!controller)
            return;
        const std::shared_ptr<ClsMultiKz> point = multiKzPointOfRow(r);
        if (!point)
            return;
        ApplyModifyRule(*point);
        point->TakeDeviceCode(Cell(g, r, col));
    } else if (pane == QStringLiteral("HANDKEYS")) {
        if (!controller)
            return;
        const std::shared_ptr<ClsKeyInfo>* found = controller->handkeys().Item(key);
        if (!found || !*found)
            return;
        // The binding marks the key when it changes it: a key that refuses the code, or already holds
        // it, stays unchanged.
        ClsKeyInfo& handKey = **found;
        if (CmdOk->Caption() != kClearCaption) {
            // The key takes the device of its new code at the end of the run, as a typed code does.
            const QString code = HandKeyPaneEditor::DeviceCodeForm(Cell(g, r, col));
            // Puts the normalised code in the cell, so that the grid shows the same code that is
            // handed to typedKeys.
            g.SetTextMatrix(r, col, code);
            typedKeys.Take(controller, *found, r, code);
            return;
        }
        // The free code names no device: the device bound to the key is freed. A key already free (the
        // free code, no address, no device naming it) keeps what it holds, its type too.
        HandKeyBinding keeper(*controller);
        const std::vector<std::shared_ptr<ClsDevInfo>> devices = keeper.Devices();
        // All three conditions must hold: a key with the free code but address 5 still goes
        // through TakeCode.
        const bool alreadyFree = handKey.DeviceNumber() == ClsKeyInfo::kNoDeviceNumber
            && handKey.DevAddress() == 0
            && std::none_of(devices.begin(), devices.end(),
                [&](const std::shared_ptr<ClsDevInfo>& d) { return keeper.DeviceNames(*d, handKey); });
        if (!alreadyFree)
            keeper.TakeCode(handKey, Cell(g, r, col), 0);
        // The type column stands directly left of the code column in this pane. Its cell is
        // written even for a key left as it was, and a type without a text shows kUndefinedType.
        g.SetTextMatrix(r, col - 1,
            HandKeyPaneEditor::TypeCellText(*controller, handKey.Devtype()).value_or(kUndefinedType));
    }
}

// Mirrors the lookups of writeBack pane by pane and has to change together with them; otherwise a
// cell could be overwritten with no record to keep it, or a row with a record passed over. A pane
// not named here counts as having records.
bool FrmMenuOpt::rowHasRecord(int r) const
{
    const ui::FlexGrid& g = *Msf().grid;
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    const QString pane = ModPublic::g_curContainer;
    const QString key = RowKey(g, r);
    const auto held = [](auto* found) { return found && *found; };
    if (pane == QStringLiteral("EQUATIONS"))
        return controller && held(controller->Equations().Item(key));
    if (pane == QStringLiteral("DEVICES"))
        return ModPublic::g_curLoop && held(ModPublic::g_curLoop->Devices().Item(key));
    if (pane == QStringLiteral("REPEATERS"))
        return controller && held(controller->Repeaters().Item(key));
    if (pane == QStringLiteral("NETNODES"))
        return controller && held(controller->NetNodes().Item(key));
    if (pane == QStringLiteral("MULTIKZ"))
        return multiKzPointOfRow(r) != nullptr;
    if (pane == QStringLiteral("HANDKEYS"))
        return controller && held(controller->handkeys().Item(key));
    return true;
}

// Depending on the controller's family, the points belong to the controller itself or to a panel
// of the current loop. A missing controller, loop, panel or key gives nullptr, which rowHasRecord
// reads as no record.
std::shared_ptr<ClsMultiKz> FrmMenuOpt::multiKzPointOfRow(int r) const
{
    const ui::FlexGrid& g = *Msf().grid;
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return nullptr;
    const QString key = RowKey(g, r);
    const std::shared_ptr<ClsMultiKz>* point = nullptr;
    if (DeviceFamilyData::Of(controller->ControllerType()).controllerMultiKzs) {
        point = controller->MultiKzs().Item(key);
    } else if (ModPublic::g_curLoop && ModPublic::g_curLoop->MultiKzs()) {
        bool ok = false;
        // Read from the row given to SetMsf, not from r, so the whole block is looked up in one
        // panel. A cell with 3 gives panel 3; an empty one leaves ok false and no point is found.
        const int panelNumber = Cell(g, Msf().row, kPanelCol).trimmed().toInt(&ok);
        const std::shared_ptr<MultiKzPanel>* panel
            = ok ? ModPublic::g_curLoop->MultiKzs()->Item(panelNumber) : nullptr;
        if (panel && *panel)
            point = (*panel)->Item(key);
    }
    return point ? *point : nullptr;
}

// Called once after the row walk. Codes reach typedKeys just from the hand key branch of writeBack
// outside clear mode, so for the other panes and for clearing it arrives empty.
void FrmMenuOpt::bindTypedKeys(TypedKeyCodes& typedKeys)
{
    // The rows show the types the bindings gave the keys, named as the family's pane names them.
    const auto* driver = dynamic_cast<const ClsControlInfoDriver*>(ModPublic::g_curController.get());
    const EditingFamily* family = driver ? driver->EditingRules() : nullptr;
    const int controllerType = driver ? driver->ControllerType() : 0;
    // Without editing rules for the controller, Bind gets a null grid and default columns, and the
    // type text falls back to kUndefinedType.
    typedKeys.Bind(family ? Msf().grid.data() : nullptr, family ? family->columns.handKeys : HandKeyGridColumns {},
        [family, controllerType](int devtype) {
            return family ? HandKeyPaneEditor::TypeCellText(*family, controllerType, devtype) : kUndefinedType;
        });
}
