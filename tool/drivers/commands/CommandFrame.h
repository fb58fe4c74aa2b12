// The frame every pane toolbar command of a model driver runs in (all five families):
//  1. refused while another operation runs (ModPublic::IsOperationRunning writes its busy line) or
//     while a save holds the lock (g_bSaving: refused without a line); nothing else happens then;
//  2. the driver's in-place editors are hidden (DisableAllEvnentControl), then the four equation
//     editors of the main window (CmbEquationInforDevNumber, TxtEquationInforDevNumber,
//     MedEquationInforCount, CmbEquationInforCondition, in this order);
//  3. a cancel left over from an earlier command is forgotten (g_bCancel cleared) and g_bOperating is
//     set;
//  4. the communication test is stopped (ClsComm::StopTest);
//  5. the command body runs;
//  6. the common exit, on every way out of the body: g_bOperating is cleared. A body that ends on an
//     unexpected failure (a CommandFailure or any other exception) also gets the progress bar and the
//     status text reset and one message-window line "操作出错: " + what went wrong; nothing leaves
//     the frame.
// The body ends a command early simply by returning (a No answer, a cancel, refused input).
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class ClsControlInfo;

// Thrown inside a command body for a failure the command does not handle itself (an item missing
// from its collection under a row's key, a number that does not parse, ...). The frame catches it.
class CommandFailure : public std::runtime_error
{
public:
    explicit CommandFailure(const QString& what);
    QString Text() const { return m_text; }

private:
    QString m_text;
};

namespace CommandFrame
{

// The start of the line written for an unexpected failure.
inline const QString kFailurePrefix = QStringLiteral("操作出错: ");

// Runs `body` inside the frame for the controller `driver`. False when the command was refused
// (step 1), true when the body ran (whatever way it ended).
bool Run(ClsControlInfo& driver, const std::function<void()>& body);

// Steps 2 to 4 alone for code that keeps its own refusal (used by Run).
void Enter(ClsControlInfo& driver);

// The common refusal test of step 1.
bool Refused();

} // namespace CommandFrame
