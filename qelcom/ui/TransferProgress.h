#pragma once

// What a batch transfer shows while it runs: a status line and a percent bar, plus the message pump
// that keeps the screen alive between records. The transfer-progress dialog is the real one; tests put
// a recorder in its place.

#include <string>

namespace qelcom
{

class TransferProgress
{
public:
    virtual ~TransferProgress() = default;

    virtual void SetRange(int lower, int upper) = 0;
    virtual void SetStep(int step) = 0;
    virtual void StepIt() = 0;
    virtual void SetPos(int position) = 0;
    // Copies the status text (UTF-8) into the dialog.
    virtual void SetStatus(const std::string& text) = 0;
    virtual void Show() = 0;
    // Lets the messages waiting for the thread's windows run once.
    virtual void Pump() = 0;
    // Marks the time the transfer runs: the transfer has no cancel, so its window cannot be closed
    // away from it meanwhile.
    virtual void SetRunning(bool running) { (void)running; }

    // Sets the status text, shows the dialog and pumps once.
    void ShowProgress(const std::string& text)
    {
        SetStatus(text);
        Show();
        Pump();
    }
};

} // namespace qelcom
