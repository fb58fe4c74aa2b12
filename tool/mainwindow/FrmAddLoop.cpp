/*
 * Adds loops to the current controller and gives each one a device record for every address its
 * family provides. The form offers the numbers 1 to 99 and proposes the lowest free one. For a
 * single loop OK takes the chosen number and refuses one already in use; for several it looks up
 * the lowest free number before each loop. Both ways end in CreateLoop, which completes a loop
 * with its devices before registering it. Without a current controller OK does nothing.
 */
#include "FrmAddLoop.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "FamilyRecords.h"
#include "Label.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "Prompter.h"
#include "RecordValue.h"
#include "TextBox.h"
#include "UiControl.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace
{
const QString kTitle = QStringLiteral("提示");
const QString kLoopExists = QStringLiteral("这个回路已经存在");
const QString kTooManyLoops = QStringLiteral("系统最大回路数为99");
const QString kLoopText = QStringLiteral("回路 ");
const QString kLoopTextChosen = QStringLiteral("Loop ");
constexpr int kLoopDigits = 2;
constexpr int kAddressDigits = 3;
constexpr int kDescriptionDigits = 3;

// Tells FirstFreeLoopNumber how to read a loop's number. An empty entry counts as 0, which the
// dialog never offers, so it blocks no number.
int LoopNumberOf(const std::shared_ptr<ClsLoopInfo>& loop)
{
    return loop ? loop->LoopNumber() : 0;
}
} // namespace

// Loop 3 and address 7 give "0", "03" and "007", together "003007".
QString FrmAddLoop::NewDeviceNumber(int loopNumber, int address)
{
    return QStringLiteral("0") + RecordValue::FormatDigits(loopNumber, kLoopDigits)
        + RecordValue::FormatDigits(address, kAddressDigits);
}

FrmAddLoop::FrmAddLoop(QWidget* owner)
    : QDialog(owner)
{
    BuildControls();
    Form_Load();
}

void FrmAddLoop::BuildControls()
{
    setWindowTitle(QStringLiteral("添加回路"));
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    CmbLoopID = new ui::ComboBox(this, ui::vbComboDropdownList);
    TxtDescription = new ui::TextBox(this);
    TxtDescription->SetMaxLength(kDescriptionMaxLength);
    // Registration names every new loop "回路 " and its number, so a name typed here would be dropped:
    // the box shows the proposed name and takes no typing.
    TxtDescription->SetLocked(true);
    CmbLoopCount = new ui::ComboBox(this, ui::vbComboDropdownList);
    Label2 = new ui::Label(QStringLiteral("提示：多于一个回路时，系统自动生成回路号"), this);
    Label2->SetForeColor(ui::vbBlue);
    CmdOk = new ui::CommandButton(QStringLiteral("确定"), this);
    CmdCancel = new ui::CommandButton(QStringLiteral("取消"), this);
    ui::SetControlName(CmbLoopID, QStringLiteral("CmbLoopID"));
    ui::SetControlName(TxtDescription, QStringLiteral("TxtDescription"));
    ui::SetControlName(CmbLoopCount, QStringLiteral("CmbLoopCount"));
    ui::SetControlName(Label2, QStringLiteral("Label2"));
    ui::SetControlName(CmdOk, QStringLiteral("CmdOk"));
    ui::SetControlName(CmdCancel, QStringLiteral("CmdCancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(new ui::Label(QStringLiteral("回路号:"), this), 0, 0);
    grid->addWidget(CmbLoopID, 0, 1);
    grid->addWidget(new ui::Label(QStringLiteral("回路名称:"), this), 1, 0);
    grid->addWidget(TxtDescription, 1, 1);
    grid->addWidget(new ui::Label(QStringLiteral("回路个数："), this), 2, 0);
    grid->addWidget(CmbLoopCount, 2, 1);
    grid->addWidget(Label2, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    setLayout(grid);

    ui::ClearAutoDefaults(this);
    CmdOk->SetDefault(true);

    CmbLoopID->onClick = [this] { CmbLoopID_Click(); };
    CmdOk->onClick = [this] { CmdOk_Click(); };
    CmdCancel->onClick = [this] { CmdCancel_Click(); };
}

// Both lists run from 1 to 99, so the handlers can read the number straight from the selected
// text; the list index is one less.
void FrmAddLoop::Form_Load()
{
    for (int n = 1; n <= kMaxLoops; ++n) {
        CmbLoopID->AddItem(QString::number(n));
        CmbLoopCount->AddItem(QString::number(n));
    }
    CmbLoopID->SetListIndex(0);
    CmbLoopCount->SetListIndex(0);
    int firstFree = 1;
    if (ModPublic::g_curController)
        firstFree = ModPublic::FirstFreeLoopNumber(ModPublic::g_curController->loops(), LoopNumberOf);
    CmbLoopID->SetText(QString::number(firstFree)); // a number past the list leaves the selection
    // Written after the number is selected: should that selection raise a click, the handler's
    // text is replaced by this one. A free number 5 gives "回路 005".
    TxtDescription->SetText(kLoopText
        + ModPublic::PadString(QString::number(firstFree), QStringLiteral("0"), kDescriptionDigits, 1));
}

// A number picked by hand gets the other prefix and no leading zeros: 5 gives "Loop 5".
void FrmAddLoop::CmbLoopID_Click()
{
    TxtDescription->SetText(kLoopTextChosen + CmbLoopID->Text());
}

// The result comes from looking the loop up again after registration. It compares pointers, so a
// different loop that already holds the number counts as a failure too.
bool FrmAddLoop::CreateLoop(ClsControlInfo& controller, int loopNumber, bool takeDescription)
{
    const FamilyRecords& family = FamilyRecords::ForType(controller.ControllerType());
    const std::shared_ptr<ClsLoopInfo> loop = family.newLoop();
    loop->SetLoopNumber(loopNumber);
    loop->SetControllerID(controller.ControllerID());
    // The box names a single number, so the path for several loops leaves its text out.
    if (takeDescription)
        loop->SetDescription(TxtDescription->Text());
    loop->SetModifyFlag(RecordState::kNew);
    ModPublic::g_bModified = true;

    // The family decides by loop number how many addresses there are and whether the loop is a
    // short one, so two loops of one controller can differ in size and device type.
    const int slotCount = family.SlotsPerLoop(loopNumber);
    const bool shortLoop = family.IsShortLoop(loopNumber);
    for (int address = 1; address <= slotCount; ++address) {
        const std::shared_ptr<ClsDevInfo> device = family.newDevice();
        device->SetControllerID(controller.ControllerID());
        device->SetLoopNumber(loopNumber);
        device->Setonecode(address);
        device->SetDeviceNumber(NewDeviceNumber(loopNumber, address));
        if (shortLoop)
            device->SetDeviceType(family.shortLoopDeviceType);
        device->SetModifyFlag(RecordState::kNew);
        // Keyed by address, starting at 1, in the same key form that finds a loop by its number
        // below.
        loop->Devices().Add(device, NumberKey(address));
    }

    bool add = true;
    loop->LoopAdd(add);
    const std::shared_ptr<ClsLoopInfo>* registered = controller.loops().Item(NumberKey(loopNumber));
    return registered && *registered == loop;
}

void FrmAddLoop::CmdOk_Click()
{
    // This copy keeps the controller alive through the message boxes and the registration, even if
    // another one becomes current meanwhile.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return;
    const int count = CmbLoopCount->Text().toInt();

    // A text that is no number reads as 0 and is treated as one loop.
    if (count <= 1) {
        const int number = CmbLoopID->Text().toInt();
        for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops()) {
            if (LoopNumberOf(loop) == number) {
                prompter::MsgBox(kLoopExists, prompter::vbOKOnly, kTitle);
                return;
            }
        }
        if (controller->loops().Count() >= kMaxLoops) {
            prompter::MsgBox(kTooManyLoops, prompter::vbOKOnly, kTitle);
            return;
        }
        CreateLoop(*controller, number, true);
        accept();
        return;
    }

    // The limit is tested before each loop and what has been added stays. With 97 loops present, a
    // request for 5 adds two and then reports the limit.
    for (int i = 0; i < count; ++i) {
        if (controller->loops().Count() >= kMaxLoops) {
            prompter::MsgBox(kTooManyLoops, prompter::vbOKOnly, kTitle);
            break;
        }
        // Looked up afresh on each pass, because the loop just registered has taken the previous
        // number. With 1, 2 and 4 in use the passes take 3, 5 and 6.
        const int number = ModPublic::FirstFreeLoopNumber(controller->loops(), LoopNumberOf);
        // A number that cannot be registered would be offered again on every pass: stop here.
        if (!CreateLoop(*controller, number, false))
            break;
    }
    // Also closes after a run that stopped early, since the loops made so far belong to the
    // project.
    accept();
}

void FrmAddLoop::CmdCancel_Click()
{
    reject();
}
