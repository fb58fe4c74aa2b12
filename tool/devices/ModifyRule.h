// The modify rule of the device dialogs: a record that is not new (ModifyFlag 1) becomes modified (2)
// and the project is marked modified; a new record keeps its flag and leaves the project flag alone.
#pragma once

#include "ModPublic.h"
#include "PanelContext.h"

template <typename Record> void ApplyModifyRule(Record& record)
{
    if (record.ModifyFlag() == RecordState::kNew)
        return;
    record.SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
}
