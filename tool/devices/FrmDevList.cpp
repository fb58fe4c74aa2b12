/*
 * Runs the modal device picker: SetContent points a shared commit state at one grid cell, builds
 * the dialog on the stack, loads it and blocks until it closes. Filter events read the loop, zone
 * and type lists again and refill the list view through DeviceListWalk; the fuzzy lists do the
 * same with a six-character pattern. OK and double-click pass the selected rows to a DevPickCommit
 * over that same static state, and OK can pass the pattern instead. Form_Load reads the state and
 * the current controller, so it has to follow State().Open and come before exec.
 */
#include "FrmDevList.h"

#include "CheckBox.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "DeviceFamilyData.h"
#include "DeviceListWalk.h"
#include "DriverHost.h"
#include "FlexGrid.h"
#include "Frame.h"
#include "HandKeyCode.h"
#include "ImageList.h"
#include "KeyPressFilter.h"
#include "ListView.h"
#include "ModPublic.h"
#include "OptionButton.h"
#include "Prompter.h"
#include "TextBox.h"
#include "UiControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace
{
// These three are compared with ModPublic::g_curContainer: the equation grid is free of the column
// test and gets its spare row tidied, while the other two pin the type filter.
const QString kEquations = QStringLiteral("EQUATIONS");
const QString kBroadCast = QStringLiteral("BROADCAST");
const QString kTelephone = QStringLiteral("TELEPHONE");
// The three leading stars are what the filter parse takes as "no filter" at a width of kLoopWidth,
// so they must stay in front.
const QString kAllEntry = QStringLiteral("***-所有");
constexpr int kListWidthTwips = 10770;
constexpr int kLoopWidth = 3;
constexpr int kFirstCodeColumn = 3;
constexpr int kDigitBackspace = 8;

// Pads with zeros to the width the filter parse reads back: 7 becomes "007", and an entry
// "007-..." yields 7 again from its first three characters. The scheme holds for numbers up to
// 999.
QString ThreeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

ui::ComboBox* NamedCombo(QWidget* parent, const char* name, int style)
{
    auto* c = new ui::ComboBox(parent, style);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
} // namespace

// Built on the first call and kept for the rest of the run, so the last loop and zone survive the
// dialog. Every opening shares this one object, which therefore serves one picker at a time.
DevPickCommit::State& FrmDevList::State()
{
    static DevPickCommit::State state;
    return state;
}

std::function<void(FrmDevList&)>& FrmDevList::OnShown()
{
    static std::function<void(FrmDevList&)> hook;
    return hook;
}

std::uint8_t FrmDevList::GetLoopNum()
{
    return State().loop;
}

std::uint8_t FrmDevList::GetzoneNum()
{
    return State().zone;
}

// The early test looks at the grid's own current column, not at thiscol. In a driver grid of five
// rows, row 2 with column 1 returns at once, while row 2 with column 3, or the last row 4 with any
// column, goes on.
void FrmDevList::SetContent(ui::FlexGrid& msf, int flag, int thiscol, const QString& devicenumber)
{
    // A driver grid offers the pick on its last row, and on the other rows from column 3 on.
    if (msf.Row() < msf.Rows() - 1 && ModPublic::g_curContainer != kEquations && msf.Col() < kFirstCodeColumn)
        return;
    DevPickCommit::State& s = State();
    s.Open(msf, msf.Row(), thiscol, flag);
    DriverHost* host = DriverHost::Current();
    FrmDevList dialog(devicenumber, host ? host->HostWindow() : nullptr);
    dialog.Form_Load();
    // The zero timer fires from the event loop that exec starts, so the hook meets a dialog that
    // is already open. With the dialog as context object, Qt drops the call if the dialog is gone
    // first.
    if (OnShown())
        QTimer::singleShot(0, &dialog, [&dialog] {
            if (OnShown())
                OnShown()(dialog);
        });
    dialog.exec();
    // The static state outlives this call but the grid is only borrowed from the caller, so the
    // pointer is dropped once no commit can use it.
    s.grid = nullptr;
}

FrmDevList::FrmDevList(const QString& devicenumber, QWidget* owner)
    : QDialog(owner)
    , m_devicenumber(devicenumber)
{
    setObjectName(QStringLiteral("FrmDevList"));
    setWindowTitle(QStringLiteral("设备列表"));
    buildUi();
}

// Attaches the handlers last, when every control exists, because most handlers read several
// controls at once. The lists stay empty until Form_Load fills them.
void FrmDevList::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* frame1 = new ui::Frame(QStringLiteral("选项"), this);
    auto* options = new QHBoxLayout(frame1);
    CmbLoop = NamedCombo(frame1, "CmbLoop", ui::vbComboDropdownList);
    CmbZone = NamedCombo(frame1, "CmbZone", ui::vbComboDropdownList);
    // Editable, unlike the loop and zone lists, so its text can be empty or match no entry; the
    // type parse and CmbType_Click both allow for that.
    CmbType = NamedCombo(frame1, "CmbType", ui::vbComboDropdown);
    TxtCode = new ui::TextBox(frame1);
    TxtCode->setObjectName(QStringLiteral("TxtCode"));
    options->addWidget(new QLabel(QStringLiteral("回路:"), frame1));
    options->addWidget(CmbLoop);
    options->addWidget(new QLabel(QStringLiteral("分区:"), frame1));
    options->addWidget(CmbZone);
    options->addWidget(new QLabel(QStringLiteral("设备类型："), frame1));
    options->addWidget(CmbType);
    options->addWidget(new QLabel(QStringLiteral("二次码："), frame1));
    options->addWidget(TxtCode);
    layout->addWidget(frame1);

    ListView1 = new ui::ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->SetMultiSelect(true);
    layout->addWidget(ListView1, 1);

    auto* bottom = new QHBoxLayout;
    auto* fuzzyColumn = new QVBoxLayout;
    CheckFuzzy = new ui::CheckBox(this);
    CheckFuzzy->setObjectName(QStringLiteral("CheckFuzzy"));
    CheckFuzzy->SetCaption(QStringLiteral("模糊设备"));
    fuzzyColumn->addWidget(CheckFuzzy);
    FrameFuzzy740 = new ui::Frame(QString(), this);
    FrameFuzzy740->setObjectName(QStringLiteral("FrameFuzzy740"));
    auto* digits = new QHBoxLayout(FrameFuzzy740);
    for (int i = 0; i < static_cast<int>(Combo1.size()); ++i) {
        Combo1[static_cast<std::size_t>(i)] = new ui::ComboBox(FrameFuzzy740, ui::vbComboDropdownList);
        // The index is also the position in the device code that the list stands for, as Pattern
        // and presetFuzzy rely on.
        ui::SetControlName(Combo1[static_cast<std::size_t>(i)], QStringLiteral("Combo1"), i);
        digits->addWidget(Combo1[static_cast<std::size_t>(i)]);
    }
    digits->addWidget(new QLabel(QStringLiteral("设备类型:"), FrameFuzzy740));
    CmbDevType = NamedCombo(FrameFuzzy740, "CmbDevType", ui::vbComboDropdownList);
    digits->addWidget(CmbDevType);
    fuzzyColumn->addWidget(FrameFuzzy740);
    bottom->addLayout(fuzzyColumn, 1);
    CmdOk = new ui::CommandButton(QStringLiteral("确定"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new ui::CommandButton(QStringLiteral("取消"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // Push buttons in a QDialog are auto-default and would take Enter when focused, so OK is named
    // the default after both buttons exist.
    ui::ClearAutoDefaults(this);
    CmdOk->SetDefault(true);
    bottom->addWidget(CmdOk, 0, Qt::AlignBottom);
    bottom->addWidget(CmdCancel, 0, Qt::AlignBottom);
    layout->addLayout(bottom);
    resize(725, 390);

    CmbLoop->onClick = [this] { CmbLoop_Click(); };
    CmbZone->onClick = [this] { CmbZone_Click(); };
    CmbType->onClick = [this] { CmbType_Click(); };
    TxtCode->onKeyPress = [this](int& key) { TxtCode_KeyPress(key); };
    TxtCode->onChange = [this] { TxtCode_Change(); };
    ListView1->onClick = [this] { ListView1_Click(); };
    ListView1->onKeySelect = [this] { ListView1_Click(); }; // a key that moves the row picks as a click
    ListView1->onDblClick = [this] { ListView1_DblClick(); };
    CheckFuzzy->onClick = [this] { CheckFuzzy_Click(); };
    for (int i = 0; i < static_cast<int>(Combo1.size()); ++i) {
        Combo1[static_cast<std::size_t>(i)]->onClick = [this, i] { Combo1_Click(i); };
        Combo1[static_cast<std::size_t>(i)]->onKeyPress = [this, i](int& key) { Combo1_KeyPress(i, key); };
    }
    CmbDevType->onClick = [this] { CmbDevType_Click(); };
    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

bool FrmDevList::fuzzy() const
{
    return CheckFuzzy->Value() == ui::vbChecked;
}

int FrmDevList::controllerType() const
{
    return ModPublic::g_curController ? ModPublic::g_curController->ControllerType() : 0;
}

// In these two panes the user does not choose the type: Form_Load disables CmbType, CmbLoop_Click
// sets it, and CmbType_Click does nothing.
bool FrmDevList::broadcastPane() const
{
    return ModPublic::g_curContainer == kBroadCast || ModPublic::g_curContainer == kTelephone;
}

// Chooses an entry as the user would: its Click runs also when the entry is chosen already. A position
// the list does not have changes nothing.
void FrmDevList::choose(ui::ComboBox& combo, int index, const std::function<void()>& handler)
{
    // A remembered index can lie past the end when the current controller has fewer loops or zones
    // than the one it was stored for.
    if (index < 0 || index >= combo.ListCount())
        return;
    // SetListIndex raises the Click itself when the choice changes, so the handler is called by
    // hand only when the index already matches.
    if (combo.ListIndex() == index)
        handler();
    else
        combo.SetListIndex(index);
}

void FrmDevList::Form_Load()
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    const DevPickCommit::State& s = State();
    // Run by hand to bring the enabled states in line with the box before any Click has been
    // raised.
    CheckFuzzy_Click();
    if (DriverHost* host = DriverHost::Current())
        ListView1->SetSmallIcons(host->ilsSmallDev);
    if (controller)
        setWindowTitle(QStringLiteral("设备列表[控制器:%1 类型:%2]")
                           .arg(controller->ControllerID())
                           .arg(DeviceFamilyData::ControllerTypeString(controller->ControllerType())));
    for (ui::ComboBox* digit : Combo1) {
        digit->Clear();
        digit->AddItem(QStringLiteral("*"));
        for (int d = 0; d <= 9; ++d)
            digit->AddItem(QString::number(d));
        // The Click this raises ends early in Combo1_Click, as the list is still empty and the
        // fuzzy box is clear.
        digit->SetListIndex(0);
    }

    const ui::Twips w(kListWidthTwips);
    // The column order is that of DeviceListWalk::Row::texts, and selectedPicks reads loop and
    // zone by position, as SubItem 2 and 3.
    ListView1->ClearColumns();
    ListView1->AddColumn(QStringLiteral("设备编码"), w / 6);
    ListView1->AddColumn(QStringLiteral("一次码"), w / 8);
    ListView1->AddColumn(QStringLiteral("回路"), w / 8);
    ListView1->AddColumn(QStringLiteral("分区"), w / 8);
    ListView1->AddColumn(QStringLiteral("设备类型"), w * 4 / 15);
    ListView1->AddColumn(QStringLiteral("描述"), w * 5 / 16);

    CmbLoop->Clear();
    CmbZone->Clear();
    CmbType->Clear();
    CmbZone->AddItem(kAllEntry);
    CmbType->AddItem(HandKeyCode::kAnyTypeText);
    if (controller) {
        for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops())
            if (loop)
                CmbLoop->AddItem(ThreeDigits(loop->LoopNumber()) + QLatin1Char('-') + loop->Description());
    }
    // Added last, whereas the zone list has its "all" entry first. When ParseCombo falls back to
    // entry 0, it thus lands on the controller's first loop but on all zones.
    CmbLoop->AddItem(kAllEntry);
    if (controller) {
        for (const std::shared_ptr<ClsZoneInfo>& zone : controller->zones())
            if (zone)
                CmbZone->AddItem(ThreeDigits(zone->ZoneNumber()) + QLatin1Char('-') + zone->Description());
    }

    int firstType = 0;
    if (ModPublic::g_curContainer == kBroadCast)
        firstType = DeviceFamilyData::kBroadcastPointType;
    else if (ModPublic::g_curContainer == kTelephone)
        firstType = DeviceFamilyData::kTelephonePointType;
    // A first fill from fixed numbers. The choices made further down run their handlers, and each
    // of those replaces the rows.
    fillList(1, 0, firstType);
    CmbType->setEnabled(!broadcastPane());

    CmbDevType->Clear();
    CmbType->Clear();
    // The any-type entry has to be entry 0: an empty text falls back to it, and CmbLoop_Click
    // starts its search just behind it.
    CmbDevType->AddItem(HandKeyCode::kAnyTypeText);
    CmbType->AddItem(HandKeyCode::kAnyTypeText);
    for (const QString& text : DeviceFamilyData::TypeEntries(controllerType())) {
        CmbDevType->AddItem(text);
        CmbType->AddItem(text);
    }

    // Loop and zone have no choice yet at this point. Parsing them inside the handler chooses
    // their entry 0 and runs their handlers in turn; the nested fills do not add up, because each
    // fill clears the list first.
    choose(*CmbType, 0, [this] { CmbType_Click(); });
    // The remembered values are list positions, not numbers: 2 means the third loop entry of this
    // controller, whatever loop that is.
    choose(*CmbLoop, ModPublic::g_nDevListLoopIndex, [this] { CmbLoop_Click(); });
    choose(*CmbZone, ModPublic::g_nDevListZoneIndex, [this] { CmbZone_Click(); });

    presetFuzzy();
    // Overrides what presetFuzzy decided: a target column from 3 on opens on the fuzzy selection
    // even when the cell holds no pattern.
    if (s.col >= kFirstCodeColumn) {
        ListView1->setEnabled(false);
        CheckFuzzy->SetValue(ui::vbChecked);
    }
    // Must come last, as it overrides both steps before it. A telephone entry in column 4 is first
    // switched to fuzzy and here switched back to the list.
    if (broadcastPane()) {
        ListView1->setEnabled(true);
        CheckFuzzy->SetValue(ui::vbUnchecked);
    }
}

// A fuzzy operand opens the fuzzy selection with its pattern and type chosen.
void FrmDevList::presetFuzzy()
{
    FrameFuzzy740->setVisible(true);
    if (m_devicenumber.isEmpty() || !m_devicenumber.contains(QLatin1Char('*'))) {
        CheckFuzzy->SetValue(ui::vbUnchecked);
        return;
    }
    // Ticked before the digits are chosen, because Combo1_Click ignores a change while the box is
    // clear and the list is empty.
    CheckFuzzy->SetValue(ui::vbChecked);
    for (int i = 0; i < static_cast<int>(Combo1.size()); ++i) {
        ui::ComboBox& digit = *Combo1[static_cast<std::size_t>(i)];
        // For "01*00512" the six lists get 0, 1, *, 0, 0 and 5. Past the end of a short text the
        // character is empty, matches no entry, and the list stays on "*".
        const QString ch = m_devicenumber.mid(i, 1);
        for (int k = 0; k < digit.ListCount(); ++k)
            if (digit.List(k) == ch) {
                choose(digit, k, [this, i] { Combo1_Click(i); });
                break;
            }
    }
    // The two characters behind the code are the type as an operand writes it, so each entry goes
    // through OperandType before the comparison. With "01*00512" the entry that yields "12" is
    // chosen; without a match the choice stays as it was.
    const QString type = m_devicenumber.mid(6, 2);
    for (int k = 0; k < CmbDevType->ListCount(); ++k) {
        if (DevPickCommit::OperandType(controllerType(), CmbDevType->List(k)) == type) {
            choose(*CmbDevType, k, [this] { CmbDevType_Click(); });
            break;
        }
    }
}

// Replaces the rows by a walk without a code test, since the filter keeps its default
// CodeTest::None. With no current controller the list is left empty.
void FrmDevList::fillList(int loop, int zone, int type)
{
    ListView1->Clear();
    if (!ModPublic::g_curController)
        return;
    DeviceListWalk::Filter f;
    f.loop = loop;
    f.zone = zone;
    f.type = type;
    DeviceListWalk::Fill(*ListView1, *ModPublic::g_curController, f, ModPublic::g_bHandKeyPick);
}

// Shares the loop and zone lists with the plain filters but takes the type from CmbDevType, the
// fuzzy selection's own list.
void FrmDevList::fillListByPattern(const QString& pattern)
{
    ListView1->Clear();
    const int zone = DeviceListWalk::ParseCombo(*CmbZone, kLoopWidth);
    const int loop = DeviceListWalk::ParseCombo(*CmbLoop, kLoopWidth);
    const int type = DeviceListWalk::ParseTypeCombo(*CmbDevType, controllerType());
    if (!ModPublic::g_curController)
        return;
    DeviceListWalk::Filter f { loop, zone, type, DeviceListWalk::CodeTest::Pattern, pattern };
    // Cleared a second time because parsing a list without a choice chooses its entry 0, whose
    // Click may fill the list; those rows would otherwise stay in front of the matches.
    ListView1->Clear();
    DeviceListWalk::Fill(*ListView1, *ModPublic::g_curController, f, ModPublic::g_bHandKeyPick);
}

QString FrmDevList::Pattern() const
{
    QString pattern;
    for (const ui::ComboBox* digit : Combo1)
        pattern += digit->Text();
    return pattern;
}

// ---- filters -----------------------------------------------------------------------------------

void FrmDevList::CmbLoop_Click()
{
    // Broadcast and telephone panes list their own points: the entry of type 12 or 14.
    if (broadcastPane()) {
        const int wanted = ModPublic::g_curContainer == kBroadCast ? DeviceFamilyData::kBroadcastPointType
                                                                    : DeviceFamilyData::kTelephonePointType;
        // Starts at 1 to pass over the any-type entry. The Click raised by the choice returns at
        // once in these panes, so it causes no extra fill.
        for (int k = 1; k < CmbType->ListCount(); ++k)
            if (DeviceListWalk::ParseTypeFilter(CmbType->List(k), controllerType()) == wanted) {
                CmbType->SetListIndex(k);
                break;
            }
    }
    const int type = DeviceListWalk::ParseTypeCombo(*CmbType, controllerType());
    const int loop = DeviceListWalk::ParseCombo(*CmbLoop, kLoopWidth);
    const int zone = DeviceListWalk::ParseCombo(*CmbZone, kLoopWidth);
    fillList(loop, zone, type);
}

// Leaves the type alone even in the broadcast and telephone panes, where it reads what
// CmbLoop_Click put into CmbType. Form_Load's order, loop before zone, matters for that reason.
void FrmDevList::CmbZone_Click()
{
    const int type = DeviceListWalk::ParseTypeCombo(*CmbType, controllerType());
    const int zone = DeviceListWalk::ParseCombo(*CmbZone, kLoopWidth);
    const int loop = DeviceListWalk::ParseCombo(*CmbLoop, kLoopWidth);
    fillList(loop, zone, type);
}

void FrmDevList::CmbType_Click()
{
    if (broadcastPane())
        return;
    if (CmbType->Text().isEmpty())
        CmbType->SetListIndex(0);
    const int zone = DeviceListWalk::ParseCombo(*CmbZone, kLoopWidth);
    const int loop = DeviceListWalk::ParseCombo(*CmbLoop, kLoopWidth);
    const int type = DeviceListWalk::ParseTypeCombo(*CmbType, controllerType());
    fillList(loop, zone, type);
}

void FrmDevList::TxtCode_KeyPress(int& keyAscii)
{
    if (fuzzy())
        return;
    // The box takes digits and Backspace; Enter and Escape are the dialog's keys (OK and Cancel) and
    // pass on to it.
    const bool digit = keyAscii >= '0' && keyAscii <= '9';
    const bool dialogKey = keyAscii == ui::vbKeyReturn || keyAscii == ui::vbKeyEscape;
    // A key set to 0 is dropped, as in the KeyPress event of Visual Basic.
    if (!digit && keyAscii != kDigitBackspace && !dialogKey)
        keyAscii = 0;
}

void FrmDevList::TxtCode_Change()
{
    if (fuzzy())
        return;
    // Text can also arrive without single key presses, by pasting for instance, so the length is
    // held here: "0010123" becomes "001012".
    if (TxtCode->Text().size() > DeviceListWalk::kCodeLength) {
        TxtCode->SetText(TxtCode->Text().left(DeviceListWalk::kCodeLength));
    }
    const int zone = DeviceListWalk::ParseCombo(*CmbZone, kLoopWidth);
    const int loop = DeviceListWalk::ParseCombo(*CmbLoop, kLoopWidth);
    const int type = DeviceListWalk::ParseTypeCombo(*CmbType, controllerType());
    const QString code = TxtCode->Text();
    DeviceListWalk::Filter f { loop, zone, type, DeviceListWalk::CodeTest::Prefix, code };
    // Kept as a copy because the loop over the controllers reassigns the global; the guard puts
    // this one back however the loop is left.
    const std::shared_ptr<ClsControlInfo> current = ModPublic::g_curController;
    ListView1->Clear();
    if (!current)
        return;
    if (current->StartZone() == 0) {
        DeviceListWalk::Fill(*ListView1, *current, f, ModPublic::g_bHandKeyPick);
    } else {
        // A networked controller: the matches of every networked controller, in the controllers' order.
        const auto restore = qScopeGuard([current] { ModPublic::g_curController = current; });
        // Only a start zone above 0 takes part: of controllers with start zones 0, 1 and 5, the
        // last two are walked. Their rows add up in one list, which was cleared once before.
        for (const std::shared_ptr<ClsControlInfo>& controller : ModPublic::g_colControllers) {
            if (!controller || controller->StartZone() <= 0)
                continue;
            ModPublic::g_curController = controller;
            DeviceListWalk::Fill(*ListView1, *controller, f, ModPublic::g_bHandKeyPick);
        }
    }
    selectWholeCode(code);
}

void FrmDevList::selectWholeCode(const QString& code)
{
    // A whole code names its device: the list selects its first row of that code, so that OK (or Enter
    // in the box) picks it as it picks any selected row.
    if (code.size() != DeviceListWalk::kCodeLength)
        return;
    // Fill shows the first thousand rows at once and leaves the others to the event loop. Without
    // the flush a match in row 1500 would be missed.
    ListView1->FlushRows();
    for (int i = 1; i <= ListView1->Count(); ++i) {
        const ui::ListItem* item = ListView1->Item(i);
        // After a search over several controllers the same code can occur more than once; the
        // controllers' order then decides which row is selected.
        if (item && item->Text() == code) {
            ListView1->SetSelected(i, true);
            return;
        }
    }
}

// ---- fuzzy selection ---------------------------------------------------------------------------

void FrmDevList::CheckFuzzy_Click()
{
    const bool on = fuzzy();
    FrameFuzzy740->setEnabled(on);
    CmbDevType->setEnabled(on);
    for (ui::ComboBox* digit : Combo1)
        digit->setEnabled(on);
    // Without the fuzzy selection the list is where the devices are picked, in every pane: a hand-key
    // pane opens on the fuzzy selection, and clearing it must leave the user a list to pick from.
    ListView1->setEnabled(!on);
}

// The index is not needed, as the pattern is read afresh from all six lists.
void FrmDevList::Combo1_Click(int)
{
    if (ListView1->Count() == 0 && !fuzzy())
        return;
    fillListByPattern(Pattern());
}

void FrmDevList::Combo1_KeyPress(int index, int& keyAscii)
{
    // A digit key lists its pattern at once; the list's own choice of the entry follows.
    if (keyAscii < '0' || keyAscii > '9')
        return;
    // Pattern() still gives the old entry while the key is being handled, so the new digit is put
    // in by hand: "******" with index 2 and key 5 becomes "**5***".
    QString pattern = Pattern();
    pattern.replace(index, 1, QString::number(keyAscii - '0'));
    fillListByPattern(pattern);
}

void FrmDevList::CmbDevType_Click()
{
    fillListByPattern(Pattern());
}

// ---- commits -----------------------------------------------------------------------------------

std::vector<DevPickCommit::Pick> FrmDevList::selectedPicks() const
{
    std::vector<DevPickCommit::Pick> picks;
    for (int i = 1; i <= ListView1->Count(); ++i) {
        const ui::ListItem* item = ListView1->Item(i);
        if (!item || !item->Selected())
            continue;
        picks.push_back({ DeviceListWalk::DeviceOf(*ListView1, i), item->SubItem(2), item->SubItem(3) });
    }
    return picks;
}

// Called by OK and double-click but not by Cancel, so a cancelled opening leaves the positions of
// the last pick in place.
void FrmDevList::rememberFilters()
{
    ModPublic::g_nDevListZoneIndex = static_cast<std::int16_t>(CmbZone->ListIndex());
    ModPublic::g_nDevListLoopIndex = static_cast<std::int16_t>(CmbLoop->ListIndex());
}

void FrmDevList::CmdOk_Click()
{
    // After a completed double-click in an equation grid the rows are already written, so OK only
    // removes the spare row and closes; a normal commit would write the selection again. If there
    // is nothing to tidy, the normal commit follows.
    if (m_bDblCommitted && tidyAfterDoubleClick()) {
        accept();
        return;
    }
    DevPickCommit commit(State(), ModPublic::g_curContainer, ModPublic::g_curController);
    // An empty list stops only a plain pick. A fuzzy pick needs no rows, as it is made from the
    // pattern and the type text.
    if (ListView1->Count() == 0 && !fuzzy())
        return;
    if (fuzzy() && CmbDevType->Text().isEmpty()) {
        prompter::MsgBox(QStringLiteral("请选择设备类型"), prompter::vbOKOnly, QStringLiteral("提示"));
        // The list that lacks the choice takes the focus.
        CmbDevType->setFocus();
        return;
    }
    rememberFilters();
    if (fuzzy())
        commit.CommitFuzzy(Pattern(), CmbDevType->Text());
    else
        commit.CommitOk(selectedPicks());
    accept();
}

void FrmDevList::CmdCancel_Click()
{
    reject();
}

// Cancel, Escape and the close box: what the double-clicks wrote stays, and their empty row for the
// next pick goes, as OK removes it; an equation left with an empty row is refused by its save.
void FrmDevList::reject()
{
    // The flag is cleared before the tidying, so a repeated call does not tidy twice.
    if (std::exchange(m_bEmptyRowLeft, false))
        tidyAfterDoubleClick();
    QDialog::reject();
}

bool FrmDevList::tidyAfterDoubleClick()
{
    if (ModPublic::g_curContainer != kEquations)
        return false;
    // A fresh commit object can take up where the double-click's ended, because the target is kept
    // in the static state and not in the object.
    return DevPickCommit(State(), ModPublic::g_curContainer, ModPublic::g_curController)
        .TidyAfterDoubleClick();
}

// A click may change the selection, so the next OK has to commit it instead of just tidying.
// m_bEmptyRowLeft stays set, so that Cancel still removes the spare row.
void FrmDevList::ListView1_Click()
{
    m_bDblCommitted = false;
}

void FrmDevList::ListView1_DblClick()
{
    if (ListView1->Count() == 0)
        return;
    rememberFilters();
    bool gasEquations = false;
    // Without a host or without the option button, the equations count as non-gas.
    if (DriverHost* host = DriverHost::Current(); host && host->OptionGas[1])
        gasEquations = host->OptionGas[1]->Value();
    DevPickCommit commit(State(), ModPublic::g_curContainer, ModPublic::g_curController);
    // Read before the commit, which moves State().row on; the comparison afterwards shows whether
    // something was written, whatever the result says.
    const int targetRow = State().row;
    const DevPickCommit::DoubleClickResult result = commit.CommitDoubleClick(selectedPicks(), gasEquations);
    // Each pick written into an equation grid adds the empty row for the next one, also when the walk
    // then stops at a later device.
    if (State().row != targetRow)
        m_bEmptyRowLeft = true;
    // Only a completed commit sets m_bDblCommitted. A refused or stopped one does not turn the
    // next OK into a mere tidy-up.
    switch (result) {
    case DevPickCommit::DoubleClickResult::GasRefused:
        prompter::MsgBox(QStringLiteral("不能含有气体设备"), prompter::vbOKOnly);
        return;
    case DevPickCommit::DoubleClickResult::Stopped:
        return;
    case DevPickCommit::DoubleClickResult::Committed:
        m_bDblCommitted = true;
        return;
    }
}
