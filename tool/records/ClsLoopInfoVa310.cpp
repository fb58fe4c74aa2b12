/*
 * Starts the loop as unchanged; passing false makes LoopAddUnder skip its panel step.
 */
#include "ClsLoopInfoVa310.h"

#include "PanelContext.h"

ClsLoopInfoVa310::ClsLoopInfoVa310()
    : ClsLoopInfoVariant(false)
{
    SetModifyFlag(RecordState::kUnchanged);
}
