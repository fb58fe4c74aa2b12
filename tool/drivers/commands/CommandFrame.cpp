/*
 * Wraps a command body so that the operation flags are set before it runs and cleared after it,
 * and no exception gets out. Run checks Refused, lets Enter prepare the driver and the main
 * window, then calls the body. Failures are turned into one message line by EndOnFailure.
 */
#include "CommandFrame.h"

#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "CommandDisplay.h"
#include "DriverHost.h"
#include "FrmMsgBox.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "TextBox.h"

#include <exception>

CommandFailure::CommandFailure(const QString& what)
    : std::runtime_error(what.toStdString())
    , m_text(what)
{
}

namespace CommandFrame
{

namespace
{
    // The common exit: clears the operation flag whatever way the body ends; a cancel pressed while the
    // last item was being sent cannot stop the next command either.
    class CommonExit
    {
    public:
        // Not copyable, because a copy's destructor would clear the flags while the command still
        // runs.
        CommonExit() = default;
        CommonExit(const CommonExit&) = delete;
        CommonExit& operator=(const CommonExit&) = delete;
        ~CommonExit()
        {
            ModPublic::g_bOperating = false;
            ModPublic::g_bCancel = false;
        }
    };

    void EndOnFailure(const QString& what)
    {
        CommandDisplay::Reset();
        FrmMsgBox::WriteLine(kFailurePrefix + what);
    }
} // namespace

bool Refused()
{
    // The operation test comes first, so its busy line is written even when a save is running too.
    return ModPublic::IsOperationRunning() || ModPublic::g_bSaving;
}

void Enter(ClsControlInfo& driver)
{
    driver.DisableAllEvnentControl();
    if (DriverHost* main = DriverHost::Current()) {
        for (QWidget* editor : { static_cast<QWidget*>(main->CmbEquationInforDevNumber),
                 static_cast<QWidget*>(main->TxtEquationInforDevNumber),
                 static_cast<QWidget*>(main->MedEquationInforCount),
                 static_cast<QWidget*>(main->CmbEquationInforCondition) })
            if (editor)
                editor->setVisible(false);
    }
    ModPublic::g_bCancel = false;
    ModPublic::g_bOperating = true;
    if (ModPublic::g_objComm)
        ModPublic::g_objComm->StopTest();
}

bool Run(ClsControlInfo& driver, const std::function<void()>& body)
{
    if (Refused())
        return false;
    // Created after the refusal test, so a refused command leaves the running one's flags alone,
    // and outside the try, so the flags are cleared only after a failure has been reported.
    const CommonExit exit;
    try {
        Enter(driver);
        if (body)
            body();
    } catch (const CommandFailure& failure) {
        // Caught before std::exception, its base, to use the stored QString: what() holds UTF-8,
        // which the local 8-bit decoding below could garble.
        EndOnFailure(failure.Text());
    } catch (const std::exception& e) {
        EndOnFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        EndOnFailure(QStringLiteral("未知错误"));
    }
    return true;
}

} // namespace CommandFrame
