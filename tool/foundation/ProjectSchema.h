// The schema of the project database (SQLite): every table and column the tool uses. Columns that
// hold codes (device numbers) are TEXT so that leading zeros survive; yes/no columns are INTEGER 0/1
// with the default 0.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace ProjectSchema
{

// CREATE TABLE / CREATE INDEX statements of a new project database, in order.
QStringList CreateStatements();

// Tables a file must have to be taken for a project database (the ones no upgrade creates).
QStringList RequiredTables();

// The columns the in-place upgrades add (table, column): an older project file may still lack them.
std::vector<std::pair<QString, QString>> UpgradeColumns();

// Statements of the in-place upgrades.
QString CreateMultiKzinfo();
QString CreateBroadCastinfo();
QString AddControllerPrinciple();
QString AddEquationPrinciple();
QString AddEquationContentAdd();
QString AddDeviceTypeNewName();

// Bit 0 of PRAGMA user_version: the device-type catalogue upgrade has run on this database.
inline constexpr int kCatalogueUpgradedMark = 1;

} // namespace ProjectSchema
