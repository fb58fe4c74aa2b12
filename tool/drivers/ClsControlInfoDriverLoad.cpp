// The stored-item part of the driver's loading: read ahead on a worker thread, or read when the
// controller loads.
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "StoredItems.h"

void ClsControlInfoDriver::SetStoredItemRules(StoredItemRules rules)
{
    m_storedItemRules = std::make_shared<const StoredItemRules>(std::move(rules));
}

void ClsControlInfoDriver::ReadAhead(const QSqlDatabase& db)
{
    if (m_storedItemRules)
        m_readAhead = std::make_shared<StoredItems>(
            StoredItems::Read(db, ControllerID(), ControllerType(), *m_storedItemRules));
}

bool ClsControlInfoDriver::LoadStoredItems()
{
    if (!m_storedItemRules)
        return true;
    // Items read ahead are taken once; a reload reads afresh.
    std::shared_ptr<StoredItems> items = std::move(m_readAhead);
    m_readAhead.reset();
    // What a read ahead could not read, or read for another type than the row has, is read again here.
    if (!items || !items->errors.isEmpty() || items->controllerType != ControllerType())
        items = std::make_shared<StoredItems>(StoredItems::Read(
            ModPublic::g_objDatabase().DbConnection(), ControllerID(), ControllerType(), *m_storedItemRules));
    for (const QString& error : items->errors)
        ClsDatabase::ReportError(error);
    items->MoveInto(*this);
    // The controller is named as the tree shows it.
    for (const QString& line : items->problems)
        FrmMsgBox::WriteLine(QStringLiteral("控制器 ") + ControllerName() + QStringLiteral(" 的数据有误:") + line);
    // A controller not read whole is never saved over its rows, in every family.
    const bool whole = items->errors.isEmpty();
    if (!whole)
        SetLoadFailed(true);
    return whole;
}
