#include "ModelDrivers.h"

#include "ClsControlInfoEn740.h"

namespace ModelDrivers
{
void RegisterAll()
{
    ClsControlInfoEn740::RegisterDriver();
}
} // namespace ModelDrivers
