// A pane's save as one transaction of the project database (a part of the one open, where a larger save
// holds it): what it may change is kept first (Kept()) and put back when it rolls back, its errors are
// named as a save's, and a failure is told once (the first error). No event-loop turn runs while it is
// open: the save's progress is painted without one (CommandDisplay::ShowNow).
#pragma once

#include "ClsDatabase.h"
#include "DatabaseTransaction.h"
#include "FlagSnapshot.h"

#include <memory>

class SaveTransaction
{
public:
    SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

    // False when the transaction could not begin (told).
    bool Began() const { return m_transaction.Began(); }
    // Whether it has failed already: a record's write failed and was told.
    bool Failed() const { return m_transaction.Failed(); }
    // The records to put back when the save rolls back.
    FlagSnapshot& Kept() { return *m_kept; }
    // Commits when `ok` and nothing failed, else rolls back; a rollback puts the kept records back and
    // tells the transaction's own error (a record told its own). True when the save is stored (or, as a
    // part of a larger save, done).
    bool End(bool ok = true);

private:
    ClsDatabase::OperationScope m_scope;
    DatabaseTransaction m_transaction;
    std::shared_ptr<FlagSnapshot> m_kept = std::make_shared<FlagSnapshot>();
};
