// The serial-port dialog "设置串口号": the user picks the current port from the ports that opened in
// the start-up probe; OK makes it g_nComPort and stores it in ComPort.ini.
#pragma once

#include <QDialog>
#include <vector>

class QComboBox;
class QPushButton;

class FrmConfig : public QDialog
{
    Q_OBJECT
public:
    explicit FrmConfig(QWidget* owner = nullptr);

    // The start-up probe records each port that opened, in ascending order; every dialog lists them
    // ("COM" followed by the number), so a dialog opened after one was closed still has its list.
    static void AddProbedPort(int port);
    static void ClearProbedPorts();
    static const std::vector<int>& ProbedPorts();

    // Activation: without any port found, the message box "没有可使用的串口，请检查系统的硬件设置" and
    // false (the dialog must not stay open); otherwise selects the item of g_nComPort when listed.
    bool Form_Activate();
    // OK: the selected port becomes g_nComPort and is stored; the dialog is hidden.
    void cmdOk_Click();

    // Shows the dialog modally over `owner` (nothing when activation refuses).
    static void ShowModal(QWidget* owner);

    QComboBox* CmbConfigPort = nullptr;
    QPushButton* cmdOk = nullptr;
};
