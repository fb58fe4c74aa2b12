#include "ModelDrivers.h"

#include "ClsControlInfoEn740.h"
#include "ClsControlInfoVa310.h"

namespace ModelDrivers
{
void RegisterAll()
{
    ClsControlInfoEn740::RegisterDriver();
    ClsControlInfoVa310::RegisterDriver();
}
} // namespace ModelDrivers
