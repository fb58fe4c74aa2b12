// The about box "关于": title, version line, the families served, and an OK button that Enter and
// Escape both press.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class FrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit FrmAbout(QWidget* owner = nullptr);
    static void ShowModal(QWidget* owner);

    QLabel* Image1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;
};
