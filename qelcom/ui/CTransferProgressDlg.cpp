/*
 * Shows the progress of a running transfer in a small fixed-size modal window, or only lets events
 * run when there is no widget application. CreateTransferProgress picks between the two, so the
 * transfer drives either through the same interface. Bar and status calls pass straight to the
 * child widgets, and Pump gives Qt the chance to paint them and take input. The running flag
 * decides whether a request to dismiss the window is obeyed.
 */
#include "CTransferProgressDlg.h"

#include "CPercentProgressBar.h"
#include "CPumpDlg.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

namespace qelcom
{

namespace
{

    // Dialog units of the window's layout, in pixels.
    constexpr int kUnitX = 2;
    constexpr int kUnitY = 2;
    constexpr int kWidth = 222;
    constexpr int kHeight = 46;
    constexpr QRect kCaptionRect(14, 5, 55, 9);
    constexpr QRect kBarRect(15, 16, 197, 13);
    constexpr QRect kStatusRect(16, 33, 174, 11);
    constexpr const char* kCaption = "进度指示:";
    constexpr const char* kInitialStatus = "正在上传数据,请等待......";

    QRect Pixels(const QRect& units)
    {
        // Scales position and size alike: the bar's (15, 16, 197, 13) becomes (30, 32, 394, 26)
        // pixels.
        return { units.x() * kUnitX, units.y() * kUnitY, units.width() * kUnitX, units.height() * kUnitY };
    }

    // Without a widget application there is no window: the transfer only lets events run.
    class PumpOnlyProgress final : public TransferProgress
    {
    public:
        void SetRange(int, int) override { }
        void SetStep(int) override { }
        void StepIt() override { }
        void SetPos(int) override { }
        void SetStatus(const std::string&) override { }
        void Show() override { }
        void Pump() override { CPumpDlg::PumpOnce(); }
    };

} // namespace

CTransferProgressDlg::CTransferProgressDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("CTransferProgressDlg"));
    setWindowTitle(QString());
    // Pump dispatches user input in mid-transfer, so the modality keeps it from the program's
    // other windows.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(kWidth * kUnitX, kHeight * kUnitY);
    // Each child gets this dialog as its parent, which deletes it; the plain pointers own nothing.
    auto* caption = new QLabel(QString::fromUtf8(kCaption), this);
    caption->setGeometry(Pixels(kCaptionRect));
    m_bar = new CPercentProgressBar(this);
    m_bar->setGeometry(Pixels(kBarRect));
    m_status = new QLabel(QString::fromUtf8(kInitialStatus), this);
    m_status->setGeometry(Pixels(kStatusRect));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The size is fixed by now, so the rectangle can be centred before the window is shown;
        // without a screen it keeps its default position.
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

CTransferProgressDlg::~CTransferProgressDlg() = default;

void CTransferProgressDlg::SetRange(int lower, int upper)
{
    m_bar->SetRange(lower, upper);
}
void CTransferProgressDlg::SetStep(int step)
{
    m_bar->SetStep(step);
}
void CTransferProgressDlg::StepIt()
{
    m_bar->StepIt();
}
void CTransferProgressDlg::SetPos(int position)
{
    m_bar->SetPos(position);
}
void CTransferProgressDlg::SetStatus(const std::string& text)
{
    m_status->setText(QString::fromStdString(text));
}
void CTransferProgressDlg::Show()
{
    // Returns at once, unlike exec(), so the caller can go on with the transfer.
    show();
}
void CTransferProgressDlg::Pump()
{
    CPumpDlg::PumpOnce();
}
void CTransferProgressDlg::SetRunning(bool running)
{
    m_running = running;
}
// Escape and the close box (a close asks reject and is refused while the window stays on show).
void CTransferProgressDlg::reject()
{
    if (!m_running)
        QDialog::reject();
}
QString CTransferProgressDlg::StatusText() const
{
    return m_status->text();
}

std::unique_ptr<TransferProgress> CreateTransferProgress()
{
    // The cast also gives null when no application exists at all; creating a QWidget without a
    // QApplication would abort the program.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr)
        return std::make_unique<CTransferProgressDlg>();
    return std::make_unique<PumpOnlyProgress>();
}

} // namespace qelcom
