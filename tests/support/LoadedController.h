// The controller numbered `id` in the project (g_colControllers) as a `Driver`; nullptr when there is
// none or it is of another class.
#pragma once

#include "ClsControlInfo.h"
#include "Collection.h"
#include "ModPublic.h"

#include <memory>

template <class Driver = ClsControlInfo> std::shared_ptr<Driver> LoadedController(int id)
{
    const std::shared_ptr<ClsControlInfo>* c = ModPublic::g_colControllers.Item(NumberKey(id));
    return c ? std::dynamic_pointer_cast<Driver>(*c) : nullptr;
}
