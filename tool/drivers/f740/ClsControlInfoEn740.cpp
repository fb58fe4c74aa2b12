#include "ClsControlInfoEn740.h"

#include "ClsDatabase.h"
#include "ClsZoneInfoEn740.h"
#include "ControllerDrivers.h"
#include "FrmMsgBox.h"
#include "GbkQt.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordRow.h"
#include "Recordset.h"
#include "StoredItems.h"

#include <QDir>
#include <QFile>

namespace
{
const QString kSelectRow = QStringLiteral("select * from controllerinfo where controllerid = ?");
const QString kChineseFile = QStringLiteral("qelhzk.txt");
const int kTypes[] = { ClsControlInfo::kType740, ClsControlInfo::kType740Card, ClsControlInfo::kType7400,
    ClsControlInfo::kType7400Card, ClsControlInfo::kType740New, ClsControlInfo::kType7400New };

QVariant Column(const Recordset& rs, const char* name)
{
    return rs.Value(QString::fromLatin1(name));
}
} // namespace

ClsControlInfoEn740::ClsControlInfoEn740()
    : ClsControlInfoDriver(kType740)
{
    SetbSaved(false);
    SetCommandRules(CommandRules740());
    registerPanes();
    StoredItemRules rules;
    rules.loopPanels = [](int type) {
        const bool panels = HasPeripheralPanels(type);
        return StoredItemRules::LoopPanels { .multiKz = panels, .broadCast = panels };
    };
    SetStoredItemRules(std::move(rules));
}

ClsControlInfoEn740::~ClsControlInfoEn740() = default;

void ClsControlInfoEn740::RegisterDriver()
{
    for (const int type : kTypes)
        ControllerDrivers::Register(type, [type] {
            auto driver = std::make_shared<ClsControlInfoEn740>();
            driver->SetControllerType(type);
            return driver;
        });
}

const FamilyCommandRules& ClsControlInfoEn740::CommandRules740()
{
    // The base's defaults are the 740's rules; the 740 adds its standard switch.
    static const FamilyCommandRules rules = [] {
        FamilyCommandRules r;
        r.typeForStandard = &TypeForStandard;
        return r;
    }();
    return rules;
}

int ClsControlInfoEn740::TypeForStandard(const QString& standard, int controllerType)
{
    if (standard == QStringLiteral("旧国标") && controllerType > kNewStandardThreshold) {
        if (controllerType == kType740New)
            return kType740;
        if (controllerType == kType7400New)
            return kType7400;
    }
    if (standard == QStringLiteral("新国标") && controllerType < kNewStandardThreshold) {
        if (controllerType == kType740 || controllerType == kType740Card)
            return kType740New;
        if (controllerType == kType7400 || controllerType == kType7400Card)
            return kType7400New;
    }
    return controllerType;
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
    if (!db.OpenForwardOnly(kSelectRow, rs, id) || rs.IsEOF()) {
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
    if (!RecordRow::Read(rs, QStringLiteral("ID"), ID, error) || !SetControllerID(Column(rs, "ControllerID"))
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
    if (loadRow())
        LoadStoredItems();
}
