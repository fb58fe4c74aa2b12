#pragma once

// The small window a batch transfer shows while it runs: "进度指示:", the percent bar and a status
// line. It stays on screen with its last text until CloseQelCom or the next transfer removes it.
// The transfer has no cancel: while it runs, Escape and the close box leave the window on show (else
// the program would be open to the user's input in the middle of the transfer); once it is over they
// hide the window, which the port's closing or the next transfer then removes.

#include "TransferProgress.h"

#include <QDialog>
#include <memory>

class QLabel;

namespace qelcom
{

class CPercentProgressBar;

class CTransferProgressDlg final : public QDialog, public TransferProgress
{
public:
    explicit CTransferProgressDlg(QWidget* parent = nullptr);
    ~CTransferProgressDlg() override;

    void SetRange(int lower, int upper) override;
    void SetStep(int step) override;
    void StepIt() override;
    void SetPos(int position) override;
    void SetStatus(const std::string& text) override;
    void Show() override;
    void Pump() override;
    void SetRunning(bool running) override;
    void reject() override;

    CPercentProgressBar& Bar() { return *m_bar; }
    QString StatusText() const;

private:
    CPercentProgressBar* m_bar = nullptr;
    QLabel* m_status = nullptr;
    bool m_running = false;
};

// The progress of a batch transfer: the dialog in a widget application, else a recorder-less stand-in
// that only pumps events.
std::unique_ptr<TransferProgress> CreateTransferProgress();

} // namespace qelcom
