// The sheet procedures of the workbook import. They read a workbook into a new controller that is not
// yet part of the project: the caller adds the controller (and so its loops, panels and tree nodes)
// only when every sheet was read, so an import that fails or is cancelled half-way leaves the project
// as it was. Before anything is read, the sheets the import needs are checked to be there with the
// template's headings.
#pragma once

#include "Workbook.h"

#include <QString>
#include <memory>

class ClsControlInfo;
class ClsLoopInfo;
class RunFrame;
struct ExchangeFamily;

class WorkbookImport
{
public:
    enum class Outcome { Done, Failed, Cancelled };

    // `templ` is the definition template (its heading rows are what a sheet must carry).
    WorkbookImport(RunFrame& frame, const ExchangeFamily& family, ClsControlInfo& controller, const Workbook& templ);

    // The controller type an import of `book` creates (raised for more than seven sheets).
    static int TypeFor(const ExchangeFamily& family, const Workbook& book);
    // The sheets read for a controller type, in reading order.
    static QStringList SheetsFor(int controllerType);
    static QString MissingSheetText(const QString& sheet);

    // Checks the workbook's sheets and headings; false after the message was shown.
    bool Check(const Workbook& book);
    // Reads every sheet. Failed after a sheet's failure message, Cancelled when the cancel flag ended it.
    Outcome Run(const Workbook& book);

    bool ImportDeviceSheet(const WorkbookSheet& sheet);
    bool ImportHandKeySheet(const WorkbookSheet& sheet);
    bool ImportBroadCastSheet(const WorkbookSheet& sheet);
    bool ImportEquationSheet(const WorkbookSheet& sheet);
    bool ImportMultiKzSheet(const WorkbookSheet& sheet);

private:
    bool fail(const QString& text);
    std::shared_ptr<ClsLoopInfo> createLoop(int loopNumber);
    void addFirstLoopPanels(ClsLoopInfo& loop);

    RunFrame& m_frame;
    const ExchangeFamily& m_family;
    ClsControlInfo& m_controller;
    const Workbook& m_template;
    bool m_firstLoopCreated = false;
};
