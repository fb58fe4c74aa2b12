#include "FrmMsgBox.h"

#include "CommandButton.h"
#include "ModPublic.h"
#include "SongTi.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

QPointer<FrmMsgBox> FrmMsgBox::s_instance;
QPointer<QWidget> FrmMsgBox::s_owner;

namespace
{
// Sizes of the window in pixels (its design sizes in twips at 15 twips a pixel).
constexpr int kWindowWidth = 335;
constexpr qreal kFontPoints = 9;
constexpr int kWindowHeight = 237;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 24;
const QString kLineBreak = QStringLiteral("\r\n");

// Watches the modal dialog the message window was handed to: when the dialog goes, the window goes back
// to the window that held it before, as it was (shown or not).
class ModalDialogWatch : public QObject
{
public:
    ModalDialogWatch(QWidget* dialog, FrmMsgBox* box, QWidget* previous)
        : QObject(box)
        , m_dialog(dialog)
        , m_box(box)
        , m_previous(previous)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Hide) {
            m_dialog->removeEventFilter(this);
            const bool shown = m_box->isVisible();
            m_box->setParent(m_previous.data(), m_box->windowFlags());
            if (shown)
                m_box->show();
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_dialog;
    FrmMsgBox* m_box;
    QPointer<QWidget> m_previous;
};

// Puts the window beside the dialog (right, else left, else below it) where the screen has room, so that
// it covers none of the dialog's buttons.
void PlaceBeside(QWidget& window, const QWidget& dialog)
{
    const QScreen* screen = dialog.screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    const QRect d = dialog.frameGeometry();
    const QSize size = window.frameGeometry().size();
    const QPoint candidates[] = { { d.right() + 1, d.top() }, { d.left() - size.width(), d.top() },
        { d.left(), d.bottom() + 1 } };
    for (const QPoint& at : candidates) {
        if (free.contains(QRect(at, size))) {
            window.move(at);
            return;
        }
    }
}

// A window under a modal dialog takes no input: while one is open the message window belongs to it,
// beside it and usable, until the dialog closes.
void FollowModalDialog(FrmMsgBox& box)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &box || box.parentWidget() == modal)
        return;
    const bool shown = box.isVisible();
    QWidget* previous = box.parentWidget();
    box.setParent(modal, box.windowFlags());
    new ModalDialogWatch(modal, &box, previous);
    PlaceBeside(box, *modal);
    if (shown)
        box.show();
}
} // namespace

FrmMsgBox::FrmMsgBox(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("信息"));
    setFont(ui::SongTi(kFontPoints));

    TextBox = new QPlainTextEdit(this);
    TextBox->setReadOnly(true);
    // A line longer than the box continues on the next row: a warning is read without scrolling.
    TextBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette pal = TextBox->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    TextBox->setPalette(pal);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    CmdClear = new QPushButton(QStringLiteral("清除"), this);
    CmdClose = new QPushButton(QStringLiteral("关闭"), this);
    CmdClear->setFixedSize(kButtonWidth, kButtonHeight);
    CmdClose->setFixedSize(kButtonWidth, kButtonHeight);
    // Enter at a focused button clicks it; Enter elsewhere clicks nothing (the window has no default).
    ui::ClearAutoDefaults(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdClear);
    buttons->addStretch();
    buttons->addWidget(CmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextBox);
    layout->addWidget(line);
    layout->addLayout(buttons);
    setFixedSize(kWindowWidth, kWindowHeight);

    connect(CmdClear, &QPushButton::clicked, this, &FrmMsgBox::CmdClear_Click);
    connect(CmdClose, &QPushButton::clicked, this, &FrmMsgBox::CmdClose_Click);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

FrmMsgBox* FrmMsgBox::Loaded()
{
    return s_instance.data();
}

QString FrmMsgBox::Text()
{
    return s_instance ? s_instance->m_text : QString();
}

void FrmMsgBox::SetOwner(QWidget* owner)
{
    s_owner = owner;
}

void FrmMsgBox::Unload()
{
    if (s_instance) {
        FrmMsgBox* w = s_instance.data();
        s_instance = nullptr;
        w->hide();
        w->deleteLater();
    }
}

void FrmMsgBox::WriteLine(const QString& text)
{
    QString copy = text;
    SetMsgBoxText(copy);
}

void FrmMsgBox::SetMsgBoxText(QString& text)
{
    if (!s_instance)
        s_instance = new FrmMsgBox(s_owner.data());
    FrmMsgBox* w = s_instance.data();
    FollowModalDialog(*w);
    if (!w->isVisible()) {
        w->show();
        ModPublic::DoEvents();
    } else {
        // Lines written in a quick run repaint the window a few times a second, not once a line.
        ModPublic::PacedDoEvents();
    }

    text.remove(QChar(0));
    text.remove(QChar('\t'));
    if (s_instance) // the window may have been closed while events ran
        s_instance->addLine(text);
    else {
        s_instance = new FrmMsgBox(s_owner.data());
        s_instance->show();
        s_instance->addLine(text);
    }
}

void FrmMsgBox::addLine(const QString& line)
{
    QTextCursor cursor(TextBox->document());
    cursor.movePosition(QTextCursor::Start);
    if (m_text.isEmpty()) {
        m_text = line;
        TextBox->setPlainText(line);
    } else {
        m_text.prepend(line + kLineBreak);
        cursor.insertText(line + QLatin1Char('\n'));
    }
    TextBox->moveCursor(QTextCursor::Start);
}

void FrmMsgBox::CmdClear_Click()
{
    m_text.clear();
    TextBox->clear();
}

void FrmMsgBox::CmdClose_Click()
{
    Unload();
}

void FrmMsgBox::reject()
{
    // Hidden only, the window would come back with the lines the user closed away.
    CmdClose_Click();
}
