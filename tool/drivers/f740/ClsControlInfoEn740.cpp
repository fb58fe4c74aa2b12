#include "ClsControlInfoEn740.h"

#include "ClsDatabase.h"
#include "ClsZoneInfoEn740.h"
#include "ControllerDrivers.h"
#include "En740StoredItems.h"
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
const int kTypes[] = { ClsControlInfo::kType740, ClsControlInfo::kType740Card, ClsControlInfo::kType7400,
    ClsControlInfo::kType7400Card, ClsControlInfo::kType740New, ClsControlInfo::kType7400New };
} // namespace

ClsControlInfoEn740::ClsControlInfoEn740()
    : ClsControlInfoDriver(kType740)
{
    SetbSaved(false);
    registerPanes();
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

bool ClsControlInfoEn740::HasPeripheralPanels(int controllerType)
{
    return controllerType == kType740New || controllerType == kType7400New;
}

void ClsControlInfoEn740::ReadAhead(const QSqlDatabase& db)
{
    m_readAhead
        = std::make_unique<En740StoredItems>(En740StoredItems::Read(db, ControllerID(), ControllerType()));
}

void ClsControlInfoEn740::LoadController()
{
    ReadChineses();
    // Items read ahead are taken once; a reload reads afresh.
    std::unique_ptr<En740StoredItems> items = std::move(m_readAhead);
    if (!LoadControllerRow())
        return;
    // What a read ahead could not read, or read for another type than the row has, is read again
    // here, where a failure is what the user sees.
    if (!items || !items->errors.isEmpty() || items->controllerType != ControllerType())
        items = std::make_unique<En740StoredItems>(En740StoredItems::Read(
            ModPublic::g_objDatabase().DbConnection(), ControllerID(), ControllerType()));
    for (const QString& error : items->errors)
        ClsDatabase::ReportError(error);
    loops() = std::move(items->loops);
    zones() = std::move(items->zones);
    NormalEquations() = std::move(items->normalEquations);
    GasEquations() = std::move(items->gasEquations);
    for (const QString& line : items->problems)
        FrmMsgBox::WriteLine(line);
}
