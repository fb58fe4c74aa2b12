/*
 * Runs the data dialog: database backup and restore, workbook export and import, and the hook for
 * older databases. The option buttons set three flags that ChosenFamily turns into a family row. A
 * workbook command makes its checks first, then brackets the work between BeginRun and EndRun,
 * which lock the action buttons and measure the time. Progress goes through a RunFrame that also
 * pumps the event loop, so a click can set the shared m_bCancel flag while the work is going on.
 * An import fills a controller outside the project and adds it only after complete success.
 */
#include "FrmDataOperator.h"

#include "AccessFileReader.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "CommandButton.h"
#include "ControllerDrivers.h"
#include "DefineTemplate.h"
#include "Frame.h"
#include "Label.h"
#include "ModPublic.h"
#include "NewControllerNumbers.h"
#include "OptionButton.h"
#include "PanelContext.h"
#include "ProgressBar.h"
#include "Prompter.h"
#include "SaveDialog.h"
#include "UiControl.h"
#include "WorkbookExport.h"
#include "WorkbookFiles.h"
#include "WorkbookImport.h"
#include "XlsxWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

const QString kTitle = QStringLiteral("提示");
const QString kExcelFilter = QStringLiteral("Excel (*.xlsx)|*.xlsx");
// The import also reads workbooks of the older format.
const QString kExcelOpenFilter = QStringLiteral("Excel|*.xlsx;*.xls");

void say(const QString& text)
{
    prompter::MsgBox(text, prompter::vbOKOnly, kTitle);
}

QString seconds(qint64 s)
{
    return QString::number(s) + QStringLiteral("秒");
}

} // namespace

// Kept as a class constant so the wording has one source; the elapsed seconds are appended to it.
const QString FrmDataOperator::kImportCancelledPrefix = QStringLiteral("导入已取消，项目没有改变，共用时：");

// One progress pair (label and bar) of the dialog as the procedures see it.
class FrmDataOperator::PairFrame : public RunFrame
{
public:
    // Holds references to the dialog's pointer members, not copies of the pointers, so it follows
    // whatever those members point to. It must not outlive the dialog, which owns it.
    PairFrame(FrmDataOperator& dialog, ui::Label*& label, ui::ProgressBar*& bar)
        : m_dialog(dialog)
        , m_label(label)
        , m_bar(bar)
    {
    }
    void ShowProgress(bool shown) override
    {
        m_bar->setVisible(shown);
        m_label->setVisible(shown);
    }
    void Progress(const QString& text, int n) override
    {
        // Pending clicks are handled here, so a cancel or exit click is already in m_bCancel when
        // the caller next asks Cancelled(). The same call lets other clicks through, which is why
        // BeginRun disables the action buttons.
        QCoreApplication::processEvents();
        // The closing bracket is added here, so the text passed in has to bring the opening one.
        m_label->SetCaption(text + QString::number(n) + QStringLiteral(")"));
        // The bar shows the count within the current hundred, not a share of the total: 99 gives
        // 99, 100 falls back to 0 and 250 gives 50.
        m_bar->SetValue(n % 100);
    }
    bool Cancelled() const override { return m_dialog.m_bCancel; }

private:
    FrmDataOperator& m_dialog;
    ui::Label*& m_label;
    ui::ProgressBar*& m_bar;
};

FrmDataOperator::FrmDataOperator(QWidget* owner)
    : QDialog(owner)
{
    // The controls have to exist before Form_Load, which selects an option button, and before a
    // frame is used to show progress.
    buildControls();
    m_excelFrame = std::make_unique<PairFrame>(*this, Label1, ProgressBar1);
    m_oldDbFrame = std::make_unique<PairFrame>(*this, Label2, ProgressBar2);
    Form_Load();
}

// Defined here because PairFrame is complete only in this source file, and the unique_ptr members
// need the complete type to delete their frames.
FrmDataOperator::~FrmDataOperator() = default;

std::function<void(FrmDataOperator&)>& FrmDataOperator::OldDbImport()
{
    // A function-local static returned by reference: assigning to the result installs the import.
    // It starts empty, and cmdImportOldDB_Click tests for that before calling it.
    static std::function<void(FrmDataOperator&)> hook;
    return hook;
}

void FrmDataOperator::buildControls()
{
    setWindowTitle(QStringLiteral("数据库操作"));
    setObjectName(QStringLiteral("FrmDataOperator"));
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    const auto button = [this](const QString& caption, const char* name, QWidget* parent) {
        auto* b = new ui::CommandButton(caption, parent);
        ui::SetControlName(b, QString::fromLatin1(name));
        return b;
    };
    Frame2 = new ui::Frame(QStringLiteral("数据库操作"), this);
    cmdBackupDB = button(QStringLiteral("备份数据库"), "cmdBackupDB", Frame2);
    cmdRestoreDB = button(QStringLiteral("还原数据库"), "cmdRestoreDB", Frame2);
    auto* row2 = new QHBoxLayout(Frame2);
    row2->addWidget(cmdBackupDB);
    row2->addWidget(cmdRestoreDB);

    Frame3 = new ui::Frame(QStringLiteral("EXCEL表操作"), this);
    Op4600 = new ui::OptionButton(-1, Frame3);
    Op4600->SetCaption(ExchangeFamily::Of(ExchangeFamily::Option::F4600).caption);
    Op7400 = new ui::OptionButton(-1, Frame3);
    Op7400->SetCaption(ExchangeFamily::Of(ExchangeFamily::Option::F7400).caption);
    Op310 = new ui::OptionButton(-1, Frame3);
    Op310->SetCaption(ExchangeFamily::Of(ExchangeFamily::Option::F310).caption);
    ui::SetControlName(Op4600, QStringLiteral("Op4600"));
    ui::SetControlName(Op7400, QStringLiteral("Op7400"));
    ui::SetControlName(Op310, QStringLiteral("Op310"));
    cmdImportExcel = button(QStringLiteral("导入EXCEL文件"), "cmdImportExcel", Frame3);
    cmdExportExcel = button(QStringLiteral("导出EXCEL文件"), "cmdExportExcel", Frame3);
    Label1 = new ui::Label(QStringLiteral("联动公式定义："), Frame3);
    ProgressBar1 = new ui::ProgressBar(Frame3);
    ui::SetControlName(Label1, QStringLiteral("Label1"));
    ui::SetControlName(ProgressBar1, QStringLiteral("ProgressBar1"));
    auto* grid3 = new QGridLayout(Frame3);
    grid3->addWidget(Op4600, 0, 0);
    grid3->addWidget(cmdImportExcel, 0, 1);
    grid3->addWidget(Op7400, 1, 0);
    grid3->addWidget(cmdExportExcel, 1, 1);
    grid3->addWidget(Op310, 2, 0);
    auto* pair1 = new QHBoxLayout;
    pair1->addWidget(Label1);
    pair1->addWidget(ProgressBar1, 1);
    grid3->addLayout(pair1, 3, 0, 1, 2);

    Frame4 = new ui::Frame(QStringLiteral("兼容旧版数据库"), this);
    cmdImportOldDB = button(QStringLiteral("导入旧版数据库(1.5版之前的数据库）"), "cmdImportOldDB", Frame4);
    Label2 = new ui::Label(QStringLiteral("联动公式定义："), Frame4);
    ProgressBar2 = new ui::ProgressBar(Frame4);
    ui::SetControlName(Label2, QStringLiteral("Label2"));
    ui::SetControlName(ProgressBar2, QStringLiteral("ProgressBar2"));
    auto* col4 = new QVBoxLayout(Frame4);
    col4->addWidget(cmdImportOldDB);
    auto* pair2 = new QHBoxLayout;
    pair2->addWidget(Label2);
    pair2->addWidget(ProgressBar2, 1);
    col4->addLayout(pair2);

    cmcOptCancel = button(QStringLiteral("取消操作"), "cmcOptCancel", this);
    Command3 = button(QStringLiteral("退出"), "Command3", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmcOptCancel);
    bottom->addStretch();
    bottom->addWidget(Command3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame2);
    layout->addWidget(Frame3);
    layout->addWidget(Frame4);
    layout->addLayout(bottom);

    // Both progress pairs start out of sight and appear through ShowProgress(true) of their frame.
    for (ui::Label* l : { Label1, Label2 })
        l->hide();
    for (ui::ProgressBar* b : { ProgressBar1, ProgressBar2 }) {
        // The range 0 to 100 fits both uses of the bars, the count modulo 100 in Progress and the
        // percentage in showReading.
        b->SetMin(0);
        b->SetMax(100);
        b->hide();
    }
    cmcOptCancel->hide();
    ui::ClearAutoDefaults(this);

    Op4600->onClick = [this](int) { Op4600_Click(); };
    Op7400->onClick = [this](int) { Op7400_Click(); };
    Op310->onClick = [this](int) { Op310_Click(); };
    cmdBackupDB->onClick = [this] { cmdBackupDB_Click(); };
    cmdRestoreDB->onClick = [this] { cmdRestoreDB_Click(); };
    cmdExportExcel->onClick = [this] { cmdExportExcel_Click(); };
    cmdImportExcel->onClick = [this] { cmdImportExcel_Click(); };
    cmdImportOldDB->onClick = [this] { cmdImportOldDB_Click(); };
    Command3->onClick = [this] { Command3_Click(); };
    cmcOptCancel->onClick = [this] { cmcOptCancel_Click(); };
}

void FrmDataOperator::Form_Load()
{
    Op4600->SetValue(true);
    // The handler is called directly so that the family flags are set whether or not SetValue
    // reports a click.
    Op4600_Click();
}

void FrmDataOperator::Op4600_Click()
{
    // Each of the three handlers sets its own flag and clears the other two, so one flag is true
    // at a time. A further family would need its flag cleared in all of them.
    m_bFamily4600 = true;
    m_bFamily7400 = false;
    m_bFamily310 = false;
}

void FrmDataOperator::Op7400_Click()
{
    m_bFamily7400 = true;
    m_bFamily4600 = false;
    m_bFamily310 = false;
}

void FrmDataOperator::Op310_Click()
{
    m_bFamily310 = true;
    m_bFamily4600 = false;
    m_bFamily7400 = false;
}

ExchangeFamily::Option FrmDataOperator::ChosenFamily() const
{
    if (m_bFamily4600)
        return ExchangeFamily::Option::F4600;
    if (m_bFamily7400)
        return ExchangeFamily::Option::F7400;
    // The 310 is the fallback and its flag is not tested; Form_Load has already chosen a family by
    // the time a command can ask.
    return ExchangeFamily::Option::F310;
}

void FrmDataOperator::setActionsEnabled(bool enabled)
{
    // The exit and cancel buttons are left out on purpose, since a run can be stopped only while
    // they still respond. The option buttons stay usable as well.
    for (ui::CommandButton* b : { cmdImportExcel, cmdBackupDB, cmdExportExcel, cmdImportOldDB, cmdRestoreDB })
        b->setEnabled(enabled);
}

void FrmDataOperator::BeginRun()
{
    setActionsEnabled(false);
    // Time is taken in whole seconds, so a very short run may be reported as 0.
    m_startSecs = QDateTime::currentSecsSinceEpoch();
}

qint64 FrmDataOperator::EndRun()
{
    const qint64 elapsed = QDateTime::currentSecsSinceEpoch() - m_startSecs;
    // Both pairs are hidden because a run does not record which of them it used.
    m_excelFrame->ShowProgress(false);
    m_oldDbFrame->ShowProgress(false);
    setActionsEnabled(true);
    return elapsed;
}

RunFrame& FrmDataOperator::ExcelFrame()
{
    return *m_excelFrame;
}

RunFrame& FrmDataOperator::OldDbFrame()
{
    return *m_oldDbFrame;
}

void FrmDataOperator::cmdBackupDB_Click()
{
    ModPublic::g_objDatabase().BackUp();
    // Accepting closes the dialog once the call has returned; unlike reject(), it leaves m_bCancel
    // alone.
    accept();
}

void FrmDataOperator::cmdRestoreDB_Click()
{
    ModPublic::g_objDatabase().Restore();
    accept();
}

void FrmDataOperator::Command3_Click()
{
    reject();
}

void FrmDataOperator::reject()
{
    // A command still running would otherwise go on behind a closed dialog.
    m_bCancel = true;
    QDialog::reject();
}

void FrmDataOperator::cmcOptCancel_Click()
{
    m_bCancel = true;
}

void FrmDataOperator::cmdImportOldDB_Click()
{
    if (!OldDbImport()) {
        say(QStringLiteral("导入旧版数据库的功能尚未提供"));
        return;
    }
    // An Access file is read by the reader program while the dialog stays alive: the action buttons
    // are disabled, the older-database pair shows how long the read has run against the reader's time
    // limit, and the exit button ends the read.
    AccessFileReader::Waiter waiter;
    // The lambda is mutable because it remembers the button state between its two calls. If the
    // read happens inside a run that has already disabled the buttons, finishing the read restores
    // them to disabled and not to enabled, leaving that to EndRun.
    waiter.running = [this, enabledBefore = true](bool running) mutable {
        if (running) {
            enabledBefore = cmdImportOldDB->isEnabled();
            setActionsEnabled(false);
            showReading(std::chrono::milliseconds(0));
        } else {
            setActionsEnabled(enabledBefore);
        }
        m_oldDbFrame->ShowProgress(running);
    };
    waiter.step = [this](std::chrono::milliseconds elapsed) { showReading(elapsed); };
    waiter.cancelled = [this] { return m_bCancel; };
    // A named local, so it lives until the hook has returned; a temporary would be gone before the
    // call below.
    const AccessFileReader::WaitingWith waiting(std::move(waiter));
    OldDbImport()(*this);
}

void FrmDataOperator::showReading(std::chrono::milliseconds elapsed)
{
    const qint64 s = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    Label2->SetCaption(QStringLiteral("读取数据库文件：") + seconds(s));
    // At least 1, so that a limit of zero cannot cause a division by zero.
    const qint64 limit = std::max<qint64>(1, AccessFileReader::CurrentLimits().time.count());
    // An elapsed count of 15000 against a limit of 60000 gives 25; beyond the limit the bar stays
    // at 100.
    ProgressBar2->SetValue(static_cast<double>(std::min<qint64>(100, elapsed.count() * 100 / limit)));
}

void FrmDataOperator::cmdExportExcel_Click()
{
    // The local shared_ptr keeps the controller alive for the whole export, even if the current
    // controller changes while events are being handled.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller) {
        say(QStringLiteral("请选择需要到处数据的控制器"));
        return;
    }
    // Closing the dialog or cancelling leaves the flag set, and without this reset the next export
    // would stop at once.
    m_bCancel = false;
    prompter::FileDialogRequest request;
    request.kind = prompter::DialogKind::FileSave;
    request.filter = kExcelFilter;
    request.initDir = ModPublic::GetMyDocumentsPath();
    const std::optional<QString> chosen = SaveDialog::Show(request, QStringLiteral("xlsx"));
    if (!chosen || chosen->isEmpty()) {
        say(QStringLiteral("请选择要导出的Excel文件名称"));
        return;
    }
    // Checked before the writer is given the path, so a refused target gets no writer at all.
    if (ModPublic::g_objDatabase().RefuseExportOntoProject(*chosen, kTitle))
        return;
    QString error;
    const std::optional<Workbook> templ = DefineTemplate::Load(DefineTemplate::DefaultPath(), &error);
    if (!templ) {
        say(QStringLiteral("要导出的Excel文件不存在") + QStringLiteral("\n") + error);
        return;
    }
    // The workbook is written as the sheets are filled, and put in place only when it is complete.
    XlsxWriter book(*templ, *chosen);
    if (!book.IsOpen()) {
        say(QStringLiteral("导出Excel文件出错，出错原因:") + book.Error());
        return;
    }

    // From here on every way out has to pass through EndRun, or the action buttons stay disabled.
    // The checks above can simply return.
    BeginRun();
    WorkbookExport exporter(*m_excelFrame, *controller);
    bool cancelled = false;
    const int failures = exporter.Run(book, cancelled);
    if (cancelled) {
        // EndRun comes before the message so that the time the message box stays open is not
        // counted.
        const qint64 s = EndRun();
        say(QStringLiteral("导出已取消，没有写入文件，共用时：") + seconds(s));
        return;
    }
    // Sheets that failed do not prevent this step: the file is still put in place and the number
    // of failures is reported below.
    if (!book.Commit(&error)) {
        EndRun();
        say(QStringLiteral("导出Excel文件出错，出错原因:") + error);
        return;
    }
    const qint64 s = EndRun();
    // A workbook of a family no option imports is said to be one-way.
    const QString family = ExchangeFamily::UnimportedFamilyName(controller->ControllerType());
    const QString oneWay = family.isEmpty()
        ? QString()
        : QStringLiteral("\n") + family + QStringLiteral("的Excel文件不能再导入（")
            + ExchangeFamily::OnlyImportedFamiliesText() + QStringLiteral("）");
    // Only registered devices are exported: a controller without one is not reported as a success.
    if (failures == 0 && exporter.DevicesWritten() == 0)
        say(QStringLiteral("导出完成，但控制器没有已登记的设备，没有导出任何设备，共用时：") + seconds(s)
            + oneWay);
    else if (failures == 0)
        say(QStringLiteral("导出成功，共用时：") + seconds(s) + oneWay);
    else
        say(QStringLiteral("导出完成，但有") + QString::number(failures)
            + QStringLiteral("个表单出错，共用时：") + seconds(s) + oneWay);
}

void FrmDataOperator::cmdImportExcel_Click()
{
    m_bCancel = false;
    // The family is taken once: options clicked during the run change nothing of it.
    const ExchangeFamily& family = ExchangeFamily::Of(ChosenFamily());
    prompter::FileDialogRequest request;
    request.kind = prompter::DialogKind::FileOpen;
    request.filter = kExcelOpenFilter;
    request.initDir = ModPublic::GetMyDocumentsPath();
    const std::optional<QString> chosen = prompter::current().ShowOpen(request);
    if (!chosen || chosen->isEmpty()) {
        say(QStringLiteral("请选择要导入的Excel文件名称"));
        return;
    }
    // isFile() is false for a folder as well as for a missing path, so both get this message.
    if (!QFileInfo(*chosen).isFile()) {
        say(QStringLiteral("要导入的Excel文件不存在"));
        return;
    }
    // Asked before the workbook is opened, so a family without a working driver is refused without
    // reading anything.
    if (!family.DriverAvailable()) {
        say(family.caption + QStringLiteral("的配置功能尚未提供，不能导入为该型号的控制器"));
        return;
    }
    // The record number takes over no stored rows; the address is one no controller, loaded or
    // stored, has.
    const NewControllerNumbers numbers;
    const int number = numbers.RecordNumber();
    const int address = numbers.Address();
    // Two separate numbers are needed, and either can run out while the other is still free, so
    // both are compared with the maximum.
    if (number > ModPublic::kMaxControllerID || address > ModPublic::kMaxControllerID) {
        say(QStringLiteral("控制器编号1-255都已使用，不能再导入控制器"));
        return;
    }
    QString error;
    const std::unique_ptr<WorkbookInput> book = WorkbookFiles::OpenForReading(*chosen, &error);
    if (!book) {
        say(QStringLiteral("不能读取Excel文件") + *chosen + QStringLiteral("：") + error);
        return;
    }

    // The export of a family no option creates says so in the workbook: no row is read.
    if (const QString exported = WorkbookImport::UnimportedFamily(*book); !exported.isEmpty()) {
        say(QStringLiteral("这个Excel文件是") + exported + QStringLiteral("导出的，不能导入（")
            + ExchangeFamily::OnlyImportedFamiliesText() + QStringLiteral("）"));
        return;
    }
    // The type depends on the workbook as well as on the family, so it can be determined only
    // after the book is open.
    const int type = WorkbookImport::TypeFor(family, *book);
    const std::shared_ptr<ClsControlInfo> controller = ControllerDrivers::Create(type);
    if (!controller)
        return;
    // ID takes the address and the controller ID takes the record number; the two may differ and
    // must not be swapped. With address 3 and the 7400 family the name becomes "03_QEL7400CH".
    controller->ID = address;
    controller->SetControllerID(number);
    controller->SetControllerName(NewControllerNumbers::Name(address, family.typeString));
    controller->SetControllerType(type);
    // Reads back the name just set, so it has to follow SetControllerName.
    controller->SetDescription(controller->ControllerName());
    controller->SetStartZone(0);
    controller->SetModifyFlag(RecordState::kNew);

    WorkbookImport importer(*m_excelFrame, family, *controller);
    // The check is skipped for the older format. It comes before BeginRun, so a failed check can
    // return without EndRun.
    if (!WorkbookFiles::OlderFormat(*chosen) && !importer.Check(*book))
        return;
    BeginRun();
    const WorkbookImport::Outcome outcome = importer.Run(*book);
    // Anything but Done drops the controller here. It was never added to the project, so nothing
    // has to be undone, and the message can say the project is unchanged.
    if (outcome != WorkbookImport::Outcome::Done) {
        const qint64 s = EndRun();
        say((outcome == WorkbookImport::Outcome::Cancelled
                    ? kImportCancelledPrefix
                    : QStringLiteral("导入未完成，项目没有改变，共用时："))
            + seconds(s));
        return;
    }
    // Only a complete import becomes part of the project.
    ModPublic::g_bModified = true;
    controller->AddController();
    // Made current only after it has been added, so the current controller is one the project
    // already holds.
    ModPublic::g_curController = controller;
    const qint64 s = EndRun();
    say(QStringLiteral("导入成功，共用时：") + seconds(s));
}
