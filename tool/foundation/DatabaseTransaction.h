// One transaction of the project database for a user's act that writes several rows: begun on
// construction, rolled back on destruction unless it was committed, so that no way out of the act leaves
// rows half-written or the transaction open.
//
// A transaction made while another is open on the same database joins it: the act that holds both (the
// exit's save of every controller, a pane's save that saves the whole controller) is one transaction. A
// joined transaction's Commit only ends its part; the outermost one commits. A joined part that rolls
// back, or any database error reported while the transaction is open, fails the whole: it can only roll
// back, its later statements do not run, and only its first error is written.
//
// The records' modified flags are reset by their saves at once; what must be put back when the act rolls
// back (OnRollback), and what may be done only once it is stored (OnCommit), is registered with it and
// runs when the outermost transaction ends.
#pragma once

#include <QString>
#include <functional>

class ClsDatabase;

class DatabaseTransaction
{
public:
    explicit DatabaseTransaction(ClsDatabase& db);
    ~DatabaseTransaction();
    DatabaseTransaction(const DatabaseTransaction&) = delete;
    DatabaseTransaction& operator=(const DatabaseTransaction&) = delete;

    // Whether the transaction began or joined an open one (else Error() says why).
    bool Began() const { return m_open; }
    // Whether it joined a transaction that was open already.
    bool Joined() const { return m_joined; }
    // Whether the transaction has failed (an error was reported, a joined part rolled back): it can only
    // roll back.
    bool Failed() const;
    // Commits; false when it did not begin, has failed, or the commit failed (with Error() for a commit
    // that failed). A commit that fails is rolled back at once. A joined transaction ends its part: true
    // unless the whole has failed.
    bool Commit();
    // Rolls back now (nothing when it is no longer open); a joined one makes the whole roll back.
    void Rollback();
    // Runs `undo` when the whole transaction rolls back (the undos last registered first).
    void OnRollback(std::function<void()> undo);
    // Runs `done` once the whole transaction has committed.
    void OnCommit(std::function<void()> done);
    // The error of the begin, the commit or a statement given ErrorSink() ("" when none).
    const QString& Error() const { return m_error; }
    // Where a statement run inside the transaction writes its error.
    QString* ErrorSink() { return &m_error; }

private:
    void end(bool committed);

    ClsDatabase& m_db;
    bool m_open = false;
    bool m_joined = false;
    QString m_error;
};
