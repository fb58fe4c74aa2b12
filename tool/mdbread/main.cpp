// qel-mdbread: copies the user tables of an Access (.mdb) file into a new SQLite file, so that the tool
// reads Access files in a process of their own. A damaged file can make libmdb loop, eat memory or
// crash; here that ends this process only (the tool limits its time and address space), never the tool.
//
//   qel-mdbread [--catalog] SOURCE TARGET
//
// TARGET is created; every user table of SOURCE becomes a table of the same name with the same columns
// in the same order (Yes/No columns declared BOOLEAN, the others without a type, so each value keeps the
// kind it was read as: integer, real, text or blob). With --catalog only the tables and their columns
// are written, no rows. The file's format is kept as the SQLite file's user_version (AccessReadStatus.h).
// Texts of Jet 3 files are decoded from code page 936 (GBK), in which the earlier Windows programs wrote
// their Chinese. libmdb does not tell a Null text from a zero-length one: an empty text column gives the
// empty text, other columns without a value give Null. The exit status tells how it went
// (AccessReadStatus.h).
#include "AccessReadStatus.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mdbtools.h>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using access_read::Status;

constexpr long kSignatureOffset = 4;
constexpr std::string_view kJetSignature = "Standard Jet DB";
constexpr std::string_view kAceSignature = "Standard ACE DB";
constexpr const char* kSystemTablePrefix = "MSys";
// The catalogue is the table MSysObjects, whose definition is on page 2 of every Access file.
constexpr const char* kCatalogueTable = "MSysObjects";
constexpr unsigned long kCataloguePage = 2;

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
using Access = std::unique_ptr<MdbHandle, decltype(&mdb_close)>;
using TableDef = std::unique_ptr<MdbTableDef, decltype(&mdb_free_tabledef)>;

bool hasAccessSignature(const char* path)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
        return false;
    char head[kSignatureOffset + kJetSignature.size()] = {};
    if (std::fread(head, 1, sizeof head, file.get()) != sizeof head)
        return false;
    const std::string_view signature(head + kSignatureOffset, kJetSignature.size());
    return signature == kJetSignature || signature == kAceSignature;
}

std::string quoted(std::string_view name)
{
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

bool exec(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::strchr(" \t\r\n", text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back()))
        text.remove_suffix(1);
    return text;
}

// Binds one value as read by libmdb (its text form) in the kind its column holds.
int bindValue(sqlite3_stmt* insert, int at, const MdbHandle* mdb, int type, const char* text, int length)
{
    if (type == MDB_BOOL) {
        const char* yes = mdb->boolean_true_value ? mdb->boolean_true_value : "1";
        return sqlite3_bind_int(insert, at, std::strcmp(text, yes) == 0 ? 1 : 0);
    }
    if (length <= 0) {
        if (type == MDB_TEXT || type == MDB_MEMO)
            return sqlite3_bind_text(insert, at, "", 0, SQLITE_STATIC);
        return sqlite3_bind_null(insert, at);
    }
    const std::string_view value(text, static_cast<std::size_t>(length));
    const std::string_view number = trimmed(value);
    switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
        long long n = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (ec == std::errc() && end == number.data() + number.size() && !number.empty())
            return sqlite3_bind_int64(insert, at, n);
        break;
    }
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_MONEY:
    case MDB_NUMERIC: {
        double d = 0;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), d);
        if (ec == std::errc() && end == number.data() + number.size() && !number.empty())
            return sqlite3_bind_double(insert, at, d);
        break;
    }
    case MDB_BINARY:
    case MDB_OLE:
        return sqlite3_bind_blob(insert, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    default:
        break;
    }
    return sqlite3_bind_text(insert, at, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// False when the table's allocation map names a page past the end of the file: the file was cut.
bool pagesInside(MdbHandle* mdb, MdbTableDef* def, unsigned long pages)
{
    if (def->entry && def->entry->table_pg >= pages)
        return false;
    if (!def->usage_map)
        return true;
    const auto mapSize = static_cast<unsigned int>(def->map_sz);
    for (gint32 pg = mdb_map_find_next(mdb, def->usage_map, mapSize, 0); pg > 0;
         pg = mdb_map_find_next(mdb, def->usage_map, mapSize, static_cast<guint32>(pg)))
        if (static_cast<unsigned long>(pg) >= pages)
            return false;
    return true;
}

Status copyTable(MdbHandle* mdb, MdbCatalogEntry* entry, sqlite3* db, unsigned long pages, bool withRows)
{
    if (entry->table_pg >= pages)
        return access_read::Truncated;
    TableDef def(mdb_read_table(entry), &mdb_free_tabledef);
    if (!def || !mdb_read_columns(def.get()))
        return access_read::TableUnreadable;
    if (!pagesInside(mdb, def.get(), pages))
        return access_read::Truncated;

    const unsigned columnCount = def->num_cols;
    std::string create = "CREATE TABLE " + quoted(entry->object_name) + " (";
    std::string insertSql = "INSERT INTO " + quoted(entry->object_name) + " VALUES (";
    std::vector<int> types(columnCount, 0);
    for (unsigned i = 0; i < columnCount; ++i) {
        auto* column = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
        types[i] = column->col_type;
        create += (i ? ", " : "") + quoted(column->name) + (column->col_type == MDB_BOOL ? " BOOLEAN" : "");
        insertSql += i ? ", ?" : "?";
    }
    if (!exec(db, create + ")"))
        // The engine refuses a definition it cannot take (a column name twice, a name it cannot hold):
        // the table's definition is damaged. Any other failure is the copy's own.
        return sqlite3_errcode(db) == SQLITE_ERROR ? access_read::TableUnreadable : access_read::WriteFailed;
    if (!withRows || columnCount == 0)
        return access_read::Ok;

    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, (insertSql + ")").c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return access_read::WriteFailed;
    const Statement insert(raw, &sqlite3_finalize);
    const std::size_t bindSize = mdb->bind_size ? mdb->bind_size : MDB_BIND_SIZE;
    std::vector<std::vector<char>> values(columnCount, std::vector<char>(bindSize + 1, '\0'));
    std::vector<int> lengths(columnCount, 0);
    for (unsigned i = 0; i < columnCount; ++i)
        mdb_bind_column(def.get(), static_cast<int>(i + 1), values[i].data(), &lengths[i]);
    mdb_rewind_table(def.get());
    while (mdb_fetch_row(def.get())) {
        for (unsigned i = 0; i < columnCount; ++i) {
            if (bindValue(insert.get(), static_cast<int>(i + 1), mdb, types[i], values[i].data(), lengths[i])
                != SQLITE_OK)
                return access_read::WriteFailed;
            lengths[i] = 0;
            values[i][0] = '\0';
        }
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return access_read::WriteFailed;
        sqlite3_reset(insert.get());
    }
    return access_read::Ok;
}

Status copy(const char* source, const char* target, bool withRows, FILE* report)
{
    if (!hasAccessSignature(source))
        return access_read::NotAccess;
    struct stat info {
    };
    if (::stat(source, &info) != 0)
        return access_read::CannotOpen;
    // The converters are made with our code pages: Jet 3 texts are GBK, every text comes out as UTF-8.
    setenv("MDB_JET3_CHARSET", "CP936", 1);
    setenv("MDBICONV", "UTF-8", 1);
    Access mdb(mdb_open(source, MDB_NOFLAGS), &mdb_close);
    if (!mdb || !mdb->fmt || mdb->fmt->pg_size <= 0)
        return access_read::CannotOpen;
    // A whole file is a whole number of pages, and nothing in it refers to a page past its end.
    const auto pageSize = static_cast<unsigned long>(mdb->fmt->pg_size);
    const auto size = static_cast<unsigned long>(info.st_size);
    if (size % pageSize != 0)
        return access_read::Truncated;
    const unsigned long pages = size / pageSize;
    if (pages <= kCataloguePage)
        return access_read::Truncated;
    {
        // libmdb reads a catalogue whose pages are missing as an empty one.
        MdbCatalogEntry catalogue {};
        catalogue.mdb = mdb.get();
        std::snprintf(catalogue.object_name, sizeof catalogue.object_name, "%s", kCatalogueTable);
        catalogue.object_type = MDB_TABLE;
        catalogue.table_pg = kCataloguePage;
        const TableDef def(mdb_read_table(&catalogue), &mdb_free_tabledef);
        if (!def)
            return access_read::CatalogUnreadable;
        if (!pagesInside(mdb.get(), def.get(), pages))
            return access_read::Truncated;
    }
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE))
        return access_read::CatalogUnreadable;

    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(target, &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return access_read::WriteFailed;
    }
    const Database db(raw, &sqlite3_close);
    if (!exec(db.get(), "PRAGMA journal_mode = OFF") || !exec(db.get(), "PRAGMA synchronous = OFF")
        || !exec(db.get(), "BEGIN"))
        return access_read::WriteFailed;
    // Table names are unique in a sound catalogue (compared without case, as both engines do).
    std::set<std::string> names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE
            || strncasecmp(entry->object_name, kSystemTablePrefix, std::strlen(kSystemTablePrefix)) == 0)
            continue;
        std::string folded(entry->object_name);
        for (char& c : folded)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (folded.empty() || !names.insert(folded).second)
            return access_read::CatalogUnreadable;
        const Status status = copyTable(mdb.get(), entry, db.get(), pages, withRows);
        if (status != access_read::Ok) {
            if (status == access_read::TableUnreadable)
                std::fputs(entry->object_name, report);
            return status;
        }
    }
    const int version = mdb->f->jet_version == MDB_VER_JET3 ? access_read::kJet3 : access_read::kJet4OrLater;
    if (!exec(db.get(), "PRAGMA user_version = " + std::to_string(version)) || !exec(db.get(), "COMMIT"))
        return access_read::WriteFailed;
    return access_read::Ok;
}
} // namespace

int main(int argc, char** argv)
{
    // Dates and numbers come out of libmdb as texts in the user's locale, as the tool itself would
    // format them; numbers are parsed without the locale.
    std::setlocale(LC_ALL, "");
    bool withRows = true;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], access_read::kCatalogOnly) == 0) {
        withRows = false;
        first = 2;
    }
    if (argc - first != 2) {
        std::fprintf(stderr, "usage: %s [%s] SOURCE TARGET\n", argv[0], access_read::kCatalogOnly);
        return access_read::Usage;
    }
    // libmdb prints notes of its own on standard output: they go to standard error, and standard
    // output carries the name of a table that cannot be read, alone.
    std::fflush(stdout);
    FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    if (!report || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return access_read::Usage;
    const int status = copy(argv[first], argv[first + 1], withRows, report);
    std::fclose(report);
    return status;
}
