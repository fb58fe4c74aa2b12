// The sheet procedures of the workbook export: each fills its sheet from a controller, and on a failure
// shows the sheet's failure message and leaves the rows written so far. The rows go out from the top
// down as they are made (a streamed file holds no sheet in memory), so a procedure counts what it will
// write first and puts the sheet's title into A1 before the data rows. The export reads the controller
// only; nothing in the project changes. A text cell holds what the panels take (and the import checks):
// a character no panel takes is left out of the cell, with a line in the message window.
#pragma once

#include "SheetIo.h"

#include <QString>
#include <functional>
#include <memory>

class ClsControlInfo;
class ClsRecordInfo;
class RunFrame;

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
    // What a panel takes of a text cell, so that the import takes the cell back; a changed one is
    // named in the message window after `what`. The project keeps its own text.
    static QString panelText(const QString& text, const QString& what);
    QString typeText(int type) const;
    QString keyTypeText(int devtype) const;

    RunFrame& m_frame;
    const ClsControlInfo& m_controller;
    RecordSource m_records;
    int m_devicesWritten = 0;
};
