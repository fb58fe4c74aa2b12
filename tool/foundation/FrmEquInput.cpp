#include "FrmEquInput.h"

#include "Prompter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int kWidth = 992; // 14880 x 2430 twips
constexpr int kHeight = 162;
const QString kValid = QStringLiteral("有效的联动公式");
const QString kInvalid = QStringLiteral("无效的联动公式");
const QString kPromptTitle = QStringLiteral("提示");
} // namespace

FrmEquInput::FrmEquInput(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("联动公式"));
    Label1 = new QLabel(QStringLiteral("联动公式:"), this);
    Label1->setStyleSheet(QStringLiteral("color: blue"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Command2 = new QPushButton(QStringLiteral("检查"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("确定"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter ends the dialog as "确定" does (the first button would otherwise take it and only check),
    // in the text box too, which would take it as a line break: the equation is one line.
    Command1->setDefault(true);
    Text1->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addStretch(2);
    buttons->addWidget(Command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Text1, 1);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeight);
    connect(Command1, &QPushButton::clicked, this, &FrmEquInput::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmEquInput::Command2_Click);
}

void FrmEquInput::Command1_Click()
{
    hide();
    accept();
}

void FrmEquInput::Command2_Click()
{
    bool valid = false;
    std::optional<Refusal> refusal;
    if (m_equ) {
        // A box that takes typing holds what "确定" stores: that text is checked, as the opener checks it.
        const bool typed = !Text1->isReadOnly();
        const QString text = (typed ? Text1->toPlainText() : m_equ->GetRealContent()).trimmed();
        QString checked = text;
        valid = m_equ->CheckEquationOk(checked);
        if (valid && typed && m_typedLimit)
            refusal = m_typedLimit(text);
    }
    if (refusal) {
        prompter::MsgBox(refusal->message, prompter::vbOKOnly, refusal->title);
        return;
    }
    prompter::MsgBox(valid ? kValid : kInvalid, prompter::vbOKOnly, kPromptTitle);
}

bool FrmEquInput::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
