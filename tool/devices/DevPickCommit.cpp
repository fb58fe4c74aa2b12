#include "DevPickCommit.h"

#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "DeviceFamilyData.h"
#include "DeviceTypeNames.h"
#include "DeviceListWalk.h"
#include "DeviceTerm.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "HandKeyGridView.h"
#include "HandKeyPaneEditor.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "ModifyRule.h"

#include <algorithm>

namespace
{
const QString kHandKeys = QStringLiteral("HANDKEYS");
const QString kBroadCast = QStringLiteral("BROADCAST");
const QString kTelephone = QStringLiteral("TELEPHONE");
const QString kEquations = QStringLiteral("EQUATIONS");
const QString kZero = QStringLiteral("0");
const QString kPlus = QStringLiteral("+");
constexpr int kPanelCol = 2;
constexpr int kRelationCol = 2;
constexpr int kAnyDeviceType = 100; // a key bound to a pattern of any type
constexpr int kByteMax = 255;

// A byte field from a row's text; nullopt when it is no number from 0 to 255.
std::optional<std::uint8_t> ByteOf(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > kByteMax)
        return std::nullopt;
    return static_cast<std::uint8_t>(n);
}

bool IsBroadcastPane(const QString& container)
{
    return container == kBroadCast || container == kTelephone;
}
} // namespace

DevPickCommit::DevPickCommit(State& state, QString container, std::shared_ptr<ClsControlInfo> controller)
    : m_state(state)
    , m_container(std::move(container))
    , m_controller(std::move(controller))
{
}

QString DevPickCommit::DeviceTerm(const ClsDevInfo& device)
{
    return ModPublic::PadString(device.DeviceNumber(), kZero, 6, 1)
        + ::DeviceTerm::TypeDigits(device.DeviceType());
}

QString DevPickCommit::OperandType(int controllerType, const QString& typeEntry)
{
    const int type = DeviceListWalk::ParseTypeFilter(typeEntry, controllerType);
    return type == DeviceListWalk::kAny ? QStringLiteral("**") : ::DeviceTerm::TypeDigits(type);
}

QString DevPickCommit::cell(int row, int col) const
{
    return m_state.grid->TextMatrix(row, col).value_or(QString());
}

void DevPickCommit::write(int row, int col, const QString& text)
{
    m_state.grid->SetTextMatrix(row, col, text);
}

bool DevPickCommit::pastLastRow() const
{
    return m_state.row < 1 || m_state.row > m_state.grid->Rows() - 1;
}

void DevPickCommit::writeTerm(const ClsDevInfo& device)
{
    write(m_state.row, m_state.col, DeviceTerm(device));
    write(m_state.row, kRelationCol, m_state.flag == 0 ? kPlus : kZero);
}

void DevPickCommit::takeLoopAndZone(const Pick& pick)
{
    if (const auto loop = ByteOf(pick.loopText))
        m_state.loop = *loop;
    if (const auto zone = ByteOf(pick.zoneText))
        m_state.zone = *zone;
}

void DevPickCommit::advance()
{
    ++m_state.row;
    if (equationCell())
        m_state.grid->AddItem(QString(), m_state.row);
}

// ---- OK ----------------------------------------------------------------------------------------

void DevPickCommit::CommitOk(const std::vector<Pick>& picks)
{
    if (!m_state.grid)
        return;
    for (const Pick& pick : picks) {
        if (!pick.device)
            continue;
        if (pastLastRow())
            break;
        ClsDevInfo& device = *pick.device;
        // A hand-key row's first column holds its key's ID, by which the key is found; other rows are
        // numbered by their place.
        if (m_container != kHandKeys || equationCell())
            write(m_state.row, 0, QString::number(m_state.row));
        if (equationCell())
            writeTerm(device);
        else
            codeCellOk(device);
        takeLoopAndZone(pick);
        if (!equationCell() && device.DeviceNumber() != m_state.lastDevice)
            bind(device);
        advance();
    }
    if (!equationCell())
        return;
    if (m_state.grid->Rows() > 2)
        renumber();
    if (m_state.flag == 0) {
        for (int r = 1; r <= m_state.grid->Rows() - 2; ++r) {
            const QString relation = cell(r, kRelationCol);
            if (relation.isEmpty() || relation == QStringLiteral(" "))
                write(r, kRelationCol, kPlus);
        }
    }
}

void DevPickCommit::renumber()
{
    ui::FlexGrid& g = *m_state.grid;
    int emptyRow = 0;
    for (int r = 1; r <= g.Rows() - 1; ++r) {
        if (cell(r, 0).isEmpty())
            emptyRow = r;
        else
            write(r, 0, QString::number(emptyRow ? r - 1 : r));
    }
    if (emptyRow)
        g.RemoveItem(emptyRow);
}

void DevPickCommit::codeCellOk(const ClsDevInfo& device)
{
    // OK after a double-click, with the double-clicked device still selected: that device stands in the
    // row the double-click gave it and is not bound again, so it is written into no other row either (a
    // row shows what its key or entry holds). Any other pick binds its row's key or entry, and the row
    // shows the code it binds, whatever the row above shows.
    if (device.DeviceNumber() == m_state.lastDevice)
        return;
    placeCode(device);
}

// The code cell of a hand-key, broadcast or telephone row takes the device's code. The binding of a
// hand-key row's key moves when the pick is bound (the device the key held is freed there).
void DevPickCommit::placeCode(const ClsDevInfo& device)
{
    write(m_state.row, m_state.col, ModPublic::PadString(device.DeviceNumber(), kZero, 6, 1));
}

void DevPickCommit::bind(ClsDevInfo& device)
{
    if (IsBroadcastPane(m_container))
        bindEntry(device);
    else
        bindKey(device);
}

void DevPickCommit::bindKey(ClsDevInfo& device)
{
    if (!m_controller)
        return;
    const std::shared_ptr<ClsKeyInfo>* found
        = m_controller->handkeys().Item(QStringLiteral("key") + cell(m_state.row, 0));
    if (!found || !*found)
        return;
    ClsKeyInfo& key = **found;
    // The device is bound to the key, which leaves the key's former device and the device's former key
    // free. A device the keys cannot name (off the first loop where the keys are one list) is listed too:
    // such a device gives the key its code and type only, and the key names no device. A networked
    // controller's picker also lists the other networked controllers' devices, and a hand-key pick the
    // multi-line points, as stand-ins that no loop holds: either gives the key its code and type, and the
    // key is bound to the device of its own controller it then names (a twin of the same code and type),
    // if there is one; another controller's device is never bound. The key
    // holds the type in its controller's form (a TS4600 key the panel's code). The keeper marks what it
    // changes, and only that: a pick the key already holds changes nothing.
    HandKeyBinding binding(*m_controller);
    const QString code = ModPublic::PadString(device.DeviceNumber(), kZero, 6, 1);
    if (!binding.TakesCode(key, code)) {
        FrmMsgBox::WriteLine(binding.CodeRefusedText(key, code));
        write(m_state.row, m_state.col, key.DeviceNumber());
        return;
    }
    const int keyType = m_controller->HandKeyType(device.DeviceType());
    const bool ownController = device.ControllerID() == m_controller->ControllerID();
    const std::vector<std::shared_ptr<ClsDevInfo>> own
        = ownController ? binding.Devices() : std::vector<std::shared_ptr<ClsDevInfo>>();
    const bool held = std::any_of(own.begin(), own.end(), [&](const auto& d) { return d.get() == &device; });
    if (!held)
        bindNamedDevice(binding, key, code, keyType);
    else if (!binding.BindForKey(device, key))
        binding.TakeCode(key, code, keyType);
    // A type the catalogue lacks shows as stored, as the key grid shows it.
    write(m_state.row, m_state.col - 1, keyTypeText(key.Devtype()));
    showMovedKeys();
}

void DevPickCommit::bindNamedDevice(
    HandKeyBinding& binding, ClsKeyInfo& key, const QString& code, int keyType)
{
    binding.TakeCode(key, code, keyType);
    if (const std::shared_ptr<ClsDevInfo> named = binding.DeviceNamedBy(key))
        binding.BindForKey(*named, key);
}

void DevPickCommit::showMovedKeys()
{
    const int row = m_state.row;
    const QString shown = cell(row, m_state.col);
    HandKeyGridView::ShowMovedKeys(*m_state.grid, m_controller->handkeys(), m_state.col, m_state.col - 1,
        [this](int devtype) { return keyTypeText(devtype); });
    write(row, m_state.col, shown);
}

QString DevPickCommit::keyTypeText(int devtype) const
{
    // As the key grid shows the key when it is loaded.
    if (m_controller)
        if (const std::optional<QString> text = HandKeyPaneEditor::TypeCellText(*m_controller, devtype))
            return *text;
    const int controllerType = m_controller ? m_controller->ControllerType() : 0;
    const std::shared_ptr<ClsDevType> entry = DeviceFamilyData::CatalogueEntry(controllerType, devtype);
    return entry ? DeviceFamilyData::TypeText(controllerType, entry->mDeviceTypeID, *entry)
                 : DeviceTypeNames::StoredText(devtype);
}

bool DevPickCommit::boundToKey(const ClsDevInfo& device) const
{
    // The picker lists the devices of the networked controllers too: a device is bound by its own
    // controller's keys.
    std::shared_ptr<ClsControlInfo> owner;
    if (m_controller && m_controller->ControllerID() == device.ControllerID())
        owner = m_controller;
    for (const auto& controller : ModPublic::g_colControllers) {
        if (owner)
            break;
        if (controller && controller->ControllerID() == device.ControllerID())
            owner = controller;
    }
    return owner && HandKeyBinding(*owner).BoundKey(device) != nullptr;
}

void DevPickCommit::bindEntry(ClsDevInfo& device)
{
    const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
    if (!loop)
        return;
    bool ok = false;
    const int panelNumber = cell(m_state.row, kPanelCol).trimmed().toInt(&ok);
    const std::shared_ptr<BroadCastPanel>* panel = ok ? loop->BroadCasts().Item(panelNumber) : nullptr;
    if (!panel || !*panel)
        return;
    const std::shared_ptr<ClsBroadCast>* entry = (*panel)->Item(QStringLiteral("key") + cell(m_state.row, 0));
    if (!entry || !*entry)
        return;
    (*entry)->SetBroadCastNumber(ModPublic::PadString(device.DeviceNumber(), kZero, 6, 1));
    (*entry)->SetBroadCastType(device.DeviceType());
    ApplyModifyRule(**entry);
}

// ---- double-click ------------------------------------------------------------------------------

DevPickCommit::DoubleClickResult DevPickCommit::CommitDoubleClick(const std::vector<Pick>& picks, bool gasEquations)
{
    if (!m_state.grid)
        return DoubleClickResult::Stopped;
    const bool refusesGas
        = m_controller && DeviceFamilyData::Of(m_controller->ControllerType()).refusesGasInNormalEquations;
    for (const Pick& pick : picks) {
        if (!pick.device)
            continue;
        ClsDevInfo& device = *pick.device;
        if (!gasEquations && refusesGas && device.DeviceType() == DeviceFamilyData::kGasDeviceType)
            return DoubleClickResult::GasRefused;
        if (m_state.col > 3 && boundToKey(device))
            return DoubleClickResult::Stopped;
        if (device.DeviceNumber() == m_state.lastDevice)
            return DoubleClickResult::Stopped;
        if (pastLastRow())
            return DoubleClickResult::Stopped;
        m_state.lastDevice = device.DeviceNumber();
        if (equationCell()) {
            write(m_state.row, 0, QString::number(m_state.row));
            writeTerm(device);
        } else {
            placeCode(device);
        }
        takeLoopAndZone(pick);
        if (!equationCell())
            bind(device);
        advance();
    }
    ModPublic::MarkGridRow(*m_state.grid, m_state.row - 1, false);
    return DoubleClickResult::Committed;
}

bool DevPickCommit::TidyAfterDoubleClick()
{
    if (!m_state.grid)
        return false;
    ui::FlexGrid& g = *m_state.grid;
    for (int r = 1; r <= g.Rows() - 1; ++r) {
        if (!cell(r, 0).isEmpty())
            continue;
        g.RemoveItem(r);
        for (int n = 1; n <= g.Rows() - 1; ++n)
            write(n, 0, QString::number(n));
        return true;
    }
    return false;
}

// ---- fuzzy -------------------------------------------------------------------------------------

void DevPickCommit::CommitFuzzy(const QString& pattern, const QString& typeEntry)
{
    if (!m_state.grid)
        return;
    const int controllerType = m_controller ? m_controller->ControllerType() : 0;
    const QString typeField = OperandType(controllerType, typeEntry);
    const int row = m_state.row;
    if (equationCell()) {
        write(row, 0, QString::number(row));
        write(row, m_state.col, pattern + typeField);
        write(row, kRelationCol, m_state.flag == 0 ? kPlus : kZero);
        if (m_state.flag == 0)
            write(m_state.grid->Rows() - 1, kRelationCol, QString());
        return;
    }
    write(row, m_state.col, pattern);
    write(row, m_state.col - 1, typeEntry);
    if (m_container == kHandKeys && m_controller) {
        const std::shared_ptr<ClsKeyInfo>* found
            = m_controller->handkeys().Item(QStringLiteral("key") + cell(row, 0));
        if (!found || !*found)
            return;
        ClsKeyInfo& key = **found;
        HandKeyBinding binding(*m_controller);
        if (!binding.TakesCode(key, pattern)) {
            FrmMsgBox::WriteLine(binding.CodeRefusedText(key, pattern));
            write(row, m_state.col, key.DeviceNumber());
            write(row, m_state.col - 1, keyTypeText(key.Devtype()));
            return;
        }
        // A pattern with "*" or of any type names no one device: the device bound to the key is freed, and
        // the key has no address. Six digits and one type name the device of that code and type, as a
        // pick of it from the list does: it is bound to the key and leaves its former key free.
        const int type = DeviceListWalk::ParseTypeFilter(typeEntry, controllerType);
        if (type == DeviceListWalk::kAny || pattern.contains(QLatin1Char('*')))
            binding.TakeCode(key, pattern,
                type == DeviceListWalk::kAny ? kAnyDeviceType : m_controller->HandKeyType(type));
        else
            bindNamedDevice(binding, key, pattern, m_controller->HandKeyType(type));
        ApplyModifyRule(key);
        showMovedKeys();
    } else if (IsBroadcastPane(m_container) && m_controller) {
        if (DeviceFamilyData::Of(m_controller->ControllerType()).flatHandKeys) {
            if (const std::shared_ptr<ClsLoopInfo>* first = m_controller->loops().Item(1))
                ModPublic::g_curLoop = *first;
        }
        const std::shared_ptr<ClsLoopInfo> loop = ModPublic::g_curLoop;
        bool ok = false;
        const int panelNumber = cell(row, kPanelCol).trimmed().toInt(&ok);
        const std::shared_ptr<BroadCastPanel>* panel = loop && ok ? loop->BroadCasts().Item(panelNumber) : nullptr;
        if (!panel || !*panel)
            return;
        const std::shared_ptr<ClsBroadCast>* entry = (*panel)->Item(QStringLiteral("key") + cell(row, 0));
        if (!entry || !*entry)
            return;
        (*entry)->SetBroadCastNumber(pattern);
        ApplyModifyRule(**entry);
    }
}
