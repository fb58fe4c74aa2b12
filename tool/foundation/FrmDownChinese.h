// The Chinese-library download "汉字下载" for one controller: builds the list of characters its
// descriptions use that the panel does not know, lets the user check and edit it, and sends the
// characters one by one through the panel-link client.
#pragma once

#include "PanelLinkTarget.h"

#include <QDialog>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class FrmDownChinese : public QDialog
{
    Q_OBJECT
public:
    // What the dialog reads of the current controller.
    struct Source {
        std::shared_ptr<PanelLinkTarget> controller; // opened with StartComm; its ID addresses the panel
        QString Chineses; // characters the panel already holds
        std::vector<std::vector<QString>> loopDeviceDescriptions; // per loop, in collection order
        std::vector<QString> netNodeDescriptions;
        std::vector<QString> repeaterDescriptions;
    };

    explicit FrmDownChinese(Source source, QWidget* owner = nullptr);
    static void ShowModal(Source source, QWidget* owner);

    // `strTemp` with every occurrence of `Search` removed.
    QString StringCleaner(const QString& strTemp, const QString& Search) const;

    QPlainTextEdit* Text1 = nullptr;
    QPushButton* CmdExcuteCn = nullptr; // 自动生成下载字库
    QPushButton* CmdCheckCn = nullptr; // 检查已经存在汉字
    QPushButton* CmdClearCn = nullptr; // 清除所需下载汉字
    QPushButton* CmdDownCn = nullptr; // 下载汉字
    QProgressBar* ProgressBar1 = nullptr;

    // Escape and the close box: the dialog closes, except while a download runs (it has no cancel, and
    // the component lets the window's events run while it sends): then the dialog stays to its end.
    void reject() override;

public slots:
    void CmdExcuteCn_Click();
    void CmdCheckCn_Click();
    void CmdClearCn_Click();
    void CmdDownCn_Click();

private:
    Source m_source;
    bool m_downloading = false;
};
