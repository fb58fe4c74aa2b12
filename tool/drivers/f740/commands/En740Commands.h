// The 740 family's toolbar commands: the command frame and the dispatch on toolbar name and button key
// to the pane commands.
//
// Shared pieces (tool/drivers/commands/, reused by every family):
//  - CommandFrame.h: CommandFrame::Run(driver, body) - refusal (busy line / silent while saving),
//    editors hidden, g_bCancel cleared, g_bOperating set for the command, StopTest, the common exit
//    (g_bOperating cleared on every way out; an unexpected failure - throw CommandFailure(text) -
//    resets progress and status and writes "操作出错: " + text).
//  - RowTransferLoop.h: RowTransfer::Run(grid, op, mode, policy) - the row transfer loop with a
//    per-pane RowTransfer::Policy<Item> (row lookup, all-rows range and maximum, kind label, failure
//    and difference lines, success words, skip and stop rules, mark before/after/never, download
//    question, failure stops or goes on, status in selected mode, scroll, cancel position, close at
//    the normal end).
//  - CommandDisplay.h: progress bar, status text (CommandDisplay::StatusText), DoEvents, and
//    CommandLink::Open/Close (StartComm/StopComm, replaceable in tests).
#pragma once

#include <QString>

class ClsControlInfoEn740;

class En740Commands
{
public:
    explicit En740Commands(ClsControlInfoEn740& driver);

    // Runs the command of a button (`buttonKey`) of the toolbar `strType` inside the command frame.
    void TLBButtonClick(const QString& buttonKey, const QString& strType);

    // The branch a (toolbar name, key) pair reaches; exposed for the dispatch test.
    enum class Branch {
        None,
        HandKey,
        MultiKz,
        LoopBar,
        DeviceGrid,
        DeviceSave,
        Controller,
        EquationList,
        EquationEditor,
        Zone,
    };
    static Branch BranchOf(const QString& buttonKey, const QString& strType);

private:
    void dispatch(Branch branch, const QString& key);

    ClsControlInfoEn740& m_driver;
};
