/*
 * Starts the loop as unchanged and lets LoopAddUnder add first-loop panels.
 */
#include "ClsLoopInfoEn740.h"

#include "PanelContext.h"

ClsLoopInfoEn740::ClsLoopInfoEn740()
    : ClsLoopInfoVariant(true)
{
    SetModifyFlag(RecordState::kUnchanged);
}
