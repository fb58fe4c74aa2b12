#include "FrmMsgBox.h"

#include "ModPublic.h"

#include <QCoreApplication>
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
constexpr int kWindowHeight = 237;
constexpr int kButtonWidth = 73;
constexpr int kButtonHeight = 24;
const QString kLineBreak = QStringLiteral("\r\n");
} // namespace

FrmMsgBox::FrmMsgBox(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("信息"));

    TextBox = new QPlainTextEdit(this);
    TextBox->setReadOnly(true);
    TextBox->setLineWrapMode(QPlainTextEdit::NoWrap);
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
    CmdClear->setAutoDefault(false);
    CmdClose->setAutoDefault(false);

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
    if (!w->isVisible()) {
        w->show();
        QCoreApplication::processEvents();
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
