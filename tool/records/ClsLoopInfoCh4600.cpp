/*
 * Starts the loop as unchanged, with LoopAddUnder's first-loop panel step switched on.
 */
#include "ClsLoopInfoCh4600.h"

#include "PanelContext.h"

ClsLoopInfoCh4600::ClsLoopInfoCh4600()
    : ClsLoopInfoVariant(true)
{
    SetModifyFlag(RecordState::kUnchanged);
}
