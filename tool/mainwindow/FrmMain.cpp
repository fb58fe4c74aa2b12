#include "FrmMain.h"

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("QelCfg"));
    resize(1024, 700);
}
