// The zone-grid clipboard: the controller whose zone rows were copied last and the zone records of
// those rows, in row order. It holds the zone objects themselves, so an edit of a source zone between
// copy and paste is what gets pasted.
#pragma once

#include "Collection.h"

#include <memory>

class ClsControlInfo;
class ClsZoneInfo;

class ClsCopyPaste
{
public:
    std::shared_ptr<ClsControlInfo> m_controller;
    Collection<std::shared_ptr<ClsZoneInfo>> m_zoneids;
};
