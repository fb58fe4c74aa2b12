#include "Va310ViewRules.h"

#include "ClsControlInfo.h"
#include "FamilyRecords.h"

namespace
{
using C = ClsControlInfo;

FamilyViewRules Make()
{
    FamilyViewRules rules;
    rules.newStandardBase = { { C::kType310New, C::kType310 } };
    // Catalogue names on the older standard, new-standard names on 220.
    const TypeNameRule byStandard { false, { C::kType310 } };

    // Hand keys: ID, key number, type and code of the bound device, description (kept out of sight).
    rules.handKeyCells = byStandard;
    rules.handKeyFormat
        = QStringLiteral("^序号    |<手动键  |<设备类型      |<设备编码|<描述               ");
    rules.handKeyWidths = { 500, 1100, 2000, 1100, 0 };
    HandKeyGridColumns& keys = rules.columns.handKeys;
    keys.id = 0;
    keys.loop = -1;
    keys.panel = -1;
    keys.key = 1;
    keys.type = 2;
    keys.device = 3;
    keys.description = 4;
    keys.count = 5;

    // Devices: 8 columns, the bound hand key's number last.
    DeviceGridColumns& devices = rules.columns.devices;
    devices.keyLoop = -1;
    devices.keyPanel = -1;
    devices.key = 7;
    devices.count = 8;
    devices.countWithoutHandKeys = 8;
    // The loop and the zone view share one layout.
    rules.loopWidths = { 640, 1000, 600, 1500, 1800, 1000, 2000, 1100 };
    rules.zoneViewAsLoopView = true;
    rules.loopCells = FamilyRecords::ForType(C::kType310).deviceTypeNames;
    rules.loopPicker = byStandard;
    rules.zoneCells = byStandard;
    rules.zonePicker = byStandard;
    // The picker does not offer types 64-66 and 83-85.
    rules.devicePicker = { false, 1, { 64, 65, 66, 83, 84, 85 } };
    rules.loopListMax = 99;
    rules.zoneViewLoopListMax = 99;
    rules.propertyFlagAboveType = -1; // the property as stored
    rules.loopBarDeletes = false;
    // A device of a zone the controller lacks: an empty zone cell, the row not coloured.
    rules.missingZoneShowsNumber = false;

    // Multi-line: catalogue names in the cells; the picker offers the last entry, then positions
    // 13 onwards; loop and panel columns kept out of sight.
    rules.multiKzCells = { true, {} };
    rules.multiKzPicker = byStandard;
    rules.multiKzPickerOrder = { true, 13 };
    rules.multiKzWidths = { 600, 0, 0, 800, 1700, 1200, 800, 2000 };

    rules.zoneGridFormat
        = QStringLiteral("^分区 ID|^前景颜色    |^背景颜色    |<描述                           |^ 示例             ");

    rules.equationConditionFormat = QStringLiteral("    |^设备         |^关系              ");
    rules.equationActionFormat = QStringLiteral("    |^设备         |^延时              ");
    rules.equationListFormat = QStringLiteral("^ID   |^设备       |^R  |^设备       ");
    rules.equationNumberWidth = 3;
    rules.equationKindChoice = false;
    rules.equationListUpload = false;
    return rules;
}
} // namespace

const FamilyViewRules& Va310ViewRules::Get()
{
    static const FamilyViewRules rules = Make();
    return rules;
}
