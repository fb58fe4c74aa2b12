#include "StartupRegistries.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ComboBox.h"
#include "ControllerDrivers.h"
#include "FrmMsgBox.h"
#include "ImageList.h"
#include "ModPublic.h"
#include "ReadAheadPool.h"
#include "RecordRow.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <algorithm>
#include <optional>
#include <vector>

namespace
{
struct TypeEntry {
    int code;
    const char* text;
};
// Offered in the controller page's model list.
constexpr TypeEntry kListedTypes[] = { { 20, "QEL310CH" }, { 50, "QEL740CH" }, { 51, "QEL740CH_C" },
    { 150, "QEL7400CH" }, { 151, "QEL7400CH_C" }, { 190, "QEL4600CH" },
    { 193, "QEL4600CH(1.01以及之前版本)" }, { 200, "DORID4600" }, { 300, "DIVUZ4600" } };
// The newer national-standard forms, in the registry only.
constexpr TypeEntry kNewStandardTypes[]
    = { { 220, "QEL310NCH" }, { 250, "QEL740NCH" }, { 255, "QEL7400NCH" }, { 290, "QEL4600NCH" } };
constexpr int kIconNameLength = 6; // "NN.ico"
constexpr int kIconSuffixLength = 4;
const QString kSelectControllers = QStringLiteral("select * from controllerinfo order by controllerid");
} // namespace

namespace ModPublic
{
void InitControllerTypes(ui::ComboBox* modelList)
{
    for (const TypeEntry& e : kListedTypes) {
        g_colControllerTypes.Add(QString::fromUtf8(e.text), NumberKey(e.code));
        if (modelList)
            modelList->AddItem(QString::fromUtf8(e.text));
    }
    for (const TypeEntry& e : kNewStandardTypes)
        g_colControllerTypes.Add(QString::fromUtf8(e.text), NumberKey(e.code));
}

bool LoadDeviceIcons(ui::ImageList& images, const QString& programFolder)
{
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("Data/devico")));
    // Each icon by its number, loaded from the file listed (its extension in any case).
    std::vector<std::pair<int, QString>> icons;
    for (const QFileInfo& entry :
        folder.entryInfoList({ QStringLiteral("*.ico") }, QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry.isDir() || entry.fileName().size() != kIconNameLength)
            continue;
        bool ok = false;
        const int n = entry.fileName().left(kIconNameLength - kIconSuffixLength).toInt(&ok);
        if (!ok)
            return false;
        icons.emplace_back(n, entry.filePath());
    }
    if (icons.empty())
        return false;
    std::sort(icons.begin(), icons.end());
    for (const auto& [n, path] : icons) {
        // Icon n must become image n: the list takes only the next free position.
        if (n != images.Count() + 1)
            return false;
        const QPixmap picture(path);
        if (picture.isNull() || images.Add(picture) != n)
            return false;
    }
    return true;
}

namespace
{
// One stored controller row as start-up takes it.
struct ControllerRow {
    int id = 0;
    int type = 0;
    std::shared_ptr<ClsControlInfo> driver; // nullptr: no driver knows the type
    bool idTaken = false; // the driver took the row's ControllerID
    std::optional<std::size_t> readAhead; // the job reading its items ahead
};
} // namespace

void LoadControllers(MessageWindowAfterLoad after)
{
    ClsDatabase& db = g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectControllers, rs);
    // The rows and their drivers first, so that the stored items of the controllers can be read on
    // worker threads while the controllers load one by one in stored order.
    std::vector<ControllerRow> controllers;
    std::optional<QString> badRow;
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        QString error;
        std::int32_t storedType = 0;
        std::int32_t id = 0;
        bool principle = false;
        if (!RecordRow::Read(rs, QStringLiteral("ControllerType"), storedType, error)
            || !RecordRow::Read(rs, QStringLiteral("ControllerID"), id, error)) {
            // The loading stops at this row (after the rows before it have loaded).
            badRow = error;
            break;
        }
        RecordRow::Read(rs, QStringLiteral("Principle"), principle, error);
        ControllerRow row;
        row.id = id;
        row.type = ClsControlInfo::FromStored(storedType, principle);
        row.driver = ControllerDrivers::Create(row.type);
        row.idTaken = row.driver && row.driver->SetControllerID(id);
        controllers.push_back(std::move(row));
    }
    db.CloseRecordSet(rs);

    // Other connections see no uncommitted change: inside a transaction every driver reads for itself.
    std::vector<ReadAheadPool::Job> jobs;
    if (!db.InTransaction())
        for (ControllerRow& row : controllers)
            if (row.idTaken && row.driver->CanReadAhead()) {
                row.readAhead = jobs.size();
                jobs.emplace_back([driver = row.driver.get()](const QSqlDatabase& connection) {
                    driver->ReadAhead(connection);
                });
            }
    const unsigned threads = ReadAheadPool::DefaultThreads(jobs.size());
    ReadAheadPool readAhead(db.DatabasePath(), ClsDatabase::ReadOnlyConnectOptions(), std::move(jobs), threads);

    for (const ControllerRow& row : controllers) {
        if (!row.driver) {
            FrmMsgBox::WriteLine(QStringLiteral("控制器 ") + QString::number(row.id) + QStringLiteral(" 的类型 ")
                + QString::number(row.type) + QStringLiteral(" 不能识别，没有调入"));
        } else if (!row.idTaken) {
            // A record number no controller can have: its rows stay as they are, untouched by saves.
            FrmMsgBox::WriteLine(QStringLiteral("控制器记录号 ") + QString::number(row.id)
                + QStringLiteral(" 不能识别，没有调入"));
        } else {
            // A read that did not run leaves the driver to read its items itself.
            if (row.readAhead)
                readAhead.Wait(*row.readAhead);
            row.driver->AddController();
        }
        PacedDoEvents();
    }
    if (badRow) {
        // The message window stays open with the report.
        RecordRow::Report(*badRow);
        return;
    }
    if (g_colControllers.Count() >= 1)
        g_curController = *g_colControllers.Item(1);
    // Within the run the message window holds the transfers' lines: only the program's start closes it.
    if (after == MessageWindowAfterLoad::Keep)
        return;
    // The message window stays open when something was reported that the user must read: a database
    // error (a damaged project), a row of unknown type, a family whose panes are not available yet,
    // stored rows a loader could not take as they are, a save of the last run that was rolled back.
    const QString log = FrmMsgBox::Text();
    if (!log.contains(QStringLiteral("数据库错误:")) && !log.contains(QStringLiteral(" 不能识别，没有调入"))
        && !log.contains(QStringLiteral("的配置窗格尚未提供"))
        && !log.contains(QStringLiteral(" 的数据有误:")) && !log.contains(QStringLiteral("上次的保存没有完成")))
        FrmMsgBox::Unload();
}
} // namespace ModPublic
