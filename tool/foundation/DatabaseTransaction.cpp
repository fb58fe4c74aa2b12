#include "DatabaseTransaction.h"

#include "ClsDatabase.h"

DatabaseTransaction::DatabaseTransaction(ClsDatabase& db)
    : m_db(db)
{
    m_open = m_db.BeginTrans(&m_error);
}

DatabaseTransaction::~DatabaseTransaction()
{
    Rollback();
}

bool DatabaseTransaction::Commit()
{
    if (!m_open)
        return false;
    if (!m_db.CommitTrans(&m_error)) {
        Rollback();
        return false;
    }
    m_open = false;
    return true;
}

void DatabaseTransaction::Rollback()
{
    if (!m_open)
        return;
    m_open = false;
    QString ignored; // the rollback's own error adds nothing to the one that caused it
    m_db.RollbackTrans(&ignored);
}
