/*
 * Gathers device rows and hand-key rows into one Controller per controller, from the project's
 * SQLite file or from the objects in memory, and turns mismatches into lines of text. Both sources
 * fill the same structs under the same flat-list rule, so Controller::Check runs on either without
 * knowing where the rows came from. HeldAgainstStored takes another path: it pairs held rows with
 * stored rows by their place and compares the bindings as text. Nothing is kept between calls; the
 * file is opened, read and closed anew each time.
 */
#include "BindingAgreement.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "FamilyRecords.h"
#include "HandKeyCode.h"
#include "ModPublic.h"
#include "PeripheralFamily.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace
{
// A connection name of its own keeps the check off Qt's default connection and lets FromFile
// remove it after each read.
const QString kConnection = QStringLiteral("binding-agreement-check");

// `road`, `num` and `code` are the loop, panel and number of the key the device is bound to; a
// flat list uses `code` alone. Read and FromMemory fill the fields by position, so a new or moved
// field must be changed in both: two swapped ints still compile.
struct DeviceRow {
    int loop = 0;
    int onecode = 0;
    QString number;
    int type = 0;
    int road = 0;
    int num = 0;
    int code = 0;
    QString Name() const { return QStringLiteral("device %1/%2 (%3)").arg(loop).arg(onecode).arg(number); }
};

// `type` is the device type the key holds, `function` what the key does. Filled by position as
// DeviceRow is.
struct KeyRow {
    int loop = 0;
    int panel = 0;
    int key = 0;
    QString number;
    int address = 0;
    int type = 0;
    int function = 0;
    QString Name(bool flat) const
    {
        return (flat ? QStringLiteral("key %1").arg(key) : QStringLiteral("key %1/%2/%3").arg(loop).arg(panel).arg(key))
            + QStringLiteral(" (%1, address %2, type %3)").arg(number).arg(address).arg(type);
    }
};

// One controller's rows and the family's rules for reading them.
struct Controller {
    int id = 0;
    int type = 0;
    bool flat = false;
    // Stays 0 when the controller has no loops; used only for a flat list.
    int firstLoop = 0;
    std::vector<DeviceRow> devices;
    std::vector<KeyRow> keys;

    // The type a key holds for a device of `deviceType` (the electrical-fire unit's keys hold the panel's
    // code, its devices 100 more).
    int KeyType(int deviceType) const
    {
        // For the 4600 a device of type 142 gives 42; a type already below 100 is unchanged by the
        // remainder.
        return type == ClsControlInfo::kTypeTS4600 ? deviceType % 100 : deviceType;
    }
    bool Free(const KeyRow& k) const { return k.number == ClsKeyInfo::kNoDeviceNumber; }
    // Whether the key's row names the device's row: its code and type, and its address where the key holds
    // one (a key row with one device's code and another's address names neither). In a flat list only a
    // start-device key names a device: the first loop's device at the key's address, whose code and type
    // the key holds too (the list is sent by address, shown and exported by code). The devices of the
    // 4600's short loops (63-66) take no key: no key row names them.
    bool Names(const KeyRow& k, const DeviceRow& d) const
    {
        // Since no key names such a device, one that does hold a full binding is reported by Check
        // whether or not the key exists.
        if (PeripheralFamilyOf(type) == PeripheralFamily::Ch4600
            && FamilyRecords::ForType(type).IsShortLoop(d.loop))
            return false;
        // The test for an address above 0 keeps a key without an address from matching a device
        // whose onecode is 0.
        if (flat)
            return k.function == HandKeyCode::kStartDeviceKey && k.address > 0 && k.address == d.onecode
                && d.loop == firstLoop && k.number == d.number && k.type == KeyType(d.type);
        // Free is asked before the codes are compared: otherwise a device whose own code is the
        // free one would be named by the free keys.
        if (Free(k) || k.number != d.number)
            return false;
        // With address 0 only code and type decide, so one key may name several devices; Check
        // allows for that.
        return k.type == KeyType(d.type) && (k.address == 0 || k.address == d.onecode);
    }
    // A panel binding counts only when complete: 1/0/5 is treated as unbound. A flat list ignores
    // `road` and `num`.
    bool Binds(const DeviceRow& d) const { return flat ? d.code != 0 : d.road != 0 && d.num != 0 && d.code != 0; }
    bool BoundTo(const DeviceRow& d, const KeyRow& k) const
    {
        return flat ? d.code == k.key : d.road == k.loop && d.num == k.panel && d.code == k.key;
    }
    QString BindingText(const DeviceRow& d) const
    {
        return flat ? QString::number(d.code) : QStringLiteral("%1/%2/%3").arg(d.road).arg(d.num).arg(d.code);
    }
    QString Line(const QString& text) const { return QStringLiteral("controller %1: ").arg(id) + text; }

    // Goes over the bindings twice, as each pass finds what the other cannot: the first a device
    // whose key is missing or names something else, the second a key naming a device that is bound
    // elsewhere or not at all. One fault can give two lines: a device bound to 1/2/3 but named by
    // 1/2/4 is reported from both sides.
    void Check(QStringList& lines) const
    {
        for (const DeviceRow& d : devices) {
            if (!Binds(d))
                continue;
            const auto key = std::find_if(keys.begin(), keys.end(), [&](const KeyRow& k) { return BoundTo(d, k); });
            if (key == keys.end())
                lines << Line(d.Name() + QStringLiteral(" is bound to key ") + BindingText(d)
                    + QStringLiteral(", which has no row"));
            else if (!Names(*key, d))
                lines << Line(d.Name() + QStringLiteral(" is bound to ") + key->Name(flat)
                    + QStringLiteral(", which does not name it"));
        }
        for (const KeyRow& k : keys) {
            // A flat list's key goes on even with the free code, as Names decides there by
            // function, address and the device's own values.
            if (!flat && Free(k))
                continue;
            std::vector<const DeviceRow*> named;
            for (const DeviceRow& d : devices)
                if (Names(k, d))
                    named.push_back(&d);
            if (named.empty())
                continue;
            // One named device bound back is enough. If a key without an address matches devices
            // 1/5 and 2/7 and only 2/7 is bound to it, there is no line; if neither is, the line
            // shows the first, with 0/0/0 for an unbound one.
            if (std::none_of(named.begin(), named.end(), [&](const DeviceRow* d) { return BoundTo(*d, k); }))
                lines << Line(k.Name(flat) + QStringLiteral(" names ") + named.front()->Name()
                    + QStringLiteral(", which is bound to ") + BindingText(*named.front()));
        }
    }
};

// Runs `sql` for controller `id` and hands each row to `take`; false with the error when it failed.
template <typename Take> bool Select(QSqlDatabase& db, const QString& sql, int id, QString& error, Take take)
{
    QSqlQuery q(db);
    q.prepare(sql);
    // `sql` must hold exactly one placeholder, the controller's id.
    q.addBindValue(id);
    if (!q.exec()) {
        error = q.lastError().text();
        return false;
    }
    while (q.next())
        take(q);
    return true;
}

// Takes the whole controller list first and then runs three queries for each controller, stopping
// at the first that fails with its message in `error`.
bool Read(QSqlDatabase& db, std::vector<Controller>& controllers, QString& error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select ControllerID, ControllerType from controllerinfo order by ControllerID"))) {
        error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        Controller c;
        c.id = q.value(0).toInt();
        c.type = q.value(1).toInt();
        c.flat = FamilyRecords::ForType(c.type).handKeys == FamilyRecords::HandKeyStorage::FlatList;
        controllers.push_back(c);
    }
    for (Controller& c : controllers) {
        // The && chain keeps a later query from running after a failure and overwriting its error.
        // min() over no loops still returns one row, holding null, which toInt() turns into 0.
        const bool ok
            = Select(db, QStringLiteral("select min(LoopNumber) from loopinfo where ControllerID = ?"), c.id, error,
                  [&](const QSqlQuery& row) { c.firstLoop = row.value(0).toInt(); })
            && Select(db,
                QStringLiteral("select LoopNumber, onecode, DeviceNumber, DeviceType, trayroad, traynum, traycode "
                               "from deviceinfo where ControllerID = ? order by LoopNumber, onecode"),
                c.id, error,
                [&](const QSqlQuery& row) {
                    // Column order in the select is the field order of DeviceRow; the key query
                    // below follows KeyRow likewise.
                    c.devices.push_back({ row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString(),
                        row.value(3).toInt(), row.value(4).toInt(), row.value(5).toInt(), row.value(6).toInt() });
                })
            && Select(db,
                QStringLiteral("select loopnum, panelnum, KeyNum, DeviceNumber, DevAddress, Devtype, KeyType from "
                               "KeyInfo where ControllerID = ? order by loopnum, panelnum, KeyNum"),
                c.id, error, [&](const QSqlQuery& row) {
                    c.keys.push_back({ row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                        row.value(3).toString(), row.value(4).toInt(), row.value(5).toInt(), row.value(6).toInt() });
                });
        if (!ok)
            return false;
    }
    return true;
}
// The rows of the controllers the program holds, as it holds them (a controller not loaded holds none).
std::vector<Controller> FromMemory()
{
    std::vector<Controller> controllers;
    for (const auto& held : ModPublic::g_colControllers) {
        if (!held)
            continue;
        Controller c;
        c.id = held->ControllerID();
        c.type = held->ControllerType();
        c.flat = FamilyRecords::ForType(c.type).handKeys == FamilyRecords::HandKeyStorage::FlatList;
        for (const auto& loop : held->loops()) {
            if (!loop)
                continue;
            // 0 stands for no loop seen yet, so loops held in the order 3, 1, 2 end with 1, as the
            // file's min() would give.
            if (c.firstLoop == 0 || loop->LoopNumber() < c.firstLoop)
                c.firstLoop = loop->LoopNumber();
            for (const auto& d : loop->Devices())
                if (d)
                    c.devices.push_back({ loop->LoopNumber(), d->onecode(), d->DeviceNumber(), d->DeviceType(),
                        d->trayroad(), d->traynum(), d->traycode() });
            // A flat controller's keys hang on the controller, not on its loops; they are added
            // once after the loops.
            if (c.flat)
                continue;
            for (const auto& panel : loop->handkeys())
                if (panel)
                    for (const auto& k : *panel)
                        if (k)
                            c.keys.push_back({ k->loopnum(), k->panelnum(), k->KeyNum(), k->DeviceNumber(),
                                k->DevAddress(), k->Devtype(), k->KeyType() });
        }
        if (c.flat)
            for (const auto& k : held->handkeys())
                if (k)
                    c.keys.push_back({ k->loopnum(), k->panelnum(), k->KeyNum(), k->DeviceNumber(), k->DevAddress(),
                        k->Devtype(), k->KeyType() });
        controllers.push_back(std::move(c));
    }
    return controllers;
}

// Reads the project file's rows; false with a line saying why.
bool FromFile(const QString& databasePath, std::vector<Controller>& controllers, QStringList& lines)
{
    bool ok = false;
    {
        // The inner block ends the life of `db` before removeDatabase: Qt warns that the
        // connection is still in use while a handle to it exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(databasePath);
        QString error;
        // SQLite normally creates a missing file when opening it, so a wrong path tends to show up
        // as a failed read of controllerinfo, not as a failed open.
        if (!db.open())
            lines << QStringLiteral("the project file cannot be opened: ") + db.lastError().text();
        else if (!Read(db, controllers, error))
            lines << QStringLiteral("the project file cannot be read: ") + error;
        else
            ok = true;
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    return ok;
}

// Serves both as the value compared and as the text shown, e.g. "012345 1/2/3". The device's code
// is part of it, so a changed code counts as a difference even when the key is the same.
QString DeviceBinding(const DeviceRow& d, bool flat)
{
    return d.number + QLatin1Char(' ')
        + (flat ? QString::number(d.code) : QStringLiteral("%1/%2/%3").arg(d.road).arg(d.num).arg(d.code));
}

// The key's function is not part of the text, so a difference in that alone gives no line.
QString KeyNaming(const KeyRow& k)
{
    return QStringLiteral("%1, address %2, type %3").arg(k.number).arg(k.address).arg(k.type);
}
} // namespace

namespace BindingAgreement
{
// A failed read adds its own line to the same list, so an empty answer means the file was read and
// its rows agree.
QStringList Disagreements(const QString& databasePath)
{
    QStringList lines;
    std::vector<Controller> controllers;
    FromFile(databasePath, controllers, lines);
    for (const Controller& c : controllers)
        c.Check(lines);
    return lines;
}

QStringList HeldDisagreements()
{
    QStringList lines;
    for (const Controller& c : FromMemory())
        c.Check(lines);
    return lines;
}

// Looks one way only, from held rows to stored ones: a stored row with no held counterpart gives
// no line.
QStringList HeldAgainstStored(const QString& databasePath, const Scope& scope)
{
    QStringList lines;
    std::vector<Controller> stored;
    // Going on after a failed read would report held controllers as not stored.
    if (!FromFile(databasePath, stored, lines))
        return lines;
    for (const Controller& held : FromMemory()) {
        // A controller that is not loaded has nothing to compare, so it is not required to be in
        // the file either.
        if (held.devices.empty() && held.keys.empty())
            continue;
        const auto file = std::find_if(stored.begin(), stored.end(), [&](const Controller& c) { return c.id == held.id; });
        if (file == stored.end()) {
            lines << held.Line(QStringLiteral("is held but not stored"));
            continue;
        }
        if (scope.devices)
            for (const DeviceRow& d : held.devices) {
                if (scope.loop != 0 && d.loop != scope.loop)
                    continue;
                // Paired by loop and onecode, not by device code, because the code is among the
                // values compared.
                const auto row = std::find_if(file->devices.begin(), file->devices.end(),
                    [&](const DeviceRow& r) { return r.loop == d.loop && r.onecode == d.onecode; });
                if (row == file->devices.end())
                    lines << held.Line(d.Name() + QStringLiteral(" has no row"));
                else if (DeviceBinding(*row, held.flat) != DeviceBinding(d, held.flat))
                    lines << held.Line(d.Name() + QStringLiteral(" holds ") + DeviceBinding(d, held.flat)
                        + QStringLiteral(", its row ") + DeviceBinding(*row, held.flat));
            }
        if (scope.keys)
            for (const KeyRow& k : held.keys) {
                // With loop 2 and panel 1 in scope, key 2/1/5 is compared and 2/3/5 skipped. A
                // flat list has no such panes, so it is compared whole whatever the scope's loop
                // and panel.
                if (!held.flat && ((scope.loop != 0 && k.loop != scope.loop) || (scope.panel != 0 && k.panel != scope.panel)))
                    continue;
                const auto row = std::find_if(file->keys.begin(), file->keys.end(), [&](const KeyRow& r) {
                    return r.key == k.key && (held.flat || (r.loop == k.loop && r.panel == k.panel));
                });
                if (row == file->keys.end())
                    lines << held.Line(k.Name(held.flat) + QStringLiteral(" has no row"));
                else if (KeyNaming(*row) != KeyNaming(k))
                    lines << held.Line(k.Name(held.flat) + QStringLiteral(" is held; its row holds ") + KeyNaming(*row));
            }
    }
    return lines;
}
} // namespace BindingAgreement
