#pragma once

#include <QMainWindow>

// The tool's main window: controller and zone trees, tab strip and detail panes.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
};
