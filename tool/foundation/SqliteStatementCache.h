// Keeps prepared statements for reuse by the SqliteCursors a thread opens while the cache lives: a
// cursor that closes hands its statement back (reset, its bindings cleared) and the next cursor on the
// same connection with the same text takes it instead of preparing the text again. A thread that
// runs the same few statements for controller after controller (the read-ahead workers) prepares each
// once. The cache finalizes what it holds when it goes, so it must go before its connections close;
// caches nest (the inner one serves until it goes).
#pragma once

#include <QString>
#include <map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class SqliteStatementCache
{
public:
    struct Statement {
        sqlite3_stmt* stmt = nullptr;
        std::vector<QString> columns; // the result's column names, as the cursor lists them
    };

    SqliteStatementCache();
    ~SqliteStatementCache();
    SqliteStatementCache(const SqliteStatementCache&) = delete;
    SqliteStatementCache& operator=(const SqliteStatementCache&) = delete;

    // The cache serving this thread, if any.
    static SqliteStatementCache* Current();

    // An idle statement prepared from `sql` on `db` (stmt null when there is none).
    Statement Take(sqlite3* db, const QString& sql);
    // Keeps `statement` (prepared from `sql` on `db`) for the next Take; it is reset here.
    void GiveBack(sqlite3* db, const QString& sql, Statement statement);

    // Statements kept idle now.
    int Idle() const;

private:
    SqliteStatementCache* m_outer;
    std::map<std::pair<sqlite3*, QString>, std::vector<Statement>> m_idle;
};
