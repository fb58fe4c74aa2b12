/*
 * Keeps one table of the workbook's sheets and picks from it those that apply to a controller.
 * Exported and Imported ask each entry's function pointers; the first keeps the table's order, the
 * second sorts by reading order. The pointers they return lead into the static table, so they stay
 * valid and callers must not delete them.
 */
#include "DefinitionSheets.h"

#include "ClsControlInfo.h"
#include "ExchangeFamily.h"
#include "WorkbookExport.h"
#include "WorkbookImport.h"

#include <algorithm>

namespace
{

using CT = ClsControlInfo;

QString lacks(const QString& what)
{
    return QStringLiteral("Excel文件中不包含") + what;
}

// Lets a sheet without restriction fill the same slot as the tests by type, so Exported can call
// it without a null check.
bool always(int)
{
    return true;
}

bool is310(int type)
{
    return type == CT::kType310 || type == CT::kType310New;
}

// The newer-standard types that carry broadcast/telephone and multi-line panels.
bool hasPeripheralPanels(int type)
{
    return type == CT::kType310New || type == CT::kType740New || type == CT::kType7400New
        || type == CT::kType4600New;
}

// The 4600 family: its panel's event records go with its definitions.
bool hasEventRecords(int type)
{
    return type == CT::kType4600 || type == CT::kType4600Batch || type == CT::kType4600New;
}

// The import counterpart of always, with the signature that importedFor needs.
bool readAlways(const ExchangeFamily&, int)
{
    return true;
}

bool readRepeaters(const ExchangeFamily& family, int)
{
    // The family decides alone here; the controller type plays no part.
    return family.repeaterSheet;
}

// Multi-line panels belong to the newer standard.
bool readMultiKz(const ExchangeFamily& family, int type)
{
    return type == family.raisedType;
}

} // namespace

const std::vector<DefinitionSheet>& DefinitionSheet::All()
{
    using E = WorkbookExport;
    using I = WorkbookImport;
    // Entries are filled by position, so their values must follow the order of the struct's
    // members. Reading order differs from table order: the broadcast sheet stands fifth but is
    // read third, ahead of the formulas at 4. The three recorder sheets have no import procedure
    // and a null importedFor.
    static const std::vector<DefinitionSheet> sheets {
        { QStringLiteral("设备定义"), 3, &E::ExportDeviceSheet, always, &I::ImportDeviceSheet, 1, readAlways,
            lacks(QStringLiteral("设备定义表单")), lacks(QStringLiteral("设备定义信息")) },
        { QStringLiteral("手动键定义"), 3, &E::ExportHandKeySheet, always, &I::ImportHandKeySheet, 2,
            readAlways, lacks(QStringLiteral("手动键定义表单")), lacks(QStringLiteral("手动键定义信息")) },
        { QStringLiteral("联动公式定义"), 3, &E::ExportEquationSheet, always, &I::ImportEquationSheet, 4,
            readAlways, lacks(QStringLiteral("联动公式定义表单")),
            lacks(QStringLiteral("联动公式定义信息")) },
        { QStringLiteral("显示盘和网络节点"), 4, &E::ExportRepeaterNodeSheet, is310,
            &I::ImportRepeaterNodeSheet, 5, readRepeaters, lacks(QStringLiteral("显示盘和网络节点表单")),
            lacks(QStringLiteral("显示盘和网络节点表单")) },
        { QStringLiteral("广播电话盘定义"), 3, &E::ExportBroadCastSheet, hasPeripheralPanels,
            &I::ImportBroadCastSheet, 3, readAlways, lacks(QStringLiteral("广播电话盘定义表单")),
            lacks(QStringLiteral("广播电话盘定义信息")) },
        { QStringLiteral("多线制定义"), 3, &E::ExportMultiKzSheet, hasPeripheralPanels,
            &I::ImportMultiKzSheet, 6, readMultiKz, lacks(QStringLiteral("多线制定义表单")),
            lacks(QStringLiteral("多线制定义信息")) },
        { QStringLiteral("运行记录器"), 3, &E::ExportRunRecordSheet, hasEventRecords, nullptr, 0, nullptr,
            lacks(QStringLiteral("运行记录表单")), QString() },
        // The message keeps its wording as users know it.
        { QStringLiteral("火警记录器"), 3, &E::ExportFireRecordSheet, hasEventRecords, nullptr, 0, nullptr,
            QStringLiteral("Excel文件中不火警运行记录表单"), QString() },
        { QStringLiteral("操作记录器"), 3, &E::ExportOperationRecordSheet, hasEventRecords, nullptr, 0,
            nullptr, lacks(QStringLiteral("操作记录表单")), QString() },
    };
    return sheets;
}

// The name must match exactly, including case and spaces.
const DefinitionSheet* DefinitionSheet::Named(const QString& name)
{
    for (const DefinitionSheet& sheet : All())
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}

std::vector<const DefinitionSheet*> DefinitionSheet::Exported(int controllerType)
{
    std::vector<const DefinitionSheet*> sheets;
    for (const DefinitionSheet& sheet : All())
        if (sheet.exportedFor(controllerType))
            sheets.push_back(&sheet);
    return sheets;
}

std::vector<const DefinitionSheet*> DefinitionSheet::Imported(
    const ExchangeFamily& family, int controllerType)
{
    std::vector<const DefinitionSheet*> sheets;
    // importSheet is tested first, which keeps the null importedFor of the recorder sheets from
    // being called.
    for (const DefinitionSheet& sheet : All())
        if (sheet.importSheet && sheet.importedFor(family, controllerType))
            sheets.push_back(&sheet);
    // Turns table order into reading order; sheets with equal numbers would keep their table
    // order.
    std::stable_sort(sheets.begin(), sheets.end(),
        [](const DefinitionSheet* a, const DefinitionSheet* b) { return a->importOrder < b->importOrder; });
    return sheets;
}

// Names come out in the order given, so the caller's choice of Exported or Imported carries
// through.
QStringList DefinitionSheet::Names(const std::vector<const DefinitionSheet*>& sheets)
{
    QStringList names;
    for (const DefinitionSheet* sheet : sheets)
        names << sheet->name;
    return names;
}
