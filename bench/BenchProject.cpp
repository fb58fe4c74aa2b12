/*
 * Fills a SQLite project database with a fixed, repeatable set of controllers, and reads such
 * tables back through the bare sqlite3 API as a yardstick for slower layers. Generate prepares one
 * insert per table, runs them from nested loops inside a single transaction, and lets one success
 * flag stop all the loops at the first failed insert. The tables must exist beforehand, because
 * nothing here creates them. The two public read functions differ only in the statements they hand
 * to ReadTables, which opens the file read-only and adds up the rows and checksums that ReadAll
 * returns for each statement.
 */
#include "BenchProject.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <sqlite3.h>

namespace BenchProject
{
namespace
{

constexpr int kZonesPerController = 200;
constexpr int kKeyPanelsPerLoop = 2;
constexpr int kKeysPerPanel = 64;
constexpr int kEquationsPerController = 100;
constexpr int kCodeModulus = 100; // two-digit fields of the device number
constexpr int k310Type = 20;
constexpr int k310Repeaters = 64;
constexpr int k310NetNodes = 32;

// Runs one statement without results. SQLite allocates the error text, so it has to be released
// with sqlite3_free; it can also stay null, hence the "?".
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

// Runs a bound insert once and makes it ready for the next row. The reset comes before the check
// so that the statement is reusable either way; it keeps the bound values, so a parameter changes
// only when it is bound again.
bool step(sqlite3* db, sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
        return false;
    }
    return true;
}

} // namespace

bool Generate(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        // sqlite3_open can hand back a handle even when it fails, and that handle still has to be
        // closed.
        sqlite3_close(db);
        return false;
    }
    // One transaction around all the inserts: otherwise each of the more than 100 000 rows would
    // be committed on its own, which is far slower.
    exec(db, "BEGIN");
    // ?1 appears twice, so the controller number is both ID and ControllerID.
    sqlite3_stmt* ctl = nullptr;
    sqlite3_prepare_v2(db,
        "INSERT INTO controllerinfo(ID, ControllerID, ControllerType, ControllerName, Description, StartZone, "
        "Principle) VALUES (?1, ?1, ?2, ?3, '', 0, ?4)",
        -1, &ctl, nullptr);
    sqlite3_stmt* loop = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO loopinfo(ControllerID, LoopNumber, Description) VALUES (?1, ?2, ?3)", -1, &loop, nullptr);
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
    sqlite3_stmt* rpt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO repeaterinfo VALUES (?1, '000000', ?2, '')", -1, &rpt, nullptr);
    sqlite3_stmt* node = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO netnodeinfo VALUES (?1, '000000', ?2, '')", -1, &node, nullptr);
    // A failed prepare leaves its pointer null. The loops are then skipped and the function goes
    // straight to the clean-up, where finalizing a null statement does nothing.
    bool ok = ctl && loop && dev && zone && key && equ && rpt && node;
    char text[64];
    for (int c = 1; ok && c <= kControllers; ++c) {
        // The kinds never overlap. Of controllers 1 to 8, number 1 is a TS4600, 2 and 6 are 310s,
        // 4 and 8 are 4600s, and 3, 5 and 7 have the general type.
        const bool is4600 = c % k4600Every == 0;
        const bool flat = Is310(c);
        sqlite3_bind_int(ctl, 1, c);
        const bool ts4600 = c % kTS4600Every == 1;
        // A 310 controller is stored as type 20, the newer standard (220) with Principle set.
        sqlite3_bind_int(ctl, 2,
            is4600       ? k4600StoredType
                : ts4600 ? kTS4600Type
                : flat   ? k310Type
                         : kControllerType);
        // Principle is 1 for every 4600 and for every second 310: 2, 10, 18 and so on get 1, while
        // 6, 14, 22 get 0.
        sqlite3_bind_int(ctl, 4, is4600 || (flat && c % (2 * k310Every) == k310Offset) ? 1 : 0);
        std::snprintf(text, sizeof text, "%d号控制器", c);
        // The buffer is reused for other texts, so SQLite must take its own copy
        // (SQLITE_TRANSIENT). String literals can be bound as SQLITE_STATIC.
        sqlite3_bind_text(ctl, 3, text, -1, SQLITE_TRANSIENT);
        ok = ok && step(db, ctl);
        for (int n = 1; ok && n <= kLoops; ++n) {
            // On a 4600 the eighth loop is stored as number 63 and gets 128 devices instead of
            // 242.
            const int l = is4600 && n == kLoops ? k4600ShortLoop : n;
            const int devices = l == k4600ShortLoop ? k4600ShortLoopDevices : kDevicesPerLoop;
            sqlite3_bind_int(loop, 1, c);
            sqlite3_bind_int(loop, 2, l);
            std::snprintf(text, sizeof text, "%d号楼%d层", c, l);
            sqlite3_bind_text(loop, 3, text, -1, SQLITE_TRANSIENT);
            ok = ok && step(db, loop);
            for (int a = 1; ok && a <= devices; ++a) {
                // Controller, loop and address in two digits each: controller 5, loop 3, address
                // 142 gives "050342". Addresses 42, 142 and 242 of a loop therefore share a
                // number, and only the address bound to ?5 tells them apart.
                std::snprintf(text, sizeof text, "%02d%02d%02d", c % kCodeModulus, l, a % kCodeModulus);
                sqlite3_bind_int(dev, 1, c);
                sqlite3_bind_text(dev, 2, text, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(dev, 3, ts4600 ? kTS4600DeviceType : 3);
                sqlite3_bind_text(dev, 4, "点型感烟", -1, SQLITE_STATIC);
                sqlite3_bind_int(dev, 5, a);
                sqlite3_bind_int(dev, 6, l);
                // Stays within zones 1 to 200, which are inserted below: address 199 goes to zone
                // 200, address 200 to zone 1, address 242 to zone 43.
                sqlite3_bind_int(dev, 7, a % kZonesPerController + 1);
                std::snprintf(text, sizeof text, "%d号楼%d层%d号感烟", c, l, a);
                sqlite3_bind_text(dev, 8, text, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(dev, 9, 3);
                ok = step(db, dev);
            }
            // Two panels of 64 keys make 128 keys for each loop. The 310s are left out here and
            // get their keys once per controller after the loops.
            for (int p = 1; ok && !flat && p <= kKeyPanelsPerLoop; ++p)
                for (int k = 1; ok && k <= kKeysPerPanel; ++k) {
                    sqlite3_bind_int(key, 1, k);
                    sqlite3_bind_int(key, 2, c);
                    sqlite3_bind_int(key, 3, p);
                    sqlite3_bind_int(key, 4, l);
                    ok = step(db, key);
                }
        }
        // A 310 controller: one flat list of keys, its repeaters and network nodes.
        for (int k = 1; ok && flat && k <= kKeysPerPanel; ++k) {
            sqlite3_bind_int(key, 1, k);
            sqlite3_bind_int(key, 2, c);
            sqlite3_bind_int(key, 3, 0);
            // Panel 0 and loop 1 are the same for all keys of the flat list; the keys of other
            // controllers have panels numbered from 1.
            sqlite3_bind_int(key, 4, 1);
            ok = step(db, key);
        }
        for (int r = 1; ok && flat && r <= k310Repeaters; ++r) {
            sqlite3_bind_int(rpt, 1, c);
            sqlite3_bind_int(rpt, 2, r);
            ok = step(db, rpt);
        }
        for (int n = 1; ok && flat && n <= k310NetNodes; ++n) {
            sqlite3_bind_int(node, 1, c);
            sqlite3_bind_int(node, 2, n);
            ok = step(db, node);
        }
        for (int z = 1; ok && z <= kZonesPerController; ++z) {
            sqlite3_bind_int(zone, 1, c);
            sqlite3_bind_int(zone, 2, z);
            std::snprintf(text, sizeof text, "%d区", z);
            sqlite3_bind_text(zone, 3, text, -1, SQLITE_TRANSIENT);
            ok = step(db, zone);
        }
        for (int e = 1; ok && e <= kEquationsPerController; ++e) {
            sqlite3_bind_int(equ, 1, c);
            sqlite3_bind_int(equ, 2, e);
            // The first field has four digits on a 4600 and three elsewhere; the fields are
            // separated by tabs.
            sqlite3_bind_text(equ, 3,
                is4600 ? "0001\t01010103\t+\t01010203\t=\t0101160300\t"
                       : "001\t01010103\t+\t01010203\t=\t0101160300\t",
                -1, SQLITE_STATIC);
            ok = step(db, equ);
        }
    }
    // All statements must be finalized before the close, because sqlite3_close refuses a
    // connection that still has open ones.
    for (sqlite3_stmt* s : { ctl, loop, dev, zone, key, equ, rpt, node })
        sqlite3_finalize(s);
    // After a failure the commit is skipped, and closing the connection rolls the open transaction
    // back, so no half-filled project remains.
    ok = ok && exec(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

namespace
{

// Reads every column of every row `sql` returns on `db` (texts as UTF-16 strings); adds the rows
// to `rows` and returns a checksum of the values.
long long ReadAll(sqlite3* db, const char* sql, long long& rows)
{
    sqlite3_stmt* st = nullptr;
    // A statement that cannot be prepared leaves st null and adds neither rows nor checksum.
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    long long sum = 0;
    const int columns = st ? sqlite3_column_count(st) : 0;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            // The type has to be asked before the text is fetched, since the conversion to UTF-16
            // can change what SQLite reports for it.
            if (sqlite3_column_type(st, i) == SQLITE_TEXT) {
                const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(st, i));
                // The byte count is that of the UTF-16 form, so half of it is the number of code
                // units. Making the string puts the cost of a copy into the measured read.
                const std::u16string s(text, static_cast<std::size_t>(sqlite3_column_bytes16(st, i)) / 2);
                sum += static_cast<long long>(s.size());
            } else {
                // Numbers add their value and texts their length; a NULL reads as 0.
                sum += sqlite3_column_int64(st, i);
            }
        }
    }
    sqlite3_finalize(st);
    return sum;
}

// Sets rows to the total over all statements. If the file cannot be opened, both rows and checksum
// are 0; read-only mode also keeps a missing file from being created.
long long ReadTables(const std::string& path, std::initializer_list<const char*> statements, long long& rows)
{
    rows = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    long long sum = 0;
    for (const char* sql : statements)
        sum += ReadAll(db, sql, rows);
    sqlite3_close(db);
    return sum;
}

} // namespace

long long PlainRead(const std::string& path, long long& rows)
{
    return ReadTables(path, { "SELECT * FROM deviceinfo" }, rows);
}

long long PlainReadProject(const std::string& path, long long& rows)
{
    // SQLite ignores case in table names, so keyinfo reads the table that Generate fills as
    // KeyInfo.
    return ReadTables(path,
        { "SELECT * FROM controllerinfo", "SELECT * FROM loopinfo", "SELECT * FROM deviceinfo",
            "SELECT * FROM keyinfo", "SELECT * FROM zoneinfo", "SELECT * FROM equationinfo",
            "SELECT * FROM repeaterinfo", "SELECT * FROM netnodeinfo" },
        rows);
}

} // namespace BenchProject
