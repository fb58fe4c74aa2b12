// One transaction of the project database for a save that deletes and rewrites rows: begun on
// construction, rolled back on destruction unless it was committed, so that no way out of the save
// leaves rows half-written or the transaction open.
#pragma once

#include <QString>

class ClsDatabase;

class DatabaseTransaction
{
public:
    explicit DatabaseTransaction(ClsDatabase& db);
    ~DatabaseTransaction();
    DatabaseTransaction(const DatabaseTransaction&) = delete;
    DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

    // Whether the transaction began (else Error() says why).
    bool Began() const { return m_open; }
    // Commits; false (with Error()) when it did not begin or the commit failed. A failed commit is
    // rolled back at once.
    bool Commit();
    // Rolls back now (nothing when it is no longer open).
    void Rollback();
    // The error of the begin or the commit ("" when none).
    const QString& Error() const { return m_error; }
    // Where a statement run inside the transaction writes its error.
    QString* ErrorSink() { return &m_error; }

private:
    ClsDatabase& m_db;
    bool m_open = false;
    QString m_error;
};
