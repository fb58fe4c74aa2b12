/*
 * Finds free record numbers and addresses for new controllers. The constructor takes a snapshot of
 * the numbers in the database, while the list of open controllers is read again on each call.
 * Controllers added to that list later are therefore noticed, but rows written later are not, and
 * a fresh object is needed to see them.
 */
#include "NewControllerNumbers.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ModPublic.h"

#include <QSqlQuery>

namespace
{

// A number counts as stored only if one of these tables holds it, so a new table with a
// ControllerID column has to be added here.
const char* const kProjectTables[] = { "controllerinfo", "loopinfo", "zoneinfo", "deviceinfo", "KeyInfo",
    "equationinfo", "repeaterinfo", "netnodeinfo", "MultiKzinfo", "BroadCastinfo" };

} // namespace

NewControllerNumbers::NewControllerNumbers()
{
    const QSqlDatabase db = ModPublic::g_objDatabase().DbConnection();
    for (const char* name : kProjectTables) {
        const QString t = QString::fromLatin1(name);
        if (!ModPublic::g_objDatabase().TableExists(t))
            continue;
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT DISTINCT ControllerID FROM %1").arg(t)))
            continue;
        while (q.next())
            m_stored.insert(q.value(0).toInt());
    }
    // Addresses of loaded controllers are taken from the live list, not from their rows. If a
    // loaded controller was moved from 5 to 7 and not yet saved, its row still says 5, yet 5 is
    // free.
    std::set<int> loaded;
    for (const std::shared_ptr<ClsControlInfo>& c : ModPublic::g_colControllers)
        if (c)
            loaded.insert(c->ControllerID());
    QSqlQuery rows(db);
    if (ModPublic::g_objDatabase().TableExists(QStringLiteral("controllerinfo"))
        && rows.exec(QStringLiteral("SELECT ControllerID, ID FROM controllerinfo")))
        while (rows.next())
            if (!loaded.contains(rows.value(0).toInt()))
                m_unloadedAddresses.insert(rows.value(1).toInt());
}

int NewControllerNumbers::RecordNumber() const
{
    // Open controllers are added because an unsaved one may have no row: with 1 and 2 stored and 3
    // only open, the result is 4.
    std::set<int> used = m_stored;
    for (const std::shared_ptr<ClsControlInfo>& c : ModPublic::g_colControllers)
        if (c)
            used.insert(c->ControllerID());
    return ModPublic::FirstFreeNumber(
        1, ModPublic::kMaxControllerID, [&](int n) { return used.contains(n); });
}

int NewControllerNumbers::Address() const
{
    return ModPublic::FirstFreeNumber(1, ModPublic::kMaxControllerID, [&](int n) { return AddressTaken(n); });
}

bool NewControllerNumbers::AddressTaken(int address, const ClsControlInfo* mover) const
{
    for (const std::shared_ptr<ClsControlInfo>& c : ModPublic::g_colControllers)
        if (c && c.get() != mover && c->ID == address)
            return true;
    // Reached only when no other open controller has the address, so the mover's own claim never
    // hides a clash with one of them.
    if (mover && mover->ID == address)
        return false;
    return m_unloadedAddresses.contains(address);
}

QString NewControllerNumbers::Name(int address, const QString& text)
{
    // Two digits at least; a number of three digits is written whole.
    return QString::number(address).rightJustified(2, QLatin1Char('0')) + QLatin1Char('_') + text;
}
