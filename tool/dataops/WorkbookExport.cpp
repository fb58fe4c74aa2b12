#include "WorkbookExport.h"

#include "ClsBroadCast.h"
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
#include "HandKeyCode.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "RunFrame.h"
#include "Workbook.h"

#include <algorithm>

namespace
{

using CT = ClsControlInfo;

const QString kFreeCode = QStringLiteral("000000");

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
    , m_records([](int kind, int index, ClsRecordInfo& record) {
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
    return failures;
}

bool WorkbookExport::fail(const QString& text)
{
    m_frame.ShowProgress(false);
    prompter::MsgBox(text, prompter::vbOKOnly);
    return false;
}

QString WorkbookExport::panelText(const QString& text, const QString& what)
{
    QString line;
    const QString kept = ExchangeFamily::KeptPanelText(text, what, line);
    if (!line.isEmpty())
        FrmMsgBox::WriteLine(line);
    return kept;
}

// "NN" + the catalogue's name of the type; the name of type 0 for a type the catalogue lacks.
QString WorkbookExport::typeText(int type) const
{
    std::shared_ptr<ClsDevType> entry;
    if (const auto* e = ModPublic::g_colDevTypes.Item(NumberKey(type)))
        entry = *e;
    else if (const auto* e0 = ModPublic::g_colDevTypes.Item(NumberKey(0)))
        entry = *e0;
    return CellValue::Digits(type, 2) + (entry ? entry->mDeviceTypeName : QString());
}

// A hand key's type: "**-任何类型" for a pattern of any type, as the grids show it, so that the import
// reads it back as that type (its number has three digits). Any other is named by the entry of the
// catalogue the controller's devices come from, with the type as that entry holds it, as the device
// sheet writes it ("101漏电探测器" for a TS4600 key, which holds the panel's code 1); a type that
// catalogue lacks as typeText. For the families of types 0-99 both give the same text.
QString WorkbookExport::keyTypeText(int devtype) const
{
    if (devtype == HandKeyCode::kCodedDeviceType)
        return HandKeyCode::kAnyTypeText;
    const std::shared_ptr<ClsDevType> entry
        = ClsDevInfo::FamilyCatalogueEntry(m_controller.ControllerType(), devtype);
    return entry ? CellValue::Digits(entry->mDeviceTypeID, 2) + entry->mDeviceTypeName : typeText(devtype);
}

bool WorkbookExport::ExportDeviceSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    m_frame.ShowProgress(true);
    int count = 0;
    for (const auto& loop : controller.loops())
        if (loop)
            for (const auto& device : loop->Devices())
                count += device && device->RegisteredFlag() ? 1 : 0;
    QString title = QStringLiteral("设备定义（共") + QString::number(count) + QStringLiteral("条）");
    if (m_controller.StartZone() > 0)
        title += QStringLiteral("联网");
    sheet.SetText(1, 1, title);
    int row = 3;
    int n = 0;
    for (const auto& loop : controller.loops()) {
        if (!loop)
            continue;
        for (const auto& device : loop->Devices()) {
            if (!device || !device->RegisteredFlag())
                continue;
            ++n;
            sheet.SetNumber(row, 1, n);
            sheet.SetNumber(row, 2, device->LoopNumber());
            sheet.SetNumber(row, 3, device->onecode());
            sheet.SetText(row, 4, device->DeviceNumber());
            sheet.SetText(row, 5, CellValue::Digits(device->DeviceType(), 2) + device->DeviceTypeName());
            sheet.SetNumber(row, 6, device->DevProperty());
            sheet.SetText(row, 7,
                panelText(device->Description(),
                    QStringLiteral("设备定义第") + QString::number(row) + QStringLiteral("行的描述")));
            sheet.SetText(row, 8, device->RegisteredFlag() ? QStringLiteral("是") : QStringLiteral("否"));
            ++row;
            m_frame.Step(QStringLiteral("导出设备定义:("), n);
        }
    }
    m_devicesWritten = n;
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportHandKeySheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    const auto written
        = [](const std::shared_ptr<ClsKeyInfo>& key) { return key && key->DeviceNumber() != kFreeCode; };
    // A family that keeps one flat list (the 310, the NB4600) exports that list: its loops hold no
    // hand-key panels. Calls f(key) for each key in export order.
    const bool flat = FamilyRecords::ForType(controller.ControllerType()).handKeys
        == FamilyRecords::HandKeyStorage::FlatList;
    const auto forEachKey = [&](const auto& f) {
        if (flat) {
            for (const auto& key : controller.handkeys())
                f(key);
            return;
        }
        for (const auto& loop : controller.loops())
            if (loop)
                for (const auto& panel : loop->handkeys())
                    if (panel)
                        for (const auto& key : *panel)
                            f(key);
    };
    // An empty flat list writes nothing at all, not even the title.
    if (flat && controller.handkeys().Count() == 0)
        return true;
    m_frame.ShowProgress(true);
    int count = 0;
    forEachKey([&](const auto& key) { count += written(key) ? 1 : 0; });
    sheet.SetText(1, 1, QStringLiteral("手动键定义(共") + QString::number(count) + QStringLiteral("条)"));
    int row = 3;
    int n = 0;
    forEachKey([&](const std::shared_ptr<ClsKeyInfo>& key) {
        if (!written(key))
            return;
        ++n;
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, key->loopnum());
        sheet.SetNumber(row, 3, key->panelnum());
        sheet.SetNumber(row, 4, key->KeyNum());
        sheet.SetText(row, 5, key->DeviceNumber());
        sheet.SetText(row, 6, keyTypeText(key->Devtype()));
        m_frame.Step(QStringLiteral("导出手动键定义:("), n);
        ++row;
    });
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportEquationSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    // The family's lists, walked normal first.
    const std::vector<EquationList*> lists
        = FamilyRecords::ForType(controller.ControllerType()).EquationLists(controller);
    m_frame.ShowProgress(true);
    int count = 0;
    for (const EquationList* list : lists)
        for (const auto& equation : *list)
            count += equation ? 1 : 0;
    sheet.SetText(1, 1, QStringLiteral("联动公式（共") + QString::number(count) + QStringLiteral("条）"));
    int row = 3;
    int n = 0;
    // The running number goes to the sheet only: the equations in the project keep their numbers.
    for (const EquationList* list : lists) {
        for (const auto& equation : *list) {
            if (!equation)
                continue;
            ++n;
            sheet.SetNumber(row, 1, n);
            sheet.SetText(row, 2,
                panelText(EquationSheetForm::FromRealContent(equation->GetRealContent()),
                    QStringLiteral("联动公式第") + QString::number(row) + QStringLiteral("行的联动公式")));
            ++row;
            m_frame.Step(QStringLiteral("导出联动公式定义:("), n);
        }
    }
    m_frame.ShowProgress(false);
    return true;
}

// Repeaters in columns 1-3 and network nodes in columns 4-6, both from row 4; only numbered ones. The
// two lists are written side by side, a row at a time.
bool WorkbookExport::ExportRepeaterNodeSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    const auto numbered
        = [](const QString& code) { return code != QStringLiteral("00000000") && code != kFreeCode; };
    std::vector<std::shared_ptr<ClsRptInfo>> repeaters;
    for (const auto& repeater : controller.Repeaters())
        if (repeater && numbered(repeater->DeviceNumber()))
            repeaters.push_back(repeater);
    std::vector<std::shared_ptr<ClsNetNodeInfo>> nodes;
    for (const auto& node : controller.NetNodes())
        if (node && numbered(node->DeviceNumber()))
            nodes.push_back(node);
    m_frame.ShowProgress(true);
    int n = 0;
    for (std::size_t i = 0; i < std::max(repeaters.size(), nodes.size()); ++i) {
        const int row = 4 + static_cast<int>(i);
        const auto cell = [&](const QString& text, const QString& what) {
            return panelText(text,
                QStringLiteral("火灾显示盘/网络节点定义第") + QString::number(row) + QStringLiteral("行的")
                    + what);
        };
        // A cancel ends the sheet; the progress pair is hidden below as on every way out.
        if (i < repeaters.size()) {
            if (m_frame.Cancelled())
                break;
            sheet.SetNumber(row, 1, repeaters[i]->SerialNumber());
            sheet.SetText(row, 2, cell(repeaters[i]->DeviceNumber(), QStringLiteral("显示盘编号")));
            sheet.SetText(row, 3, cell(repeaters[i]->Description(), QStringLiteral("显示盘描述")));
            m_frame.Step(QStringLiteral("导出火灾显示盘/网络节点定义:("), ++n);
        }
        if (i < nodes.size()) {
            if (m_frame.Cancelled())
                break;
            sheet.SetNumber(row, 4, nodes[i]->SerialNumber());
            sheet.SetText(row, 5, cell(nodes[i]->DeviceNumber(), QStringLiteral("网络节点编号")));
            sheet.SetText(row, 6, cell(nodes[i]->Description(), QStringLiteral("网络节点描述")));
            m_frame.Step(QStringLiteral("导出火灾显示盘/网络节点定义:("), ++n);
        }
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportBroadCastSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    std::vector<std::shared_ptr<ClsLoopInfo>> loops;
    if (is310(controller.ControllerType())) {
        if (const auto* first = controller.loops().Item(1)) {
            if (!*first || (*first)->BroadCasts().Count() == 0)
                return true;
            loops.push_back(*first);
        } else {
            return true;
        }
    } else {
        for (const auto& loop : controller.loops())
            if (loop)
                loops.push_back(loop);
    }
    const auto written
        = [](const std::shared_ptr<ClsBroadCast>& key) { return key && key->BroadCastNumber() != kFreeCode; };
    m_frame.ShowProgress(true);
    int count = 0;
    for (const auto& loop : loops)
        for (const auto& panel : loop->BroadCasts())
            if (panel)
                for (const auto& key : *panel)
                    count += written(key) ? 1 : 0;
    sheet.SetText(1, 1, QStringLiteral("广播电话盘定义(共") + QString::number(count) + QStringLiteral("条)"));
    int row = 3;
    int n = 0;
    for (const auto& loop : loops) {
        for (const auto& panel : loop->BroadCasts()) {
            if (!panel)
                continue;
            for (const auto& key : *panel) {
                if (!written(key))
                    continue;
                ++n;
                sheet.SetNumber(row, 1, n);
                sheet.SetNumber(row, 2, key->LoopNumber());
                sheet.SetNumber(row, 3, key->PanelNo());
                sheet.SetNumber(row, 4, key->KeyNo());
                // A numeric number gets its leading zeros; any other text goes as it is.
                bool numeric = false;
                const qlonglong value = key->BroadCastNumber().trimmed().toLongLong(&numeric);
                sheet.SetText(row, 5,
                    numeric && value >= 0 ? QString::number(value).rightJustified(6, QLatin1Char('0'))
                                          : key->BroadCastNumber());
                sheet.SetText(row, 6, typeText(key->BroadCastType()));
                m_frame.Step(QStringLiteral("导出广播电话盘定义:("), n);
                ++row;
            }
        }
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportMultiKzSheet(SheetOutput& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    const bool controllerLevel = controller.ControllerType() == CT::kType310New;
    std::vector<std::shared_ptr<ClsMultiKz>> points;
    m_frame.ShowProgress(true);
    if (controllerLevel) {
        if (controller.MultiKzs().Count() == 0)
            return fail(
                QStringLiteral("导出多线制定义出错，出错原因:") + QStringLiteral("控制器没有多线制盘"));
        for (const auto& point : controller.MultiKzs())
            if (point && point->RegisteredFlag())
                points.push_back(point);
    } else {
        for (const auto& loop : controller.loops())
            if (loop && loop->MultiKzs())
                for (const auto& panel : *loop->MultiKzs())
                    if (panel)
                        for (const auto& point : *panel)
                            if (point && point->RegisteredFlag())
                                points.push_back(point);
    }
    sheet.SetText(
        1, 1, QStringLiteral("多线制定义（共") + QString::number(points.size()) + QStringLiteral("条）"));
    int row = 3;
    int n = 0;
    for (const auto& point : points) {
        ++n;
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, controllerLevel ? 1 : point->LoopNumber());
        sheet.SetNumber(row, 3, controllerLevel ? 1 : point->PanelNo());
        sheet.SetNumber(row, 4, point->KeyNo());
        sheet.SetText(row, 5, point->MultiKzNumber());
        // The catalogue's name of the point's type, as the other sheets write their types.
        sheet.SetText(row, 6, typeText(point->MultiKzType()));
        sheet.SetNumber(row, 7, point->mkzProperty());
        sheet.SetText(row, 8,
            panelText(point->Description(),
                QStringLiteral("多线制定义第") + QString::number(row) + QStringLiteral("行的描述")));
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
