// The collections in which a controller and its loops keep their items. Panels of a loop (hand keys,
// multi-line points, broadcast and telephone keys) are kept in panel order without keys (panel n is
// item n); each panel is a collection of its keys under "key" & key number.
#pragma once

#include "Collection.h"

#include <memory>

class ClsBroadCast;
class ClsDevInfo;
class ClsEquationInfo;
class ClsKeyInfo;
class ClsLoopInfo;
class ClsMultiKz;
class ClsNetNodeInfo;
class ClsRptInfo;
class ClsZoneInfo;

using LoopCollection = Collection<std::shared_ptr<ClsLoopInfo>>;
using ZoneCollection = Collection<std::shared_ptr<ClsZoneInfo>>;
using DeviceCollection = Collection<std::shared_ptr<ClsDevInfo>>;
using KeyCollection = Collection<std::shared_ptr<ClsKeyInfo>>;
using EquationList = Collection<std::shared_ptr<ClsEquationInfo>>;
using NetNodeCollection = Collection<std::shared_ptr<ClsNetNodeInfo>>;
using RepeaterCollection = Collection<std::shared_ptr<ClsRptInfo>>;
using MultiKzCollection = Collection<std::shared_ptr<ClsMultiKz>>;
using BroadCastCollection = Collection<std::shared_ptr<ClsBroadCast>>;

// Panels of a loop.
using KeyPanel = KeyCollection;
using KeyPanels = Collection<std::shared_ptr<KeyPanel>>;
using MultiKzPanel = MultiKzCollection;
using MultiKzPanels = Collection<std::shared_ptr<MultiKzPanel>>;
using BroadCastPanel = BroadCastCollection;
using BroadCastPanels = Collection<std::shared_ptr<BroadCastPanel>>;
