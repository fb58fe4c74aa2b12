#include "EmptyAnswer.h"

#include "ClsBroadCast.h"
#include "ClsKeyInfo.h"
#include "ClsMultiKz.h"
#include "ClsPeripheralInfo.h"
#include "ImportedCell.h"

namespace
{
// The free code, or a code never given (an empty one, or the eight zeros of earlier versions).
bool FreeCode(const QString& code)
{
    return code == ImportedCell::kFreeCode || ImportedCell::IsFree(code);
}
} // namespace

bool EmptyAnswer::HeldFree(const ClsKeyInfo& key)
{
    // A key bound by the address of its device (the 310's) names a device while it holds one.
    return FreeCode(key.DeviceNumber()) && key.DevAddress() == 0;
}

bool EmptyAnswer::HeldFree(const ClsMultiKz& point)
{
    return FreeCode(point.MultiKzNumber());
}

bool EmptyAnswer::HeldFree(const ClsBroadCast& key)
{
    return FreeCode(key.BroadCastNumber());
}

bool EmptyAnswer::HeldFree(const ClsPeripheralInfo& unit)
{
    // A unit with the free code and a text the user gave is not free: the panel's empty slot lacks that text.
    return FreeCode(unit.DeviceNumber()) && unit.Description().trimmed().isEmpty();
}
