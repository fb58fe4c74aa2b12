// The rows a test seeds a project database with (SQL on the new schema: controllers stored as the
// older code with Principle for the new-standard types, loops, zones, devices, hand keys, multi-line
// points, broadcast/telephone keys, equations, catalogue names) and the cell texts a test reads back
// from a detail grid.
#pragma once

#include "ClsControlInfo.h"
#include "FlexGrid.h"

#include <QString>
#include <vector>

// Builds SQL text for seeding a project database and reads grid cells back as plain strings. The
// builders are static, keep no state and execute nothing: a test hands each returned statement to
// its fixture, which runs it. Rows of one controller are tied together only by the controller id
// passed to each call, and loop, panel and key numbers link the rows below it. Each template's
// numbered marks are filled lowest number first, so the order of the arg calls must follow the
// numbering, and texts go between the SQL quotes unchanged.
struct SeedRows {
    // A controller of `type` (220, 250, 255, 290 are stored as the older code with Principle set).
    static QString Controller(int id, int type, int address, int startZone = 0, const char* name = "主机",
        const char* description = "")
    {
        // The type is split into a stored code and an optional principle; a type that yields no
        // principle is written with Principle 0. The ID column takes the address, while
        // ControllerID takes `id`, the number the other rows refer to.
        const ClsControlInfo::StoredType stored = ClsControlInfo::ToStored(type);
        return QStringLiteral("INSERT INTO controllerinfo(ID, ControllerID, ControllerType, ControllerName, "
                              "Description, StartZone, Principle) VALUES (%1, %2, %3, '%4', '%5', %6, %7)")
            .arg(address)
            .arg(id)
            .arg(stored.code)
            .arg(QString::fromUtf8(name), QString::fromUtf8(description))
            .arg(startZone)
            .arg(stored.principle.value_or(false) ? 1 : 0);
    }
    static QString Loop(int id, int loop, const char* description = "")
    {
        return QStringLiteral(
            "INSERT INTO loopinfo(ControllerID, LoopNumber, Description) VALUES (%1, %2, '%3')")
            .arg(id)
            .arg(loop)
            .arg(QString::fromUtf8(description));
    }
    // Without colours given, the zone is stored as black (0) on white (0xFFFFFF).
    static QString Zone(int id, int zone, const char* description = "", int fore = 0, int back = 0xFFFFFF)
    {
        return QStringLiteral(
            "INSERT INTO zoneinfo(ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
            "VALUES (%1, %2, '%3', %4, %5)")
            .arg(id)
            .arg(zone)
            .arg(QString::fromUtf8(description))
            .arg(fore)
            .arg(back);
    }
    // Filled by position, so the order of the fields is part of the interface: {1, 2, 3} is
    // onecode 2 of type 3 on loop 1, registered, in zone 0, with all three tray fields 0. A new
    // field belongs at the end, or existing initialisers shift.
    struct Device {
        int loop;
        int onecode;
        int type;
        int zone = 0;
        bool registered = true;
        int property = 1;
        const char* number = "010001";
        const char* description = "";
        int trayroad = 0;
        int traynum = 0;
        int traycode = 0;
    };
    // Writes the device side of a hand-key binding only; the key's own row comes from Key. Tray
    // values 1, 1, 2 bind the device to key 2 of panel 1 on loop 1.
    static QString DeviceRow(int id, const Device& d)
    {
        // Number and description go in through one arg call, so neither is searched for marks
        // while the other is placed. The tray values follow, so these texts must hold no %n of
        // their own: it would be filled before %10.
        return QStringLiteral(
            "INSERT INTO deviceinfo(ControllerID, LoopNumber, onecode, DeviceType, ZoneNumber, "
            "RegisteredFlag, DevProperty, DeviceNumber, Description, trayroad, traynum, "
            "traycode) VALUES (%1, %2, %3, %4, %5, %6, %7, '%8', '%9', %10, %11, %12)")
            .arg(id)
            .arg(d.loop)
            .arg(d.onecode)
            .arg(d.type)
            .arg(d.zone)
            .arg(d.registered ? 1 : 0)
            .arg(d.property)
            .arg(QString::fromUtf8(d.number), QString::fromUtf8(d.description))
            .arg(d.trayroad)
            .arg(d.traynum)
            .arg(d.traycode);
    }
    // The key number fills both ID and KeyNum, so key 2 of panel 1 and key 2 of panel 2 share ID 2
    // and differ by panelnum.
    static QString Key(int id, int loop, int panel, int key, int type, const char* device = "000000")
    {
        return QStringLiteral("INSERT INTO keyinfo(ID, ControllerID, loopnum, panelnum, KeyNum, Devtype, "
                              "DeviceNumber) VALUES (%1, %2, %3, %4, %5, %6, '%7')")
            .arg(key)
            .arg(id)
            .arg(loop)
            .arg(panel)
            .arg(key)
            .arg(type)
            .arg(QString::fromUtf8(device));
    }
    // `device` is stored as MultiKzNumber.
    static QString MultiKz(int id, int loop, int panel, int key, int type, const char* device = "000000",
        const char* description = "", int property = 1)
    {
        return QStringLiteral(
            "INSERT INTO multikzinfo(ControllerID, LoopNumber, PanelNo, KeyNo, MultiKzType, "
            "MultiKzNumber, Description, mkzProperty) VALUES (%1, %2, %3, %4, %5, '%6', '%7', %8)")
            .arg(id)
            .arg(loop)
            .arg(panel)
            .arg(key)
            .arg(type)
            .arg(QString::fromUtf8(device), QString::fromUtf8(description))
            .arg(property);
    }
    static QString Equation(int id, int number, int type, const QString& content)
    {
        // The content is placed last, so a percent mark inside it is left as it is.
        return QStringLiteral("INSERT INTO equationinfo(ControllerID, EquationID, EquationType, Content) "
                              "VALUES (%1, %2, %3, '%4')")
            .arg(id)
            .arg(number)
            .arg(type)
            .arg(content);
    }
    // An equation whose text goes on in contentadd (a text longer than one column holds).
    static QString LongEquation(
        int id, int number, int type, const QString& content, const QString& contentAdd)
    {
        // Both parts are placed in one call: a "%5" inside the first part stays text and does not
        // draw in the second.
        return QStringLiteral(
            "INSERT INTO equationinfo(ControllerID, EquationID, EquationType, Content, contentadd) "
            "VALUES (%1, %2, %3, '%4', '%5')")
            .arg(id)
            .arg(number)
            .arg(type)
            .arg(content, contentAdd);
    }
    // Gives a catalogue type distinct names under the two standards.
    static QString TypeNames(int type, const char* name, const char* newName)
    {
        // An update, not an insert: the type must already be in the catalogue, otherwise no row
        // changes. %1 stands last in the text but still takes the first argument.
        return QStringLiteral("UPDATE DeviceType SET DeviceTypeName = '%2', DeviceTypeNewName = '%3' "
                              "WHERE DeviceTypeID = %1")
            .arg(type)
            .arg(QString::fromUtf8(name), QString::fromUtf8(newName));
    }

    // Broadcast and telephone keys share this table; only `type` tells them apart.
    static QString BroadCastKey(int id, int loop, int panel, int key, int type, const char* device = "000000")
    {
        return QStringLiteral(
            "INSERT INTO BroadCastinfo(ControllerID, LoopNumber, PanelNo, KeyNo, BroadCastType, "
            "BroadCastNumber) VALUES (%1, %2, %3, %4, %5, '%6')")
            .arg(id)
            .arg(loop)
            .arg(panel)
            .arg(key)
            .arg(type)
            .arg(QString::fromUtf8(device));
    }

    // ---- reading a grid
    static QString Cell(const ui::FlexGrid& grid, int row, int col)
    {
        return grid.TextMatrix(row, col).value_or(QStringLiteral("<none>"));
    }
    // The result has one entry per column, starting at column 0, so an index into it is the grid's
    // column number.
    static std::vector<QString> Row(const ui::FlexGrid& grid, int row)
    {
        std::vector<QString> cells;
        for (int c = 0; c < grid.Cols(); ++c)
            cells.push_back(Cell(grid, row, c));
        return cells;
    }
};
