/*
 * Links the caches of a thread into a stack through t_current and lends out idle statements by
 * connection and exact SQL text. Destroying them in reverse order of construction keeps t_current
 * right.
 */
#include "SqliteStatementCache.h"

#include <sqlite3.h>

namespace
{
thread_local SqliteStatementCache* t_current = nullptr;
}

SqliteStatementCache::SqliteStatementCache()
    : m_outer(t_current)
{
    t_current = this;
}

SqliteStatementCache::~SqliteStatementCache()
{
    for (auto& [key, statements] : m_idle)
        for (Statement& statement : statements)
            sqlite3_finalize(statement.stmt);
    t_current = m_outer;
}

SqliteStatementCache* SqliteStatementCache::Current()
{
    return t_current;
}

SqliteStatementCache::Statement SqliteStatementCache::Take(sqlite3* db, const QString& sql)
{
    const auto it = m_idle.find({ db, sql });
    if (it == m_idle.end() || it->second.empty())
        return {};
    // Taken out of the list, so two open cursors never step the same statement.
    Statement statement = std::move(it->second.back());
    it->second.pop_back();
    return statement;
}

void SqliteStatementCache::GiveBack(sqlite3* db, const QString& sql, Statement statement)
{
    // Reset ends the finished read; it leaves bindings in place, hence the separate clear.
    sqlite3_reset(statement.stmt);
    sqlite3_clear_bindings(statement.stmt);
    m_idle[{ db, sql }].push_back(std::move(statement));
}

int SqliteStatementCache::Idle() const
{
    int count = 0;
    for (const auto& [key, statements] : m_idle)
        count += static_cast<int>(statements.size());
    return count;
}
