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
#include "KeyDeviceRelease.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "ModifyRule.h"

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
    // OK after a double-click, with the double-clicked device still selected: that device stands one row
    // up and is not bound again, so it is not written a second time either. Any other pick binds its
    // row's key or entry, and the row shows the code it binds, whatever the row above shows.
    if (device.DeviceNumber() == m_state.lastDevice
        && cell(m_state.row - 1, m_state.col) == ModPublic::PadString(device.DeviceNumber(), kZero, 6, 1))
        return;
    placeCode(device);
}

// The code cell of a hand-key, broadcast or telephone row takes the device's code; in the 310 family the
// device the row showed so far loses its key first.
void DevPickCommit::placeCode(const ClsDevInfo& device)
{
    if (m_container == kHandKeys && m_controller && DeviceFamilyData::Of(m_controller->ControllerType()).flatHandKeys)
        releaseShownDevice();
    write(m_state.row, m_state.col, ModPublic::PadString(device.DeviceNumber(), kZero, 6, 1));
}

// 310 family: the device the row showed so far is no longer bound to the row's key. It is looked for in
// the controller's own first loop, whose devices alone the keys bind (the hand-key pane does not make
// any loop current, so the current loop may be another controller's or none); a device with the shown
// code that holds another key keeps it.
void DevPickCommit::releaseShownDevice()
{
    const std::shared_ptr<ClsLoopInfo>* first = m_controller->loops().Item(1);
    const std::shared_ptr<ClsKeyInfo>* key = m_controller->handkeys().Item(QStringLiteral("key") + cell(m_state.row, 0));
    if (!first || !*first || !key || !*key)
        return;
    const QString shown = cell(m_state.row, m_state.col);
    for (const std::shared_ptr<ClsDevInfo>& device : (*first)->Devices()) {
        if (device && device->DeviceNumber() == shown && device->traycode() == (*key)->KeyNum()) {
            device->Settraycode(0);
            ApplyModifyRule(*device);
            return;
        }
    }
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
    const QString code = ModPublic::PadString(device.DeviceNumber(), kZero, 6, 1);
    // A networked controller's picker also lists the other networked controllers' devices. Such a
    // device gives the key its code and type only: the key names no address of its own loops, and the
    // device, which belongs to another controller's loops, is not pointed at this key.
    const bool ownDevice = device.ControllerID() == m_controller->ControllerID();
    // The key holds the type in its controller's form (a TS4600 key the panel's code); its type cell
    // shows the catalogue entry as the device rows do.
    key.TakeDevice(code, ownDevice ? device.onecode() : 0, m_controller->HandKeyType(device.DeviceType()));
    if (ownDevice) {
        device.Settrayroad(key.loopnum());
        device.Settraycode(key.KeyNum());
        device.Settraynum(key.panelnum());
        ApplyModifyRule(device);
    }
    // A type the catalogue lacks shows as stored, as the key grid shows it.
    const int controllerType = m_controller->ControllerType();
    const std::shared_ptr<ClsDevType> entry = DeviceFamilyData::CatalogueEntry(controllerType, key.Devtype());
    write(m_state.row, m_state.col - 1,
        entry ? DeviceFamilyData::TypeText(controllerType, entry->mDeviceTypeID, *entry)
              : DeviceTypeNames::StoredText(key.Devtype()));
    ApplyModifyRule(key);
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
        if (m_state.col > 3 && device.traycode() != 0)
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
        // The device bound to the key is released, on whichever loop it is.
        KeyDeviceRelease::Release(*m_controller, key);
        // A pattern names no one device: no address.
        const int type = DeviceListWalk::ParseTypeFilter(typeEntry, controllerType);
        key.TakeDevice(
            pattern, 0, type == DeviceListWalk::kAny ? kAnyDeviceType : m_controller->HandKeyType(type));
        ApplyModifyRule(key);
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
