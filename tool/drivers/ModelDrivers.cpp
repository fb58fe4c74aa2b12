#include "ModelDrivers.h"

#include "ClsControlInfoEn740.h"
#include "ClsControlInfoTS4600.h"

namespace ModelDrivers
{
void RegisterAll()
{
    ClsControlInfoEn740::RegisterDriver();
    ClsControlInfoTS4600::RegisterDriver();
}
} // namespace ModelDrivers
