// The sheet procedures of the workbook import. They read a workbook into a new controller that is not
// yet part of the project: the caller adds the controller (and so its loops, panels and tree nodes)
// only when every sheet was read, so an import that fails or is cancelled half-way leaves the project
// as it was. Before anything is read, the sheets the import needs are checked to be readable; they
// are found by name, and only their data rows are read and judged. The sheets are read from the top down, a row at a time, as a streamed file
// gives them; a sheet that cannot be read to its end fails the import.
#pragma once

#include "RecordCollections.h"
#include "Workbook.h"

#include <QSet>
#include <QString>
#include <memory>
#include <vector>

class ClsControlInfo;
class ClsDevInfo;
class ClsKeyInfo;
class HandKeyBinding;
class ClsLoopInfo;
class ClsMultiKz;
class RunFrame;
struct ExchangeFamily;
struct FamilyRecords;

class WorkbookImport
{
public:
    enum class Outcome { Done, Failed, Cancelled };

    WorkbookImport(RunFrame& frame, const ExchangeFamily& family, ClsControlInfo& controller);

    // The controller type an import of `book` creates (raised for more than seven sheets).
    static int TypeFor(const ExchangeFamily& family, const WorkbookInput& book);
    // The sheets read into a controller of the family and type, in reading order.
    static QStringList SheetsFor(const ExchangeFamily& family, int controllerType);
    static QString MissingSheetText(const QString& sheet);
    // The family no option imports whose export wrote the workbook (its device sheet's title names it);
    // "" for any other workbook.
    static QString UnimportedFamily(WorkbookInput& book);

    // Checks that the workbook's sheets can be read; false after the message was shown.
    bool Check(WorkbookInput& book);
    // Reads every sheet. Failed after a sheet's failure message, Cancelled when the cancel flag ended it.
    Outcome Run(WorkbookInput& book);

    bool ImportDeviceSheet(const SheetInput& sheet);
    bool ImportHandKeySheet(const SheetInput& sheet);
    bool ImportBroadCastSheet(const SheetInput& sheet);
    bool ImportEquationSheet(const SheetInput& sheet);
    bool ImportMultiKzSheet(const SheetInput& sheet);
    bool ImportRepeaterNodeSheet(const SheetInput& sheet);

private:
    // The loop a row names, remembered from the row before: rows of one loop look it up once.
    struct LastLoop {
        int number = 0; // no loop looked up yet
        std::shared_ptr<ClsLoopInfo> loop;
    };

    // How a missing loop is made: not at all, with the family's default devices, or with those and,
    // as the controller's first loop, the empty hand-key (and multi-line) panel a first loop added by
    // hand gets. A loop the broadcast or multi-line sheet makes had no registered device and no bound
    // hand key: it holds the panels its rows name and no others.
    enum class LoopMaking { None, DefaultDevicesOnly, WithFirstLoopPanels };

    bool fail(const QString& text);
    // The hand-key sheet's row `row` binds `key` by the sheet's rule (KeyRowRule) among `devices` (the
    // code's devices of the row's type): where every one is held, the key is left free with a line;
    // without any, the key takes the code and type alone.
    void bindRowKey(HandKeyBinding& binding, ClsKeyInfo& key, const QString& code, int type,
        const std::vector<std::shared_ptr<ClsDevInfo>>& devices, int row);
    // A sheet that could not be read to its end: its message, false.
    bool unreadable(const QString& sheet, const QString& reason);
    // The loop of that number (made as `making` says when it is missing); `changed` tells whether the
    // row names another loop than the row before.
    std::shared_ptr<ClsLoopInfo> loopNumbered(
        LastLoop& last, int number, LoopMaking making, bool* changed = nullptr);
    // The loop a row of a panel sheet names, made when the number is one the device sheet takes.
    std::shared_ptr<ClsLoopInfo> panelLoop(
        LastLoop& last, int number, LoopMaking making, bool* changed = nullptr);
    std::shared_ptr<ClsLoopInfo> createLoop(int loopNumber, LoopMaking making);
    void addFirstLoopPanels(ClsLoopInfo& loop);
    std::shared_ptr<KeyPanel> newHandKeyPanel(int loopNumber, int panelNumber, int devtype) const;
    std::shared_ptr<BroadCastPanel> newBroadCastPanel(int loopNumber, int panelNumber, int type) const;
    std::shared_ptr<ClsMultiKz> freeMultiKzPoint(int loopNumber, int panelNumber, int key) const;
    std::shared_ptr<MultiKzPanel> newMultiKzPanel(int loopNumber, int panelNumber) const;

    RunFrame& m_frame;
    const ExchangeFamily& m_family;
    ClsControlInfo& m_controller;
    const FamilyRecords& m_records; // the controller's family
    // Lines for the message window, written when the import is complete: the texts cut to what the
    // panel keeps, the upper-case joiners read as "x".
    QStringList m_notes;
    bool m_firstLoopCreated = false;
    // The devices the device sheet's rows filled.
    QSet<const ClsDevInfo*> m_namedDevices;
};
