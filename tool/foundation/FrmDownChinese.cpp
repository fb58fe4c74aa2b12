/*
 * Collects the characters that a controller's descriptions need and sends them over the serial
 * link. Text1 holds the working list: CmdExcuteCn_Click adds to it from the descriptions in
 * m_source, CmdCheckCn_Click compares it with the known characters, and CmdDownCn_Click sends it
 * and leaves only what failed. The user may also edit the list by hand, so each command reads it
 * afresh from Text1. While a download runs, m_downloading and the disabled inputs keep the dialog
 * open and the list unchanged.
 */
#include "FrmDownChinese.h"

#include "ChineseLibrary.h"
#include "ClsComm.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "SongTi.h"

#include <array>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace
{
constexpr int kWidth = 582; // 8730 x 4575 twips
constexpr int kHeight = 305;
constexpr double kFontPoints = 9.75;
const QString kPromptTitle = QStringLiteral("提示");
const QString kNothingToDownload = QStringLiteral("没有需要下载的汉字");
const QString kExistPrefix = QStringLiteral("汉字:");
const QString kExistSuffix = QStringLiteral(" 已经存在于系统汉字数据库中,无需下载");
const QString kNoneExist = QStringLiteral("系统汉字数据库中不存在这些汉字，需要下载");
const QString kFailedPrefix = QStringLiteral("下载汉字 : 内容为(");
const QString kFailedSuffix = QStringLiteral(")失败,请重新下载刚才未成功的汉字!");
const QString kDonePrefix = QStringLiteral("成功下载汉字 (");
const QString kDoneSuffix = QStringLiteral(")");
} // namespace

FrmDownChinese::FrmDownChinese(Source source, QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_source(std::move(source))
{
    setWindowTitle(QStringLiteral("汉字下载"));
    setFont(ui::SongTi(kFontPoints));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    CmdExcuteCn = new QPushButton(QStringLiteral("自动生成下载字库"), this);
    CmdExcuteCn->setObjectName(QStringLiteral("CmdExcuteCn"));
    CmdCheckCn = new QPushButton(QStringLiteral("检查已经存在汉字"), this);
    CmdCheckCn->setObjectName(QStringLiteral("CmdCheckCn"));
    CmdClearCn = new QPushButton(QStringLiteral("清除所需下载汉字"), this);
    CmdClearCn->setObjectName(QStringLiteral("CmdClearCn"));
    CmdDownCn = new QPushButton(QStringLiteral("下载汉字"), this);
    CmdDownCn->setObjectName(QStringLiteral("CmdDownCn"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setVisible(false);

    auto* column = new QVBoxLayout;
    for (QPushButton* b : { CmdExcuteCn, CmdCheckCn, CmdClearCn })
        column->addWidget(b);
    column->addStretch();
    column->addWidget(CmdDownCn);
    auto* top = new QHBoxLayout;
    top->addWidget(Text1, 1);
    top->addLayout(column);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(ProgressBar1);
    setFixedSize(kWidth, kHeight);

    connect(CmdExcuteCn, &QPushButton::clicked, this, &FrmDownChinese::CmdExcuteCn_Click);
    connect(CmdCheckCn, &QPushButton::clicked, this, &FrmDownChinese::CmdCheckCn_Click);
    connect(CmdClearCn, &QPushButton::clicked, this, &FrmDownChinese::CmdClearCn_Click);
    connect(CmdDownCn, &QPushButton::clicked, this, &FrmDownChinese::CmdDownCn_Click);
}

// The source is taken by value and moved into the dialog, which keeps it for as long as it is
// shown.
void FrmDownChinese::ShowModal(Source source, QWidget* owner)
{
    FrmDownChinese dialog(std::move(source), owner);
    dialog.exec();
}

QString FrmDownChinese::StringCleaner(const QString& strTemp, const QString& Search) const
{
    return ChineseLibrary::StringCleaner(strTemp, Search);
}

// Escape and the window's close button both end up here, so the dialog cannot be destroyed while
// CmdDownCn_Click is still using it.
void FrmDownChinese::reject()
{
    if (!m_downloading)
        QDialog::reject();
}

// Adds to the text already in the box instead of replacing it, so characters typed by hand or left
// from a failed download are kept.
void FrmDownChinese::CmdExcuteCn_Click()
{
    // A loop counts as one step however many devices it has: 2 loops, 3 network nodes and 1
    // repeater make 6 steps.
    const int total = static_cast<int>(m_source.loopDeviceDescriptions.size()
        + m_source.netNodeDescriptions.size() + m_source.repeaterDescriptions.size());
    // An empty range would show a busy bar: keep at least one step.
    ProgressBar1->setRange(0, std::max(total, 1));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    QString list = Text1->toPlainText();
    int step = 0;
    for (const std::vector<QString>& loop : m_source.loopDeviceDescriptions) {
        for (const QString& d : loop)
            ChineseLibrary::AppendMissing(list, d, m_source.Chineses);
        ProgressBar1->setValue(++step);
    }
    for (const QString& d : m_source.netNodeDescriptions) {
        ChineseLibrary::AppendMissing(list, d, m_source.Chineses);
        ProgressBar1->setValue(++step);
    }
    for (const QString& d : m_source.repeaterDescriptions) {
        ChineseLibrary::AppendMissing(list, d, m_source.Chineses, true);
        ProgressBar1->setValue(++step);
    }
    // The box is written once at the end; until then the list grows only in the local string.
    Text1->setPlainText(list);
    ProgressBar1->setValue(ProgressBar1->maximum());
    ProgressBar1->setVisible(false);
    if (list.isEmpty())
        prompter::MsgBox(kNothingToDownload, prompter::vbOKOnly, kPromptTitle);
}

// Tells three cases apart: some characters are known already, none of a filled list is known, or
// the list is empty. The list itself is not changed, so known characters stay in it until the user
// removes them.
void FrmDownChinese::CmdCheckCn_Click()
{
    ProgressBar1->setVisible(false);
    const QString list = Text1->toPlainText();
    const QString found = ChineseLibrary::ExistingCharacters(list, m_source.Chineses);
    if (!found.isEmpty())
        prompter::MsgBox(kExistPrefix + found + kExistSuffix, prompter::vbOKOnly, kPromptTitle);
    else if (!list.isEmpty())
        prompter::MsgBox(kNoneExist, prompter::vbOKOnly, kPromptTitle);
    else
        prompter::MsgBox(kNothingToDownload, prompter::vbOKOnly, kPromptTitle);
}

void FrmDownChinese::CmdClearCn_Click()
{
    Text1->clear();
}

// Sends the list character by character and goes on after a failure, so one bad character does not
// hold up the rest. The order matters: the inputs are locked before the link is opened, because
// opening it may already let the window take input.
void FrmDownChinese::CmdDownCn_Click()
{
    const QString list = Text1->toPlainText();
    if (list.isEmpty()) {
        prompter::MsgBox(kNothingToDownload, prompter::vbOKOnly, kPromptTitle);
        return;
    }
    // A borrowed pointer: g_objComm keeps the ownership. It may be null, which is handled below
    // like a link that does not open.
    ClsComm* comm = ModPublic::g_objComm.get();
    // The link lets the window take input while it waits: nothing may start a second run or change the
    // list until this one has ended.
    m_downloading = true;
    const std::array<QWidget*, 5> inputs { CmdExcuteCn, CmdCheckCn, CmdClearCn, CmdDownCn, Text1 };
    for (QWidget* input : inputs)
        input->setEnabled(false);
    // The guard unlocks the inputs on every way out, the early return below included. It holds its
    // own copy of the pointer array and runs after the closing message, so the inputs stay locked
    // until that has been dismissed.
    const auto downloaded = qScopeGuard([this, inputs] {
        m_downloading = false;
        for (QWidget* input : inputs)
            input->setEnabled(true);
    });
    // A link that does not open ends the command: the client has said why, and the list stays.
    if (!comm || !comm->StartComm(ModPublic::g_nComPort, m_source.controller)) {
        ProgressBar1->setVisible(false);
        return;
    }
    // The list is not empty at this point, so the range has at least one step and the bar does not
    // turn into a busy indicator.
    ProgressBar1->setRange(0, static_cast<int>(list.size()));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // Without a controller the address passed on is -1.
    const int address = m_source.controller ? m_source.controller->PanelAddress() : -1;
    QString failed;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString character(list.at(i));
        // A failed character is only noted here; the user gets one message for all of them after
        // the loop.
        if (!comm->DownloadChinese(address, character))
            failed.append(character);
        ProgressBar1->setValue(static_cast<int>(i + 1));
    }
    ProgressBar1->setValue(ProgressBar1->maximum());
    if (!failed.isEmpty())
        prompter::MsgBox(kFailedPrefix + failed + kFailedSuffix, prompter::vbOKOnly, kPromptTitle);
    else
        prompter::MsgBox(kDonePrefix + list + kDoneSuffix, prompter::vbOKOnly, kPromptTitle);
    comm->StopComm(ModPublic::g_nComPort);
    // Only the failed characters stay in the box, so a second click sends just these: if the
    // second of three fails, it alone remains. After a full success the box is empty. Setting the
    // text works although the box is still disabled, since that blocks only the user's input.
    Text1->setPlainText(failed);
    ProgressBar1->setVisible(false);
}
