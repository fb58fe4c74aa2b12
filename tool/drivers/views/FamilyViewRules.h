// What the view builders of a model family need to know about the family: which name of a device
// type each grid and picker shows, which catalogue entries a picker offers, slot counts and list
// ranges. The builders themselves (ControllerPageView, HandKeyGridView, DeviceGridView,
// EquationPageView, ZoneGridView, MultiKzGridView) are shared; a family hands them its rules.
#pragma once

#include "ControllerPage.h"
#include "DeviceTypeNames.h"
#include "GridColumns.h"

#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <vector>

struct FamilyViewRules {
    // ---- the detail grids' columns (also what the family's row writers and editors go by)
    GridColumns columns;

    // ---- controller page
    // The new-standard types of the family and the code whose model string the page shows for each
    // (the model list holds only the older codes' strings).
    std::map<int, int> newStandardBase = ControllerPage::AllNewStandards();
    ControllerPage::Options page;

    // ---- hand-key grid
    TypeNameRule handKeyCells;
    // The grid ends with the keys' descriptions (column handKeys.description).
    bool handKeyDescription = false;
    // Its header (the FormatString: the column texts with the blanks that pad them).
    QString handKeyFormat
        = QStringLiteral("^序号    |<手动盘回路|<手动盘号|<手动键  |<设备类型      |<设备信息     ");
    std::vector<int> handKeyWidths { 500, 1100, 1100, 1100, 2000, 1100 };

    // ---- device grid
    // Type cells of the loop view: the family records' deviceTypeNames, which the workbook export
    // writes too.
    TypeNameRule loopCells;
    TypeNameRule loopPicker; // type picker of the loop view
    TypeNameRule zoneCells { true, {} }; // type cells of the zone view
    TypeNameRule zonePicker; // type picker of the zone view
    PickerOrder devicePicker;
    DeviceCatalogue catalogue = DeviceCatalogue::Low;
    // The loop-number list of the loop header: 1 .. loopListMax in the loop view, 1 .. zoneViewLoopListMax
    // in the zone view.
    int loopListMax = 99;
    int zoneViewLoopListMax = 255;
    // Loop view property column: a device type above this one shows only the flag "1" or "0".
    int propertyFlagAboveType = 10;
    // Loops whose loop view has no hand-key columns (7 columns instead of 10).
    std::set<int> loopsWithoutHandKeyColumns;
    // Whether no loop view has the hand-key columns.
    bool loopViewWithoutHandKeyColumns = false;
    // Loop view type cells: the code within the catalogue (the type mod 100 in the high catalogue).
    bool loopTypeCodeInCatalogue = false;
    // Loop view property cells and the property editor's list: the texts of 0 and 1 (a stored value
    // the list lacks is shown as itself). Empty: the number itself, or the flag above
    // propertyFlagAboveType, and the list "0", "1".
    QStringList propertyTexts;
    // The texts are for a type above propertyFlagAboveType only; a lower type shows the number itself.
    bool propertyTextsAboveFlagType = false;
    // The property editor's list when its order differs from propertyTexts (empty: propertyTexts).
    QStringList propertyChoices;
    // The zone view writes its type cells as the loop view's loopTypeCodeInCatalogue does, and its
    // property cells with propertyTexts.
    bool zoneTypeCodeInCatalogue = false;
    bool zoneViewPropertyTexts = false;
    // Loop view column widths and the blanks after the type header, when the family's differ.
    std::vector<int> loopWidths;
    int loopTypeHeaderAfter = 9;
    // Column widths of the zone view (twips) from column 0; the columns after them are as wide as in
    // the loop view.
    std::vector<int> zoneViewWidths { 700 };
    // The zone view lists the devices of the controller's first loop only and makes that loop the
    // current one (false: the devices of every loop).
    bool zoneViewFirstLoopOnly = false;
    // The zone view has the loop view's headers and widths (zoneViewWidths unused).
    bool zoneViewAsLoopView = false;
    // A registered device whose zone the controller lacks shows the zone's number, black on white;
    // false: its zone cell stays empty and its row is not coloured.
    bool missingZoneShowsNumber = true;
    // Whether the loop bar offers "delete" (and the loop list can be changed); without it only "modify".
    bool loopBarDeletes = true;

    // ---- multi-line grid
    TypeNameRule multiKzCells { true, {} };
    TypeNameRule multiKzPicker;
    PickerOrder multiKzPickerOrder { true, 13 };
    // Widths of its columns (twips).
    std::vector<int> multiKzWidths { 800, 800, 800, 1000, 1700, 1200, 800, 2000 };
    int multiKzKeys = 14;

    // ---- zone grid: its header (the FormatString: the column texts with the blanks that pad them)
    QString zoneGridFormat
        = QStringLiteral("^分区 ID|^前景颜色    |^背景颜色    |<描述                            |^ 示例                ");

    // ---- equation page
    // The headers of the two editor grids and the list's header before any equation is listed.
    QString equationConditionFormat = QStringLiteral("    |^设备             |^关系          ");
    QString equationActionFormat = QStringLiteral("    |^设备             |^延时          ");
    QString equationListFormat = QStringLiteral("^ID      |^设备       |^R  |^设备       ");
    // Digits of the equation number at the start of an equation's Content.
    int equationNumberWidth = 3;
    // Whether the page offers the choice between normal and gas equations (two lists) or shows the
    // controller's one list of equations with the choice hidden.
    bool equationKindChoice = true;
    // Whether the equation list's toolbar shows "upload" and the separator after "download".
    bool equationListUpload = true;
};
