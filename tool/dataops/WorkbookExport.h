// The sheet procedures of the workbook export: each fills its sheet from a controller, and on a failure
// shows the sheet's failure message and leaves the rows written so far. The rows go out from the top
// down as they are made (a streamed file holds no sheet in memory), so a procedure counts what it will
// write first and puts the sheet's title into A1 before the data rows. The export reads the controller
// only; nothing in the project changes. A text cell holds what the panels take (and the import checks):
// a character no panel takes is left out of the cell, with a line in the message window. Every row is
// one the import of the controller's family takes back: a stored value it would refuse is written as
// the nearest value it takes, an item it cannot place is left out, each with its line in the message
// window. A family no import option creates (the TS4600, the gas controller) goes out as it is held,
// its name in the device sheet's title, where the import finds it and refuses the workbook.
#pragma once

#include "SheetIo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class ClsControlInfo;
class ClsDevType;
class ClsKeyInfo;
class ClsLoopInfo;
class ClsRecordInfo;
class RunFrame;
struct ExchangeFamily;
struct FamilyRecords;

class WorkbookExport
{
public:
    // One event record of a kind by index (0 first); false when there is none.
    using RecordSource = std::function<bool(int kind, int index, ClsRecordInfo& record)>;

    WorkbookExport(RunFrame& frame, const ClsControlInfo& controller);

    // The record source (default: the panel-link client's records of its last batch upload).
    void SetRecordSource(RecordSource source) { m_records = std::move(source); }

    // The sheets a controller type fills, in workbook order.
    static QStringList SheetsFor(int controllerType);
    // The message when the workbook lacks a sheet that the export needs.
    static QString MissingSheetText(const QString& sheet);

    // Fills every sheet of the controller's type. Answers the number of sheets that failed or were
    // missing; `cancelled` is set when the cancel flag stopped the run between sheets.
    int Run(WorkbookOutput& book, bool& cancelled);
    // The devices the device sheet received (registered devices only).
    int DevicesWritten() const { return m_devicesWritten; }

    // The procedures; false after a failure (reported).
    bool ExportDeviceSheet(SheetOutput& sheet);
    bool ExportHandKeySheet(SheetOutput& sheet);
    bool ExportEquationSheet(SheetOutput& sheet);
    bool ExportRepeaterNodeSheet(SheetOutput& sheet);
    bool ExportBroadCastSheet(SheetOutput& sheet);
    bool ExportMultiKzSheet(SheetOutput& sheet);
    bool ExportRunRecordSheet(SheetOutput& sheet);
    bool ExportFireRecordSheet(SheetOutput& sheet);
    bool ExportOperationRecordSheet(SheetOutput& sheet);
    bool ExportRecordSheet(SheetOutput& sheet, int kind);

private:
    bool fail(const QString& text);
    // What a panel takes of a text cell, so that the import takes the cell back (without the blanks
    // the import trims off); a changed one is named in the message window after `what`. The project
    // keeps its own text.
    QString panelText(const QString& text, const QString& what) const;
    // The same, `what` made only where a line names the text.
    QString panelText(const QString& text, const std::function<QString()>& what) const;
    // A type cell of the catalogue's entry of `type` (of type 0 for a type the catalogue lacks), named as
    // every sheet names types.
    QString typeText(int type);
    // The name of a catalogue entry as the device grid of the controller's model shows it (the catalogue's
    // or the new-standard name): the one name of a type in every sheet.
    QString typeName(const ClsDevType& entry) const;
    // A device's type cell: the type with the name the device grid shows for it.
    QString deviceTypeText(int type);
    QString keyTypeText(int devtype);
    // A type the import takes: the type itself, or type 0 for one past the family's types, named after
    // `what` in the message window, or in `lines` where given.
    int keptType(int type, const QString& what, QStringList* lines = nullptr) const;
    // A code the import takes (`keyPattern`: a key's), the free code for one it refuses, named after
    // `what` in the message window, or in `lines` where given.
    QString keptCode(
        const QString& code, bool keyPattern, const QString& what, QStringList* lines = nullptr) const;
    // A hand key bound to a device as the sheet writes it: the code and type the import takes.
    struct KeyRow {
        std::shared_ptr<ClsKeyInfo> key;
        QString code;
        int type;
    };
    // The hand-key sheet's rows in export order, and the lines that name what the import would change:
    // a key whose code the import refuses comes back free (no row), one it cannot place is left out.
    struct KeyRows {
        std::vector<KeyRow> rows;
        QStringList lines;
    };
    // Made once an export, for the device sheet's bindings and the hand-key sheet.
    const KeyRows& exportedKeys();
    // Every hand key of the controller in export order: its flat list, or the panels of its loops.
    std::vector<std::shared_ptr<ClsKeyInfo>> handKeys() const;
    // The loops whose broadcast and telephone panels the export writes (a 310's first loop alone).
    std::vector<std::shared_ptr<ClsLoopInfo>> broadCastLoops() const;
    // Why the import cannot take a key of another kind than a start-device key back ("" when it
    // can, or where the family's keys hold no kind).
    QString keyKindProblem(const ClsKeyInfo& key) const;
    // One line naming the texts the sheets have no column for (hand-key, broadcast and telephone key
    // descriptions, equation node names and descriptions), counted; none when the controller holds none.
    void sayTextsLeftOut() const;
    // One line counting what the sheets hold no row for: the type or address of a free hand key that
    // the import does not give back (it gives a free key of a panel it makes the panel's free type and
    // no address), and the description of a repeater or network node without a number; none when the
    // controller holds none.
    void sayRowlessLeftOut() const;
    // One line for each loop, hand-key, broadcast, telephone or multi-line panel the import does not
    // bring back, as no row of the sheets written names it or a panel above it (the sheets hold no row
    // for a free key or an unregistered device or point), and for a panel it brings back as a panel of
    // the other kind.
    void sayPanelsLeftOut() const;
    // One line for each stored multi-line panel with defined points and each stored broadcast or
    // telephone panel of a controller whose type gets no sheet for them (the older standard keeps these
    // rows stored but not loaded, for a switch to the newer one): the workbook carries none of them.
    void sayStoredPanelsLeftOut() const;
    // A key as the lines name it ("回路1手动盘1键3"; in a flat list "手动键3").
    static QString keyName(int loop, int panel, int key, bool flat);
    // Why the import cannot place an item at `number` where it takes `low` to `high` ("" when it
    // can): `what` the number's name. Only where an option imports the workbook back.
    QString placeProblem(int number, int low, int high, const QString& what) const;
    // The line of an item left out of the workbook: `item` names it, `problem` says why.
    static void leftOut(const QString& item, const QString& problem);
    static QString leftOutLine(const QString& item, const QString& problem);

    RunFrame& m_frame;
    const ClsControlInfo& m_controller;
    const FamilyRecords& m_familyRecords; // the controller's family
    bool m_flatKeys; // the family keeps its hand keys in one flat list
    // The option that imports the workbook back; nullptr for a family none imports, whose rows go out
    // as the controller holds them.
    const ExchangeFamily* m_importFamily;
    RecordSource m_records;
    int m_devicesWritten = 0;
    // What is looked up once an export: the type cells by type, the hand-key rows.
    std::map<int, QString> m_typeTexts;
    std::map<int, QString> m_deviceTypeTexts;
    std::map<int, QString> m_keyTypeTexts;
    std::optional<KeyRows> m_keyRows;
    // The panels the rows of a sheet name, by loop: each panel number with the type of its first row.
    // Unset while the sheet is not written.
    using RowPanels = std::map<int, std::map<int, int>>;
    std::optional<RowPanels> m_handKeyRowPanels;
    std::optional<RowPanels> m_broadCastRowPanels;
    std::optional<RowPanels> m_multiKzRowPanels;
    // The loops the device sheet's rows name, and the loop of its first row (0 for none): the import
    // makes that loop first, with hand-key panel 1.
    std::set<int> m_deviceRowLoops;
    int m_firstDeviceRowLoop = 0;
};
