/*
 * Wraps one begin, commit or rollback of the database around an act whose shared state (nesting
 * depth, failed flag, callbacks) lives in m_db.m_act. A nested object changes only the depth and
 * the failed flag; the outermost one talks to the database and then runs the callbacks through
 * end().
 */
#include "DatabaseTransaction.h"

#include "ClsDatabase.h"

#include <algorithm>
#include <utility>

DatabaseTransaction::DatabaseTransaction(ClsDatabase& db)
    : m_db(db)
{
    if (m_db.m_act.depth > 0) {
        ++m_db.m_act.depth;
        m_open = m_joined = true;
        return;
    }
    m_open = m_db.BeginTrans(&m_error);
    if (m_open)
        m_db.enterAct();
}

DatabaseTransaction::~DatabaseTransaction()
{
    Rollback();
}

bool DatabaseTransaction::Failed() const
{
    return m_db.actFailed();
}

bool DatabaseTransaction::Commit()
{
    if (!m_open)
        return false;
    if (m_joined) {
        m_open = false;
        --m_db.m_act.depth;
        return !m_db.m_act.failed;
    }
    // A failed act never reaches CommitTrans. m_open is still true here, so Rollback does its full
    // work instead of returning at once.
    if (m_db.m_act.failed || !m_db.CommitTrans(&m_error)) {
        Rollback();
        return false;
    }
    m_open = false;
    end(true);
    return true;
}

void DatabaseTransaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_joined) {
        --m_db.m_act.depth;
        m_db.m_act.failed = true;
        return;
    }
    QString ignored; // the rollback's own error adds nothing to the one that caused it
    m_db.RollbackTrans(&ignored);
    end(false);
}

void DatabaseTransaction::OnRollback(std::function<void()> undo)
{
    if (m_open)
        m_db.m_act.undo.push_back(std::move(undo));
}

void DatabaseTransaction::OnCommit(std::function<void()> done)
{
    if (m_open)
        m_db.m_act.done.push_back(std::move(done));
}

void DatabaseTransaction::end(bool committed)
{
    // The act is taken out and reset before the callbacks run, so they walk a local list that a
    // transaction opened by a callback cannot change.
    ClsDatabase::Act act = std::exchange(m_db.m_act, {});
    m_db.leaveAct();
    if (committed) {
        for (const auto& done : act.done)
            done();
    } else {
        for (auto undo = act.undo.rbegin(); undo != act.undo.rend(); ++undo)
            (*undo)();
    }
}
