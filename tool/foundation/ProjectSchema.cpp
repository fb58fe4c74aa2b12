/*
 * Holds the SQL text and the name lists that describe the project database; it builds strings and
 * runs nothing. CreateStatements describes a new file in its final shape, with the columns that
 * the Add functions bring to an older one. The two CREATE functions serve both ways, so those
 * tables cannot differ between a new and an upgraded file. A column added by a further upgrade has
 * to appear in its ALTER statement, in CreateStatements and in UpgradeColumns alike.
 */
#include "ProjectSchema.h"

namespace ProjectSchema
{

// There is no IF NOT EXISTS, so the statement fails on a database that already has the table. With
// AUTOINCREMENT, SQLite gives out the ID itself and does not reuse that of a deleted row.
QString CreateMultiKzinfo()
{
    return QStringLiteral(
        "CREATE TABLE MultiKzinfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, ControllerID INTEGER, MultiKzNumber "
        "TEXT, "
        "MultiKzType INTEGER, PanelNo INTEGER, KeyNo INTEGER, LoopNumber INTEGER, mkzProperty INTEGER, "
        "Description TEXT, RegisteredFlag INTEGER DEFAULT 0, MultiKzTypeName TEXT)");
}

QString CreateBroadCastinfo()
{
    return QStringLiteral(
        "CREATE TABLE BroadCastinfo(ID INTEGER PRIMARY KEY AUTOINCREMENT, ControllerID INTEGER, "
        "BroadCastNumber TEXT, "
        "BroadCastType INTEGER, PanelNo INTEGER, KeyNo INTEGER, LoopNumber INTEGER, nProperty INTEGER, "
        "Description TEXT, RegisteredFlag INTEGER DEFAULT 0, BroadCastTypeName TEXT)");
}

// SQLite fails an ADD COLUMN for a column that is already there, so its absence must be known
// before this runs. Rows already stored read 0 afterwards through the default.
QString AddControllerPrinciple()
{
    return QStringLiteral("ALTER TABLE controllerinfo ADD COLUMN Principle INTEGER DEFAULT 0");
}

QString AddEquationPrinciple()
{
    return QStringLiteral("ALTER TABLE equationinfo ADD COLUMN Principle INTEGER DEFAULT 0");
}

// Without a default, equations already stored read NULL here, not an empty text. ALTER TABLE puts
// the column last, whereas a new file has it before Principle, so equationinfo must be read and
// written by column name, not by position.
QString AddEquationContentAdd()
{
    return QStringLiteral("ALTER TABLE equationinfo ADD COLUMN contentadd TEXT");
}

QString AddDeviceTypeNewName()
{
    return QStringLiteral("ALTER TABLE DeviceType ADD COLUMN DeviceTypeNewName TEXT");
}

// The tables come before the indexes because CREATE INDEX fails when its table does not exist yet.
// The indexes are not UNIQUE: they speed up searches but do not refuse two rows with the same key.
// Their column order matters: idx_deviceinfo serves a search by ControllerID, or by ControllerID
// and LoopNumber, but hardly one by onecode alone.
QStringList CreateStatements()
{
    return {
        QStringLiteral(
            "CREATE TABLE controllerinfo(ID INTEGER, ControllerID INTEGER, ControllerType INTEGER, "
            "MachineType INTEGER, LinkageFlag INTEGER, TotalBranch INTEGER, TotalLoop INTEGER, "
            "TotalDev INTEGER, TotalRepeater INTEGER, TotalNode INTEGER, TotalEquNormal INTEGER, "
            "TotalEquGas INTEGER, Description TEXT, ControllerName TEXT, "
            "MasterController INTEGER DEFAULT 0, TotalZone INTEGER, StartZone INTEGER, "
            "Principle INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE loopinfo(ControllerID INTEGER, LoopNumber INTEGER, Description TEXT, "
                       "ExistingFlag INTEGER DEFAULT 0)"),
        QStringLiteral("CREATE TABLE zoneinfo(ControllerID INTEGER, ZoneNumber INTEGER, BackColor INTEGER, "
                       "ForeColor INTEGER, Description TEXT)"),
        QStringLiteral("CREATE TABLE deviceinfo(ControllerID INTEGER, DeviceNumber TEXT, DeviceType INTEGER, "
                       "DeviceTypeName TEXT, onecode INTEGER, LoopNumber INTEGER, ZoneNumber INTEGER, "
                       "DevProperty INTEGER, Description TEXT, trayroad INTEGER, traynum INTEGER, "
                       "traycode INTEGER, RegisteredFlag INTEGER DEFAULT 0, ImageID INTEGER)"),
        QStringLiteral("CREATE TABLE DeviceType(DeviceTypeID INTEGER, DeviceTypeName TEXT, ImageID INTEGER, "
                       "processtype INTEGER, DeviceTypeNewName TEXT)"),
        QStringLiteral(
            "CREATE TABLE KeyInfo(ID INTEGER, ControllerID INTEGER, DeviceNumber TEXT, "
            "DevAddress INTEGER, Devtype INTEGER, KeyNum INTEGER, panelnum INTEGER, loopnum INTEGER, "
            "ZoneNum INTEGER, KeyType INTEGER, Description TEXT)"),
        QStringLiteral(
            "CREATE TABLE equationinfo(ControllerID INTEGER, EquationID INTEGER, EquationType INTEGER, "
            "NodeName TEXT, Description TEXT, Content TEXT, contentadd TEXT, "
            "Principle INTEGER DEFAULT 0)"),
        QStringLiteral(
            "CREATE TABLE repeaterinfo(ControllerID INTEGER, DeviceNumber TEXT, SerialNumber INTEGER, "
            "Description TEXT)"),
        QStringLiteral(
            "CREATE TABLE netnodeinfo(ControllerID INTEGER, DeviceNumber TEXT, SerialNumber INTEGER, "
            "Description TEXT)"),
        CreateMultiKzinfo(),
        CreateBroadCastinfo(),
        // Indexes on the keys by which the records find their rows.
        QStringLiteral("CREATE INDEX idx_controllerinfo ON controllerinfo(ControllerID)"),
        QStringLiteral("CREATE INDEX idx_loopinfo ON loopinfo(ControllerID, LoopNumber)"),
        QStringLiteral("CREATE INDEX idx_zoneinfo ON zoneinfo(ControllerID, ZoneNumber)"),
        QStringLiteral("CREATE INDEX idx_deviceinfo ON deviceinfo(ControllerID, LoopNumber, onecode)"),
        QStringLiteral("CREATE INDEX idx_keyinfo ON KeyInfo(ControllerID, loopnum, panelnum)"),
        QStringLiteral(
            "CREATE INDEX idx_equationinfo ON equationinfo(ControllerID, EquationID, EquationType)"),
        QStringLiteral(
            "CREATE INDEX idx_multikzinfo ON MultiKzinfo(ControllerID, LoopNumber, PanelNo, KeyNo)"),
        QStringLiteral(
            "CREATE INDEX idx_broadcastinfo ON BroadCastinfo(ControllerID, LoopNumber, PanelNo, KeyNo)"),
    };
}

// One pair for each ALTER statement above, so equationinfo stands here twice. The names must match
// those in the statements.
std::vector<std::pair<QString, QString>> UpgradeColumns()
{
    return { { QStringLiteral("controllerinfo"), QStringLiteral("Principle") },
        { QStringLiteral("equationinfo"), QStringLiteral("Principle") },
        { QStringLiteral("equationinfo"), QStringLiteral("contentadd") },
        { QStringLiteral("DeviceType"), QStringLiteral("DeviceTypeNewName") } };
}

// MultiKzinfo and BroadCastinfo are left out on purpose: listing them would turn away an older
// project file before its upgrade could create them.
QStringList RequiredTables()
{
    return { QStringLiteral("controllerinfo"), QStringLiteral("loopinfo"), QStringLiteral("zoneinfo"),
        QStringLiteral("deviceinfo"), QStringLiteral("DeviceType"), QStringLiteral("KeyInfo"),
        QStringLiteral("equationinfo"), QStringLiteral("repeaterinfo"), QStringLiteral("netnodeinfo") };
}

} // namespace ProjectSchema
