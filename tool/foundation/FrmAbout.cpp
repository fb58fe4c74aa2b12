/*
 * Builds a fixed-size modal dialog entirely in its constructor: picture and texts on top, a
 * two-line separator, then the disclaimer and the OK button. The picture is painted at run time,
 * so no image file is needed. ShowModal creates the dialog, runs it and destroys it on return; no
 * result is passed back.
 */
#include "FrmAbout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Design sizes in pixels (twips / 15).
constexpr int kWidth = 369;
constexpr int kHeight = 203;
constexpr int kImageWidth = 79;
constexpr int kImageHeight = 140;

// The product picture: a panel drawn in the tool's colours.
QPixmap productPicture()
{
    // The sizes derive from the 79 x 140 picture: the body is 59 x 116 and the display 43 x 30,
    // starting at x = 18. The three lamps start at x = 20, 34 and 48 and so end within the
    // display's width. A change of kImageWidth resizes body and display but leaves the lamps where
    // they are.
    QPixmap pm(kImageWidth, kImageHeight);
    pm.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.setBrush(QColor(0xB0, 0x20, 0x20));
    p.drawRoundedRect(10, 12, kImageWidth - 20, kImageHeight - 24, 6, 6);
    p.setBrush(QColor(0x20, 0x40, 0x20));
    p.drawRect(18, 24, kImageWidth - 36, 30);
    p.setBrush(Qt::yellow);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(20 + i * 14, 70, 8, 8);
    return pm;
}
} // namespace

FrmAbout::FrmAbout(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("关于"));
    Image1 = new QLabel(this);
    Image1->setFrameShape(QFrame::Box);
    // The box frame takes its share of the fixed size, so the picture is scaled into what is left
    // instead of being cut at the edge.
    Image1->setScaledContents(true);
    Image1->setFixedSize(kImageWidth, kImageHeight);
    Image1->setPixmap(productPicture());
    lblTitle = new QLabel(QStringLiteral("QelCfg2.1 配置管理工具"), this);
    lblVersion = new QLabel(QStringLiteral("Ver 2.14                      2008-03"), this);
    lblDescription = new QLabel(
        QStringLiteral("本工具用于310、740、7400、4600及TS4600系列火灾报警控制器的配置、下载与上传。"), this);
    lblDescription->setWordWrap(true);
    // A grey line directly above a thicker white one gives the look of an engraved separator.
    auto* grey = new QFrame(this);
    grey->setFrameShape(QFrame::HLine);
    grey->setStyleSheet(QStringLiteral("color: gray"));
    auto* white = new QFrame(this);
    white->setFrameShape(QFrame::HLine);
    white->setLineWidth(2);
    white->setStyleSheet(QStringLiteral("color: white"));
    lblDisclaimer = new QLabel(QStringLiteral("本程序仅供调试人员配置控制器使用。"), this);
    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblVersion);
    texts->addWidget(lblDescription);
    texts->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addLayout(texts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(grey);
    layout->addWidget(white);
    layout->addLayout(bottom);
    setFixedSize(kWidth, kHeight);
    // Escape rejects the dialog, Enter presses the default button: both close it.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void FrmAbout::ShowModal(QWidget* owner)
{
    // The dialog lives on the stack: exec() blocks until it is closed, and its child widgets are
    // destroyed with it.
    FrmAbout dialog(owner);
    dialog.exec();
}
