/*
 * Registers the record restore at construction, so that a rollback made by End puts the records
 * back too.
 */
#include "SaveTransaction.h"

#include "ModPublic.h"

SaveTransaction::SaveTransaction()
    : m_scope(QStringLiteral("保存"))
    , m_transaction(ModPublic::g_objDatabase())
{
    if (!m_transaction.Began()) {
        ClsDatabase::ReportError(m_transaction.Error());
        return;
    }
    // The handler shares ownership of the snapshot, because m_kept is destroyed before
    // m_transaction.
    m_transaction.OnRollback([kept = m_kept] { kept->Restore(); });
}

bool SaveTransaction::End(bool ok)
{
    if (!Began())
        return false;
    if (ok && m_transaction.Commit())
        return true;
    m_transaction.Rollback();
    if (!m_transaction.Error().isEmpty())
        ClsDatabase::ReportError(m_transaction.Error());
    return false;
}
