#include "ScenarioRunner.h"
#include "SimProgramFolder.h"

#include "AppInstance.h"
#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ComboBox.h"
#include "FlexGrid.h"
#include "FrmConfig.h"
#include "FrmDataOperator.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "FrmPasswd.h"
#include "Gbk.h"
#include "IniFile.h"
#include "MaskEdBox.h"
#include "ModelDrivers.h"
#include "ModPublic.h"
#include "PopupMenu.h"
#include "ProgressBar.h"
#include "StatusBar.h"
#include "TextBox.h"
#include "TextExport.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UiControl.h"
#include "XlsxFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QThread>
#include <functional>
#include <memory>

namespace
{
constexpr int kPanelStartMs = 5000;
constexpr int kPanelStopMs = 5000;
constexpr int kPollMs = 10;
const QString kCheckConnection = QStringLiteral("scenario-check");

QPointer<FrmPasswd> g_login;

std::optional<int> Button(const QString& word)
{
    static const std::map<QString, int> buttons { { QStringLiteral("是"), prompter::vbYes },
        { QStringLiteral("Yes"), prompter::vbYes }, { QStringLiteral("否"), prompter::vbNo },
        { QStringLiteral("No"), prompter::vbNo }, { QStringLiteral("确定"), prompter::vbOK },
        { QStringLiteral("OK"), prompter::vbOK }, { QStringLiteral("取消"), prompter::vbCancel },
        { QStringLiteral("Cancel"), prompter::vbCancel } };
    const auto it = buttons.find(word);
    if (it == buttons.end())
        return std::nullopt;
    return it->second;
}

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

ui::TreeNode* FindNode(ui::TreeView* tree, const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    ui::TreeNode* node = tree->Node(parts.first());
    for (int i = 1; node && i < parts.size(); ++i) {
        ui::TreeNode* found = nullptr;
        for (int c = 0; c < node->childCount() && !found; ++c) {
            auto* child = static_cast<ui::TreeNode*>(node->child(c));
            if (child->Text() == parts[i])
                found = child;
        }
        node = found;
    }
    return node;
}
} // namespace

ScenarioRunner::ScenarioRunner(QString builtProgramDir, QString scriptDir)
    : m_programDir(std::move(builtProgramDir))
    , m_scriptDir(std::move(scriptDir))
{
    m_prompter.setWhileOpen([](const prompter::ShownDialog&) { Pump(); });
    prompter::setCurrent(&m_prompter);
    QApplication::setQuitOnLastWindowClosed(false);
    FrmPasswd::onLoggedIn = [] {
        auto* main = new FrmMain;
        main->Form_Load();
    };
    ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
        m_lastPopup = menu.Name();
        return std::nullopt;
    });
}

ScenarioRunner::~ScenarioRunner()
{
    ui::PopupMenu::SetPopupChooser(nullptr);
    delete FrmMain::Instance();
    delete g_login.data();
    FrmMsgBox::Unload();
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController = nullptr;
    ModPublic::g_objComm.reset();
    ModPublic::ReleaseDatabase();
    for (auto& [com, panel] : m_panels) {
        if (panel.process) {
            panel.process->terminate();
            panel.process->waitForFinished(kPanelStopMs);
        }
    }
    AppInstance::ReleaseLock();
    prompter::setCurrent(nullptr);
}

std::optional<QStringList> ScenarioRunner::Split(const QString& line)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            const QChar n = line[++i];
            word += n == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
                : n == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                                          : n;
            inWord = true;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

bool ScenarioRunner::fail(const QString& message)
{
    m_error = QStringLiteral("line %1: %2").arg(m_line).arg(message);
    return false;
}

bool ScenarioRunner::Run(const QStringList& lines)
{
    for (m_line = 1; m_line <= lines.size(); ++m_line) {
        const QString line = lines[m_line - 1].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::optional<QStringList> words = Split(line);
        if (!words)
            return fail(QStringLiteral("unbalanced quotes"));
        const qsizetype errorsBefore = m_prompter.errors().size();
        if (!step(*words))
            return false;
        Pump();
        if (m_prompter.errors().size() > errorsBefore)
            return fail(QStringLiteral("unexpected dialog: ") + m_prompter.errors().last());
    }
    if (m_prompter.pendingAnswers() != 0) {
        m_line = static_cast<int>(lines.size());
        return fail(QStringLiteral("%1 queued answer(s) were never used").arg(m_prompter.pendingAnswers()));
    }
    return true;
}

bool ScenarioRunner::needMain()
{
    return FrmMain::Instance() && FrmMain::Instance()->isVisible();
}

QString ScenarioRunner::resolve(const QString& path) const
{
    if (QFileInfo(path).isAbsolute())
        return path;
    return QDir(m_scriptDir).filePath(path);
}

bool ScenarioRunner::step(const QStringList& w)
{
    const QString& verb = w.first();
    if (verb == QStringLiteral("folder"))
        return stepFolder(w);
    if (!m_folder)
        return fail(QStringLiteral("the script must begin with \"folder\""));
    if (verb == QStringLiteral("panel"))
        return stepPanel(w);
    if (verb == QStringLiteral("login"))
        return stepLogin(w);
    if (verb == QStringLiteral("drivers")) {
        // The model drivers the program ships, instead of the placeholder driver, for this run.
        ModelDrivers::RegisterAll();
        FrmDataOperator::InstallHook();
        return true;
    }
    if (verb == QStringLiteral("answer"))
        return stepAnswer(w);
    if (verb == QStringLiteral("file"))
        return stepFile(w);
    if (verb == QStringLiteral("openfile"))
        return stepOpenFile(w);
    if (verb == QStringLiteral("dialog"))
        return stepDialog(w);
    if (verb == QStringLiteral("put")) {
        // put PATH TEXT: a file of the scenario's program folder holding TEXT (UTF-8).
        if (w.size() < 3)
            return fail(QStringLiteral("put PATH TEXT"));
        const QString path = QDir(m_folder->path()).filePath(w[1]);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(w[2].toUtf8()) != w[2].toUtf8().size())
            return fail(QStringLiteral("cannot write ") + path);
        return true;
    }
    if (verb == QStringLiteral("click"))
        return stepClick(w, 1);
    if (verb == QStringLiteral("rclick"))
        return stepClick(w, 2);
    if (verb == QStringLiteral("toolbar"))
        return stepToolbar(w);
    if (verb == QStringLiteral("menu"))
        return stepMenu(w);
    if (verb == QStringLiteral("cell"))
        return stepCell(w);
    if (verb == QStringLiteral("select"))
        return stepSelect(w);
    if (verb == QStringLiteral("onprogress"))
        return stepOnProgress(w);
    if (verb == QStringLiteral("type"))
        return stepType(w);
    if (verb == QStringLiteral("key"))
        return stepKey(w);
    if (verb == QStringLiteral("close")) {
        if (!FrmMain::Instance())
            return fail(QStringLiteral("no main window"));
        FrmMain::Instance()->RequestClose();
        return true;
    }
    if (verb == QStringLiteral("expect"))
        return stepExpect(w);
    return fail(QStringLiteral("unknown step \"%1\"").arg(verb));
}

// folder [FIXTURE|-] [noicons]
bool ScenarioRunner::stepFolder(const QStringList& w)
{
    delete FrmMain::Instance();
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController = nullptr;
    ModPublic::ReleaseDatabase();
    AppInstance::ReleaseLock();
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid())
        return fail(QStringLiteral("cannot make a temporary folder"));
    const QString home = m_folder->path();
    // Every port leads to a line nobody listens on until a panel is started for it.
    if (!SimProgramFolder::PointAt(home))
        return fail(QStringLiteral("cannot write the port map"));
    if (!w.contains(QStringLiteral("noicons")))
        SimProgramFolder::CopyIcons(m_programDir, home);
    SimProgramFolder::CopyTemplate(m_programDir, home);
    const int registered = QProcess::execute(
        m_programDir + QStringLiteral("/qel-regsvr"), { m_programDir + QStringLiteral("/libQelCom.so") });
    if (registered != 0)
        return fail(QStringLiteral("qel-regsvr could not register the communication server"));

    if (w.size() >= 2 && w[1] != QStringLiteral("-") && w[1] != QStringLiteral("noicons")) {
        const QString fixture = resolve(w[1]);
        QDir().mkpath(home + QStringLiteral("/Project"));
        const QString target = ClsDatabase::DefaultDatabasePath();
        if (fixture.endsWith(QStringLiteral(".sql"))) {
            QFile file(fixture);
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read the fixture ") + fixture);
            ClsDatabase db(target);
            if (!db.OpenDb())
                return fail(QStringLiteral("cannot create the project database"));
            for (const QString& statement : QString::fromUtf8(file.readAll()).split(QLatin1Char(';'))) {
                QString error;
                if (!statement.trimmed().isEmpty() && !db.Execute(statement.trimmed(), {}, &error))
                    return fail(QStringLiteral("fixture statement failed: ") + error);
            }
            db.CloseDb();
        } else if (!QFile::copy(fixture, target)) {
            return fail(QStringLiteral("cannot copy the fixture ") + fixture);
        }
    }
    return true;
}

// panel COMn PROTOCOL ADDRESS [STATE.json]
bool ScenarioRunner::stepPanel(const QStringList& w)
{
    if (w.size() < 4)
        return fail(QStringLiteral("panel COMn PROTOCOL ADDRESS [STATE.json]"));
    const QString com = w[1].toUpper();
    const QString home = m_folder->path();
    const QString socket = home + QStringLiteral("/") + com + QStringLiteral(".sock");
    Panel panel;
    panel.statePath = home + QStringLiteral("/") + com + QStringLiteral("-state.json");
    if (w.size() >= 5 && !QFile::copy(resolve(w[4]), panel.statePath))
        return fail(QStringLiteral("cannot copy the panel state ") + w[4]);
    panel.arguments = { QStringLiteral("--socket"), socket, QStringLiteral("--protocol"), w[2],
        QStringLiteral("--address"), w[3], QStringLiteral("--state"), panel.statePath };
    m_panels[com] = std::move(panel);
    if (!restartPanel(com))
        return false;
    ini::WriteString("Ports", com.toStdString(), (QStringLiteral("sim:") + socket).toStdString(),
        (home + QStringLiteral("/QelComPorts.ini")).toStdString());
    return true;
}

bool ScenarioRunner::restartPanel(const QString& com)
{
    Panel& panel = m_panels[com];
    const QString socket = panel.arguments[1];
    QFile::remove(socket);
    panel.process = std::make_unique<QProcess>();
    panel.process->setProcessChannelMode(QProcess::ForwardedChannels);
    panel.process->start(m_programDir + QStringLiteral("/panelsim"), panel.arguments);
    if (!panel.process->waitForStarted())
        return fail(QStringLiteral("panelsim did not start"));
    QDeadlineTimer deadline(kPanelStartMs);
    while (!QFileInfo::exists(socket)) {
        if (deadline.hasExpired() || panel.process->state() == QProcess::NotRunning)
            return fail(QStringLiteral("panelsim did not open its line"));
        QThread::msleep(kPollMs);
    }
    return true;
}

// login TEXT
bool ScenarioRunner::stepLogin(const QStringList& w)
{
    if (!g_login) {
        g_login = FrmPasswd::ShowLogin();
        if (!g_login)
            return fail(QStringLiteral("the login did not open (another instance)"));
    }
    g_login->txtPasswd->SetText(w.size() > 1 ? w[1] : QString());
    g_login->CmdOK_Click();
    return true;
}

// answer BUTTON...
bool ScenarioRunner::stepAnswer(const QStringList& w)
{
    for (int i = 1; i < w.size(); ++i) {
        const std::optional<int> button = Button(w[i]);
        if (!button)
            return fail(QStringLiteral("unknown button \"%1\"").arg(w[i]));
        m_prompter.answerMsgBox(*button);
    }
    return true;
}

// file PATH | file cancel
bool ScenarioRunner::stepFile(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("file PATH"));
    if (w[1] == QStringLiteral("cancel"))
        m_prompter.cancelFile();
    else {
        const QString path = QDir(m_folder->path()).filePath(w[1]);
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_prompter.answerSave(path);
    }
    return true;
}

// openfile PATH
bool ScenarioRunner::stepOpenFile(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("openfile PATH"));
    m_prompter.answerOpen(QDir(m_folder->path()).filePath(w[1]));
    return true;
}

// dialog CONTROL...
bool ScenarioRunner::stepDialog(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("dialog CONTROL..."));
    m_dialogClicks << w.mid(1);
    return true;
}

void ScenarioRunner::armDialogClicks()
{
    if (m_dialogClicks.isEmpty())
        return;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        const QStringList clicks = std::exchange(m_dialogClicks, {});
        for (const QString& name : clicks) {
            auto* control = dialog->isVisible() ? dialog->findChild<QAbstractButton*>(name) : nullptr;
            if (!control || !control->isVisible() || !control->isEnabled()) {
                m_dialogError = QStringLiteral("control \"%1\" of the dialog cannot be clicked").arg(name);
                break;
            }
            const QPoint at = control->rect().center();
            QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton,
                Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton,
                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(control, &press);
            QApplication::sendEvent(control, &release);
        }
        // A dialog still open after its clicks is closed as its window's close button would.
        if (dialog->isVisible())
            dialog->close();
    });
    timer->start();
}

// click|rclick tree|zonetree NODEPATH
bool ScenarioRunner::stepClick(const QStringList& w, int button)
{
    if (!needMain())
        return fail(QStringLiteral("the main window is not open"));
    if (w.size() < 3)
        return fail(QStringLiteral("click tree|zonetree NODEPATH"));
    FrmMain* main = FrmMain::Instance();
    const bool zone = w[1] == QStringLiteral("zonetree");
    ui::TreeView* tree = zone ? main->TVZone : main->TVController;
    ui::TreeNode* node = FindNode(tree, w[2]);
    if (!node)
        return fail(QStringLiteral("no node \"%1\"").arg(w[2]));
    m_lastPopup.clear();
    if (zone)
        main->TVZone_MouseDown(node, button);
    else
        main->TVController_MouseDown(node, button);
    if (button == 1) {
        if (zone)
            main->TVZone_Click();
        else
            main->TVController_Click();
    }
    return true;
}

// toolbar TOOLBARNAME BUTTONKEY
bool ScenarioRunner::stepToolbar(const QStringList& w)
{
    if (!FrmMain::Instance() || w.size() < 3)
        return fail(QStringLiteral("toolbar TOOLBARNAME BUTTONKEY (with the main window open)"));
    FrmMain* main = FrmMain::Instance();
    ui::Toolbar* toolbar = w[1] == QStringLiteral("Toolbar") ? main->Toolbar : main->PaneToolbar(w[1]);
    if (!toolbar)
        return fail(QStringLiteral("no toolbar \"%1\"").arg(w[1]));
    armDialogClicks();
    m_dialogError.clear();
    if (!toolbar->clickButton(w[2]))
        return fail(QStringLiteral("button \"%1\" of %2 cannot be clicked").arg(w[2], w[1]));
    if (!m_dialogError.isEmpty())
        return fail(m_dialogError);
    return true;
}

ui::PopupMenu* ScenarioRunner::findMenu(const QString& name) const
{
    FrmMain* main = FrmMain::Instance();
    if (!main)
        return nullptr;
    for (ui::PopupMenu* menu : main->findChildren<ui::PopupMenu*>())
        if (menu->Name() == name)
            return menu;
    return nullptr;
}

// menu MENUNAME INDEX
bool ScenarioRunner::stepMenu(const QStringList& w)
{
    if (w.size() < 3)
        return fail(QStringLiteral("menu MENUNAME INDEX"));
    ui::PopupMenu* menu = findMenu(w[1]);
    if (!menu)
        return fail(QStringLiteral("no menu \"%1\"").arg(w[1]));
    if (!menu->clickItem(w[2].toInt()))
        return fail(QStringLiteral("item %1 of %2 is not offered").arg(w[2], w[1]));
    return true;
}

// cell GRIDNAME ROW COL
bool ScenarioRunner::stepCell(const QStringList& w)
{
    if (!FrmMain::Instance() || w.size() < 4)
        return fail(QStringLiteral("cell GRIDNAME ROW COL (with the main window open)"));
    auto* grid = qobject_cast<ui::FlexGrid*>(ui::FindControl(FrmMain::Instance(), w[1]));
    if (!grid)
        return fail(QStringLiteral("no grid \"%1\"").arg(w[1]));
    const int row = w[2].toInt();
    const int col = w[3].toInt();
    const QRect rect = grid->cellRectInViewport(row, col);
    if (rect.isEmpty())
        return fail(QStringLiteral("cell %1,%2 is not on show").arg(row).arg(col));
    const QPointF at = rect.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QApplication::sendEvent(grid->viewport(), &release);
    m_lastGrid = w[1];
    return true;
}

// select GRIDNAME ROW ROWSEL: ROW becomes the current row and the selection reaches to ROWSEL
bool ScenarioRunner::stepSelect(const QStringList& w)
{
    if (!FrmMain::Instance() || w.size() < 4)
        return fail(QStringLiteral("select GRIDNAME ROW ROWSEL (with the main window open)"));
    auto* grid = qobject_cast<ui::FlexGrid*>(ui::FindControl(FrmMain::Instance(), w[1]));
    if (!grid)
        return fail(QStringLiteral("no grid \"%1\"").arg(w[1]));
    if (!grid->SetRow(w[2].toInt()) || !grid->SetRowSel(w[3].toInt()))
        return fail(QStringLiteral("rows %1 to %2 are not rows of %3").arg(w[2], w[3], w[1]));
    return true;
}

// onprogress N cancel | onprogress N stoppanel COMn: once the progress bar of a running command reaches
// N, the main toolbar's "cancel" is pressed, or the panel on COMn is stopped (it answers no more).
bool ScenarioRunner::stepOnProgress(const QStringList& w)
{
    FrmMain* main = FrmMain::Instance();
    if (!main || w.size() < 3)
        return fail(QStringLiteral("onprogress N cancel|stoppanel COMn (with the main window open)"));
    const double at = w[1].toDouble();
    std::function<void()> action;
    if (w[2] == QStringLiteral("cancel")) {
        action = [] {
            if (FrmMain* m = FrmMain::Instance())
                m->Toolbar_ButtonClick(QStringLiteral("cancel"));
        };
    } else if (w[2] == QStringLiteral("stoppanel") && w.size() > 3 && m_panels.count(w[3].toUpper())) {
        const QString com = w[3].toUpper();
        action = [this, com] {
            Panel& panel = m_panels[com];
            if (panel.process) {
                panel.process->terminate();
                panel.process->waitForFinished(kPanelStopMs);
                panel.process.reset();
            }
        };
    } else {
        return fail(QStringLiteral("onprogress N cancel|stoppanel COMn (a started panel)"));
    }
    auto fired = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(main->ProgressBar, &QProgressBar::valueChanged, main, [=](int) {
        FrmMain* m = FrmMain::Instance();
        if (*fired || !m || m->ProgressBar->Value() < at)
            return;
        *fired = true;
        QObject::disconnect(*connection);
        action();
    });
    return true;
}

// type TEXT: replaces the text of the in-place editor on show (the focused one first)
bool ScenarioRunner::stepType(const QStringList& w)
{
    FrmMain* main = FrmMain::Instance();
    if (!main)
        return fail(QStringLiteral("the main window is not open"));
    const QString text = w.size() > 1 ? w[1] : QString();
    QWidget* focus = QApplication::focusWidget();
    auto typeInto = [&](QWidget* editor) {
        if (auto* t = qobject_cast<ui::TextBox*>(editor)) {
            t->selectAll();
            t->typeText(text);
            return true;
        }
        if (auto* m = qobject_cast<ui::MaskEdBox*>(editor)) {
            m->selectAll();
            m->typeText(text);
            return true;
        }
        if (auto* c = qobject_cast<ui::ComboBox*>(editor)) {
            c->typeText(text);
            return true;
        }
        return false;
    };
    if (focus && main->isAncestorOf(focus) && typeInto(focus))
        return true;
    for (QWidget* editor : { static_cast<QWidget*>(main->TxtEquationInforDevNumber),
             static_cast<QWidget*>(main->MedEquationInforCount),
             static_cast<QWidget*>(main->CmbEquationInforCondition) })
        if (editor->isVisible() && typeInto(editor))
            return true;
    return fail(QStringLiteral("no editor is on show"));
}

// key KEYNAME
bool ScenarioRunner::stepKey(const QStringList& w)
{
    static const std::map<QString, int> keys { { QStringLiteral("Enter"), Qt::Key_Return },
        { QStringLiteral("Escape"), Qt::Key_Escape }, { QStringLiteral("Tab"), Qt::Key_Tab },
        { QStringLiteral("Delete"), Qt::Key_Delete }, { QStringLiteral("Up"), Qt::Key_Up },
        { QStringLiteral("Down"), Qt::Key_Down }, { QStringLiteral("Left"), Qt::Key_Left },
        { QStringLiteral("Right"), Qt::Key_Right }, { QStringLiteral("Home"), Qt::Key_Home },
        { QStringLiteral("End"), Qt::Key_End } };
    if (w.size() < 2 || !keys.count(w[1]))
        return fail(QStringLiteral("key Enter|Escape|Tab|Delete|Up|Down|Left|Right|Home|End"));
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        FrmMain* main = FrmMain::Instance();
        for (QWidget* editor : { static_cast<QWidget*>(main ? main->TxtEquationInforDevNumber : nullptr) })
            if (editor && editor->isVisible())
                target = editor;
    }
    if (!target)
        return fail(QStringLiteral("no control has the focus"));
    QKeyEvent press(QEvent::KeyPress, keys.at(w[1]), Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, keys.at(w[1]), Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    return true;
}

bool ScenarioRunner::expectPanel(const QString& path, const QString& value)
{
    // The simulator writes its state when it ends: stop it, read the dump, start it again.
    QString com;
    for (auto& [name, panel] : m_panels)
        if (panel.process)
            com = name;
    if (com.isEmpty())
        return fail(QStringLiteral("no panel runs"));
    Panel& panel = m_panels[com];
    panel.process->terminate();
    if (!panel.process->waitForFinished(kPanelStopMs))
        return fail(QStringLiteral("panelsim did not end"));
    QFile file(panel.statePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("panelsim wrote no state"));
    QJsonValue v = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    for (const QString& part : path.split(QLatin1Char('.'))) {
        const int bracket = static_cast<int>(part.indexOf(QLatin1Char('[')));
        const QString name = bracket < 0 ? part : part.left(bracket);
        if (!name.isEmpty())
            v = v.toObject().value(name);
        if (bracket >= 0)
            v = v.toArray().at(part.mid(bracket + 1).chopped(1).toInt());
    }
    QString actual;
    if (v.isString())
        actual = v.toString();
    else if (v.isDouble())
        actual = QString::number(v.toDouble());
    else if (v.isBool())
        actual = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (v.isUndefined())
        actual = QStringLiteral("(missing)");
    else
        actual = QString::fromUtf8(
            QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
                .toJson(QJsonDocument::Compact));
    if (!restartPanel(com))
        return false;
    if (value == QStringLiteral("(present)") && actual != QStringLiteral("(missing)"))
        return true;
    if (actual != value)
        return fail(QStringLiteral("panel %1 is \"%2\", expected \"%3\"").arg(path, actual, value));
    return true;
}

bool ScenarioRunner::stepExpect(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("expect WHAT ..."));
    const QString& what = w[1];
    FrmMain* main = FrmMain::Instance();
    auto arg = [&](int i) { return i < w.size() ? w[i] : QString(); };

    if (what == QStringLiteral("msgwindow")) {
        const QString text = FrmMsgBox::Text();
        if (arg(2) == QStringLiteral("contains") && !text.contains(arg(3)))
            return fail(QStringLiteral("the message window does not contain \"%1\"; it holds:\n%2")
                            .arg(arg(3), text));
        if (arg(2) == QStringLiteral("equals") && text != arg(3))
            return fail(QStringLiteral("the message window holds \"%1\"").arg(text));
        if (arg(2) == QStringLiteral("lacks") && text.contains(arg(3)))
            return fail(QStringLiteral("the message window contains \"%1\"").arg(arg(3)));
        return true;
    }
    if (what == QStringLiteral("msgboxstart")) {
        const QStringList shown = m_prompter.shownTexts();
        if (std::none_of(shown.begin(), shown.end(), [&](const QString& t) { return t.startsWith(arg(2)); }))
            return fail(QStringLiteral("no message box starting \"%1\" was shown; shown: %2")
                            .arg(arg(2), shown.join(QStringLiteral(" | "))));
        return true;
    }
    if (what == QStringLiteral("xlsx")) {
        // expect xlsx PATH SHEET ROW COL TEXT
        QString error;
        const std::optional<Workbook> book = XlsxFile::Read(QDir(m_folder->path()).filePath(arg(2)), &error);
        if (!book)
            return fail(QStringLiteral("cannot read the workbook %1: %2").arg(arg(2), error));
        const WorkbookSheet* sheet = book->Sheet(arg(3));
        if (!sheet)
            return fail(QStringLiteral("the workbook has no sheet \"%1\"").arg(arg(3)));
        const QString cell = sheet->Cell(arg(4).toInt(), arg(5).toInt());
        if (cell != arg(6))
            return fail(QStringLiteral("cell (%1, %2) of %3 holds \"%4\"").arg(arg(4), arg(5), arg(3), cell));
        return true;
    }
    if (what == QStringLiteral("msgbox")) {
        const QStringList shown = m_prompter.shownTexts();
        if (!shown.contains(arg(2)))
            return fail(QStringLiteral("no message box \"%1\" was shown; shown: %2")
                            .arg(arg(2), shown.join(QStringLiteral(" | "))));
        return true;
    }
    if (what == QStringLiteral("nomsgbox")) {
        if (m_prompter.shownTexts().contains(arg(2)))
            return fail(QStringLiteral("the message box \"%1\" was shown").arg(arg(2)));
        return true;
    }
    if (what == QStringLiteral("main")) {
        const bool open = main && main->isVisible();
        if ((arg(2) == QStringLiteral("open")) != open)
            return fail(QStringLiteral("the main window is %1")
                            .arg(open ? QStringLiteral("open") : QStringLiteral("closed")));
        return true;
    }
    if (what == QStringLiteral("db")) {
        QString actual;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kCheckConnection);
            db.setDatabaseName(ClsDatabase::DefaultDatabasePath());
            if (!db.open())
                return fail(QStringLiteral("cannot open the project database"));
            QSqlQuery query(db);
            if (!query.exec(arg(2)))
                actual = QStringLiteral("(error: ") + query.lastError().text() + QStringLiteral(")");
            else
                actual = query.next() ? query.value(0).toString() : QStringLiteral("(no row)");
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(kCheckConnection);
        if (actual != arg(3))
            return fail(QStringLiteral("\"%1\" gives \"%2\", expected \"%3\"").arg(arg(2), actual, arg(3)));
        return true;
    }
    if (what == QStringLiteral("panel"))
        return expectPanel(arg(2), arg(3));
    if (what == QStringLiteral("fileline")) {
        QFile file(QDir(m_folder->path()).filePath(arg(2)));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("no file ") + arg(2));
        const QByteArray bytes = file.readAll();
        if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
            return fail(QStringLiteral("the file does not end with CR LF"));
        const QList<QByteArray> lines = bytes.split('\n');
        const int n = arg(3).toInt();
        if (n < 1 || n >= lines.size())
            return fail(QStringLiteral("the file has no line %1").arg(n));
        QByteArray line = lines[n - 1];
        if (!line.endsWith('\r'))
            return fail(QStringLiteral("line %1 does not end with CR LF").arg(n));
        line.chop(1);
        QString expected = arg(4);
        expected.replace(QStringLiteral("{DATE}"), TextExport::TodayText());
        const QByteArray expectedBytes
            = QByteArray::fromStdString(codepage::Utf16ToGbk(expected.toStdU16String()));
        if (line != expectedBytes)
            return fail(QStringLiteral("line %1 is \"%2\"")
                            .arg(n)
                            .arg(QString::fromStdU16String(codepage::GbkToUtf16(line.toStdString()))));
        return true;
    }
    if (what == QStringLiteral("filelines")) {
        QFile file(QDir(m_folder->path()).filePath(arg(2)));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("no file ") + arg(2));
        const int count = static_cast<int>(file.readAll().count("\r\n"));
        if (count != arg(3).toInt())
            return fail(QStringLiteral("the file has %1 lines").arg(count));
        return true;
    }
    if (!main)
        return fail(QStringLiteral("the main window is not open"));
    if (what == QStringLiteral("cell")) {
        auto* grid = qobject_cast<ui::FlexGrid*>(ui::FindControl(main, arg(2)));
        if (!grid)
            return fail(QStringLiteral("no grid \"%1\"").arg(arg(2)));
        const QString actual
            = grid->TextMatrix(arg(3).toInt(), arg(4).toInt()).value_or(QStringLiteral("(none)"));
        if (actual != arg(5))
            return fail(QStringLiteral("cell is \"%1\"").arg(actual));
        return true;
    }
    if (what == QStringLiteral("text")) {
        QWidget* control = ui::FindControl(main, arg(2));
        QString actual;
        if (auto* combo = qobject_cast<ui::ComboBox*>(control))
            actual = combo->Text();
        else if (auto* box = qobject_cast<ui::TextBox*>(control))
            actual = box->Text();
        else
            return fail(QStringLiteral("no combo or text box \"%1\"").arg(arg(2)));
        if (actual != arg(3))
            return fail(QStringLiteral("the text is \"%1\"").arg(actual));
        return true;
    }
    if (what == QStringLiteral("status")) {
        if (main->StatusBar->PanelText(1) != arg(2))
            return fail(QStringLiteral("the status text is \"%1\"").arg(main->StatusBar->PanelText(1)));
        return true;
    }
    if (what == QStringLiteral("pane")) {
        const QString actual = main->CurrentContainer() ? main->CurrentContainer()->objectName() : QString();
        if (actual != arg(2))
            return fail(QStringLiteral("the pane in front is \"%1\"").arg(actual));
        return true;
    }
    if (what == QStringLiteral("current")) {
        const auto controller = ModPublic::g_curController;
        const QString actual
            = controller ? QString::number(controller->ControllerID()) : QStringLiteral("none");
        if (actual != arg(2))
            return fail(QStringLiteral("the current controller is %1").arg(actual));
        return true;
    }
    if (what == QStringLiteral("node")) {
        ui::TreeView* tree = arg(2) == QStringLiteral("zonetree") ? main->TVZone : main->TVController;
        ui::TreeNode* node = FindNode(tree, arg(3));
        if (arg(4) == QStringLiteral("missing"))
            return node ? fail(QStringLiteral("the node \"%1\" exists").arg(arg(3))) : true;
        if (!node)
            return fail(QStringLiteral("no node \"%1\"").arg(arg(3)));
        if (w.size() > 4 && node->Text() != arg(4))
            return fail(QStringLiteral("the node reads \"%1\"").arg(node->Text()));
        return true;
    }
    if (what == QStringLiteral("popup")) {
        const QString actual = m_lastPopup.isEmpty() ? QStringLiteral("none") : m_lastPopup;
        if (actual != arg(2))
            return fail(QStringLiteral("the popup opened was %1").arg(actual));
        return true;
    }
    if (what == QStringLiteral("menuitem")) {
        ui::PopupMenu* menu = findMenu(arg(2));
        if (!menu)
            return fail(QStringLiteral("no menu \"%1\"").arg(arg(2)));
        const int index = arg(3).toInt();
        const QString state = arg(4);
        const bool ok = state == QStringLiteral("visible") ? menu->ItemVisible(index)
            : state == QStringLiteral("hidden")            ? !menu->ItemVisible(index)
            : state == QStringLiteral("enabled")           ? menu->ItemEnabled(index)
                                                           : !menu->ItemEnabled(index);
        if (!ok)
            return fail(QStringLiteral("item %1 of %2 is not %3").arg(arg(3), arg(2), state));
        return true;
    }
    if (what == QStringLiteral("comports")) {
        QStringList ports;
        for (int port : FrmConfig::ProbedPorts())
            ports << QStringLiteral("COM%1").arg(port);
        const QString actual = ports.isEmpty() ? QStringLiteral("none") : ports.join(QLatin1Char(','));
        if (actual != arg(2))
            return fail(QStringLiteral("the probe found %1").arg(actual));
        return true;
    }
    if (what == QStringLiteral("modified")) {
        const QString actual = ModPublic::g_bModified ? QStringLiteral("true") : QStringLiteral("false");
        if (actual != arg(2))
            return fail(QStringLiteral("the project-modified flag is %1").arg(actual));
        return true;
    }
    return fail(QStringLiteral("unknown expectation \"%1\"").arg(what));
}
