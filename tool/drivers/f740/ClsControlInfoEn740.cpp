#include "ClsControlInfoEn740.h"

#include "ClsBroadCast740Ch.h"
#include "ClsDatabase.h"
#include "ClsDevInfoEn740.h"
#include "ClsEquationInfoEn740.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfoEn740.h"
#include "ClsMultiKz740Ch.h"
#include "ClsZoneInfoEn740.h"
#include "ControllerDrivers.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordRow.h"
#include "Recordset.h"

#include "GbkQt.h"

#include <QDir>
#include <QFile>

namespace
{
const QString kSelectRow = QStringLiteral("select * from controllerinfo where controllerid = ?");
const QString kSelectLoops = QStringLiteral("select * from loopinfo where controllerid = ? order by loopnumber");
const QString kSelectDevices
    = QStringLiteral("select * from deviceinfo where controllerid = ? and LoopNumber = ? order by onecode");
const QString kSelectKeyPanels = QStringLiteral(
    "select DISTINCT panelnum from keyinfo where controllerid = ? and loopnum = ? order by panelnum");
const QString kSelectKeys = QStringLiteral(
    "select * from keyinfo where controllerid = ? and loopnum = ? and panelnum = ? order by keynum");
const QString kSelectMultiKzPanels = QStringLiteral(
    "select DISTINCT panelno from multikzinfo where controllerid = ? and LoopNumber = ? order by PanelNo");
const QString kSelectMultiKzs
    = QStringLiteral("select * from multikzinfo where controllerid = ? and loopnumber = ? order by keyno");
const QString kSelectBroadCastPanels = QStringLiteral(
    "select DISTINCT panelno from BroadCastinfo where controllerid = ? and LoopNumber = ? order by PanelNo");
const QString kSelectBroadCasts
    = QStringLiteral("select * from BroadCastinfo where controllerid = ? and loopnumber = ? order by keyno");
const QString kSelectZones = QStringLiteral("select * from zoneinfo where controllerid = ? order by ZoneNumber");
const QString kSelectEquations = QStringLiteral(
    "select * from equationinfo where controllerid = ? and EquationType = ? order by EquationID");
const QString kChineseFile = QStringLiteral("qelhzk.txt");
const int kTypes[] = { ClsControlInfo::kType740, ClsControlInfo::kType740Card, ClsControlInfo::kType7400,
    ClsControlInfo::kType7400Card, ClsControlInfo::kType740New, ClsControlInfo::kType7400New };

QVariant Column(const Recordset& rs, const char* name)
{
    return rs.Value(QString::fromLatin1(name));
}

// The number of rows of a statement, closing its record set.
int CountRows(const QString& sql, const QVariantList& params)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(sql, rs, params);
    db.CloseRecordSet(rs);
    return rows;
}
} // namespace

ClsControlInfoEn740::ClsControlInfoEn740()
    : ClsControlInfoDriver(kType740)
{
    SetbSaved(false);
}

void ClsControlInfoEn740::RegisterDriver()
{
    for (const int type : kTypes)
        ControllerDrivers::Register(type, [type] {
            auto driver = std::make_shared<ClsControlInfoEn740>();
            driver->SetControllerType(type);
            return driver;
        });
}

bool ClsControlInfoEn740::HasPeripheralPanels(int controllerType)
{
    return controllerType == kType740New || controllerType == kType7400New;
}

void ClsControlInfoEn740::readChineses()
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

bool ClsControlInfoEn740::loadRow()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const QVariantList id { static_cast<int>(ControllerID()) };
    if (db.OpenRecordSet(kSelectRow, rs, id) < 1) {
        db.CloseRecordSet(rs);
        // A controller without its row is a new one: it holds zone 0 only.
        SetModifyFlag(RecordState::kNew);
        ModPublic::g_bModified = true;
        ModPublic::g_colControllers.Add(shared_from_this(), NumberKey(ControllerID()));
        auto zone = std::make_shared<ClsZoneInfoEn740>();
        zone->SetControllerID(ControllerID());
        zone->SetZoneNumber(0);
        zone->SetDescription(QStringLiteral("分区 0"));
        zone->SetModifyFlag(RecordState::kNew);
        zones().Add(zone, NumberKey(0));
        return false;
    }
    QString error;
    std::int32_t storedType = 0;
    bool principle = false;
    if (!RecordRow::Read(rs, QStringLiteral("ID"), ID, error)
        || !SetControllerID(Column(rs, "ControllerID"))
        || !RecordRow::Read(rs, QStringLiteral("ControllerType"), storedType, error)) {
        FrmMsgBox::WriteLine(QStringLiteral("数据库错误:")
            + (error.isEmpty() ? QStringLiteral("控制器 ") + QString::number(ControllerID()) : error));
        db.CloseRecordSet(rs);
        return false;
    }
    RecordRow::Read(rs, QStringLiteral("Principle"), principle, error);
    SetControllerType(FromStored(storedType, principle));
    SetControllerName(Column(rs, "ControllerName"));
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
    ModPublic::g_colControllers.Add(shared_from_this(), NumberKey(ControllerID()));
    return true;
}

void ClsControlInfoEn740::LoadController()
{
    readChineses();
    if (!loadRow())
        return;
    loadLoops();
    loadZones();
    loadEquations(0, NormalEquations());
    loadEquations(ClsEquationInfo::kGasEquation, GasEquations());
}

void ClsControlInfoEn740::loadLoops()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectLoops, rs, { static_cast<int>(ControllerID()) });
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        auto loop = std::make_shared<ClsLoopInfoEn740>();
        loop->SetControllerID(Column(rs, "ControllerID"));
        loop->SetDescription(Column(rs, "Description"));
        loop->SetExistingFlag(Column(rs, "ExistingFlag"));
        if (!loop->SetLoopNumber(Column(rs, "LoopNumber")))
            continue;
        loadDevices(*loop);
        // A duplicate loop number: the first loop stays.
        if (loops().Add(loop, NumberKey(loop->LoopNumber())) != CollectionError::None)
            continue;
        loadHandKeys(*loop);
        if (HasPeripheralPanels(ControllerType())) {
            loadMultiKzs(*loop);
            loadBroadCasts(*loop);
        }
    }
    db.CloseRecordSet(rs);
}

void ClsControlInfoEn740::loadDevices(ClsLoopInfo& loop)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows
        = db.OpenRecordSet(kSelectDevices, rs, { static_cast<int>(ControllerID()), loop.LoopNumber() });
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        auto device = std::make_shared<ClsDevInfoEn740>();
        device->SetControllerID(Column(rs, "ControllerID"));
        device->SetDescription(Column(rs, "Description"));
        device->SetDeviceNumber(Column(rs, "DeviceNumber"));
        device->SetDeviceType(Column(rs, "DeviceType"));
        device->SetDeviceTypeName(Column(rs, "DeviceTypeName"));
        device->SetDevProperty(Column(rs, "DevProperty"));
        device->SetImageID(Column(rs, "ImageID"));
        device->SetLoopNumber(Column(rs, "LoopNumber"));
        if (!device->Setonecode(Column(rs, "onecode")))
            continue;
        device->SetRegisteredFlag(Column(rs, "RegisteredFlag"));
        device->Settraycode(Column(rs, "traycode"));
        device->Settraynum(Column(rs, "traynum"));
        device->Settrayroad(Column(rs, "trayroad"));
        device->SetZoneNumber(Column(rs, "ZoneNumber"));
        loop.Devices().Add(device, NumberKey(device->onecode()));
    }
    db.CloseRecordSet(rs);
}

void ClsControlInfoEn740::loadHandKeys(ClsLoopInfo& loop)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int cid = ControllerID();
    // Panels are numbered 1..n, n being the number of distinct stored panel numbers.
    const int panels = CountRows(kSelectKeyPanels, { cid, loop.LoopNumber() });
    for (int p = 1; p <= panels; ++p) {
        auto panel = std::make_shared<KeyPanel>();
        loop.handkeys().Add(panel);
        Recordset rs;
        const int rows = db.OpenRecordSet(kSelectKeys, rs, { cid, loop.LoopNumber(), p });
        for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
            auto key = std::make_shared<ClsKeyInfoEn740>();
            if (!key->SetID(Column(rs, "ID")))
                continue;
            key->SetControllerID(Column(rs, "ControllerID"));
            key->SetDescription(Column(rs, "Description"));
            key->SetDevAddress(Column(rs, "DevAddress"));
            key->SetDeviceNumber(Column(rs, "DeviceNumber"));
            key->SetDevtype(Column(rs, "Devtype"));
            key->SetKeyNum(Column(rs, "KeyNum"));
            key->SetKeyType(Column(rs, "KeyType"));
            key->Setloopnum(Column(rs, "loopnum"));
            key->Setpanelnum(Column(rs, "panelnum"));
            key->SetZoneNum(Column(rs, "ZoneNum"));
            panel->Add(key, NumberKey(key->ID()));
        }
        db.CloseRecordSet(rs);
    }
}

void ClsControlInfoEn740::loadMultiKzs(ClsLoopInfo& loop)
{
    MultiKzPanels* panels = loop.MultiKzs();
    if (!panels)
        return;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int cid = ControllerID();
    const int count = CountRows(kSelectMultiKzPanels, { cid, loop.LoopNumber() });
    for (int p = 1; p <= count; ++p) {
        auto panel = std::make_shared<MultiKzPanel>();
        panels->Add(panel);
        Recordset rs;
        const int rows = db.OpenRecordSet(kSelectMultiKzs, rs, { cid, loop.LoopNumber() });
        for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
            bool ok = false;
            const QVariant panelNo = Column(rs, "PanelNo");
            if (panelNo.isNull() || panelNo.toInt(&ok) != p || !ok)
                continue;
            auto point = std::make_shared<ClsMultiKz740Ch>();
            point->SetControllerID(Column(rs, "ControllerID"));
            point->SetDescription(Column(rs, "Description"));
            point->SetMultiKzNumber(Column(rs, "MultiKzNumber"));
            point->SetMultiKzType(Column(rs, "MultiKzType"));
            if (!point->SetKeyNo(Column(rs, "KeyNo")))
                continue;
            point->SetLoopNumber(Column(rs, "LoopNumber"));
            point->SetPanelNo(panelNo);
            point->SetmkzProperty(Column(rs, "mkzProperty"));
            panel->Add(point, NumberKey(point->KeyNo()));
        }
        db.CloseRecordSet(rs);
    }
}

void ClsControlInfoEn740::loadBroadCasts(ClsLoopInfo& loop)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int cid = ControllerID();
    const int count = CountRows(kSelectBroadCastPanels, { cid, loop.LoopNumber() });
    for (int p = 1; p <= count; ++p) {
        auto panel = std::make_shared<BroadCastPanel>();
        loop.BroadCasts().Add(panel);
        Recordset rs;
        const int rows = db.OpenRecordSet(kSelectBroadCasts, rs, { cid, loop.LoopNumber() });
        for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
            bool ok = false;
            const QVariant panelNo = Column(rs, "PanelNo");
            if (panelNo.isNull() || panelNo.toInt(&ok) != p || !ok)
                continue;
            auto point = std::make_shared<ClsBroadCast740Ch>();
            point->SetControllerID(Column(rs, "ControllerID"));
            point->SetBroadCastNumber(Column(rs, "BroadCastNumber"));
            point->SetBroadCastType(Column(rs, "BroadCastType"));
            if (!point->SetKeyNo(Column(rs, "KeyNo")))
                continue;
            point->SetLoopNumber(Column(rs, "LoopNumber"));
            point->SetPanelNo(panelNo);
            panel->Add(point, NumberKey(point->KeyNo()));
        }
        db.CloseRecordSet(rs);
    }
}

void ClsControlInfoEn740::loadZones()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectZones, rs, { static_cast<int>(ControllerID()) });
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        auto zone = std::make_shared<ClsZoneInfoEn740>();
        zone->SetBackColor(Column(rs, "BackColor"));
        zone->SetControllerID(Column(rs, "ControllerID"));
        zone->SetDescription(Column(rs, "Description"));
        zone->SetForeColor(Column(rs, "ForeColor"));
        if (!zone->SetZoneNumber(Column(rs, "ZoneNumber")))
            continue;
        zones().Add(zone, NumberKey(zone->ZoneNumber()));
    }
    db.CloseRecordSet(rs);
}

void ClsControlInfoEn740::loadEquations(int equationType, EquationList& list)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows
        = db.OpenRecordSet(kSelectEquations, rs, { static_cast<int>(ControllerID()), equationType });
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        auto equation = std::make_shared<ClsEquationInfoEn740>();
        // The text is always Content followed by contentadd, so long texts are never cut.
        equation->SetContent(Column(rs, "Content").toString() + Column(rs, "contentadd").toString());
        equation->SetControllerID(Column(rs, "ControllerID"));
        equation->SetDescription(Column(rs, "Description"));
        if (!equation->SetEquationID(Column(rs, "EquationID")))
            continue;
        equation->SetOriEquationID(equation->EquationID());
        equation->SetEquationType(Column(rs, "EquationType"));
        equation->SetNodeName(Column(rs, "NodeName"));
        list.Add(equation, NumberKey(equation->EquationID()));
    }
    db.CloseRecordSet(rs);
}
