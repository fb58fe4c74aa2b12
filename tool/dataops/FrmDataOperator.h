// The data dialog "数据库操作": backup and restore of the project database, export of the current
// controller into a definition workbook, import of such a workbook as a new controller of the family
// chosen with the options, and (through OldDbImport) the import of older project databases. Each long
// command runs in its button's handler with the five action buttons disabled, shows its progress pair,
// and can be cancelled with the exit button. An import adds its controller to the project only when
// every sheet was read; an export writes its file only when it completed.
#pragma once

#include "ExchangeFamily.h"
#include "RunFrame.h"

#include <QDialog>
#include <chrono>
#include <functional>
#include <memory>

namespace ui
{
class CommandButton;
class Frame;
class Label;
class OptionButton;
class ProgressBar;
} // namespace ui

class FrmDataOperator : public QDialog
{
public:
    explicit FrmDataOperator(QWidget* owner = nullptr);
    ~FrmDataOperator() override;

    // The older-database import, installed by the code that provides it; the button says that the
    // import is not available while none is installed. It runs inside the button's handler and uses
    // BeginRun/EndRun, OldDbFrame and Cancelled.
    static std::function<void(FrmDataOperator&)>& OldDbImport();

    // ---- the run frame, for the commands and the older-database import
    // Disables the five action buttons and starts the clock (EndRun enables them again).
    void BeginRun();
    // Enables the action buttons; answers the whole seconds since BeginRun.
    qint64 EndRun();
    RunFrame& ExcelFrame();
    RunFrame& OldDbFrame();
    bool Cancelled() const { return m_bCancel; }

    // The closing message of an import cancelled before it changed the project, followed by the
    // seconds it ran: "导入已取消，项目没有改变，共用时：".
    static const QString kImportCancelledPrefix;

    // ---- event handlers
    void Form_Load();
    void Op4600_Click();
    void Op7400_Click();
    void Op310_Click();
    void cmdBackupDB_Click();
    void cmdRestoreDB_Click();
    void cmdExportExcel_Click();
    void cmdImportExcel_Click();
    void cmdImportOldDB_Click();
    void Command3_Click();
    void cmcOptCancel_Click();
    // Escape and the close box: the same as "退出" (a running command is cancelled).
    void reject() override;

    // The family the options choose.
    ExchangeFamily::Option ChosenFamily() const;

    // ---- form state
    bool m_bCancel = false;
    bool m_bFamily4600 = true;
    bool m_bFamily7400 = false;
    bool m_bFamily310 = false;

    // ---- controls
    ui::Frame* Frame2 = nullptr;
    ui::CommandButton* cmdBackupDB = nullptr;
    ui::CommandButton* cmdRestoreDB = nullptr;
    ui::Frame* Frame3 = nullptr;
    ui::OptionButton* Op4600 = nullptr;
    ui::OptionButton* Op7400 = nullptr;
    ui::OptionButton* Op310 = nullptr;
    ui::CommandButton* cmdImportExcel = nullptr;
    ui::CommandButton* cmdExportExcel = nullptr;
    ui::Label* Label1 = nullptr;
    ui::ProgressBar* ProgressBar1 = nullptr;
    ui::Frame* Frame4 = nullptr;
    ui::CommandButton* cmdImportOldDB = nullptr;
    ui::Label* Label2 = nullptr;
    ui::ProgressBar* ProgressBar2 = nullptr;
    ui::CommandButton* cmcOptCancel = nullptr;
    ui::CommandButton* Command3 = nullptr;

private:
    class PairFrame;

    void buildControls();
    void setActionsEnabled(bool enabled);
    // The older-database pair while an Access file is read: the seconds so far, the bar filling
    // towards the reader's time limit.
    void showReading(std::chrono::milliseconds elapsed);

    std::unique_ptr<PairFrame> m_excelFrame;
    std::unique_ptr<PairFrame> m_oldDbFrame;
    qint64 m_startSecs = 0;
};
