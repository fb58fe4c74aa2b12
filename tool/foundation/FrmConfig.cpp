/*
 * Lets the user choose among the ports recorded by the static functions and makes the choice the
 * program's current port. The port list outlives the dialogs: each constructor copies it into the
 * combo box, so the probe has to be finished before a dialog is made. ShowModal then calls
 * Form_Activate, which may refuse, and runs the dialog; cmdOk_Click takes over the choice.
 */
#include "FrmConfig.h"

#include "ModPublic.h"
#include "Prompter.h"

#include "SongTi.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace
{
// Shared by all dialogs and not locked, so it is to be used from one thread. A second probe has to
// clear it first, or its ports are listed twice.
std::vector<int> s_probedPorts;
const QString kNoPort = QStringLiteral("没有可使用的串口，请检查系统的硬件设置");
const QString kPortPrefix = QStringLiteral("COM");
// The choice could not be kept in ComPort.ini: it is used until the program ends.
const QString kPortNotStored
    = QStringLiteral("串口设置不能写入文件 ComPort.ini，所选的串口 COM%1 只在本次运行中使用，下次启动时不再有效。");
// Design size in pixels (3480 x 1950 twips).
constexpr int kWidth = 232;
constexpr int kHeight = 130;
constexpr double kFontPoints = 9.75;
} // namespace

FrmConfig::FrmConfig(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("设置串口号"));
    setFont(ui::SongTi(kFontPoints));

    auto* frame = new QGroupBox(QStringLiteral("串口"), this);
    auto* label = new QLabel(QStringLiteral("串口号:"), frame);
    CmbConfigPort = new QComboBox(frame);
    CmbConfigPort->setObjectName(QStringLiteral("CmbConfigPort"));
    CmbConfigPort->setEditable(false);
    for (int port : s_probedPorts)
        CmbConfigPort->addItem(kPortPrefix + QString::number(port));
    if (CmbConfigPort->count() > 0)
        CmbConfigPort->setCurrentIndex(0);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(label);
    row->addWidget(CmbConfigPort, 1);

    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeight);
    connect(cmdOk, &QPushButton::clicked, this, &FrmConfig::cmdOk_Click);
}

void FrmConfig::AddProbedPort(int port)
{
    s_probedPorts.push_back(port);
}

void FrmConfig::ClearProbedPorts()
{
    s_probedPorts.clear();
}

const std::vector<int>& FrmConfig::ProbedPorts()
{
    return s_probedPorts;
}

bool FrmConfig::Form_Activate()
{
    if (!ModPublic::g_bComFound) {
        prompter::MsgBox(kNoPort, prompter::vbOKOnly);
        return false;
    }
    if (ModPublic::g_nComPort > 0) {
        const int index = CmbConfigPort->findText(kPortPrefix + QString::number(ModPublic::g_nComPort));
        // findText gives -1 for a port that did not open in the probe; the first item then stays
        // selected.
        if (index >= 0)
            CmbConfigPort->setCurrentIndex(index);
    }
    return true;
}

// Reads the port back from the item's text: "COM12" gives 12. With an empty list nothing matches,
// so the current port stays as it was and the dialog still closes.
void FrmConfig::cmdOk_Click()
{
    static const QRegularExpression number(QStringLiteral("(\\d+)$"));
    const QRegularExpressionMatch m = number.match(CmbConfigPort->currentText());
    if (m.hasMatch()) {
        const int port = m.captured(1).toInt();
        // The range check protects the cast to eight bits, where 300 would turn into 44. A number
        // too long for an int is read as 0 and is dropped here too.
        if (port > 0 && port <= 255) {
            ModPublic::g_nComPort = static_cast<std::uint8_t>(port);
            // The global is set before the file is written, so a failed write costs only the
            // stored setting, not the choice for this run.
            if (!ModPublic::WriteComPort(ModPublic::g_nComPort))
                prompter::MsgBox(kPortNotStored.arg(port), prompter::vbOKOnly + prompter::vbExclamation);
        }
    }
    hide();
    accept();
}

void FrmConfig::ShowModal(QWidget* owner)
{
    FrmConfig dialog(owner);
    if (!dialog.Form_Activate())
        return;
    dialog.exec();
}
