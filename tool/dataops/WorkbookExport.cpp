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
#include "EquationSheetForm.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "RunFrame.h"

namespace
{

using CT = ClsControlInfo;

const QString kDevices = QStringLiteral("设备定义");
const QString kHandKeys = QStringLiteral("手动键定义");
const QString kEquations = QStringLiteral("联动公式定义");
const QString kRepeaters = QStringLiteral("显示盘和网络节点");
const QString kBroadCasts = QStringLiteral("广播电话盘定义");
const QString kMultiKz = QStringLiteral("多线制定义");
const QString kRunRecords = QStringLiteral("运行记录器");
const QString kFireRecords = QStringLiteral("火警记录器");
const QString kOperationRecords = QStringLiteral("操作记录器");
const QString kFreeCode = QStringLiteral("000000");

bool is310(int type)
{
    return type == CT::kType310 || type == CT::kType310New;
}

bool hasPeripheralSheets(int type)
{
    return type == CT::kType310New || type == CT::kType740New || type == CT::kType7400New
        || type == CT::kType4600New;
}

bool hasRecordSheets(int type)
{
    return type == CT::kType4600 || type == CT::kType4600Batch || type == CT::kType4600New;
}

// The gas-equation families keep two lists, walked normal first.
bool twoEquationLists(int type)
{
    return type == CT::kType740 || type == CT::kType7400 || type == CT::kType740New || type == CT::kType7400New;
}

struct RecordSheet {
    QString sheet;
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
        return { kFireRecords, QStringLiteral("火警记录（共"), QStringLiteral("导出火警记录:("),
            QStringLiteral("导出火警记录出错，出错原因:"), QStringLiteral("初始化未定义"), false };
    case ClsRecordInfo::kOperationRecord:
        return { kOperationRecords, QStringLiteral("操作记录（共"), QStringLiteral("导出操作记录:("),
            QStringLiteral("导出操作记录出错，出错原因:"), QString(), true };
    default:
        return { kRunRecords, QStringLiteral("运行记录（共"), QStringLiteral("导出运行记录:("),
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
    QStringList sheets { kDevices, kHandKeys, kEquations };
    if (is310(type))
        sheets << kRepeaters;
    if (hasPeripheralSheets(type))
        sheets << kBroadCasts << kMultiKz;
    if (hasRecordSheets(type))
        sheets << kRunRecords << kFireRecords << kOperationRecords;
    return sheets;
}

QString WorkbookExport::MissingSheetText(const QString& sheet)
{
    if (sheet == kFireRecords)
        return QStringLiteral("Excel文件中不火警运行记录表单");
    if (sheet == kRunRecords)
        return QStringLiteral("Excel文件中不包含运行记录表单");
    if (sheet == kOperationRecords)
        return QStringLiteral("Excel文件中不包含操作记录表单");
    return QStringLiteral("Excel文件中不包含") + sheet + QStringLiteral("表单");
}

int WorkbookExport::Run(Workbook& book, bool& cancelled)
{
    cancelled = false;
    int failures = 0;
    for (const QString& name : SheetsFor(m_controller.ControllerType())) {
        if (m_frame.Cancelled()) {
            cancelled = true;
            return failures;
        }
        WorkbookSheet* sheet = book.Sheet(name);
        if (!sheet) {
            prompter::MsgBox(MissingSheetText(name), prompter::vbOKOnly, QStringLiteral("提示"));
            ++failures;
            continue;
        }
        bool ok = true;
        if (name == kDevices)
            ok = ExportDeviceSheet(*sheet);
        else if (name == kHandKeys)
            ok = ExportHandKeySheet(*sheet);
        else if (name == kEquations)
            ok = ExportEquationSheet(*sheet);
        else if (name == kRepeaters)
            ok = ExportRepeaterNodeSheet(*sheet);
        else if (name == kBroadCasts)
            ok = ExportBroadCastSheet(*sheet);
        else if (name == kMultiKz)
            ok = ExportMultiKzSheet(*sheet);
        else if (name == kRunRecords)
            ok = ExportRecordSheet(*sheet, ClsRecordInfo::kRunRecord);
        else if (name == kFireRecords)
            ok = ExportRecordSheet(*sheet, ClsRecordInfo::kFireAlarmRecord);
        else if (name == kOperationRecords)
            ok = ExportRecordSheet(*sheet, ClsRecordInfo::kOperationRecord);
        if (!ok)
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

bool WorkbookExport::ExportDeviceSheet(WorkbookSheet& sheet)
{
    m_frame.ShowProgress(true);
    int row = 3;
    int n = 0;
    for (const auto& loop : const_cast<ClsControlInfo&>(m_controller).loops()) {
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
            sheet.SetText(row, 7, device->Description());
            sheet.SetText(row, 8, device->RegisteredFlag() ? QStringLiteral("是") : QStringLiteral("否"));
            ++row;
            m_frame.Step(QStringLiteral("导出设备定义:("), n);
        }
    }
    QString title = QStringLiteral("设备定义（共") + QString::number(n) + QStringLiteral("条）");
    if (m_controller.StartZone() > 0)
        title += QStringLiteral("联网");
    sheet.SetText(1, 1, title);
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportHandKeySheet(WorkbookSheet& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    if (is310(controller.ControllerType())) {
        if (controller.handkeys().Count() == 0)
            return true;
        for (const auto& key : controller.handkeys())
            keys.push_back(key);
    } else {
        for (const auto& loop : controller.loops())
            if (loop)
                for (const auto& panel : loop->handkeys())
                    if (panel)
                        for (const auto& key : *panel)
                            keys.push_back(key);
    }
    m_frame.ShowProgress(true);
    int row = 3;
    int n = 0;
    for (const auto& key : keys) {
        if (!key || key->DeviceNumber() == kFreeCode)
            continue;
        ++n;
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, key->loopnum());
        sheet.SetNumber(row, 3, key->panelnum());
        sheet.SetNumber(row, 4, key->KeyNum());
        sheet.SetText(row, 5, key->DeviceNumber());
        sheet.SetText(row, 6, typeText(key->Devtype()));
        m_frame.Step(QStringLiteral("导出手动键定义:("), n);
        ++row;
    }
    sheet.SetText(1, 1, QStringLiteral("手动键定义(共") + QString::number(n) + QStringLiteral("条)"));
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportEquationSheet(WorkbookSheet& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    std::vector<const EquationList*> lists;
    if (twoEquationLists(controller.ControllerType()))
        lists = { &controller.NormalEquations(), &controller.GasEquations() };
    else
        lists = { &controller.Equations() };
    m_frame.ShowProgress(true);
    int row = 3;
    int n = 0;
    // The running number goes to the sheet only: the equations in the project keep their numbers.
    for (const EquationList* list : lists) {
        for (const auto& equation : *list) {
            if (!equation)
                continue;
            ++n;
            sheet.SetNumber(row, 1, n);
            sheet.SetText(row, 2, EquationSheetForm::FromRealContent(equation->GetRealContent()));
            ++row;
            m_frame.Step(QStringLiteral("导出联动公式定义:("), n);
        }
    }
    sheet.SetText(1, 1, QStringLiteral("联动公式（共") + QString::number(n) + QStringLiteral("条）"));
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportRepeaterNodeSheet(WorkbookSheet& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    m_frame.ShowProgress(true);
    int row = 4;
    int n = 0;
    for (const auto& repeater : controller.Repeaters()) {
        if (m_frame.Cancelled())
            break;
        if (!repeater)
            continue;
        ++n;
        sheet.SetNumber(row, 1, repeater->SerialNumber());
        sheet.SetText(row, 2, repeater->DeviceNumber());
        sheet.SetText(row, 3, repeater->Description());
        ++row;
        m_frame.Step(QStringLiteral("导出显示盘:("), n);
    }
    row = 4;
    n = 0;
    for (const auto& node : controller.NetNodes()) {
        if (m_frame.Cancelled())
            break;
        if (!node)
            continue;
        ++n;
        sheet.SetNumber(row, 4, node->SerialNumber());
        sheet.SetText(row, 5, node->DeviceNumber());
        sheet.SetText(row, 6, node->Description());
        ++row;
        m_frame.Step(QStringLiteral("导出网络节点:("), n);
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportBroadCastSheet(WorkbookSheet& sheet)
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
    m_frame.ShowProgress(true);
    int row = 3;
    int n = 0;
    for (const auto& loop : loops) {
        for (const auto& panel : loop->BroadCasts()) {
            if (!panel)
                continue;
            for (const auto& key : *panel) {
                if (!key || key->BroadCastNumber() == kFreeCode)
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
    sheet.SetText(1, 1, QStringLiteral("广播电话盘定义(共") + QString::number(n) + QStringLiteral("条)"));
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportMultiKzSheet(WorkbookSheet& sheet)
{
    auto& controller = const_cast<ClsControlInfo&>(m_controller);
    const bool controllerLevel = controller.ControllerType() == CT::kType310New;
    std::vector<std::shared_ptr<ClsMultiKz>> points;
    m_frame.ShowProgress(true);
    if (controllerLevel) {
        const auto* first = controller.MultiKzs().Count() > 0 ? &controller.MultiKzs() : nullptr;
        if (!first)
            return fail(QStringLiteral("导出多线制定义出错，出错原因:") + QStringLiteral("控制器没有多线制盘"));
        for (const auto& point : controller.MultiKzs())
            points.push_back(point);
    } else {
        for (const auto& loop : controller.loops())
            if (loop && loop->MultiKzs())
                for (const auto& panel : *loop->MultiKzs())
                    if (panel)
                        for (const auto& point : *panel)
                            points.push_back(point);
    }
    int row = 3;
    int n = 0;
    for (const auto& point : points) {
        if (!point || !point->RegisteredFlag())
            continue;
        ++n;
        sheet.SetNumber(row, 1, n);
        sheet.SetNumber(row, 2, controllerLevel ? 1 : point->LoopNumber());
        sheet.SetNumber(row, 3, controllerLevel ? 1 : point->PanelNo());
        sheet.SetNumber(row, 4, point->KeyNo());
        sheet.SetText(row, 5, point->MultiKzNumber());
        sheet.SetText(row, 6, CellValue::Digits(point->MultiKzType(), 2) + point->MultiKzTypeName());
        sheet.SetNumber(row, 7, point->mkzProperty());
        sheet.SetText(row, 8, point->Description());
        ++row;
        m_frame.Step(QStringLiteral("导出多线制定义:("), n);
    }
    sheet.SetText(1, 1, QStringLiteral("多线制定义（共") + QString::number(n) + QStringLiteral("条）"));
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookExport::ExportRecordSheet(WorkbookSheet& sheet, int kind)
{
    const RecordSheet form = recordSheet(kind);
    m_frame.ShowProgress(true);
    ClsRecordInfo4600 record;
    int row = 3;
    for (int index = 0;; ++index) {
        if (index > 32767)
            return fail(form.error + QStringLiteral("记录数超过32767"));
        if (!m_records(kind, index, record)) {
            if (index > 0)
                sheet.SetText(1, 1, form.title + QString::number(index) + QStringLiteral("条）"));
            m_frame.ShowProgress(false);
            return true;
        }
        const QString device = record.DeviceNumber();
        const QString pair = device.mid(6, 2);
        int code = 100;
        if (pair != QLatin1String("**")) {
            const std::optional<int> c = CellValue::ToInt16(pair);
            if (!c)
                return fail(form.error + QStringLiteral("设备编码") + device + QStringLiteral("中的设备类型不是数字"));
            code = *c;
        }
        QString type = form.defaultType;
        if (code != 0 && code <= 68) {
            const auto* entry = ModPublic::g_colDevTypes.Item(NumberKey(code));
            if (!entry || !*entry)
                return fail(form.error + QStringLiteral("设备类型") + QString::number(code) + QStringLiteral("不存在"));
            type = (*entry)->mDeviceTypeName;
        } else if (!faultText(code).isEmpty()) {
            type = faultText(code);
        }
        int col = 1;
        sheet.SetNumber(row, col++, index + 1);
        if (form.runType)
            sheet.SetText(row, col++, record.RunType());
        sheet.SetText(row, col++, record.OccurTime());
        sheet.SetText(row, col++, device.left(6));
        sheet.SetText(row, col++, type);
        sheet.SetText(row, col++, record.Description());
        ++row;
        m_frame.Step(form.label, index);
    }
}
