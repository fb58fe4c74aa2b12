#include "WorkbookExport.h"

#include "ClsBroadCast.h"
#include "ClsComm.h"
#include "ClsDatabase.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRecordInfo4600.h"
#include "ClsRptInfo.h"
#include "DefinitionSheets.h"
#include "EquationSheetForm.h"
#include "ExchangeFamily.h"
#include "FamilyRecords.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "HandKeyCode.h"
#include "ImportedCell.h"
#include "ImportedLoop.h"
#include "KeyRowRule.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "Recordset.h"
#include "RunFrame.h"
#include "Workbook.h"

#include <QHash>
#include <algorithm>
#include <map>

namespace
{

using CT = ClsControlInfo;

const QString kFreeCode = QStringLiteral("000000");

// A device or key as the import binds a key row: by its code and type.
QString bindingKey(const QString& code, int type)
{
    return QString::number(type) + QLatin1Char('|') + code;
}

bool is310(int type)
{
    return type == CT::kType310 || type == CT::kType310New;
}

// What differs between the three event-record sheets.
struct RecordSheet {
    QString title;
    QString label;
    QString error;
    QString defaultType;
    bool runType;
};

RecordSheet recordSheet(int kind)
{
    switch (kind) {
    case ClsRecordInfo::kFireAlarmRecord:
        return { QStringLiteral("火警记录（共"), QStringLiteral("导出火警记录:("),
            QStringLiteral("导出火警记录出错，出错原因:"), QStringLiteral("初始化未定义"), false };
    case ClsRecordInfo::kOperationRecord:
        return { QStringLiteral("操作记录（共"), QStringLiteral("导出操作记录:("),
            QStringLiteral("导出操作记录出错，出错原因:"), QString(), true };
    default:
        return { QStringLiteral("运行记录（共"), QStringLiteral("导出运行记录:("),
            QStringLiteral("导出运行记录出错，出错原因:"), QString(), true };
    }
}

// The first of several problems ("" when there is none).
QString firstOf(std::initializer_list<QString> problems)
{
    for (const QString& p : problems)
        if (!p.isEmpty())
            return p;
    return QString();
}

// The catalogue's entry of a type; the entry of type 0 for a type the catalogue lacks.
std::shared_ptr<ClsDevType> catalogueEntry(int type)
{
    if (const auto* e = ModPublic::g_colDevTypes.Item(NumberKey(type)))
        return *e;
    if (const auto* e0 = ModPublic::g_colDevTypes.Item(NumberKey(0)))
        return *e0;
    return nullptr;
}

QString faultText(int code)
{
    switch (code) {
    case 90:
        return QStringLiteral("主电故障");
    case 91:
        return QStringLiteral("备电故障");
    case 92:
        return QStringLiteral("回路故障");
    case 93:
        return QStringLiteral("通讯故障");
    case 94:
        return QStringLiteral("总线故障");
    case 95:
        return QStringLiteral("接地故障");
    case 99:
        return QStringLiteral("初始化未定义");
    default:
        return QString();
    }
}

} // namespace

WorkbookExport::WorkbookExport(RunFrame& frame, const ClsControlInfo& controller)
    : m_frame(frame)
    , m_controller(controller)
    , m_familyRecords(FamilyRecords::ForType(controller.ControllerType()))
    , m_flatKeys(m_familyRecords.handKeys == FamilyRecords::HandKeyStorage::FlatList)
    , m_importFamily(ExchangeFamily::ForControllerType(controller.ControllerType()))
    , m_records([address = controller.PanelAddress()](int kind, int index, ClsRecordInfo& record) {
        // The server answers from the records of the controller it was last opened for: another
        // controller's records are not this workbook's, and its record sheets stay as the template has them.
        const ClsComm* comm = ModPublic::g_objComm.get();
        const std::shared_ptr<PanelLinkTarget> opened = comm ? comm->RememberedController() : nullptr;
        if (!opened || opened->PanelAddress() != address)
            return false;
        record.Setuptype(kind);
        record.SetIndex(index);
        return record.Upload();
    })
{
}

QStringList WorkbookExport::SheetsFor(int type)
{
    return DefinitionSheet::Names(DefinitionSheet::Exported(type));
}

QString WorkbookExport::MissingSheetText(const QString& sheet)
{
    const DefinitionSheet* known = DefinitionSheet::Named(sheet);
    return known ? known->missingOnExport
                 : QStringLiteral("Excel文件中不包含") + sheet + QStringLiteral("表单");
}

int WorkbookExport::Run(WorkbookOutput& book, bool& cancelled)
{
    cancelled = false;
    int failures = 0;
    for (const DefinitionSheet* procedure : DefinitionSheet::Exported(m_controller.ControllerType())) {
        if (m_frame.Cancelled()) {
            cancelled = true;
            return failures;
        }
        SheetOutput* sheet = book.OutputSheet(procedure->name);
        if (!sheet) {
            prompter::MsgBox(procedure->missingOnExport, prompter::vbOKOnly, QStringLiteral("提示"));
            ++failures;
            continue;
        }
        if (!(this->*procedure->exportSheet)(*sheet))
            ++failures;
    }
    cancelled = m_frame.Cancelled();
    if (!cancelled) {
        sayPanelsLeftOut();
        sayStoredPanelsLeftOut();
        sayRowlessLeftOut();
        sayTextsLeftOut();
    }
    return failures;
}

bool WorkbookExport::fail(const QString& text)
{
    m_frame.ShowProgress(false);
    prompter::MsgBox(text, prompter::vbOKOnly);
    return false;
}

QString WorkbookExport::panelText(const QString& text, const QString& what) const
{
    return panelText(text, [&what] { return what; });
}

QString WorkbookExport::panelText(const QString& text, const std::function<QString()>& what) const
{
    QString kept = text;
    if (!ImportedCell::PanelTextProblem(text, 0).isEmpty()) {
        QString line;
        kept = ExchangeFamily::KeptPanelText(text, what(), line);
        if (!line.isEmpty())
            FrmMsgBox::WriteLine(line);
    }
    if (!m_importFamily)
        return kept;
    // The import reads a cell trimmed; a text of blanks alone is an empty one.
    const QString trimmed = kept.trimmed();
    if (trimmed != kept && !trimmed.isEmpty())
        FrmMsgBox::WriteLine(what() + QStringLiteral("“") + kept
            + QStringLiteral("”首尾有空格，已去掉空格，改为“") + trimmed + QStringLiteral("”"));
    return trimmed;
}

QString WorkbookExport::typeText(int type)
{
    const auto cached = m_typeTexts.find(type);
    if (cached != m_typeTexts.end())
        return cached->second;
    const std::shared_ptr<ClsDevType> entry = catalogueEntry(type);
    return m_typeTexts.emplace(type, CellValue::TypeText(type, entry ? typeName(*entry) : QString()))
        .first->second;
}

QString WorkbookExport::typeName(const ClsDevType& entry) const
{
    return m_familyRecords.deviceTypeNames.UsesCatalogueName(m_controller.ControllerType())
        ? entry.mDeviceTypeName
        : entry.mDeviceTypenewName;
}

int WorkbookExport::keptType(int type, const QString& what, QStringList* lines) const
{
    if (!m_importFamily || (type >= 0 && type <= m_importFamily->maxDeviceType))
        return type;
    const QString line = what + QStringLiteral("的设备类型 ") + QString::number(type)
        + QStringLiteral(" 超出范围(0-") + QString::number(m_importFamily->maxDeviceType)
        + QStringLiteral(")，已改为 0");
    if (lines)
        *lines << line;
    else
        FrmMsgBox::WriteLine(line);
    return 0;
}

QString WorkbookExport::keptCode(
    const QString& code, bool keyPattern, const QString& what, QStringList* lines) const
{
    if (!m_importFamily)
        return code;
    QString line;
    const QString kept = ImportedCell::KeptCode(code, keyPattern, what, line);
    if (line.isEmpty())
        return kept;
    if (lines)
        *lines << line;
    else
        FrmMsgBox::WriteLine(line);
    return kept;
}

QString WorkbookExport::placeProblem(int number, int low, int high, const QString& what) const
{
    if (!m_importFamily || (number >= low && number <= high))
        return QString();
    return what + QStringLiteral("应为") + QString::number(low) + QLatin1Char('-') + QString::number(high);
}

QString WorkbookExport::leftOutLine(const QString& item, const QString& problem)
{
    return item + QStringLiteral("：") + problem + QStringLiteral("，没有导出");
}

void WorkbookExport::leftOut(const QString& item, const QString& problem)
{
    FrmMsgBox::WriteLine(leftOutLine(item, problem));
}

// A hand key's type: "**-任何类型" for a pattern of any type, as the grids show it, so that the import
// reads it back as that type (its number has three digits). Any other is named by the entry of the
// catalogue the controller's devices come from, with the type as that entry holds it, as the device
// sheet writes it ("101漏电探测器" for a TS4600 key, which holds the panel's code 1), by the same name;
// a type that catalogue lacks as typeText.
QString WorkbookExport::keyTypeText(int devtype)
{
    if (devtype == HandKeyCode::kCodedDeviceType)
        return HandKeyCode::kAnyTypeText;
    const auto cached = m_keyTypeTexts.find(devtype);
    if (cached != m_keyTypeTexts.end())
        return cached->second;
    const std::shared_ptr<ClsDevType> entry
        = ClsDevInfo::FamilyCatalogueEntry(m_controller.ControllerType(), devtype);
    return m_keyTypeTexts
        .emplace(
            devtype, entry ? CellValue::TypeText(entry->mDeviceTypeID, typeName(*entry)) : typeText(devtype))
        .first->second;
}

// The type cell of a device: its type with the name the device grid shows for it (the catalogue's or
// the new-standard name, as the family names types for the controller's model), whatever name the
// device itself holds; the type alone for a type the catalogue lacks, as the grid shows it.
QString WorkbookExport::deviceTypeText(int type)
{
    const auto cached = m_deviceTypeTexts.find(type);
    if (cached != m_deviceTypeTexts.end())
        return cached->second;
    const std::shared_ptr<ClsDevType> entry
        = ClsDevInfo::FamilyCatalogueEntry(m_controller.ControllerType(), type);
    return m_deviceTypeTexts.emplace(type, CellValue::TypeText(type, entry ? typeName(*entry) : QString()))
        .first->second;
}

bool WorkbookExport::ExportDeviceSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    m_frame.ShowProgress(true);
    // The registered devices the import places, each with the values the import takes: a loop number
    // or one-code it does not take leaves the device out. Every check is a test of the value in hand;
    // the row's name is made only for a line.
    struct DeviceRow {
        std::shared_ptr<ClsDevInfo> device;
        QString code;
        int type;
        int property;
        QString description;
        int importedType; // the type the import stores: 0 for a type the catalogue lacks
    };
    const auto rowName = [](std::size_t index) {
        return QStringLiteral("设备定义第") + QString::number(3 + index) + QStringLiteral("行");
    };
    std::vector<DeviceRow> rows;
    for (const auto& loop : controller.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device || !device->RegisteredFlag())
                continue;
            const int loopNumber = device->LoopNumber();
            const QString problem = firstOf({
                placeProblem(loopNumber, 1, ExchangeFamily::kMaxLoopNumber, QStringLiteral("回路号")),
                placeProblem(
                    device->onecode(), 1, m_familyRecords.SlotsPerLoop(loopNumber), QStringLiteral("一次码")),
            });
            if (!problem.isEmpty()) {
                leftOut(QStringLiteral("回路") + QString::number(loopNumber) + QStringLiteral("一次码")
                        + QString::number(device->onecode()) + QStringLiteral("的设备"),
                    problem);
                continue;
            }
            DeviceRow r { device, device->DeviceNumber(), device->DeviceType(), device->DevProperty(), {},
                0 };
            if (m_importFamily) {
                if (!ImportedCell::IsDeviceCode(r.code))
                    r.code = keptCode(r.code, false, rowName(rows.size()));
                if (r.type < 0 || r.type > m_importFamily->maxDeviceType)
                    r.type = keptType(r.type, rowName(rows.size()));
                // A loop that takes one type only (the 4600's 63-66): the import holds the device at
                // that type, so it goes out so.
                if (const int held = m_familyRecords.HeldDeviceType(loopNumber, r.type); held != r.type) {
                    FrmMsgBox::WriteLine(ExchangeFamily::HeldTypeLine(
                        rowName(rows.size()) + device->DeviceNumber() + QStringLiteral("号设备"), loopNumber,
                        r.type, held));
                    r.type = held;
                }
                if (const int maxProperty = m_importFamily->MaxDeviceProperty(r.type);
                    r.property < 0 || r.property > maxProperty) {
                    const int nearest = std::clamp(r.property, 0, maxProperty);
                    FrmMsgBox::WriteLine(rowName(rows.size()) + QStringLiteral("的设备属性 ")
                        + QString::number(r.property) + QStringLiteral(" 超出范围(0-")
                        + QString::number(maxProperty) + QStringLiteral(")，已改为 ")
                        + QString::number(nearest));
                    r.property = nearest;
                }
                // The cell keeps the type for a project whose catalogue holds it; the import into one
                // that lacks it stores type 0.
                if (ExchangeFamily::CatalogueEntry(r.type))
                    r.importedType = r.type;
                else
                    FrmMsgBox::WriteLine(ExchangeFamily::UncataloguedTypeLine(
                        rowName(rows.size()) + r.code + QStringLiteral("号设备"), r.type));
            }
            r.description = panelText(
                device->Description(), [&] { return rowName(rows.size()) + QStringLiteral("的描述"); });
            rows.push_back(std::move(r));
        }
    }
    // The sheet carries no key of a device: the import binds each key row by the sheet's rule. A device
    // whose binding the import changes is named, and so is a key row the import leaves free.
    if (m_importFamily) {
        // The rows' devices by code and type, in the order the imported controller holds them: by loop
        // number, then by address.
        std::vector<std::size_t> order(rows.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const ClsDevInfo& da = *rows[a].device;
            const ClsDevInfo& db = *rows[b].device;
            return da.LoopNumber() != db.LoopNumber() ? da.LoopNumber() < db.LoopNumber()
                                                      : da.onecode() < db.onecode();
        });
        QHash<QString, std::vector<std::size_t>> devicesOf;
        for (const std::size_t i : order)
            devicesOf[bindingKey(rows[i].code, rows[i].importedType)].push_back(i);
        // A flat list's key names a device of the imported controller's first loop, its lowest.
        const int firstLoop = order.empty() ? 0 : rows[order.front()].device->LoopNumber();
        std::vector<const ClsKeyInfo*> boundTo(rows.size(), nullptr);
        const std::vector<KeyRow>& keyRows = exportedKeys().rows;
        HandKeyBinding binding(controller);
        const auto takesKey = [&](int loop) { return HandKeyBinding::LoopTakesKeys(controller.ControllerType(), loop); };
        std::set<const ClsDevInfo*> rowDevices;
        for (const DeviceRow& r : rows)
            rowDevices.insert(r.device.get());
        QStringList takenLines;
        for (std::size_t k = 0; k < keyRows.size(); ++k) {
            const KeyRow& keyRow = keyRows[k];
            std::vector<std::size_t> devices = keyRow.code == kFreeCode
                ? std::vector<std::size_t>()
                : devicesOf.value(bindingKey(keyRow.code, keyRow.type));
            KeyRowRule::OwnLoopFirst(devices.begin(), devices.end(), keyRow.key->loopnum(),
                [&](std::size_t i) { return rows[i].device->LoopNumber(); });
            // A device that takes no hand key (the 4600's loops 63-66) is passed over by the import.
            int keylessLoop = 0;
            const KeyRowRule::Choice choice = KeyRowRule::Apply(
                devices.size(), [&](std::size_t i) { return boundTo[devices[i]] != nullptr; },
                [&](std::size_t i) {
                    const int loop = rows[devices[i]].device->LoopNumber();
                    if (!takesKey(loop)) {
                        if (keylessLoop == 0)
                            keylessLoop = loop;
                        return false;
                    }
                    if (m_flatKeys && loop != firstLoop)
                        return false;
                    boundTo[devices[i]] = keyRow.key.get();
                    return true;
                });
            if (choice.outcome == KeyRowRule::Outcome::CodeOnly && keylessLoop != 0)
                takenLines << KeyRowRule::KeylessLine(3 + static_cast<int>(k), keyRow.code, keylessLoop, true);
            else if (choice.outcome == KeyRowRule::Outcome::Taken)
                takenLines << KeyRowRule::TakenLine(3 + static_cast<int>(k), keyRow.code, true);
            // A key that starts a device the sheet holds no row of (an unregistered one) comes back
            // with its code alone, starting nothing.
            if (choice.outcome == KeyRowRule::Outcome::CodeOnly && keylessLoop == 0)
                if (const std::shared_ptr<ClsDevInfo> started = binding.BoundDevice(*keyRow.key);
                    started && !rowDevices.contains(started.get()))
                    takenLines << QStringLiteral("手动键定义第") + QString::number(3 + k)
                            + QStringLiteral("行的设备“") + keyRow.code + QStringLiteral("”")
                            + (started->RegisteredFlag() ? QString() : QStringLiteral("没有登记，"))
                            + QStringLiteral("设备定义中没有它的行，导入后这个手动键将不启动任何设备");
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ClsDevInfo& d = *rows[i].device;
            const ClsKeyInfo* key = boundTo[i];
            const std::shared_ptr<ClsKeyInfo> bound = binding.BoundKey(d);
            // A device naming a key that does not name it back (an older file) is bound to none; its row
            // shows the key it names, and the import binds the two both ways (the key takes the device's
            // address): a change, named. A flat list's device names its key by the key's number alone.
            const bool names
                = m_flatKeys ? d.traycode() != 0 : d.trayroad() != 0 || d.traynum() != 0 || d.traycode() != 0;
            const bool same = bound ? bound.get() == key
                : key               ? binding.DeviceNames(d, *key) && binding.KeyNames(*key, d)
                                    : !names;
            if (same)
                continue;
            // A device that takes no hand key comes back free, whatever key it names.
            if (!takesKey(d.LoopNumber())) {
                FrmMsgBox::WriteLine(rowName(i) + QStringLiteral("的设备绑定")
                    + keyName(d.trayroad(), d.traynum(), d.traycode(), m_flatKeys) + QStringLiteral("，")
                    + HandKeyBinding::KeylessDeviceText(d) + QStringLiteral("，导入后没有绑定的手动键"));
                continue;
            }
            const QString before = bound ? keyName(bound->loopnum(), bound->panelnum(), bound->KeyNum(), m_flatKeys)
                                         : keyName(d.trayroad(), d.traynum(), d.traycode(), m_flatKeys);
            if (!bound && key && binding.DeviceNames(d, *key)) {
                FrmMsgBox::WriteLine(rowName(i) + QStringLiteral("的设备绑定") + before
                    + QStringLiteral("，这个手动键没有绑定它，导入后两者将互相绑定"));
                continue;
            }
            // The key it is bound to may have its row, bound by the import to another row's device of
            // that code and type (the key's own loop first): that row is named, not a missing row.
            std::optional<std::size_t> takenBy;
            if (bound && !key)
                for (std::size_t j = 0; j < rows.size() && !takenBy; ++j)
                    if (boundTo[j] == bound.get())
                        takenBy = j;
            FrmMsgBox::WriteLine(rowName(i)
                + (!bound && !names ? QStringLiteral("的设备没有绑定手动键") : QStringLiteral("的设备绑定") + before)
                + (takenBy ? QStringLiteral("，手动键定义中这个手动键的编码和类型将绑定") + rowName(*takenBy)
                        + QStringLiteral("的设备，导入后没有绑定的手动键")
                   : !key ? QStringLiteral("，手动键定义中没有它的编码和类型，导入后没有绑定的手动键")
                        : QStringLiteral("，导入后将按手动键定义中它的编码和类型绑定")
                            + keyName(key->loopnum(), key->panelnum(), key->KeyNum(), m_flatKeys)));
        }
        for (const QString& line : takenLines)
            FrmMsgBox::WriteLine(line);
    }
    QString title = QStringLiteral("设备定义（共") + QString::number(rows.size()) + QStringLiteral("条）");
    if (m_controller.StartZone() > 0)
        title += QStringLiteral("联网");
    // A workbook no option imports names its family, for the import to refuse it at once.
    if (const QString family = ExchangeFamily::UnimportedFamilyName(m_controller.ControllerType());
        !family.isEmpty())
        title += QStringLiteral("（") + family + QStringLiteral("）");
    sheet.SetText(1, 1, title);
    int row = 3;
    int n = 0;
    for (const DeviceRow& r : rows) {
        ++n;
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, r.device->LoopNumber());
        sheet.SetNumber(row, 3, r.device->onecode());
        sheet.SetText(row, 4, r.code);
        sheet.SetText(row, 5, deviceTypeText(r.type));
        sheet.SetNumber(row, 6, r.property);
        sheet.SetText(row, 7, r.description);
        sheet.SetText(row, 8, QStringLiteral("是"));
        m_deviceRowLoops.insert(r.device->LoopNumber());
        if (m_firstDeviceRowLoop == 0)
            m_firstDeviceRowLoop = r.device->LoopNumber();
        ++row;
        m_frame.Step(QStringLiteral("导出设备定义:("), n);
    }
    m_devicesWritten = n;
    m_frame.ShowProgress(false);
    return true;
}

QString WorkbookExport::keyName(int loop, int panel, int key, bool flat)
{
    return flat ? QStringLiteral("手动键") + QString::number(key)
                : QStringLiteral("回路") + QString::number(loop) + QStringLiteral("手动盘")
            + QString::number(panel) + QStringLiteral("键") + QString::number(key);
}

std::vector<std::shared_ptr<ClsKeyInfo>> WorkbookExport::handKeys() const
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    // A family that keeps one flat list (the 310, the NB4600) exports that list: its loops hold no
    // hand-key panels.
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    if (m_flatKeys) {
        for (const auto& key : controller.handkeys())
            if (key)
                keys.push_back(key);
    } else {
        for (const auto& loop : controller.loops())
            if (loop)
                for (const auto& panel : loop->handkeys())
                    if (panel)
                        for (const auto& key : *panel)
                            if (key)
                                keys.push_back(key);
    }
    return keys;
}

std::vector<std::shared_ptr<ClsLoopInfo>> WorkbookExport::broadCastLoops() const
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    std::vector<std::shared_ptr<ClsLoopInfo>> loops;
    // A 310 keeps its broadcast and telephone panels on its first loop.
    if (is310(controller.ControllerType())) {
        if (const auto* first = controller.loops().Item(1); first && *first)
            loops.push_back(*first);
        return loops;
    }
    for (const auto& loop : controller.loops())
        if (loop)
            loops.push_back(loop);
    return loops;
}

QString WorkbookExport::keyKindProblem(const ClsKeyInfo& key) const
{
    if (!m_importFamily || !m_importFamily->handKeyKinds)
        return QString();
    QString kind;
    if (key.KeyType() == ClsKeyInfo::kKeyZoneIndication)
        kind = QStringLiteral("区域显示键(区域") + QString::number(key.ZoneNum()) + QStringLiteral(")");
    else if (key.KeyType() == ClsKeyInfo::kKeySilence)
        kind = QStringLiteral("消音键");
    else
        return QString();
    return kind + QStringLiteral("，手动键定义中没有键的类型和区域");
}

void WorkbookExport::sayPanelsLeftOut() const
{
    if (!m_importFamily)
        return;
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    // The import makes a hand-key or multi-line panel for a row with every panel below it that the loop
    // lacks, each of the row's type: such a panel comes back when a row names it or a panel above it, of
    // the type of the first such row. A broadcast or telephone panel comes back when a row names it.
    const auto madeType = [](const RowPanels& named, int loop, int position) -> std::optional<int> {
        const auto rows = named.find(loop);
        if (rows == named.end())
            return std::nullopt;
        const auto first = rows->second.lower_bound(position);
        return first == rows->second.end() ? std::nullopt : std::optional<int>(first->second);
    };
    const auto namesLoop = [](const std::optional<RowPanels>& named, int loop) {
        return named && named->contains(loop);
    };
    const auto broadCastKind = [](int type) {
        return type == ClsBroadCast::kTelephoneType ? QStringLiteral("消防电话盘") : QStringLiteral("消防广播盘");
    };
    const QString noRow = QStringLiteral("Excel文件中没有它的行");
    const bool loopOneOnly = m_importFamily->panelsOnLoopOne;
    for (const auto& loop : controller.loops()) {
        if (!loop)
            continue;
        const int number = loop->LoopNumber();
        const QString loopName = QStringLiteral("回路") + QString::number(number);
        // A loop comes back when a device row names it, or a panel's row where the import makes a
        // loop for it (the first loop alone in a family that keeps its panels there, which it always
        // makes).
        const bool madeForPanels = loopOneOnly
            ? number == 1
            : namesLoop(m_handKeyRowPanels, number) || namesLoop(m_broadCastRowPanels, number)
                || namesLoop(m_multiKzRowPanels, number);
        if (!m_deviceRowLoops.contains(number) && !madeForPanels) {
            leftOut(loopName, noRow);
            continue;
        }
        if (m_handKeyRowPanels && !m_flatKeys) {
            int position = 0;
            for (const auto& panel : loop->handkeys()) {
                ++position;
                // The first loop the import makes gets hand-key panel 1.
                if (panel && !(position == 1 && number == m_firstDeviceRowLoop)
                    && !madeType(*m_handKeyRowPanels, number, position))
                    leftOut(loopName + QStringLiteral("手动盘") + QString::number(position), noRow);
            }
        }
        if (m_broadCastRowPanels && (!is310(controller.ControllerType()) || number == 1)) {
            int position = 0;
            for (const auto& panel : loop->BroadCasts()) {
                ++position;
                // A panel's kind is that of its first key.
                if (!panel || panel->Count() == 0 || !*panel->begin())
                    continue;
                // The import makes the panels rows name alone: a place below them stays empty.
                const int kind = (*panel->begin())->BroadCastType();
                const auto rows = m_broadCastRowPanels->find(number);
                if (rows == m_broadCastRowPanels->end() || !rows->second.contains(position))
                    leftOut(loopName + broadCastKind(kind) + QString::number(position), noRow);
            }
        }
        // A family whose multi-line points the import keeps in one controller list makes no loop panels.
        if (m_multiKzRowPanels && !m_importFamily->controllerMultiKz && loop->MultiKzs()) {
            int position = 0;
            for (const auto& panel : *loop->MultiKzs()) {
                ++position;
                if (panel && !madeType(*m_multiKzRowPanels, number, position))
                    leftOut(loopName + QStringLiteral("多线制盘") + QString::number(position), noRow);
            }
        }
    }
}

void WorkbookExport::sayStoredPanelsLeftOut() const
{
    if (!m_importFamily)
        return;
    const QStringList sheets = SheetsFor(m_controller.ControllerType());
    const bool multiKzSheet = sheets.contains(QStringLiteral("多线制定义"));
    const bool broadCastSheet = sheets.contains(QStringLiteral("广播电话盘定义"));
    if (multiKzSheet && broadCastSheet)
        return;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const QVariantList controller { static_cast<int>(m_controller.ControllerID()) };
    const QString reason = QStringLiteral("旧国标控制器的Excel文件中没有");
    Recordset rs;
    if (!multiKzSheet
        && db.OpenRecordSet(QStringLiteral("select LoopNumber, PanelNo, count(*) as Points from MultiKzinfo "
                                           "where ControllerID = ? and trim(ifnull(MultiKzNumber, '')) "
                                           "not in ('', '000000') group by LoopNumber, PanelNo "
                                           "order by LoopNumber, PanelNo"),
               rs, controller)
            > 0) {
        for (; !rs.IsEOF(); rs.MoveNext())
            leftOut(QStringLiteral("回路") + rs.Value(QStringLiteral("LoopNumber")).toString()
                    + QStringLiteral("多线制盘") + rs.Value(QStringLiteral("PanelNo")).toString(),
                reason + QStringLiteral("多线制定义（已定义的点") + rs.Value(QStringLiteral("Points")).toString()
                    + QStringLiteral("个）"));
    }
    db.CloseRecordSet(rs);
    // A panel's kind is that of its first key.
    if (!broadCastSheet
        && db.OpenRecordSet(QStringLiteral("select LoopNumber, PanelNo, BroadCastType from BroadCastinfo b "
                                           "where ControllerID = ? and rowid = (select rowid from "
                                           "BroadCastinfo where ControllerID = b.ControllerID and "
                                           "LoopNumber = b.LoopNumber and PanelNo = b.PanelNo order by "
                                           "KeyNo, rowid limit 1) order by LoopNumber, PanelNo"),
               rs, controller)
            > 0) {
        for (; !rs.IsEOF(); rs.MoveNext())
            leftOut(QStringLiteral("回路") + rs.Value(QStringLiteral("LoopNumber")).toString()
                    + (rs.Value(QStringLiteral("BroadCastType")).toInt() == ClsBroadCast::kTelephoneType
                              ? QStringLiteral("消防电话盘")
                              : QStringLiteral("消防广播盘"))
                    + rs.Value(QStringLiteral("PanelNo")).toString(),
                reason + QStringLiteral("广播电话盘定义"));
    }
    db.CloseRecordSet(rs);
}

void WorkbookExport::sayRowlessLeftOut() const
{
    if (!m_importFamily)
        return;
    // The loop whose hand-key panel 1 the import makes as a new controller holds it: the loop of the
    // first device row, or without one that of the first hand-key row.
    int firstPanelLoop = m_firstDeviceRowLoop;
    if (firstPanelLoop == 0 && m_keyRows && !m_keyRows->rows.empty())
        firstPanelLoop = m_keyRows->rows.front().key->loopnum();
    // The type the import gives a free key, where it brings the key back: a flat list's as a new
    // controller holds it, a panel's as the import makes the panel. A key of a panel it does not bring
    // back is named with its panel.
    const auto importedFreeType = [&](const ClsKeyInfo& key) -> std::optional<int> {
        if (m_flatKeys)
            return key.KeyNum() >= 1 && key.KeyNum() <= FamilyRecords::kFlatHandKeys && m_handKeyRowPanels
                ? std::optional<int>(ClsKeyInfo::kNoDevtype)
                : std::nullopt;
        const int loop = key.loopnum();
        const int panel = key.panelnum();
        if (key.KeyNum() < 1 || key.KeyNum() > FamilyRecords::kKeysPerHandKeyPanel)
            return std::nullopt;
        if (panel == 1 && loop == firstPanelLoop)
            return ExchangeFamily::kFirstPanelFreeKeyType;
        if (!m_handKeyRowPanels)
            return std::nullopt;
        const auto named = m_handKeyRowPanels->find(loop);
        if (named == m_handKeyRowPanels->end() || named->second.lower_bound(panel) == named->second.end())
            return std::nullopt;
        return ExchangeFamily::kRowPanelFreeKeyType;
    };
    int freeKeyTypes = 0;
    int freeKeyAddresses = 0;
    for (const auto& key : handKeys()) {
        if (key->DeviceNumber() != kFreeCode || !keyKindProblem(*key).isEmpty())
            continue;
        const std::optional<int> type = importedFreeType(*key);
        if (!type)
            continue;
        freeKeyTypes += key->Devtype() != *type ? 1 : 0;
        freeKeyAddresses += key->DevAddress() != 0 ? 1 : 0;
    }
    // A repeater or node without a number has no row; a new controller holds it with no description.
    const auto unnumbered = [&](const QString& number) {
        return m_importFamily->repeaterSheet && (number == QStringLiteral("00000000") || number == kFreeCode);
    };
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    int repeaterDescriptions = 0;
    for (const auto& repeater : controller.Repeaters())
        if (repeater && unnumbered(repeater->DeviceNumber()) && !repeater->Description().trimmed().isEmpty())
            ++repeaterDescriptions;
    int nodeDescriptions = 0;
    for (const auto& node : controller.NetNodes())
        if (node && unnumbered(node->DeviceNumber()) && !node->Description().trimmed().isEmpty())
            ++nodeDescriptions;
    QStringList items;
    if (freeKeyTypes > 0)
        items << QStringLiteral("空闲手动键的设备类型") + QString::number(freeKeyTypes)
                + QStringLiteral("条");
    if (freeKeyAddresses > 0)
        items << QStringLiteral("空闲手动键的地址") + QString::number(freeKeyAddresses)
                + QStringLiteral("条");
    if (repeaterDescriptions > 0)
        items << QStringLiteral("没有编号的显示盘的描述") + QString::number(repeaterDescriptions)
                + QStringLiteral("条");
    if (nodeDescriptions > 0)
        items << QStringLiteral("没有编号的网络节点的描述") + QString::number(nodeDescriptions)
                + QStringLiteral("条");
    if (!items.isEmpty())
        leftOut(items.join(QStringLiteral("、")), QStringLiteral("Excel文件中没有它们的行"));
}

void WorkbookExport::sayTextsLeftOut() const
{
    if (!m_importFamily)
        return;
    const auto filled = [](const QString& text) { return !text.trimmed().isEmpty(); };
    int keyDescriptions = 0;
    // A family whose sheet carries no key kind gets every key back as a start-device key of no zone.
    int keyKinds = 0;
    for (const auto& key : handKeys()) {
        if (filled(key->Description()))
            ++keyDescriptions;
        if (!m_importFamily->handKeyKinds
            && (key->KeyType() != ClsKeyInfo::kKeyStartDevice || key->ZoneNum() != 0))
            ++keyKinds;
    }
    int broadCastDescriptions = 0;
    for (const auto& loop : broadCastLoops())
        for (const auto& panel : loop->BroadCasts())
            if (panel)
                for (const auto& key : *panel)
                    if (key && filled(key->Description()))
                        ++broadCastDescriptions;
    int nodeNames = 0;
    int equationDescriptions = 0;
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    // A loop comes back with the import's own description: a loop named otherwise loses its name.
    int loopNames = 0;
    for (const auto& loop : controller.loops())
        if (loop && loop->Description().trimmed() != ImportedLoop::Description(loop->LoopNumber()))
            ++loopNames;
    for (EquationList* list : m_familyRecords.EquationLists(controller))
        for (const auto& equation : *list)
            if (equation) {
                nodeNames += filled(equation->NodeName()) ? 1 : 0;
                equationDescriptions += filled(equation->Description()) ? 1 : 0;
            }
    QStringList texts;
    if (loopNames > 0)
        texts << QStringLiteral("回路的名称") + QString::number(loopNames) + QStringLiteral("条");
    if (keyDescriptions > 0)
        texts << QStringLiteral("手动键的描述") + QString::number(keyDescriptions) + QStringLiteral("条");
    if (keyKinds > 0)
        texts << QStringLiteral("手动键的类型和区域") + QString::number(keyKinds) + QStringLiteral("条");
    if (broadCastDescriptions > 0)
        texts << QStringLiteral("广播电话盘键的描述") + QString::number(broadCastDescriptions)
                + QStringLiteral("条");
    if (nodeNames > 0)
        texts << QStringLiteral("联动公式的节点名称") + QString::number(nodeNames) + QStringLiteral("条");
    if (equationDescriptions > 0)
        texts << QStringLiteral("联动公式的描述") + QString::number(equationDescriptions)
                + QStringLiteral("条");
    if (!texts.isEmpty())
        leftOut(texts.join(QStringLiteral("、")), QStringLiteral("Excel文件中没有它们的列"));
}

const WorkbookExport::KeyRows& WorkbookExport::exportedKeys()
{
    if (m_keyRows)
        return *m_keyRows;
    // The keys bound to a device, with the code and type the import takes; a key whose code it
    // refuses comes back free (no row), one it cannot place or of a kind it cannot hold is left out.
    KeyRows& found = m_keyRows.emplace();
    for (const auto& key : handKeys()) {
        const auto name = [&] { return keyName(key->loopnum(), key->panelnum(), key->KeyNum(), m_flatKeys); };
        if (const QString problem = keyKindProblem(*key); !problem.isEmpty()) {
            found.lines << leftOutLine(name(), problem);
            continue;
        }
        if (key->DeviceNumber() == kFreeCode)
            continue;
        QString code = key->DeviceNumber();
        if (!ImportedCell::IsKeyCode(code))
            code = keptCode(code, true, name(), &found.lines);
        if (code == kFreeCode)
            continue;
        const QString problem = m_flatKeys
            ? placeProblem(key->KeyNum(), 1, FamilyRecords::kFlatHandKeys, QStringLiteral("键号"))
            : firstOf(
                { placeProblem(key->loopnum(), 1, ExchangeFamily::kMaxLoopNumber, QStringLiteral("回路号")),
                    placeProblem(
                        key->panelnum(), 1, FamilyRecords::kMaxHandKeyPanelsPerLoop, QStringLiteral("盘号")),
                    placeProblem(
                        key->KeyNum(), 1, FamilyRecords::kKeysPerHandKeyPanel, QStringLiteral("键号")) });
        if (!problem.isEmpty()) {
            found.lines << leftOutLine(name(), problem);
            continue;
        }
        int type = key->Devtype();
        if (type != HandKeyCode::kCodedDeviceType && m_importFamily
            && (type < 0 || type > m_importFamily->maxDeviceType))
            type = keptType(type, name(), &found.lines);
        found.rows.push_back({ key, code, type });
    }
    return found;
}

bool WorkbookExport::ExportHandKeySheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    // An empty flat list writes nothing at all, not even the title.
    if (m_flatKeys && controller.handkeys().Count() == 0)
        return true;
    m_frame.ShowProgress(true);
    const KeyRows& keys = exportedKeys();
    for (const QString& line : keys.lines)
        FrmMsgBox::WriteLine(line);
    const std::vector<KeyRow>& rows = keys.rows;
    sheet.SetText(
        1, 1, QStringLiteral("手动键定义(共") + QString::number(rows.size()) + QStringLiteral("条)"));
    RowPanels& named = m_handKeyRowPanels.emplace();
    int row = 3;
    int n = 0;
    for (const KeyRow& k : rows) {
        ++n;
        if (!m_flatKeys)
            named[k.key->loopnum()].emplace(k.key->panelnum(), k.type);
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, k.key->loopnum());
        sheet.SetNumber(row, 3, k.key->panelnum());
        sheet.SetNumber(row, 4, k.key->KeyNum());
        sheet.SetText(row, 5, k.code);
        sheet.SetText(row, 6, keyTypeText(k.type));
        m_frame.Step(QStringLiteral("导出手动键定义:("), n);
        ++row;
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportEquationSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    // The family's lists, walked normal first.
    const FamilyRecords& records = FamilyRecords::ForType(controller.ControllerType());
    const std::vector<EquationList*> lists = records.EquationLists(controller);
    m_frame.ShowProgress(true);
    // The texts in their sheet form; one the import refuses (empty, or no text a panel holds) is left
    // out, as the project kept it as stored.
    QStringList texts;
    for (std::size_t l = 0; l < lists.size(); ++l)
        for (const auto& equation : *lists[l]) {
            if (!equation)
                continue;
            QString line;
            const QString text = ExchangeFamily::KeptPanelText(
                EquationSheetForm::FromRealContent(equation->GetRealContent()),
                QStringLiteral("联动公式第") + QString::number(3 + texts.size())
                    + QStringLiteral("行的联动公式"),
                line);
            const QString read = QString(text).remove(QLatin1Char(' '));
            const bool digitCodes = m_importFamily && m_importFamily->DigitEquationCodes();
            const QString problem = read.isEmpty() ? QStringLiteral("：内容为空")
                                                   : EquationSheetForm::TextProblem(read, digitCodes);
            const QString kind = !records.normalAndGasEquations
                ? (equation->EquationType() == ClsEquationInfo::kGasEquation ? QStringLiteral("气体联动公式 ")
                                                                             : QStringLiteral("联动公式 "))
                : l == 0 ? QStringLiteral("一般联动公式 ")
                         : QStringLiteral("气体联动公式 ");
            if (m_importFamily && !problem.isEmpty()) {
                FrmMsgBox::WriteLine(kind + QString::number(equation->EquationID())
                    + (read.isEmpty() ? QString() : QStringLiteral("“") + read + QStringLiteral("”"))
                    + problem + QStringLiteral("，没有导出"));
                continue;
            }
            if (!line.isEmpty())
                FrmMsgBox::WriteLine(line);
            // The sheet carries no kind: the import gives each text the kind its gas test finds (a
            // two-list family files it by that test, another family's record marks it as its own
            // conversion does). An equation the project holds as the other kind is named; in a family
            // whose equations are of one kind, for that reason.
            const std::shared_ptr<ClsEquationInfo> imported = records.newEquation();
            const QString laidOut = imported->GetContentFromRealContent(read);
            const bool importedGas = records.normalAndGasEquations
                ? EquationSheetForm::IsGasEquation(laidOut)
                : imported->EquationType() == ClsEquationInfo::kGasEquation;
            const bool gas = records.normalAndGasEquations
                ? l == 1
                : equation->EquationType() == ClsEquationInfo::kGasEquation;
            if (m_importFamily && gas != importedGas)
                FrmMsgBox::WriteLine(kind + QString::number(equation->EquationID())
                    + (m_importFamily->oneEquationKind ? QStringLiteral("：联动公式不分气体和一般，导入后将是一般联动公式")
                            : gas                      ? QStringLiteral("：没有气体设备(类型37)，导入后将是一般联动公式")
                                                       : QStringLiteral("：有气体设备(类型37)，导入后将是气体联动公式")));
            texts << text;
        }
    sheet.SetText(
        1, 1, QStringLiteral("联动公式（共") + QString::number(texts.size()) + QStringLiteral("条）"));
    int row = 3;
    int n = 0;
    // The running number goes to the sheet only: the equations in the project keep their numbers.
    for (const QString& text : texts) {
        ++n;
        sheet.SetNumber(row, 1, n);
        sheet.SetText(row, 2, text);
        ++row;
        m_frame.Step(QStringLiteral("导出联动公式定义:("), n);
    }
    m_frame.ShowProgress(false);
    return true;
}

// Repeaters in columns 1-3 and network nodes in columns 4-6, both from row 4; only numbered ones. The
// two lists are written side by side, a row at a time.
bool WorkbookExport::ExportRepeaterNodeSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    const FamilyRecords& records = FamilyRecords::ForType(controller.ControllerType());
    // A numbered one the import takes: its number digits (the import cuts a longer one to what the
    // code box holds, with a line), its serial one of the repeaters or nodes a new controller of the
    // family holds; any other is left out.
    const auto taken = [&](int serial, const QString& stored, const QString& what, int count) {
        if (stored == QStringLiteral("00000000") || stored == kFreeCode)
            return false;
        const QString item = what + QString::number(serial);
        // The number as the cell takes it (a character no panel takes is left out, said as it is written).
        QString unused;
        const QString number = ExchangeFamily::KeptPanelText(stored, QString(), unused).trimmed();
        if (m_importFamily && !ModPublic::IsAllDigits(number)) {
            leftOut(item,
                QStringLiteral("编号“") + number + QStringLiteral("”应为")
                    + ExchangeFamily::PeripheralNumberRule());
            return false;
        }
        if (const QString problem = placeProblem(serial, 1, count, QStringLiteral("编号"));
            !problem.isEmpty()) {
            leftOut(item, problem);
            return false;
        }
        return true;
    };
    std::vector<std::shared_ptr<ClsRptInfo>> repeaters;
    for (const auto& repeater : controller.Repeaters())
        if (repeater
            && taken(repeater->SerialNumber(), repeater->DeviceNumber(), QStringLiteral("显示盘"),
                records.newControllerRepeaters))
            repeaters.push_back(repeater);
    std::vector<std::shared_ptr<ClsNetNodeInfo>> nodes;
    for (const auto& node : controller.NetNodes())
        if (node
            && taken(node->SerialNumber(), node->DeviceNumber(), QStringLiteral("网络节点"),
                records.newControllerNetNodes))
            nodes.push_back(node);
    m_frame.ShowProgress(true);
    int n = 0;
    for (std::size_t i = 0; i < std::max(repeaters.size(), nodes.size()); ++i) {
        const int row = 4 + static_cast<int>(i);
        const QString where
            = QStringLiteral("火灾显示盘/网络节点定义第") + QString::number(row) + QStringLiteral("行的");
        // A text as long as the family's panels keep it.
        const auto text = [&](const QString& whole, const QString& item) {
            const QString kept = panelText(whole, where + item + QStringLiteral("描述"));
            const int length = m_importFamily ? m_importFamily->peripheralTextLength : 0;
            if (length == 0 || kept.size() <= length)
                return kept;
            const QString cut = kept.left(length);
            FrmMsgBox::WriteLine(ExchangeFamily::CutDescriptionLine(
                where + item, kept, ExchangeFamily::LimitInWords(length), cut));
            return cut;
        };
        // A cancel ends the sheet; the progress pair is hidden below as on every way out.
        if (i < repeaters.size()) {
            if (m_frame.Cancelled())
                break;
            sheet.SetNumber(row, 1, repeaters[i]->SerialNumber());
            sheet.SetText(
                row, 2, panelText(repeaters[i]->DeviceNumber(), where + QStringLiteral("显示盘编号")));
            sheet.SetText(row, 3, text(repeaters[i]->Description(), QStringLiteral("显示盘")));
            m_frame.Step(QStringLiteral("导出火灾显示盘/网络节点定义:("), ++n);
        }
        if (i < nodes.size()) {
            if (m_frame.Cancelled())
                break;
            sheet.SetNumber(row, 4, nodes[i]->SerialNumber());
            sheet.SetText(
                row, 5, panelText(nodes[i]->DeviceNumber(), where + QStringLiteral("网络节点编号")));
            sheet.SetText(row, 6, text(nodes[i]->Description(), QStringLiteral("网络节点")));
            m_frame.Step(QStringLiteral("导出火灾显示盘/网络节点定义:("), ++n);
        }
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportBroadCastSheet(SheetOutput& sheet)
{
    const std::vector<std::shared_ptr<ClsLoopInfo>> loops = broadCastLoops();
    // A 310 without broadcast or telephone panels writes nothing at all, not even the title.
    if (is310(m_controller.ControllerType()) && (loops.empty() || loops.front()->BroadCasts().Count() == 0))
        return true;
    m_frame.ShowProgress(true);
    // The keys with a number, as the import takes them: a numeric number gets its leading zeros, any
    // other text goes as it is; a number the import refuses leaves the key free (no row), a key it
    // cannot place is left out.
    struct BroadCastRow {
        std::shared_ptr<ClsBroadCast> key;
        QString code;
        int type;
    };
    std::vector<BroadCastRow> rows;
    for (const auto& loop : loops)
        for (const auto& panel : loop->BroadCasts())
            if (panel)
                for (const auto& key : *panel) {
                    if (!key || key->BroadCastNumber() == kFreeCode)
                        continue;
                    const auto name = [&key] {
                        return QStringLiteral("回路") + QString::number(key->LoopNumber())
                            + QStringLiteral("广播电话盘") + QString::number(key->PanelNo())
                            + QStringLiteral("键") + QString::number(key->KeyNo());
                    };
                    QString code = key->BroadCastNumber();
                    if (!ImportedCell::IsKeyCode(code)) {
                        bool numeric = false;
                        const qlonglong value = code.trimmed().toLongLong(&numeric);
                        if (numeric && value >= 0)
                            code = QString::number(value).rightJustified(6, QLatin1Char('0'));
                        if (!ImportedCell::IsKeyCode(code))
                            code = keptCode(code, true, name());
                    }
                    if (code == kFreeCode)
                        continue;
                    const QString problem = firstOf({
                        placeProblem(
                            key->LoopNumber(), 1, ExchangeFamily::kMaxLoopNumber, QStringLiteral("回路号")),
                        placeProblem(key->PanelNo(), 1, FamilyRecords::kMaxBroadCastPanelsPerLoop,
                            QStringLiteral("盘号")),
                        placeProblem(
                            key->KeyNo(), 1, FamilyRecords::kKeysPerBroadCastPanel, QStringLiteral("键号")),
                    });
                    if (!problem.isEmpty()) {
                        leftOut(name(), problem);
                        continue;
                    }
                    int type = key->BroadCastType();
                    if (m_importFamily && (type < 0 || type > m_importFamily->maxDeviceType))
                        type = keptType(type, name());
                    rows.push_back({ key, code, type });
                }
    sheet.SetText(
        1, 1, QStringLiteral("广播电话盘定义(共") + QString::number(rows.size()) + QStringLiteral("条)"));
    RowPanels& named = m_broadCastRowPanels.emplace();
    int row = 3;
    int n = 0;
    for (const BroadCastRow& k : rows) {
        ++n;
        named[k.key->LoopNumber()].emplace(k.key->PanelNo(), k.type);
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, k.key->LoopNumber());
        sheet.SetNumber(row, 3, k.key->PanelNo());
        sheet.SetNumber(row, 4, k.key->KeyNo());
        sheet.SetText(row, 5, k.code);
        sheet.SetText(row, 6, typeText(k.type));
        m_frame.Step(QStringLiteral("导出广播电话盘定义:("), n);
        ++row;
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportMultiKzSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    const bool controllerLevel = controller.ControllerType() == CT::kType310New;
    m_frame.ShowProgress(true);
    if (controllerLevel && controller.MultiKzs().Count() == 0)
        return fail(QStringLiteral("导出多线制定义出错，出错原因:") + QStringLiteral("控制器没有多线制盘"));
    // The registered points the import places; one it cannot place is left out.
    std::vector<std::shared_ptr<ClsMultiKz>> points;
    const auto take = [&](const std::shared_ptr<ClsMultiKz>& point) {
        if (!point || !point->RegisteredFlag())
            return;
        const QString problem = controllerLevel
            ? placeProblem(point->KeyNo(), 1, FamilyRecords::kPointsPerMultiKzPanel, QStringLiteral("键号"))
            : firstOf({
                placeProblem(
                    point->LoopNumber(), 1, ExchangeFamily::kMaxLoopNumber, QStringLiteral("回路号")),
                placeProblem(
                    point->PanelNo(), 1, FamilyRecords::kMaxMultiKzPanelsPerLoop, QStringLiteral("盘号")),
                placeProblem(
                    point->KeyNo(), 1, FamilyRecords::kPointsPerMultiKzPanel, QStringLiteral("键号")),
            });
        if (problem.isEmpty()) {
            points.push_back(point);
            return;
        }
        leftOut(controllerLevel ? QStringLiteral("多线制点") + QString::number(point->KeyNo())
                                : QStringLiteral("回路") + QString::number(point->LoopNumber())
                    + QStringLiteral("多线制盘") + QString::number(point->PanelNo()) + QStringLiteral("点")
                    + QString::number(point->KeyNo()),
            problem);
    };
    if (controllerLevel) {
        for (const auto& point : controller.MultiKzs())
            take(point);
    } else {
        for (const auto& loop : controller.loops())
            if (loop && loop->MultiKzs())
                for (const auto& panel : *loop->MultiKzs())
                    if (panel)
                        for (const auto& point : *panel)
                            take(point);
    }
    sheet.SetText(
        1, 1, QStringLiteral("多线制定义（共") + QString::number(points.size()) + QStringLiteral("条）"));
    RowPanels* named = controllerLevel ? nullptr : &m_multiKzRowPanels.emplace();
    int row = 3;
    int n = 0;
    for (const auto& point : points) {
        ++n;
        if (named)
            (*named)[point->LoopNumber()].emplace(point->PanelNo(), point->MultiKzType());
        const auto what
            = [row] { return QStringLiteral("多线制定义第") + QString::number(row) + QStringLiteral("行"); };
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, controllerLevel ? 1 : point->LoopNumber());
        sheet.SetNumber(row, 3, controllerLevel ? 1 : point->PanelNo());
        sheet.SetNumber(row, 4, point->KeyNo());
        const QString code = point->MultiKzNumber();
        sheet.SetText(row, 5,
            !m_importFamily || ImportedCell::IsDeviceCode(code) ? code : keptCode(code, false, what()));
        // The catalogue's name of the point's type, as the other sheets write their types.
        int type = point->MultiKzType();
        if (m_importFamily && (type < 0 || type > m_importFamily->maxDeviceType))
            type = keptType(type, what());
        sheet.SetText(row, 6, typeText(type));
        // The property as the multi-line pane takes it for the type.
        int property = point->mkzProperty();
        if (m_importFamily && (property < 0 || property > m_importFamily->MaxPointProperty(type))) {
            const int highest = m_importFamily->MaxPointProperty(type);
            const int nearest = std::clamp(property, 0, highest);
            FrmMsgBox::WriteLine(what() + QStringLiteral("的属性 ") + QString::number(property)
                + QStringLiteral(" 超出范围(0-") + QString::number(highest) + QStringLiteral(")，已改为 ")
                + QString::number(nearest));
            property = nearest;
        }
        sheet.SetNumber(row, 7, property);
        sheet.SetText(
            row, 8, panelText(point->Description(), [&] { return what() + QStringLiteral("的描述"); }));
        ++row;
        m_frame.Step(QStringLiteral("导出多线制定义:("), n);
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportRunRecordSheet(SheetOutput& sheet)
{
    return ExportRecordSheet(sheet, ClsRecordInfo::kRunRecord);
}

bool WorkbookExport::ExportFireRecordSheet(SheetOutput& sheet)
{
    return ExportRecordSheet(sheet, ClsRecordInfo::kFireAlarmRecord);
}

bool WorkbookExport::ExportOperationRecordSheet(SheetOutput& sheet)
{
    return ExportRecordSheet(sheet, ClsRecordInfo::kOperationRecord);
}

// The records are asked for twice: once to count them (and to find the first that cannot be written),
// so that the title goes above the rows, and once to write them.
bool WorkbookExport::ExportRecordSheet(SheetOutput& sheet, int kind)
{
    const RecordSheet form = recordSheet(kind);
    m_frame.ShowProgress(true);
    ClsRecordInfo4600 record;
    // The type text of a record; the reason it has none in *failure.
    const auto typeOf = [&](QString* failure) {
        const QString device = record.DeviceNumber();
        const QString pair = device.mid(6, 2);
        int code = 100;
        if (pair != QLatin1String("**")) {
            const std::optional<int> c = CellValue::ToInt16(pair);
            if (!c) {
                *failure = QStringLiteral("设备编码") + device + QStringLiteral("中的设备类型不是数字");
                return QString();
            }
            code = *c;
        }
        if (code != 0 && code <= 68) {
            const auto* entry = ModPublic::g_colDevTypes.Item(NumberKey(code));
            if (!entry || !*entry) {
                *failure = QStringLiteral("设备类型") + QString::number(code) + QStringLiteral("不存在");
                return QString();
            }
            return (*entry)->mDeviceTypeName;
        }
        return faultText(code).isEmpty() ? form.defaultType : faultText(code);
    };
    int count = 0;
    QString failure;
    for (;; ++count) {
        if (count > 32767) {
            failure = QStringLiteral("记录数超过32767");
            break;
        }
        if (!m_records(kind, count, record))
            break;
        typeOf(&failure);
        if (!failure.isEmpty())
            break;
    }
    // The title counts the records only when all of them are written.
    if (failure.isEmpty() && count > 0)
        sheet.SetText(1, 1, form.title + QString::number(count) + QStringLiteral("条）"));
    int row = 3;
    for (int index = 0; index < count; ++index) {
        if (!m_records(kind, index, record))
            break;
        QString unused;
        const QString type = typeOf(&unused);
        int col = 1;
        sheet.SetNumber(row, col++, index + 1);
        if (form.runType)
            sheet.SetText(row, col++, record.RunType());
        sheet.SetText(row, col++, record.OccurTime());
        sheet.SetText(row, col++, record.DeviceNumber().left(6));
        sheet.SetText(row, col++, type);
        sheet.SetText(row, col++, record.Description());
        ++row;
        m_frame.Step(form.label, index);
    }
    if (!failure.isEmpty())
        return fail(form.error + failure);
    m_frame.ShowProgress(false);
    return true;
}
