/*
 * Calls the static RegisterDriver of each controller class included below, so a further family
 * needs both its include and its call here.
 */
#include "ModelDrivers.h"

#include "ClsControlInfoCh4600.h"
#include "ClsControlInfoEn740.h"
#include "ClsControlInfoNB4600.h"
#include "ClsControlInfoTS4600.h"
#include "ClsControlInfoVa310.h"

namespace ModelDrivers
{
void RegisterAll()
{
    ClsControlInfoEn740::RegisterDriver();
    ClsControlInfoCh4600::RegisterDriver();
    ClsControlInfoTS4600::RegisterDriver();
    ClsControlInfoVa310::RegisterDriver();
    ClsControlInfoNB4600::RegisterDriver();
}
} // namespace ModelDrivers
