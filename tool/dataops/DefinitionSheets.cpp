#include "DefinitionSheets.h"

#include "WorkbookExport.h"
#include "WorkbookImport.h"

namespace
{
QString lacks(const QString& what)
{
    return QStringLiteral("Excel文件中不包含") + what;
}
} // namespace

const std::vector<DefinitionSheet>& DefinitionSheet::All()
{
    using E = WorkbookExport;
    using I = WorkbookImport;
    static const std::vector<DefinitionSheet> sheets {
        { QStringLiteral("设备定义"), &E::ExportDeviceSheet, &I::ImportDeviceSheet,
            lacks(QStringLiteral("设备定义表单")), lacks(QStringLiteral("设备定义信息")) },
        { QStringLiteral("手动键定义"), &E::ExportHandKeySheet, &I::ImportHandKeySheet,
            lacks(QStringLiteral("手动键定义表单")), lacks(QStringLiteral("手动键定义信息")) },
        { QStringLiteral("联动公式定义"), &E::ExportEquationSheet, &I::ImportEquationSheet,
            lacks(QStringLiteral("联动公式定义表单")), lacks(QStringLiteral("联动公式定义信息")) },
        { QStringLiteral("显示盘和网络节点"), &E::ExportRepeaterNodeSheet, &I::ImportRepeaterNodeSheet,
            lacks(QStringLiteral("显示盘和网络节点表单")), lacks(QStringLiteral("显示盘和网络节点表单")) },
        { QStringLiteral("广播电话盘定义"), &E::ExportBroadCastSheet, &I::ImportBroadCastSheet,
            lacks(QStringLiteral("广播电话盘定义表单")), lacks(QStringLiteral("广播电话盘定义信息")) },
        { QStringLiteral("多线制定义"), &E::ExportMultiKzSheet, &I::ImportMultiKzSheet,
            lacks(QStringLiteral("多线制定义表单")), lacks(QStringLiteral("多线制定义信息")) },
        { QStringLiteral("运行记录器"), &E::ExportRunRecordSheet, nullptr,
            lacks(QStringLiteral("运行记录表单")), QString() },
        // The message keeps its wording as users know it.
        { QStringLiteral("火警记录器"), &E::ExportFireRecordSheet, nullptr,
            QStringLiteral("Excel文件中不火警运行记录表单"), QString() },
        { QStringLiteral("操作记录器"), &E::ExportOperationRecordSheet, nullptr,
            lacks(QStringLiteral("操作记录表单")), QString() },
    };
    return sheets;
}

const DefinitionSheet* DefinitionSheet::Named(const QString& name)
{
    for (const DefinitionSheet& sheet : All())
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}
