// Reads every device row of a large project database through the Recordset layer and compares the
// time with a plain sqlite3 read of the same rows in the same run. The project (64 controllers x 8
// loops x 242 devices, with zones, hand keys and equations) is generated in a temporary folder.
// Target: the layer costs at most 3 times the plain read.
#include "ClsDatabase.h"
#include "Recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>

namespace
{

constexpr int kControllers = 64;
constexpr int kLoops = 8;
constexpr int kDevicesPerLoop = 242;
constexpr int kZonesPerController = 200;
constexpr int kKeyPanelsPerLoop = 2;
constexpr int kKeysPerPanel = 64;
constexpr int kEquationsPerController = 100;
constexpr int kRepetitions = 3;
constexpr double kTargetRatio = 3.0;

const char* const kDeviceColumns[]
    = { "ControllerID", "DeviceNumber", "DeviceType", "DeviceTypeName", "onecode", "LoopNumber", "ZoneNumber",
          "DevProperty", "Description", "trayroad", "traynum", "traycode", "RegisteredFlag", "ImageID" };

bool exec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
        return false;
    }
    return true;
}

bool generate(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    exec(db, "BEGIN");
    sqlite3_stmt* dev = nullptr;
    sqlite3_prepare_v2(db,
        "INSERT INTO deviceinfo VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, 0, 0, 0, 1, ?9)", -1, &dev,
        nullptr);
    sqlite3_stmt* zone = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO zoneinfo VALUES (?1, ?2, 0, 16777215, ?3)", -1, &zone, nullptr);
    sqlite3_stmt* key = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO KeyInfo VALUES (?1, ?2, '000000', 0, 0, ?1, ?3, ?4, 0, 2, '')", -1, &key, nullptr);
    sqlite3_stmt* equ = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO equationinfo VALUES (?1, ?2, 0, '', '', ?3, NULL, 0)", -1, &equ, nullptr);
    char text[64];
    for (int c = 1; c <= kControllers; ++c) {
        for (int l = 1; l <= kLoops; ++l) {
            for (int a = 1; a <= kDevicesPerLoop; ++a) {
                std::snprintf(text, sizeof text, "%02d%02d%02d", c % 100, l, a % 100);
                sqlite3_bind_int(dev, 1, c);
                sqlite3_bind_text(dev, 2, text, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(dev, 3, 3);
                sqlite3_bind_text(dev, 4, "点型感烟", -1, SQLITE_STATIC);
                sqlite3_bind_int(dev, 5, a);
                sqlite3_bind_int(dev, 6, l);
                sqlite3_bind_int(dev, 7, a % kZonesPerController + 1);
                std::snprintf(text, sizeof text, "%d号楼%d层%d号感烟", c, l, a);
                sqlite3_bind_text(dev, 8, text, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(dev, 9, 3);
                sqlite3_step(dev);
                sqlite3_reset(dev);
            }
            for (int p = 1; p <= kKeyPanelsPerLoop; ++p)
                for (int k = 1; k <= kKeysPerPanel; ++k) {
                    sqlite3_bind_int(key, 1, k);
                    sqlite3_bind_int(key, 2, c);
                    sqlite3_bind_int(key, 3, p);
                    sqlite3_bind_int(key, 4, l);
                    sqlite3_step(key);
                    sqlite3_reset(key);
                }
        }
        for (int z = 1; z <= kZonesPerController; ++z) {
            sqlite3_bind_int(zone, 1, c);
            sqlite3_bind_int(zone, 2, z);
            std::snprintf(text, sizeof text, "%d区", z);
            sqlite3_bind_text(zone, 3, text, -1, SQLITE_TRANSIENT);
            sqlite3_step(zone);
            sqlite3_reset(zone);
        }
        for (int e = 1; e <= kEquationsPerController; ++e) {
            sqlite3_bind_int(equ, 1, c);
            sqlite3_bind_int(equ, 2, e);
            sqlite3_bind_text(equ, 3, "001\t01010103\t+\t01010203\t=\t0101160300\t", -1, SQLITE_STATIC);
            sqlite3_step(equ);
            sqlite3_reset(equ);
        }
    }
    for (sqlite3_stmt* s : { dev, zone, key, equ })
        sqlite3_finalize(s);
    const bool ok = exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

// Plain read: every column of every row, values fetched as their stored type.
long long plainRead(const std::string& path, long long& rows)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM deviceinfo", -1, &st, nullptr);
    long long sum = 0;
    rows = 0;
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) {
                // Texts as UTF-16 strings, the form the tool works with.
                const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(st, i));
                const std::u16string s(text, static_cast<std::size_t>(sqlite3_column_bytes16(st, i)) / 2);
                sum += static_cast<long long>(s.size());
            } else {
                sum += sqlite3_column_int64(st, i);
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return sum;
}

// The same through the layer: open the recordset, walk it by its row count, read each field by name.
long long layerRead(ClsDatabase& database, long long& rows)
{
    Recordset rs;
    const int count = database.OpenRecordSet(QStringLiteral("select * from deviceinfo"), rs);
    std::vector<QString> names;
    for (const char* n : kDeviceColumns)
        names.push_back(QString::fromLatin1(n));
    long long sum = 0;
    for (int r = 0; r < count; ++r) {
        for (const QString& n : names) {
            const QVariant v = rs.Value(n);
            if (v.typeId() == QMetaType::QString)
                sum += v.toString().size();
            else
                sum += v.toLongLong();
        }
        rs.MoveNext();
    }
    rows = count;
    database.CloseRecordSet(rs);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Project/QelFireSystem.db");
    ClsDatabase database(path);
    if (!database.OpenDb()) {
        std::fprintf(stderr, "cannot create the project database\n");
        return 1;
    }
    database.CloseDb();
    QElapsedTimer timer;
    timer.start();
    if (!generate(path.toStdString()))
        return 1;
    std::printf("generated %d devices in %lld ms\n", kControllers * kLoops * kDevicesPerLoop,
        static_cast<long long>(timer.elapsed()));
    database.OpenDb();

    qint64 bestPlain = std::numeric_limits<qint64>::max();
    qint64 bestLayer = std::numeric_limits<qint64>::max();
    long long plainRows = 0;
    long long layerRows = 0;
    long long plainSum = 0;
    long long layerSum = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        timer.restart();
        plainSum = plainRead(path.toStdString(), plainRows);
        bestPlain = std::min(bestPlain, timer.nsecsElapsed());
        timer.restart();
        layerSum = layerRead(database, layerRows);
        bestLayer = std::min(bestLayer, timer.nsecsElapsed());
    }
    const double ratio = static_cast<double>(bestLayer) / static_cast<double>(std::max<qint64>(bestPlain, 1));
    std::printf("rows: plain %lld, recordset %lld (checksums %lld / %lld)\n", plainRows, layerRows, plainSum,
        layerSum);
    std::printf("plain sqlite3 read: %.1f ms\nrecordset read:     %.1f ms\nratio: %.2f (target <= %.1f) %s\n",
        bestPlain / 1e6, bestLayer / 1e6, ratio, kTargetRatio, ratio <= kTargetRatio ? "OK" : "OVER TARGET");
    return 0;
}
