// The start of every family's loading: the character list and the controller's own row.
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsZoneInfo.h"
#include "FrmMsgBox.h"
#include "GbkQt.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordRow.h"
#include "Recordset.h"

#include <QDir>
#include <QFile>

namespace
{
const QString kSelectRow = QStringLiteral("select * from controllerinfo where controllerid = ?");
const QString kChineseFile = QStringLiteral("qelhzk.txt");
constexpr int kNewControllerZone = 0;

QVariant Column(const Recordset& rs, const char* name)
{
    return rs.Value(QString::fromLatin1(name));
}
} // namespace

void ClsControlInfoDriver::ReadChineses()
{
    Chineses.clear();
    QFile file(QDir(ModPublic::ProgramFolder()).filePath(kChineseFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The first delimited item of the first line: a quoted item runs to the next quote, any other
    // ends before the first comma.
    QString line = codepage::FromGbk(file.readLine()).trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        const int end = line.indexOf(QLatin1Char('"'), 1);
        Chineses = end < 0 ? line.mid(1) : line.mid(1, end - 1);
        return;
    }
    const int comma = line.indexOf(QLatin1Char(','));
    Chineses = (comma < 0 ? line : line.left(comma)).trimmed();
}

ClsControlInfoDriver::RowRead ClsControlInfoDriver::ReadControllerRow()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const QVariantList id { static_cast<int>(ControllerID()) };
    if (!db.OpenForwardOnly(kSelectRow, rs, id))
        return RowRead::Failed; // reported by the database object
    if (rs.IsEOF()) {
        db.CloseRecordSet(rs);
        return RowRead::Missing;
    }
    QString error;
    std::int32_t storedType = 0;
    bool principle = false;
    if (!RecordRow::Read(rs, QStringLiteral("ID"), ID, error) || !SetControllerID(Column(rs, "ControllerID"))
        || !RecordRow::Read(rs, QStringLiteral("ControllerType"), storedType, error)) {
        FrmMsgBox::WriteLine(QStringLiteral("数据库错误:")
            + (error.isEmpty() ? QStringLiteral("控制器 ") + QString::number(ControllerID()) : error));
        db.CloseRecordSet(rs);
        return RowRead::Failed;
    }
    RecordRow::Read(rs, QStringLiteral("Principle"), principle, error);
    SetControllerType(TypeOfStoredRow(storedType, principle));
    SetControllerName(Column(rs, "ControllerName"));
    // Every column the save writes back is read, so that a save keeps what the file holds.
    SetMachineType(Column(rs, "MachineType"));
    SetLinkageFlag(Column(rs, "LinkageFlag"));
    SetTotalBranch(Column(rs, "TotalBranch"));
    SetTotalLoop(Column(rs, "TotalLoop"));
    SetTotalDev(Column(rs, "TotalDev"));
    SetTotalRepeater(Column(rs, "TotalRepeater"));
    SetTotalNode(Column(rs, "TotalNode"));
    SetTotalEquNormal(Column(rs, "TotalEquNormal"));
    SetTotalEquGas(Column(rs, "TotalEquGas"));
    SetDescription(Column(rs, "Description"));
    SetMasterController(Column(rs, "MasterController"));
    SetTotalZone(Column(rs, "TotalZone"));
    SetStartZone(Column(rs, "StartZone"));
    SetbSaved(true);
    db.CloseRecordSet(rs);
    return RowRead::Found;
}

bool ClsControlInfoDriver::LoadControllerRow()
{
    switch (ReadControllerRow()) {
    case RowRead::Found:
        return enterIntoProject();
    case RowRead::Failed:
        // Reported. Not a new controller: the stored one could not be read. It stays in the project as
        // far as it is known (so that no new controller takes its record number) and is never saved
        // over its rows.
        SetLoadFailed(true);
        enterIntoProject();
        return false;
    case RowRead::Missing:
        break;
    }
    // A controller without its row is a new one: it holds the family's new-controller items (zone 0).
    SetModifyFlag(RecordState::kNew);
    ModPublic::g_bModified = true;
    if (enterIntoProject())
        AddNewControllerItems();
    return false;
}

bool ClsControlInfoDriver::enterIntoProject()
{
    // A second object for a controller already loaded would write over the first one's rows at its
    // save: it is reported and loads nothing.
    if (ModPublic::g_colControllers.Add(shared_from_this(), NumberKey(ControllerID())) != CollectionError::None) {
        SetLoadFailed(true);
        FrmMsgBox::WriteLine(QStringLiteral("数据库错误:控制器 ") + QString::number(ControllerID())
            + QStringLiteral(" 已经调入"));
        return false;
    }
    return true;
}

void ClsControlInfoDriver::AddNewControllerItems()
{
    if (zones().Contains(NumberKey(kNewControllerZone)))
        return;
    std::shared_ptr<ClsZoneInfo> zone = Records().newZone();
    zone->SetControllerID(ControllerID());
    zone->SetZoneNumber(kNewControllerZone);
    zone->SetDescription(QStringLiteral("分区 0"));
    zone->SetModifyFlag(RecordState::kNew);
    zones().Add(zone, NumberKey(kNewControllerZone));
}
