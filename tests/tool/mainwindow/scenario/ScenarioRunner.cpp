/*
 * Plays a line-by-line script against the program's own windows, running in the same process, and
 * keeps the first failure as a message with its line number. runFrom splits a line into words and
 * hands them to step, which picks a handler by the first word; handlers either queue something
 * (message box answers, file names, dialog scripts) or act on a control and so use up what was
 * queued before. Dialogs run nested event loops inside an acting step, so a show watcher and a
 * popup chooser, both installed by the constructor, carry on the script from within. Steps share
 * the temporary program folder, the simulated panels, the prompter and m_line, which the popup
 * chooser may move ahead. A script has to begin with "folder", and whatever it queued must be used
 * up by the time Run ends.
 */
#include "ScenarioRunner.h"

#include "AppInstance.h"
#include "BindingAgreement.h"
#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ComboBox.h"
#include "ToolWindows.h"
#include "FlexGrid.h"
#include "FrmConfig.h"
#include "FrmDataOperator.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "FrmPasswd.h"
#include "Gbk.h"
#include "ImageCombo.h"
#include "IniFile.h"
#include "LegacyDbImport.h"
#include "ListView.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModelDrivers.h"
#include "PopupMenu.h"
#include "Printer.h"
#include "ProgressBar.h"
#include "ScenarioFiles.h"
#include "SimProgramFolder.h"
#include "StatusBar.h"
#include "TextBox.h"
#include "TextExport.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UiControl.h"
#include "CloseBox.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace
{
// The longest wait for panelsim's socket file. restartPanel looks again every kPollMs, so a
// simulator that is up after 30 ms costs about that long and not the full five seconds.
constexpr int kPanelStartMs = 5000;
// The longest wait after terminate(). expectPanel relies on the process having ended within it,
// because it reads the state file straight afterwards.
constexpr int kPanelStopMs = 5000;
constexpr int kPollMs = 10;
// A connection name of its own for "expect db": Qt replaces an existing connection when its name
// is added again, so the default name could push out one the program has open.
const QString kCheckConnection = QStringLiteral("scenario-check");

// The pointer clears itself when the login window is destroyed. stepLogin takes null to mean that
// a new login has to be shown, and deleting it in stepRestart or the destructor does nothing when
// the window is already gone.
QPointer<FrmPasswd> g_login;

std::optional<int> Button(const QString& word)
{
    // Chinese and English captions lead to the same number, so "是" and "Yes" both give vbYes. The
    // match is exact and minds case: "yes" or "Retry" yields nothing, and the calling step fails
    // on its own line instead of queueing a wrong answer.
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

// Handles the events waiting now and returns without waiting for more. It may run handlers of the
// program, which can close or delete windows, so pointers to widgets kept across a call need a
// check, as RunActions does with its QPointer.
void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Hears every window coming on show, for the dialog scripts.
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(std::function<void(QWidget*)> shown)
        : m_shown(std::move(shown))
    {
    }
    // Installed on the application object, this sees the events of every widget before the widget
    // itself does. At this moment the window is not fully up yet, which is why the runner's
    // callback postpones its work with a zero timer.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            // Child widgets receive show events too; the test for a window keeps them from being
            // taken for dialogs.
            if (widget->isWindow())
                m_shown(widget);
        }
        // False lets the event go on to its receiver. True would swallow the show event and the
        // window would miss its own show handling.
        return false;
    }

private:
    std::function<void(QWidget*)> m_shown;
};

// Steps that only queue something for a later step (they neither open nor need a dialog).
bool QueuesOnly(const QString& verb)
{
    // Two places depend on this list: runFrom leaves waiting dialog scripts alone after these
    // verbs, and pickWhileOpen runs them while a popup is open. With "dialog", "answer", "toolbar"
    // on three lines, the script queued by the first has to outlive the second; a queueing verb
    // missing here would make it fail as a dialog that did not open.
    static const QStringList verbs { QStringLiteral("dialog"), QStringLiteral("answer"),
        QStringLiteral("file"), QStringLiteral("openfile"), QStringLiteral("printto"),
        QStringLiteral("put"), QStringLiteral("color"), QStringLiteral("answerer"), QStringLiteral("answerfor") };
    return verbs.contains(verb);
}

// A control by its registered or object name, or else a button by its caption (blanks and the
// mnemonic's & left out: "确定" finds "确  定").
QWidget* FindIn(QWidget* root, const QString& name)
{
    // A null root gives null, so callers need just one test on the result.
    if (!root)
        return nullptr;
    // The order decides who wins when names clash: the registered name first, then the Qt object
    // name at any depth, and a button's caption last.
    if (QWidget* control = ui::FindControl(root, name))
        return control;
    if (auto* control = root->findChild<QWidget*>(name))
        return control;
    // Blanks and & are taken out of the caption but not out of the name searched, so a button
    // "Save &As" is found as "SaveAs" and not as "Save As". Buttons without a caption are passed
    // over, and of several with the same caption the first one found is used.
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        QString caption = button->text();
        caption.remove(QLatin1Char('&')).remove(QLatin1Char(' '));
        if (!caption.isEmpty() && caption == name)
            return button;
    }
    return nullptr;
}

// The name a failure line gives a control: its registered name, or its class.
QString WidgetName(const QWidget* control)
{
    return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                           : control->objectName();
}

// Replaces the box's text by typing TEXT; answers why not. A box that takes none of the characters
// typed fails as well: what the step claims to have typed never arrived.
QString TypeOver(QWidget* control, const QString& text)
{
    // An empty text means the box is to be cleared. Being empty afterwards is then the wanted
    // result, so the check for characters that never arrived is left out.
    const QString problem = userinput::ReplaceText(control, text);
    if (!problem.isEmpty() || text.isEmpty())
        return problem;
    // A combo is judged by its inner line edit. One that is not editable has none: box is then
    // null, both casts below give null, "nothing" stays false, and the && further down does not
    // reach box->isVisible().
    QWidget* box = control;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        box = combo->lineEdit();
    // Nothing arrived when the box is still empty, or its old text is still selected whole (the first
    // character taken would have replaced it).
    bool nothing = false;
    // The multi-line case compares lengths and not texts, because QTextCursor::selectedText()
    // returns paragraph separators (U+2029) where toPlainText() has newlines. Comparing the
    // strings would miss a full selection over several lines.
    if (auto* line = qobject_cast<QLineEdit*>(box))
        nothing = userinput::ShowsNothingTyped(*line) || (line->hasSelectedText() && line->selectedText() == line->text());
    else if (auto* multi = qobject_cast<QPlainTextEdit*>(box))
        nothing = multi->toPlainText().isEmpty()
            || (multi->textCursor().hasSelection()
                && multi->textCursor().selectedText().size() == multi->toPlainText().size());
    // A box the typing closed (Enter on an in-place editor) has done what it was typed for.
    if (nothing && box->isVisible())
        return QStringLiteral("it took none of \"%1\"").arg(text);
    return {};
}

// A colour number as scripts write it: decimal or 0x hexadecimal (0x00BBGGRR).
std::optional<ui::VbColor> ColorNumber(const QString& word)
{
    bool ok = false;
    // Base 0 follows the C notation: "0xFF00" and "65280" are the same number, and a leading 0
    // alone means octal, so "010" is 8. The 64-bit type is needed because a value such as
    // 0x80000005 does not fit a signed 32-bit int and would be refused.
    const qlonglong n = word.toLongLong(&ok, 0);
    if (!ok)
        return std::nullopt;
    // Keeps the low 32 bits, so "-1" and "0xFFFFFFFF" name the same value.
    return static_cast<ui::VbColor>(static_cast<std::uint32_t>(n));
}

// Writes a colour in the form ColorNumber reads, so the value in a failure message can be copied
// into the script. 255 becomes 0x000000FF; upper case is applied to the digits before the prefix
// is added, which keeps the x small.
QString ColorText(ui::VbColor color)
{
    return QStringLiteral("0x")
        + QString::number(static_cast<std::uint32_t>(color), 16)
              .toUpper()
              .rightJustified(8, QLatin1Char('0'));
}

// Texts in list order, from index 0. Callers join them with "|" to compare a whole list at once.
QStringList ComboItems(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// Walks a path such as "K/Loops/2": the tree looks up the first part itself, and each further part
// must equal the text of a child of the node reached so far. The first matching child is taken. A
// part that is not found leaves node null, which ends the loop and is returned. Since "/"
// separates the parts, a text that contains one cannot be named. paneRows builds its paths for
// this lookup.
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

// Puts the runner into the program's global hooks: the prompter, the login callback, the popup
// chooser and the event filter. Three of them hold this object or one of its members, so the
// destructor has to take them out again, and two runners cannot work side by side.
ScenarioRunner::ScenarioRunner(QString builtProgramDir, QString scriptDir)
    : m_programDir(std::move(builtProgramDir))
    , m_scriptDir(std::move(scriptDir))
{
    // Processes events during each dialog the prompter answers, so that work the program has
    // posted meanwhile is carried out as it would be under a real message box.
    m_prompter.setWhileOpen([](const prompter::ShownDialog&) { Pump(); });
    prompter::setCurrent(&m_prompter);
    // A script may close the main window and log in again within one process. With Qt's default,
    // closing the last window would ask the application to quit in the middle of the script.
    QApplication::setQuitOnLastWindowClosed(false);
    // The callback keeps no pointer to the window: later steps reach it through
    // FrmMain::Instance(), and stepFolder, stepRestart and the destructor delete it from there.
    FrmPasswd::onLoggedIn = [] {
        auto* main = new FrmMain;
        main->Form_Load();
    };
    // Called when the program opens a popup. The name is stored before the script goes on, because
    // the lines run by pickWhileOpen may already hold an "expect popup".
    ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
        m_lastPopup = menu.Name();
        return pickWhileOpen(menu);
    });
    m_showWatcher = std::make_unique<ShowWatcher>([this](QWidget* window) {
        // The zero timers below run later, when the window may have been deleted; the QPointer is
        // null by then.
        QPointer<QWidget> dialog(window);
        // Just the first waiting script is compared, so scripts have to be queued in the order
        // their dialogs open. The window need not be modal to take its script.
        if (!m_dialogScripts.empty() && NamesWindow(window, m_dialogScripts.front().name)) {
            // The actions run inside the dialog's own event loop, once it is up.
            QTimer::singleShot(0, window, [this, dialog] {
                if (dialog)
                    dialogShown(dialog);
            });
            return;
        }
        // A modal dialog nobody scripted would wait for ever: it fails the step and is cancelled.
        auto* modal = qobject_cast<QDialog*>(window);
        // Modeless windows and the login are left alone: they do not block a step, and "window"
        // and "login" steps deal with them.
        if (!modal || !modal->isModal() || modal == g_login.data())
            return;
        // The communication server's progress window asks nothing and closes when its transfer ends.
        if (modal->objectName() == QStringLiteral("CTransferProgressDlg"))
            return;
        // Judged once the dialog's event loop runs. A dialog that has closed by itself in the
        // meantime is no error.
        QTimer::singleShot(0, window, [this, dialog] {
            auto* open = qobject_cast<QDialog*>(dialog.data());
            if (!open || !open->isVisible())
                return;
            QString error = QStringLiteral("the dialog %1 opened and no \"dialog\" step scripts it")
                                .arg(QString::fromLatin1(open->metaObject()->className()));
            if (!m_dialogScripts.empty())
                error += QStringLiteral(" (the script waiting is for %1)").arg(m_dialogScripts.front().name);
            // The step that opened the dialog is still on the stack, so the error cannot be
            // returned from here. It is kept for checkDialogScripts, which turns it into the
            // failure of that step once the step returns.
            m_dialogErrors << error;
            // Ends the dialog's nested event loop. Without it the step that opened the dialog
            // would not return and the script would hang.
            open->reject();
        });
    });
    qApp->installEventFilter(m_showWatcher.get());
}

// Takes the hooks out and the program down in order: first the filter and the popup chooser, which
// call into this object, then the windows, then the globals the windows work on, then the
// simulators. The prompter stays current up to the end, so a dialog raised during the teardown
// still finds it.
ScenarioRunner::~ScenarioRunner()
{
    qApp->removeEventFilter(m_showWatcher.get());
    // An empty path withdraws a PDF target that a "printto" step set and no print job used;
    // otherwise it would catch the next job printed in this process.
    ui::Printer::SendNextJobToPdf(QString());
    ui::PopupMenu::SetPopupChooser(nullptr);
    delete FrmMain::Instance();
    delete g_login.data();
    FrmMsgBox::Unload();
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController = nullptr;
    ModPublic::g_objComm.reset();
    ModPublic::ReleaseDatabase();
    for (auto& [com, panel] : m_panels) {
        // The process is null once "onprogress N stoppanel" has stopped the panel. Where it runs,
        // terminate() and the wait give the simulator time to end by itself; destroying a running
        // QProcess would kill it.
        if (panel.process) {
            panel.process->terminate();
            panel.process->waitForFinished(kPanelStopMs);
        }
    }
    AppInstance::ReleaseLock();
    // m_prompter is a member and is destroyed right after this body, so the global pointer to it
    // has to be cleared here.
    prompter::setCurrent(nullptr);
}

// Cuts a line into words at blanks, with quotes and backslashes as in a shell. For example, cell
// "My grid" 1 2 gives four words, and type "" gives two, the second of them empty. A quote may
// also begin inside a word: a"b c"d is the single word ab cd.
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
            // Marking the word as begun at the quote itself is what makes "" count as an empty
            // word. Without it, an empty text could not be passed to "type" or "expect".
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
    // A quote left open makes the whole line invalid instead of running to its end, so that a
    // missing quote is reported and not read as one long word.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

// Returns false so that a step can end with "return fail(...)". The message carries m_line as it
// stands at the call, and a later call replaces an earlier message.
bool ScenarioRunner::fail(const QString& message)
{
    m_error = QStringLiteral("line %1: %2").arg(m_line).arg(message);
    return false;
}

// Besides running the lines, this fails a script that leaves something unused: a dialog script,
// queued answers or a PDF target. Otherwise a script could pass although the dialog it prepared
// for did not come.
bool ScenarioRunner::Run(const QStringList& lines)
{
    // The lines are kept in a member because pickWhileOpen reads on in them while a step is still
    // running. Line numbers count from 1, so line n is m_lines[n - 1].
    m_lines = lines;
    if (!runFrom(1))
        return false;
    // runFrom leaves m_line one past the end; failures found from here on are reported on the last
    // line.
    m_line = static_cast<int>(lines.size());
    // Scripts can be left at this point when the script ends with queueing steps. After an acting
    // step, runFrom has already checked and cleared the list.
    if (!m_dialogScripts.empty())
        return fail(QStringLiteral("the dialog %1 never opened").arg(m_dialogScripts.front().name));
    if (m_prompter.pendingAnswers() != 0)
        return fail(QStringLiteral("%1 queued answer(s) were never used").arg(m_prompter.pendingAnswers()));
    if (!ui::Printer::PendingPdfJob().isEmpty())
        return fail(QStringLiteral("no print job came for printto ") + ui::Printer::PendingPdfJob());
    return true;
}

bool ScenarioRunner::RunMore(const QStringList& lines)
{
    const int first = static_cast<int>(m_lines.size()) + 1;
    m_lines << lines;
    return runFrom(first);
}

// Needed before going on with RunMore after a failure: answers and dialog scripts still waiting
// for the failed step would otherwise be given to dialogs of later lines. A PDF target set by
// "printto" is not touched.
void ScenarioRunner::ForgetQueued()
{
    m_prompter.clear();
    m_dialogScripts.clear();
    m_dialogErrors.clear();
}

bool ScenarioRunner::runFrom(int first)
{
    for (m_line = first; m_line <= m_lines.size(); ++m_line) {
        const QString line = m_lines[m_line - 1].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::optional<QStringList> words = Split(line);
        if (!words)
            return fail(QStringLiteral("unbalanced quotes"));
        // The prompter's error list grows over the whole run, so an unexpected dialog of this step
        // shows up as an entry beyond the count taken here.
        const qsizetype errorsBefore = m_prompter.errors().size();
        // A failure of a line run while a popup was open cannot pass through the program's own
        // code to step(). This flag carries it, and m_error already holds the message.
        m_openPopupFailed = false;
        if (!step(*words) || m_openPopupFailed)
            return false;
        // Events the step has posted must be handled before the checks below, or a dialog they
        // open would be blamed on the next line.
        Pump();
        // As a window manager does when a dialog closes: the main window is active again.
        if (!QApplication::activeWindow() && needMain()) {
            FrmMain::Instance()->activateWindow();
            Pump();
        }
        // The first dialog nobody answered is named: those after it follow from its default answer.
        if (m_prompter.errors().size() > errorsBefore)
            return fail(QStringLiteral("unexpected dialog: ") + m_prompter.errors().at(errorsBefore));
        // After an acting step no dialog script may be left waiting, so scripts have to stand
        // directly before the step that opens their dialogs. "onprogress" and "expect" count as
        // acting here: placed between "dialog" and the step that opens it, they would fail.
        if (!words->isEmpty() && !QueuesOnly(words->first()) && !checkDialogScripts())
            return false;
    }
    return true;
}

// Asks for a visible window and not merely for an instance, since a closed main window can exist
// until it is deleted; stepRestart deletes one in that state.
bool ScenarioRunner::needMain()
{
    return FrmMain::Instance() && FrmMain::Instance()->isVisible();
}

// A user's press on the main window makes it the active window (a modeless window such as the message
// window may have been active), so that a control the press places takes the keyboard focus.
void ScenarioRunner::activateMain()
{
    FrmMain* main = FrmMain::Instance();
    // Does nothing without a visible main window or when it is active already. Callers may thus
    // use it before a press without testing first.
    if (!main || !main->isVisible() || QApplication::activeWindow() == main)
        return;
    main->activateWindow();
    Pump();
}

// Relative names of fixtures and panel states are taken from the script's folder, so a script
// works from whatever directory it is started in. Files the program itself reads or writes are
// resolved against the temporary program folder instead.
QString ScenarioRunner::resolve(const QString& path) const
{
    if (QFileInfo(path).isAbsolute())
        return path;
    return QDir(m_scriptDir).filePath(path);
}

bool ScenarioRunner::step(const QStringList& w)
{
    // There is a first word on each call: runFrom skips blank lines before splitting, a trimmed
    // line that is not empty yields at least one word, and pickWhileOpen tests for an empty list.
    const QString& verb = w.first();
    if (verb == QStringLiteral("folder"))
        return stepFolder(w);
    // The other steps rely on the temporary folder: panels put their sockets there, and the
    // output, database and print paths lead into it. "folder" is therefore tested before this
    // line.
    if (!m_folder)
        return fail(QStringLiteral("the script must begin with \"folder\""));
    if (verb == QStringLiteral("panel"))
        return stepPanel(w);
    if (verb == QStringLiteral("login"))
        return stepLogin(w);
    if (verb == QStringLiteral("drivers")) {
        // The model drivers the program ships, instead of the placeholder driver, for this run.
        ModelDrivers::RegisterAll();
        ToolWindows::InstallDataOperator();
        LegacyDbImport::Install();
        ToolWindows::InstallDeviceWindows();
        return true;
    }
    if (verb == QStringLiteral("answer"))
        return stepAnswer(w);
    if (verb == QStringLiteral("file"))
        return stepFile(w);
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
        // The step succeeds once the request is made, whether or not the window has closed,
        // because a question on the way may be answered with Cancel. "expect main closed" is the
        // check for that.
        if (!FrmMain::Instance())
            return fail(QStringLiteral("no main window"));
        FrmMain::Instance()->RequestClose();
        return true;
    }
    if (verb == QStringLiteral("restart"))
        return stepRestart();
    if (verb == QStringLiteral("answerer"))
        return stepAnswerer(w);
    if (verb == QStringLiteral("answerfor"))
        return stepAnswerFor(w);
    if (verb == QStringLiteral("snapshot"))
        return stepSnapshot(w);
    if (verb == QStringLiteral("choose"))
        return stepChoose(w);
    if (verb == QStringLiteral("settext"))
        return stepSetText(w);
    if (verb == QStringLiteral("dblclick"))
        return stepGridPress(w, true);
    if (verb == QStringLiteral("rcell"))
        return stepGridPress(w, false);
    if (verb == QStringLiteral("dialog"))
        return stepDialog(w);
    if (verb == QStringLiteral("window"))
        return stepWindow(w);
    if (verb == QStringLiteral("openfile"))
        return stepOpenFile(w);
    if (verb == QStringLiteral("color"))
        return stepColor(w);
    if (verb == QStringLiteral("put"))
        return stepPut(w);
    if (verb == QStringLiteral("printto"))
        return stepPrintTo(w);
    if (verb == QStringLiteral("expect"))
        return stepExpect(w);
    return fail(QStringLiteral("unknown step \"%1\"").arg(verb));
}

// folder [FIXTURE|-] [noicons]
bool ScenarioRunner::stepFolder(const QStringList& w)
{
    // Brings down the program of an earlier "folder" step before its folder goes. The window is
    // deleted first, then the data it shows, then the database and the instance lock.
    delete FrmMain::Instance();
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController = nullptr;
    // A new folder starts a new program: nothing of an earlier run in this process is left to save.
    ModPublic::g_bModified = false;
    ModPublic::ReleaseDatabase();
    AppInstance::ReleaseLock();
    // Assigning the new folder destroys the earlier QTemporaryDir, which deletes its directory
    // with all its files. The database therefore has to be released above, while its file still
    // exists.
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
    SimProgramFolder::CopyFont(m_programDir, home);
    // execute() waits for the helper and returns its exit code, or a negative number when it could
    // not be started or crashed. Comparing with 0 covers these cases together.
    const int registered = QProcess::execute(
        m_programDir + QStringLiteral("/qel-regsvr"), { m_programDir + QStringLiteral("/libQelCom.so") });
    if (registered != 0)
        return fail(QStringLiteral("qel-regsvr could not register the communication server"));

    // The second word may be a fixture, "-" for none, or directly "noicons". "folder noicons" and
    // "folder - noicons" mean the same, while "folder base.sql noicons" loads base.sql and leaves
    // the icons out.
    if (w.size() >= 2 && w[1] != QStringLiteral("-") && w[1] != QStringLiteral("noicons")) {
        const QString fixture = resolve(w[1]);
        QDir().mkpath(home + QStringLiteral("/Project"));
        const QString target = ClsDatabase::DefaultDatabasePath();
        // A .sql fixture is run statement by statement on a database opened through the program's
        // own ClsDatabase. A file with another ending is taken to be a finished database and is
        // copied as it is.
        if (fixture.endsWith(QStringLiteral(".sql"))) {
            QFile file(fixture);
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("cannot read the fixture ") + fixture);
            ClsDatabase db(target);
            if (!db.OpenDb())
                return fail(QStringLiteral("cannot create the project database"));
            // The text is cut at each ";" without regard to quotes, so a fixture must not hold one
            // inside a string or a trigger body. The piece after the last ";" is usually blank and
            // is skipped.
            for (const QString& statement : QString::fromUtf8(file.readAll()).split(QLatin1Char(';'))) {
                QString error;
                if (!statement.trimmed().isEmpty() && !db.Execute(statement.trimmed(), {}, &error))
                    return fail(QStringLiteral("fixture statement failed: ") + error);
            }
            // Closed here so that the program, which opens the same file after the login, finds
            // the fixture written and no second connection on it.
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
    // Upper case makes "com3" and "COM3" one port. This name is the key in m_panels, the base of
    // the socket and state file names, and the key in the port map.
    const QString com = w[1].toUpper();
    const QString home = m_folder->path();
    const QString socket = home + QStringLiteral("/") + com + QStringLiteral(".sock");
    Panel panel;
    panel.statePath = home + QStringLiteral("/") + com + QStringLiteral("-state.json");
    // With a STATE file the simulator starts from a copy in the temporary folder, so the fixture
    // itself stays unchanged when the state is written back. Without one, the path is passed all
    // the same and is where expectPanel looks for the dump.
    if (w.size() >= 5 && !QFile::copy(resolve(w[4]), panel.statePath))
        return fail(QStringLiteral("cannot copy the panel state ") + w[4]);
    // restartPanel takes the socket path from arguments[1], so the socket has to stay the second
    // entry.
    panel.arguments = { QStringLiteral("--socket"), socket, QStringLiteral("--protocol"), w[2],
        QStringLiteral("--address"), w[3], QStringLiteral("--state"), panel.statePath };
    m_panels[com] = std::move(panel);
    if (!restartPanel(com))
        return false;
    // The port is put into the map after the simulator has opened its line, so the program does
    // not find an entry that leads nowhere. The value has the form sim:SOCKETPATH.
    ini::WriteString("Ports", com.toStdString(), (QStringLiteral("sim:") + socket).toStdString(),
        (home + QStringLiteral("/QelComPorts.ini")).toStdString());
    return true;
}

// Starts the simulator on COM with its stored arguments. Since the --state path is the same one it
// wrote to when it last ended, a stop and a restart, as in expectPanel, carry the panel's state
// over.
bool ScenarioRunner::restartPanel(const QString& com)
{
    Panel& panel = m_panels[com];
    const QString socket = panel.arguments[1];
    // The socket file appearing is the sign that the simulator is ready. One left by an earlier
    // run would satisfy the loop below at once, before the new process listens.
    QFile::remove(socket);
    panel.process = std::make_unique<QProcess>();
    // What the simulator prints goes to the runner's own output, next to the failure message.
    panel.process->setProcessChannelMode(QProcess::ForwardedChannels);
    panel.process->start(m_programDir + QStringLiteral("/panelsim"), panel.arguments);
    if (!panel.process->waitForStarted())
        return fail(QStringLiteral("panelsim did not start"));
    QDeadlineTimer deadline(kPanelStartMs);
    while (!QFileInfo::exists(socket)) {
        // Gives up at the deadline, or sooner when the process has ended and no socket can come
        // any more.
        if (deadline.hasExpired() || panel.process->state() == QProcess::NotRunning)
            return fail(QStringLiteral("panelsim did not open its line"));
        QThread::msleep(kPollMs);
    }
    return true;
}

// login TEXT
bool ScenarioRunner::stepLogin(const QStringList& w)
{
    // A login still open, for instance after a wrong password, is used again, so several "login"
    // lines in a row act like repeated tries in one window.
    if (!g_login) {
        g_login = FrmPasswd::ShowLogin();
        if (!g_login)
            return fail(QStringLiteral("the login did not open (another instance)"));
    }
    // The user clears the box, types the password and presses the button.
    g_login->txtPasswd->setFocus();
    g_login->txtPasswd->selectAll();
    QTest::keyClick(g_login->txtPasswd, Qt::Key_Backspace);
    // "login" without a word enters an empty password; the clearing above makes sure nothing from
    // an earlier try is left in the box.
    g_login->txtPasswd->typeText(w.size() > 1 ? w[1] : QString());
    QTest::mouseClick(g_login->CmdOK, Qt::LeftButton);
    return true;
}

// answer BUTTON...
bool ScenarioRunner::stepAnswer(const QStringList& w)
{
    // The buttons are queued in the order written, one for each message box to come: "answer Yes
    // No" gives Yes to the first and No to the second. Answers that no box asks for make Run fail
    // at its end.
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
        // Makes the parent folders first, so that the program's save into, say, out/list.txt does
        // not fail just because "out" does not exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_prompter.answerSave(path);
    }
    return true;
}

// click|rclick tree|zonetree NODEPATH
bool ScenarioRunner::stepClick(const QStringList& w, int button)
{
    if (!needMain())
        return fail(QStringLiteral("the main window is not open"));
    if (w.size() < 3)
        return fail(QStringLiteral("click tree|zonetree NODEPATH"));
    FrmMain* main = FrmMain::Instance();
    // Any word other than "zonetree" means the controller tree.
    const bool zone = w[1] == QStringLiteral("zonetree");
    ui::TreeView* tree = zone ? main->TVZone : main->TVController;
    ui::TreeNode* node = FindNode(tree, w[2]);
    if (!node)
        return fail(QStringLiteral("no node \"%1\"").arg(w[2]));
    // Forgets the popup of an earlier step, so that "expect popup none" afterwards speaks of this
    // press alone.
    m_lastPopup.clear();
    activateMain();
    // A press that opens a popup does not return until the popup is closed. By then the chooser
    // may have run several of the following script lines, with m_line moved past them. An empty
    // answer means that the press was made, otherwise it says what prevented it.
    const QString blocked
        = userinput::PressTreeNode(*tree, node, button == 1 ? Qt::LeftButton : Qt::RightButton);
    if (!blocked.isEmpty())
        return fail(QStringLiteral("cannot click \"%1\": %2").arg(w[2], blocked));
    return true;
}

// toolbar TOOLBARNAME BUTTONKEY
bool ScenarioRunner::stepToolbar(const QStringList& w)
{
    if (!FrmMain::Instance() || w.size() < 3)
        return fail(QStringLiteral("toolbar TOOLBARNAME BUTTONKEY (with the main window open)"));
    FrmMain* main = FrmMain::Instance();
    // "Toolbar" is the main toolbar; other names are looked up among the toolbars of the panes.
    ui::Toolbar* toolbar = w[1] == QStringLiteral("Toolbar") ? main->Toolbar : main->PaneToolbar(w[1]);
    if (!toolbar)
        return fail(QStringLiteral("no toolbar \"%1\"").arg(w[1]));
    // A user reaches only the toolbar of the pane on show: one of a pane behind it is not pressed.
    if (!toolbar->isVisible()) {
        const QWidget* front = main->CurrentContainer();
        return fail(QStringLiteral("toolbar %1 is not on show (the pane in front is \"%2\"): no user can press it")
                        .arg(w[1], front ? front->objectName() : QString()));
    }
    activateMain();
    if (!toolbar->clickButton(w[2]))
        return fail(QStringLiteral("button \"%1\" of %2 cannot be clicked").arg(w[2], w[1]));
    return true;
}

ui::PopupMenu* ScenarioRunner::findMenu(const QString& name) const
{
    // Menus are looked for among the children of the main window, so none is found before the
    // login or after the window is deleted.
    FrmMain* main = FrmMain::Instance();
    if (!main)
        return nullptr;
    for (ui::PopupMenu* menu : main->findChildren<ui::PopupMenu*>())
        if (menu->Name() == name)
            return menu;
    return nullptr;
}

// While a popup is open, as a user reads it and reaches for an item: the steps after the one that
// opened it run as long as they only queue answers and dialog scripts or check something; a following
// "menu" step on this popup picks its item from the open popup (the item's Click runs before the
// popup returns, as the product expects). Any other step closes the popup without a choice.
std::optional<int> ScenarioRunner::pickWhileOpen(ui::PopupMenu& menu)
{
    // Starts at the line after the one that opened the popup. Returning nothing without moving
    // m_line leaves the line just read to runFrom, which runs it once the popup has closed.
    for (int next = m_line + 1; next <= m_lines.size(); ++next) {
        const QString line = m_lines[next - 1].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::optional<QStringList> words = Split(line);
        if (!words || words->isEmpty())
            return std::nullopt;
        const QString& verb = words->first();
        if (verb == QStringLiteral("menu")) {
            // A "menu" line for another popup closes this one without a choice and is then run as
            // an ordinary step.
            if (words->size() < 3 || words->at(1) != menu.Name())
                return std::nullopt;
            // Moved before the item is tested, so that a failure names the "menu" line and runFrom
            // does not run that line a second time.
            m_line = next;
            const int index = words->at(2).toInt();
            // The item has to be one a user could pick: present, visible, enabled and not a
            // separator, whose caption is "-".
            if (!menu.Has(index) || !menu.ItemVisible(index) || !menu.ItemEnabled(index)
                || menu.Caption(index) == QStringLiteral("-")) {
                // The chooser can hand the popup nothing but an index or no choice, so the failure
                // reaches runFrom through this flag. fail() has stored the message already.
                m_openPopupFailed = true;
                fail(QStringLiteral("item %1 of %2 is not offered").arg(words->at(2), menu.Name()));
                return std::nullopt;
            }
            return index;
        }
        if (!QueuesOnly(verb) && verb != QStringLiteral("expect"))
            return std::nullopt;
        // As above, m_line goes first: step() may fail, and its message has to carry this line's
        // number. checkDialogScripts is not called in between, so a "dialog" followed by an
        // "expect" is allowed here, unlike outside a popup.
        m_line = next;
        if (!step(*words)) {
            m_openPopupFailed = true;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// menu MENUNAME INDEX
bool ScenarioRunner::stepMenu(const QStringList& w)
{
    if (w.size() < 3)
        return fail(QStringLiteral("menu MENUNAME INDEX"));
    // Reached when no popup is open for the menu: the item is clicked directly on the menu object.
    // Lines that pick from an open popup are taken by pickWhileOpen and do not come here.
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
    // The main window has to be active before the click, so that an in-place editor the click
    // opens receives the focus and the next "type" or "key" step finds it.
    activateMain();
    if (!userinput::ClickCell(*grid, row, col))
        return fail(QStringLiteral("cell %1,%2 of %3 cannot be clicked").arg(row).arg(col).arg(w[1]));
    m_lastGrid = w[1];
    return true;
}

// select GRIDNAME ROW ROWSEL: a press on ROW dragged to ROWSEL (in the current column) makes ROW the
// current row and the selection reach to ROWSEL
bool ScenarioRunner::stepSelect(const QStringList& w)
{
    if (!FrmMain::Instance() || w.size() < 4)
        return fail(QStringLiteral("select GRIDNAME ROW ROWSEL (with the main window open)"));
    auto* grid = qobject_cast<ui::FlexGrid*>(ui::FindControl(FrmMain::Instance(), w[1]));
    if (!grid)
        return fail(QStringLiteral("no grid \"%1\"").arg(w[1]));
    activateMain();
    if (!userinput::SelectRows(*grid, w[2].toInt(), w[3].toInt()))
        return fail(QStringLiteral("rows %1 to %2 of %3 cannot be selected").arg(w[2], w[3], w[1]));
    m_lastGrid = w[1];
    return true;
}

// onprogress N cancel | onprogress N stoppanel COMn: once the progress bar of a running command reaches
// N, the main toolbar's "cancel" is pressed, or the panel on COMn is stopped (it answers no more).
bool ScenarioRunner::stepOnProgress(const QStringList& w)
{
    // Sets up the action and returns at once; the command that moves the progress bar is started
    // by a later line. As this counts as an acting step in runFrom, dialog scripts for that
    // command belong after it.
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
        // The action outlives this step and its words, so the port name is copied into it.
        const QString com = w[3].toUpper();
        action = [this, com] {
            Panel& panel = m_panels[com];
            if (panel.process) {
                panel.process->terminate();
                panel.process->waitForFinished(kPanelStopMs);
                // An empty process marks the panel as stopped: expectPanel does not choose it, and
                // the destructor does not try to end it again.
                panel.process.reset();
            }
        };
    } else {
        return fail(QStringLiteral("onprogress N cancel|stoppanel COMn (a started panel)"));
    }
    // Both are shared because the slot runs long after this step has returned: the flag makes it
    // fire once, and the connection lets the slot disconnect itself.
    auto fired = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(main->ProgressBar, &QProgressBar::valueChanged, main, [=](int) {
        FrmMain* m = FrmMain::Instance();
        // With N = 50, the values 10 and 48 pass by and 52 triggers the action; it need not hit N
        // exactly. The flag is set before the action runs, because the action can move the bar and
        // so enter this slot again.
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
    auto isEditor = [](QWidget* control) {
        return qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)
            || qobject_cast<QPlainTextEdit*>(control);
    };
    // The focused control is preferred, because several editors may be on show. A focus outside
    // the main window, or on a control that takes no text, counts as none.
    QWidget* editor = QApplication::focusWidget();
    // The line edit of an editable combo stands for its combo.
    if (editor && qobject_cast<QComboBox*>(editor->parentWidget())
        && static_cast<QComboBox*>(editor->parentWidget())->lineEdit() == editor)
        editor = editor->parentWidget();
    if (!editor || !main->isAncestorOf(editor) || !isEditor(editor)) {
        // Without a focused editor, the first visible of these three in-place editors is used, in
        // the order written.
        editor = nullptr;
        for (QWidget* placed : { static_cast<QWidget*>(main->TxtEquationInforDevNumber),
                 static_cast<QWidget*>(main->MedEquationInforCount),
                 static_cast<QWidget*>(main->CmbEquationInforCondition) })
            if (!editor && placed->isVisible())
                editor = placed;
    }
    if (!editor)
        return fail(QStringLiteral("no editor is on show"));
    // The type picker takes a type's number typed as digits; a number that could still grow waits for
    // the next step's Enter.
    if (auto* picker = qobject_cast<ui::ImageCombo*>(editor)) {
        bool number = false;
        const int wanted = text.toInt(&number);
        if (!number || !picker->isVisible() || !picker->isEnabled())
            return fail(QStringLiteral("%1 takes a number typed").arg(WidgetName(editor)));
        activateMain();
        userinput::TypeText(picker, text);
        // Item texts begin with their number and a "-", so for an item "12-Name" the part before
        // the first "-" is 12 and has to equal the number typed. An index of 0 or less counts as
        // nothing chosen and leaves the text empty.
        const QString shown = picker->SelectedIndex() > 0 ? picker->ItemText(picker->SelectedIndex()) : QString();
        if (shown.section(QLatin1Char('-'), 0, 0).toInt() != wanted)
            return fail(QStringLiteral("%1 has no item numbered %2").arg(WidgetName(editor), text));
        return true;
    }
    const QString problem = TypeOver(editor, text);
    if (!problem.isEmpty())
        return fail(QStringLiteral("cannot type into %1: %2").arg(WidgetName(editor), problem));
    return true;
}

std::optional<int> ScenarioRunner::KeyNamed(const QString& name)
{
    // The names are matched exactly. "Enter" is the main Return key and not the keypad's Enter,
    // which Qt numbers separately.
    static const std::map<QString, int> keys { { QStringLiteral("Enter"), Qt::Key_Return },
        { QStringLiteral("Escape"), Qt::Key_Escape }, { QStringLiteral("Tab"), Qt::Key_Tab },
        { QStringLiteral("Delete"), Qt::Key_Delete }, { QStringLiteral("Up"), Qt::Key_Up },
        { QStringLiteral("Down"), Qt::Key_Down }, { QStringLiteral("Left"), Qt::Key_Left },
        { QStringLiteral("Right"), Qt::Key_Right }, { QStringLiteral("Home"), Qt::Key_Home },
        { QStringLiteral("End"), Qt::Key_End }, { QStringLiteral("PageUp"), Qt::Key_PageUp },
        { QStringLiteral("PageDown"), Qt::Key_PageDown } };
    const auto it = keys.find(name);
    return it == keys.end() ? std::nullopt : std::optional<int>(it->second);
}

// key KEYNAME
bool ScenarioRunner::stepKey(const QStringList& w)
{
    const std::optional<int> key = w.size() < 2 ? std::nullopt : KeyNamed(w[1]);
    if (!key)
        return fail(
            QStringLiteral("key Enter|Escape|Tab|Delete|Up|Down|Left|Right|Home|End|PageUp|PageDown"));
    // With no focus in the application, the device number editor is the one fallback, and it is
    // used when it is on show.
    QWidget* target = QApplication::focusWidget();
    if (!target) {
        FrmMain* main = FrmMain::Instance();
        for (QWidget* editor : { static_cast<QWidget*>(main ? main->TxtEquationInforDevNumber : nullptr) })
            if (editor && editor->isVisible())
                target = editor;
    }
    if (!target)
        return fail(QStringLiteral("no control has the focus"));
    // Press and release are sent straight to the control and handled before sendEvent returns.
    // They carry no text, which suits the named keys; "type" is the step for characters.
    QKeyEvent press(QEvent::KeyPress, *key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, *key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    return true;
}

bool ScenarioRunner::expectPanel(const QString& path, const QString& value)
{
    // The simulator writes its state when it ends: stop it, read the dump, start it again.
    QString com;
    // There is no break, so the last running panel in the order of m_panels is the one checked.
    // With COM1 and COM3 running that is COM3.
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
    // Follows a path such as "loops[1].devices[0].name" from the top object. A name that is
    // missing or an index outside its array gives an undefined value, and going deeper from there
    // stays undefined, so a broken path ends as "(missing)" and not as an error.
    QJsonValue v = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    for (const QString& part : path.split(QLatin1Char('.'))) {
        // A part may be a name, a name with one index, or an index alone. For "loops[1]" the name
        // is "loops", mid() leaves "1]", and chopped(1) takes the bracket off.
        const int bracket = static_cast<int>(part.indexOf(QLatin1Char('[')));
        const QString name = bracket < 0 ? part : part.left(bracket);
        if (!name.isEmpty())
            v = v.toObject().value(name);
        if (bracket >= 0)
            v = v.toArray().at(part.mid(bracket + 1).chopped(1).toInt());
    }
    QString actual;
    // Values are compared as text. A number has at most six significant digits: 3 is "3", and
    // 1234567 is "1.23457e+06". Arrays and objects are written as compact JSON.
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
    // The panel is started again before the values are compared, so it is running for the next
    // step even when this expectation fails.
    if (!restartPanel(com))
        return false;
    // "(present)" accepts whatever value is there, including an empty string, as long as the path
    // exists.
    if (value == QStringLiteral("(present)") && actual != QStringLiteral("(missing)"))
        return true;
    if (actual != value)
        return fail(QStringLiteral("panel %1 is \"%2\", expected \"%3\"").arg(path, actual, value));
    return true;
}

// One branch for each kind of expectation, and each branch returns. Those above the test of main
// also work without a main window, such as checks of files, message boxes and the database; those
// below it need the window.
bool ScenarioRunner::stepExpect(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("expect WHAT ..."));
    const QString& what = w[1];
    FrmMain* main = FrmMain::Instance();
    // A word that is not there reads as an empty text, so a short line compares with "" instead of
    // reading past the list.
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
        // Looks through the recorded boxes, not just at the latest one, so the order of the checks
        // need not follow the order of the boxes.
        if (std::none_of(shown.begin(), shown.end(), [&](const QString& t) { return t.startsWith(arg(2)); }))
            return fail(QStringLiteral("no message box starting \"%1\" was shown; shown: %2")
                            .arg(arg(2), shown.join(QStringLiteral(" | "))));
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
        // Any word other than "open" asks for a closed window; one that exists but is hidden
        // counts as closed.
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
            // The query and the connection object have to be finished and out of scope before
            // removeDatabase, or Qt warns that the connection is still in use.
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(kCheckConnection);
        if (actual != arg(3))
            return fail(QStringLiteral("\"%1\" gives \"%2\", expected \"%3\"").arg(arg(2), actual, arg(3)));
        return true;
    }
    if (what == QStringLiteral("bindings")) {
        if (arg(2) != QStringLiteral("agree"))
            return fail(QStringLiteral("expect bindings agree"));
        const QStringList disagreements = BindingAgreement::Disagreements(ClsDatabase::DefaultDatabasePath());
        if (!disagreements.isEmpty())
            return fail(QStringLiteral("the stored key rows and device rows disagree:\n")
                + disagreements.join(QLatin1Char('\n')));
        return true;
    }
    if (what == QStringLiteral("panel"))
        return expectPanel(arg(2), arg(3));
    if (what == QStringLiteral("held"))
        return expectHeld(w);
    if (what == QStringLiteral("snapshot"))
        return expectSnapshot(arg(2), w.size() > 4 && w[3] == QStringLiteral("unshown") ? w[4] : QString());
    if (what == QStringLiteral("fileline")) {
        QFile file(QDir(m_folder->path()).filePath(arg(2)));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("no file ") + arg(2));
        const QByteArray bytes = file.readAll();
        // Checks the whole file first: a file that is not empty has to end in CR LF, whichever
        // line was asked for.
        if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
            return fail(QStringLiteral("the file does not end with CR LF"));
        const QList<QByteArray> lines = bytes.split('\n');
        const int n = arg(3).toInt();
        // "A\r\nB\r\n" splits at the newlines into "A\r", "B\r" and an empty rest, so the size is
        // 3 and the lines that can be asked for are 1 and 2. An empty file gives one empty piece
        // and has no line at all.
        if (n < 1 || n >= lines.size())
            return fail(QStringLiteral("the file has no line %1").arg(n));
        QByteArray line = lines[n - 1];
        if (!line.endsWith('\r'))
            return fail(QStringLiteral("line %1 does not end with CR LF").arg(n));
        line.chop(1);
        QString expected = arg(4);
        // {DATE} stands for today's date as the program's text export writes it, so that the
        // script need not change from day to day.
        expected.replace(QStringLiteral("{DATE}"), TextExport::TodayText());
        // The comparison is made on GBK bytes and thus covers the encoding of the file as well as
        // its text. For the message, the line is turned back into Unicode.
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
    if (what == QStringLiteral("msgboxmatch")) {
        // The pattern may match anywhere in the text; a script that means the whole text has to
        // anchor it with ^ and $.
        const QRegularExpression pattern(arg(2));
        if (!pattern.isValid())
            return fail(QStringLiteral("a bad pattern: ") + pattern.errorString());
        const QStringList shown = m_prompter.shownTexts();
        for (const QString& text : shown)
            if (pattern.match(text).hasMatch())
                return true;
        return fail(QStringLiteral("no message box matches \"%1\"; shown: %2")
                        .arg(arg(2), shown.join(QStringLiteral(" | "))));
    }
    if (what == QStringLiteral("msgboxtitle")) {
        // The same text may have been shown more than once under different captions. One box with
        // the right caption is enough; otherwise the captions seen are listed.
        QStringList titles;
        for (const prompter::ShownDialog& d : m_prompter.shown()) {
            if (d.kind != prompter::DialogKind::MessageBox || d.text != arg(2))
                continue;
            if (d.title == arg(3))
                return true;
            titles << d.title;
        }
        if (titles.isEmpty())
            return fail(QStringLiteral("no message box \"%1\" was shown").arg(arg(2)));
        return fail(QStringLiteral("the box \"%1\" was shown with the caption \"%2\"")
                        .arg(arg(2), titles.join(QStringLiteral("\", \""))));
    }
    if (what == QStringLiteral("xlsx")) {
        if (w.size() < 6)
            return fail(QStringLiteral("expect xlsx PATH SHEET CELL TEXT"));
        QString error;
        const std::optional<QString> actual
            = scenariofiles::XlsxCellText(QDir(m_folder->path()).filePath(arg(2)), arg(3), arg(4), &error);
        if (!actual)
            return fail(QStringLiteral("%1: %2").arg(arg(2), error));
        if (*actual != arg(5))
            return fail(QStringLiteral("%1 %2!%3 shows \"%4\"").arg(arg(2), arg(3), arg(4), *actual));
        return true;
    }
    if (what == QStringLiteral("pdfpages") || what == QStringLiteral("pdftext"))
        return expectPdf(w);
    if (what == QStringLiteral("wcombolist"))
        return expectWindowControl(w, true);
    if (what == QStringLiteral("wtext"))
        return expectWindowControl(w, false);
    // Row `row` of the list view `name` on `root` reads `text` in column `col`.
    const auto listItemReads
        = [&](QWidget* root, const QString& name, const QString& row, const QString& col, const QString& text) {
              // Rows count from 1 and columns from 0, so the first cell is row 1, column 0. The
              // lambda serves "listitem" on the main window and "wlistitem" on another one.
              auto* list = qobject_cast<ui::ListView*>(FindIn(root, name));
              if (!list)
                  return fail(QStringLiteral("no list view \"%1\"").arg(name));
              ui::ListItem* item = list->Item(row.toInt());
              const int column = col.toInt();
              if (!item || column < 0 || column >= list->columnCount())
                  return fail(
                      QStringLiteral("%1 has no row %2 column %3 (%4 rows)").arg(name, row, col).arg(list->Count()));
              if (item->text(column) != text)
                  return fail(QStringLiteral("the row's column reads \"%1\"").arg(item->text(column)));
              return true;
          };
    if (what == QStringLiteral("wlistitem")) {
        if (w.size() < 7)
            return fail(QStringLiteral("expect wlistitem WINDOW LIST ROW COL TEXT"));
        QWidget* window = OpenWindow(arg(2));
        if (!window)
            return fail(QStringLiteral("no window %1 is open").arg(arg(2)));
        return listItemReads(window, arg(3), arg(4), arg(5), arg(6));
    }
    // The expectations below read main without testing it again, so a new one that has to work
    // without the window belongs above this line.
    if (!main)
        return fail(QStringLiteral("the main window is not open"));
    if (what == QStringLiteral("listitem"))
        return listItemReads(main, arg(2), arg(3), arg(4), arg(5));
    if (what == QStringLiteral("listselected")) {
        auto* list = qobject_cast<ui::ListView*>(FindIn(main, arg(2)));
        if (!list)
            return fail(QStringLiteral("no list view \"%1\"").arg(arg(2)));
        // The highlighted rows; the one expected must also be the list's current row (where the keys
        // go on from).
        QList<ui::ListItem*> selected;
        QStringList names;
        for (int i = 1; i <= list->Count(); ++i)
            if (list->Item(i)->Selected()) {
                selected << list->Item(i);
                names << list->Item(i)->Text() + QLatin1Char(' ') + list->Item(i)->SubItem(1);
            }
        // With "none", the check holds when no row is highlighted. With a text, exactly one row
        // may be highlighted, it must also be the current one, and one of its columns has to read
        // the text. The loop returns when it finds that column; getting past it means failure.
        bool good = selected.isEmpty();
        if (arg(3) != QStringLiteral("none")) {
            good = selected.size() == 1 && list->SelectedItem() == selected.front();
            for (int c = 0; good && c < list->columnCount(); ++c)
                if (selected.front()->text(c) == arg(3))
                    return true;
            good = false;
        }
        if (!good)
            return fail(
                QStringLiteral("the highlighted rows are: %1")
                    .arg(names.isEmpty() ? QStringLiteral("(none)") : names.join(QStringLiteral(" | "))));
        return true;
    }
    if (what == QStringLiteral("cellcolor")) {
        auto* grid = qobject_cast<ui::FlexGrid*>(ui::FindControl(main, arg(2)));
        if (!grid)
            return fail(QStringLiteral("no grid \"%1\"").arg(arg(2)));
        const std::optional<ui::FlexGrid::CellState> cell = grid->cellState(arg(3).toInt(), arg(4).toInt());
        const std::optional<ui::VbColor> fore = ColorNumber(arg(5));
        const std::optional<ui::VbColor> back = ColorNumber(arg(6));
        if (!cell)
            return fail(QStringLiteral("%1 has no cell %2,%3").arg(arg(2), arg(3), arg(4)));
        if (!fore || !back)
            return fail(QStringLiteral("expect cellcolor GRID ROW COL FORE BACK (colour numbers)"));
        // Both colours have to match. Written as 0x00BBGGRR, pure red is 0x000000FF, which the
        // script may also give as 255.
        if (cell->foreColor != *fore || cell->backColor != *back)
            return fail(QStringLiteral("the cell's colours are %1 on %2")
                            .arg(ColorText(cell->foreColor), ColorText(cell->backColor)));
        return true;
    }
    if (what == QStringLiteral("combolist")) {
        auto* combo = qobject_cast<QComboBox*>(FindIn(main, arg(2)));
        if (!combo)
            return fail(QStringLiteral("no combo \"%1\"").arg(arg(2)));
        const QStringList items = ComboItems(*combo);
        const QString actual = items.isEmpty() ? QStringLiteral("(empty)") : items.join(QLatin1Char('|'));
        // The expected items may be given as separate words or as one word with "|" between them:
        // A B C and A|B|C compare alike. An empty combo is expected as "(empty)".
        if (actual != w.mid(3).join(QLatin1Char('|')))
            return fail(QStringLiteral("%1 lists %2").arg(arg(2), actual));
        return true;
    }
    if (what == QStringLiteral("cell")) {
        auto* grid = qobject_cast<ui::FlexGrid*>(ui::FindControl(main, arg(2)));
        if (!grid)
            return fail(QStringLiteral("no grid \"%1\"").arg(arg(2)));
        // "(none)" is what a cell without a value reads, which a script can tell from a cell that
        // holds an empty text.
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
    if (what == QStringLiteral("control")) {
        QWidget* control = ui::FindControl(main, arg(2));
        if (!control)
            return fail(QStringLiteral("no control \"%1\"").arg(arg(2)));
        const QString state = arg(3);
        if (state != QStringLiteral("enabled") && state != QStringLiteral("disabled"))
            return fail(QStringLiteral("expect control CONTROL enabled|disabled"));
        // isEnabled() is also false when a parent is disabled, so a control on a disabled pane
        // counts as disabled.
        if (control->isEnabled() != (state == QStringLiteral("enabled")))
            return fail(QStringLiteral("%1 is not %2").arg(arg(2), state));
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
        // "missing" is a reserved word here: it asks that the path leads to no node.
        if (arg(4) == QStringLiteral("missing"))
            return node ? fail(QStringLiteral("the node \"%1\" exists").arg(arg(3))) : true;
        if (!node)
            return fail(QStringLiteral("no node \"%1\"").arg(arg(3)));
        // The text is compared when one is given; "expect node tree PATH" alone just asks that the
        // node exists.
        if (w.size() > 4 && node->Text() != arg(4))
            return fail(QStringLiteral("the node reads \"%1\"").arg(node->Text()));
        return true;
    }
    if (what == QStringLiteral("popup")) {
        // The popup remembered is the last one opened since a tree click, a grid press by
        // "dblclick" or "rcell", or a restart cleared the name.
        const QString actual = m_lastPopup.isEmpty() ? QStringLiteral("none") : m_lastPopup;
        if (actual != arg(2))
            return fail(QStringLiteral("the popup opened was %1").arg(actual));
        return true;
    }
    if (what == QStringLiteral("menuitem")) {
        ui::PopupMenu* menu = findMenu(arg(2));
        if (!menu)
            return fail(QStringLiteral("no menu \"%1\"").arg(arg(2)));
        // A state word or an item the step does not know fails: a typo never passes as "not visible".
        const QString state = arg(4);
        if (state != QStringLiteral("visible") && state != QStringLiteral("hidden")
            && state != QStringLiteral("enabled") && state != QStringLiteral("disabled"))
            return fail(QStringLiteral("expect menuitem MENUNAME INDEX visible|hidden|enabled|disabled"));
        bool number = false;
        const int index = arg(3).toInt(&number);
        if (!number || !menu->Has(index))
            return fail(QStringLiteral("%1 has no item %2").arg(arg(2), arg(3)));
        const bool ok = state == QStringLiteral("visible") ? menu->ItemVisible(index)
            : state == QStringLiteral("hidden")            ? !menu->ItemVisible(index)
            : state == QStringLiteral("enabled")           ? menu->ItemEnabled(index)
                                                           : !menu->ItemEnabled(index);
        if (!ok)
            return fail(QStringLiteral("item %1 of %2 is not %3").arg(arg(3), arg(2), state));
        return true;
    }
    if (what == QStringLiteral("button")) {
        FrmMain* main = FrmMain::Instance();
        ui::Toolbar* toolbar = !main              ? nullptr
            : arg(2) == QStringLiteral("Toolbar") ? main->Toolbar
                                                  : main->PaneToolbar(arg(2));
        if (!toolbar)
            return fail(QStringLiteral("no toolbar \"%1\"").arg(arg(2)));
        const QString state = arg(4);
        if (state != QStringLiteral("visible") && state != QStringLiteral("hidden"))
            return fail(QStringLiteral("expect button TOOLBARNAME BUTTONKEY visible|hidden"));
        if (toolbar->ButtonVisible(arg(3)) != (state == QStringLiteral("visible")))
            return fail(QStringLiteral("button \"%1\" of %2 is not %3").arg(arg(3), arg(2), state));
        return true;
    }
    if (what == QStringLiteral("comports")) {
        QStringList ports;
        for (int port : FrmConfig::ProbedPorts())
            ports << QStringLiteral("COM%1").arg(port);
        // Ports are joined with commas in the order of the probe, as in "COM1,COM3", and a script
        // expecting none writes "none".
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

// ---- windows and dialogs -------------------------------------------------------------------------

bool ScenarioRunner::NamesWindow(const QWidget* window, const QString& name)
{
    // A script may use either the object name or the C++ class name, in any mixture of case.
    return window->objectName().compare(name, Qt::CaseInsensitive) == 0
        || QString::fromLatin1(window->metaObject()->className()).compare(name, Qt::CaseInsensitive) == 0;
}

QWidget* ScenarioRunner::OpenWindow(const QString& name)
{
    // Hidden windows are passed over, so a closed dialog that still exists is not found. With
    // several matches, the first in Qt's list is used.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && NamesWindow(window, name))
            return window;
    return nullptr;
}

std::optional<QList<QStringList>> ScenarioRunner::ParseActions(const QStringList& words, QString* error)
{
    // The number of words that follow each action. The words are cut by these counts and without
    // separators, so an action added here also needs its handling in RunActions.
    static const std::map<QString, int> arity { { QStringLiteral("pick"), 2 }, { QStringLiteral("type"), 2 },
        { QStringLiteral("click"), 1 }, { QStringLiteral("tick"), 1 },
        { QStringLiteral("expectcaption"), 1 }, { QStringLiteral("key"), 1 }, { QStringLiteral("closebox"), 0 } };
    QList<QStringList> actions;
    for (int i = 0; i < words.size();) {
        const auto it = arity.find(words[i]);
        if (it == arity.end()) {
            *error = QStringLiteral("unknown action \"%1\" (pick, type, click, tick, expectcaption, key, closebox)")
                         .arg(words[i]);
            return std::nullopt;
        }
        // The last word the action needs is at i plus its count, and this index has to lie inside
        // the list. For example "pick CmbType 3 click OK" gives the actions pick CmbType 3 and
        // click OK, while a "click" at the very end has no word left and fails.
        if (i + it->second >= words.size()) {
            *error = QStringLiteral("the action \"%1\" lacks its words").arg(words[i]);
            return std::nullopt;
        }
        actions << words.mid(i, 1 + it->second);
        i += 1 + it->second;
    }
    if (actions.isEmpty()) {
        *error = QStringLiteral("no action given");
        return std::nullopt;
    }
    return actions;
}

// Plays the actions in order and returns an empty string, or what went wrong. Once the window has
// closed, the remaining actions are skipped without an error.
QString ScenarioRunner::RunActions(QWidget* window, const WindowScript& script)
{
    // A window that closes with WA_DeleteOnClose is gone after the events of its closing action.
    const QPointer<QWidget> alive(window);
    for (const QStringList& action : script.actions) {
        const QString& verb = action[0];
        if (verb == QStringLiteral("expectcaption")) {
            if (window->windowTitle() != action[1])
                return QStringLiteral("the caption is \"%1\"").arg(window->windowTitle());
            continue;
        }
        if (verb == QStringLiteral("key") || verb == QStringLiteral("closebox")) {
            if (verb == QStringLiteral("closebox")) {
                userinput::PressCloseBox(*window);
            } else {
                const std::optional<int> key = KeyNamed(action[1]);
                if (!key)
                    return QStringLiteral("key %1: no such key").arg(action[1]);
                // The window's own focus child is asked for, which it remembers even while another
                // window is active. Without one, the key goes to the window itself, where Enter
                // and Escape still have their meaning in a dialog.
                QWidget* target = window->focusWidget();
                QTest::keyClick(target ? target : window, static_cast<Qt::Key>(*key));
            }
            Pump();
            // The QPointer is tested first, since the key or the close box may have deleted the
            // window.
            if (!alive || !alive->isVisible())
                break;
            continue;
        }
        // Looked up separately for each action, because an earlier action may have created or
        // replaced controls.
        QWidget* control = FindIn(window, action[1]);
        if (!control)
            return QStringLiteral("no control \"%1\"").arg(action[1]);
        QString problem;
        if (verb == QStringLiteral("pick")) {
            if (auto* combo = qobject_cast<QComboBox*>(control)) {
                problem = userinput::PickComboItem(*combo, action[2]);
            } else if (auto* list = qobject_cast<ui::ListView*>(control)) {
                // Rows count from 1, so 0 serves as "not found yet" and ends both loops as soon as
                // it changes. The first row with the text in one of its columns is taken.
                int row = 0;
                for (int i = 1; i <= list->Count() && row == 0; ++i)
                    for (int c = 0; c < list->columnCount() && row == 0; ++c)
                        if (list->Item(i)->text(c) == action[2])
                            row = i;
                if (row == 0 || !userinput::ClickListItem(*list, row))
                    problem = QStringLiteral("no row holding \"%1\" can be clicked").arg(action[2]);
            } else if (auto* plain = qobject_cast<QListWidget*>(control)) {
                const QList<QListWidgetItem*> found = plain->findItems(action[2], Qt::MatchExactly);
                if (found.isEmpty() || !plain->isVisible()) {
                    problem = QStringLiteral("no item \"%1\"").arg(action[2]);
                } else {
                    // The click goes to a point in the viewport, so the item has to be scrolled
                    // into view before its rectangle is asked for.
                    plain->scrollToItem(found.first());
                    QTest::mouseClick(plain->viewport(), Qt::LeftButton, Qt::NoModifier,
                        plain->visualItemRect(found.first()).center());
                }
            } else {
                problem = QStringLiteral("not a list");
            }
        } else if (verb == QStringLiteral("type")) {
            problem = TypeOver(control, action[2]);
        } else if (verb == QStringLiteral("click")) {
            problem = qobject_cast<QAbstractButton*>(control) ? userinput::ClickButton(control)
                                                              : QStringLiteral("not a button");
        } else if (verb == QStringLiteral("tick")) {
            // A box that is ticked already is left alone, since a click would take the tick off.
            // After a click the state is read again, because the program may have refused it or
            // turned it back.
            auto* box = qobject_cast<QAbstractButton*>(control);
            if (!box || !box->isCheckable())
                problem = QStringLiteral("not a check box or option button");
            else if (!box->isChecked())
                problem = userinput::ClickButton(box);
            if (problem.isEmpty() && box && !box->isChecked())
                problem = QStringLiteral("it did not take the tick");
        }
        if (!problem.isEmpty())
            return QStringLiteral("%1 %2: %3").arg(verb, action[1], problem);
        Pump();
        if (!alive || !alive->isVisible())
            break; // the action closed it (OK, Cancel): later actions have nothing to act on
    }
    return {};
}

void ScenarioRunner::dialogShown(QWidget* dialog)
{
    // The conditions are tested a second time: between the show event and this call another window
    // may have taken the script, or the dialog may have been hidden.
    if (m_dialogScripts.empty() || !NamesWindow(dialog, m_dialogScripts.front().name) || !dialog->isVisible())
        return;
    // Copied and taken off the queue before its actions run, because an action can open a further
    // dialog whose script has to be at the front by then. With "dialog A click X" and "dialog B
    // click OK", clicking X shows B while A's actions are still running.
    const WindowScript script = m_dialogScripts.front();
    m_dialogScripts.pop_front();
    QString problem = RunActions(dialog, script);
    // A script has to end with an action that closes its dialog; one that leaves it open is an
    // error, even if all its actions worked.
    if (problem.isEmpty() && dialog->isVisible())
        problem = QStringLiteral("it was left open");
    if (!problem.isEmpty())
        m_dialogErrors << QStringLiteral("dialog %1: %2").arg(script.name, problem);
    if (dialog->isVisible()) {
        // Never leave a modal loop waiting for a user who is not there.
        if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->reject();
        else
            dialog->close();
    }
}

// Called by runFrom after an acting step. The first error is reported, as the later ones may
// follow from it, and the queue is cleared so that leftovers do not reach the dialogs of later
// lines.
bool ScenarioRunner::checkDialogScripts()
{
    if (!m_dialogErrors.isEmpty()) {
        const QString first = m_dialogErrors.first();
        m_dialogErrors.clear();
        m_dialogScripts.clear();
        return fail(first);
    }
    if (!m_dialogScripts.empty()) {
        const QString name = m_dialogScripts.front().name;
        m_dialogScripts.clear();
        return fail(QStringLiteral("the dialog %1 did not open (no such dialog came on show)").arg(name));
    }
    return true;
}

// restart: the program, quit, is started again on the same program folder (the next step logs in)
bool ScenarioRunner::stepRestart()
{
    // Refuses to run with the main window on show: deleting it here would pass over the questions
    // the program asks when it is closed.
    if (needMain())
        return fail(QStringLiteral("the main window is still open (quit it first)"));
    // Takes down the same things as the destructor, apart from the hooks, the simulators and the
    // temporary folder. The project files and the panels are therefore still there for the next
    // login.
    delete FrmMain::Instance();
    delete g_login.data();
    FrmMsgBox::Unload();
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController = nullptr;
    ModPublic::g_bModified = false;
    ModPublic::g_objComm.reset();
    ModPublic::ReleaseDatabase();
    AppInstance::ReleaseLock();
    m_lastPopup.clear();
    m_lastGrid.clear();
    return true;
}

// answerer SEED|yes|off: every message box no queued answer is left for is answered: with "yes" by its
// first button (是 or 确定), with a SEED by a draw from it: a box with 是 and 否 (and 取消) gets 是 or 否,
// one with 确定 and 取消 either of them, any other its first button. Each "answerer" line starts the
// draws anew and forgets the "answerfor" rules, so that the answers of a step do not depend on the steps
// before it.
bool ScenarioRunner::stepAnswerer(const QStringList& w)
{
    if (w.size() != 2)
        return fail(QStringLiteral("answerer SEED|yes|off"));
    m_answerFor.clear();
    // Forgotten together with the rules, because expectHeld skips its comparison with the stored
    // rows while this flag is set.
    m_declined = false;
    if (w[1] == QStringLiteral("off")) {
        m_prompter.setAnswerer({});
        return true;
    }
    m_answerYes = w[1] == QStringLiteral("yes");
    bool ok = m_answerYes;
    // toUInt refuses negative numbers and words, and leaves ok false. With "yes" the state is not
    // used and is set to 0.
    m_answerState = m_answerYes ? 0 : w[1].toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("answerer SEED|yes|off: \"%1\" is no number").arg(w[1]));
    m_prompter.setAnswerer([this](const prompter::ShownDialog& d) {
        bool first = true;
        if (!m_answerYes) {
            // A small linear congruential draw: the same seed gives the same answers on every platform.
            m_answerState = m_answerState * 1664525u + 1013904223u;
            first = ((m_answerState >> 16) & 1u) == 0;
        }
        int button = prompter::vbOK;
        switch (d.buttons) {
        case prompter::vbYesNo:
        case prompter::vbYesNoCancel:
            button = first ? prompter::vbYes : prompter::vbNo;
            break;
        case prompter::vbOKCancel:
            button = first ? prompter::vbOK : prompter::vbCancel;
            break;
        case prompter::vbRetryCancel:
            button = prompter::vbRetry;
            break;
        case prompter::vbAbortRetryIgnore:
            button = prompter::vbAbort;
            break;
        default:
            break;
        }
        // The rule is looked up after the draw has been made, so a box with a rule uses up a draw
        // as well. Adding an "answerfor" line therefore leaves the answers to the other boxes as
        // they were.
        if (const auto rule = m_answerFor.find(d.text); rule != m_answerFor.end())
            button = rule->second;
        static const std::map<int, QString> words { { prompter::vbYes, QStringLiteral("是") },
            { prompter::vbNo, QStringLiteral("否") }, { prompter::vbOK, QStringLiteral("确定") },
            { prompter::vbCancel, QStringLiteral("取消") }, { prompter::vbRetry, QStringLiteral("重试") },
            { prompter::vbAbort, QStringLiteral("中止") } };
        const auto word = words.find(button);
        // Keeps a log of text and answer for each box, with the button's caption, or its number if
        // it has none in the table.
        m_answered << d.text + QStringLiteral(" -> ") + (word != words.end() ? word->second : QString::number(button));
        // Remembered until the next "answerer" line; expectHeld uses it because a declined
        // question may mean that nothing was saved.
        if (button == prompter::vbNo || button == prompter::vbCancel)
            m_declined = true;
        return button;
    });
    return true;
}

// answerfor TEXT BUTTON: until the next "answerer" line, the answerer answers a box of exactly TEXT with
// BUTTON.
bool ScenarioRunner::stepAnswerFor(const QStringList& w)
{
    const std::optional<int> button = w.size() == 3 ? Button(w[2]) : std::nullopt;
    if (!button)
        return fail(QStringLiteral("answerfor TEXT BUTTON"));
    // The rule works through the answerer and does not switch one on. An "answerer" line has to
    // come first, as it also clears the rules. A second rule for the same text replaces the first.
    m_answerFor[w[1]] = *button;
    return true;
}

// The rows every pane shows: each node of the controller tree and of the zone tree pressed in turn (the
// nodes as they stood before the first press), and after each press the text of every cell of every grid
// on show, one line a row. Keyed by the node's path.
std::map<QString, QStringList> ScenarioRunner::paneRows()
{
    std::map<QString, QStringList> rows;
    FrmMain* main = FrmMain::Instance();
    for (ui::TreeView* tree : { main->TVController, main->TVZone }) {
        // The paths are collected before the first press. A press can make the program rebuild the
        // tree, so node pointers taken now might not be valid later; each node is looked up again
        // by its path.
        QStringList paths;
        std::function<void(ui::TreeNode*, const QString&)> walk = [&](ui::TreeNode* node, const QString& above) {
            // A node with a key is named by the key alone, and one without by its parent's path
            // and its text, which is what FindNode expects. Below a node with key K, a keyless
            // child "Loops" becomes K/Loops.
            const QString path = !node->Key().isEmpty() ? node->Key() : above + QLatin1Char('/') + node->Text();
            paths << path;
            for (int c = 0; c < node->childCount(); ++c)
                walk(static_cast<ui::TreeNode*>(node->child(c)), path);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(static_cast<ui::TreeNode*>(tree->topLevelItem(i)), QString());
        const QString treeName = tree == main->TVZone ? QStringLiteral("zonetree ") : QStringLiteral("tree ");
        for (const QString& path : paths) {
            QStringList& lines = rows[treeName + path];
            ui::TreeNode* node = FindNode(tree, path);
            if (!node) {
                // A node that an earlier press has removed is recorded as such and not skipped, so
                // the two snapshots are compared on this as well.
                lines << QStringLiteral("(node gone)");
                continue;
            }
            activateMain();
            const QString blocked = userinput::PressTreeNode(*tree, node, Qt::LeftButton);
            Pump();
            if (!blocked.isEmpty()) {
                lines << QStringLiteral("(cannot be pressed: ") + blocked + QLatin1Char(')');
                continue;
            }
            for (ui::FlexGrid* grid : main->findChildren<ui::FlexGrid*>()) {
                // Only the grids of the pane on show are read; grids of other panes keep older
                // contents that do not belong to this node.
                if (!grid->isVisible())
                    continue;
                lines << QStringLiteral("grid ") + grid->objectName();
                // Cells are read from row 0, so heading rows are part of the record. A cell
                // without a value is taken as empty.
                for (int r = 0; r < grid->Rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < grid->Cols(); ++c)
                        cells << grid->TextMatrix(r, c).value_or(QString());
                    lines << cells.join(QLatin1Char('|'));
                }
            }
        }
    }
    return rows;
}

// snapshot NAME: keeps the rows every pane shows under NAME, for a later "expect snapshot NAME".
bool ScenarioRunner::stepSnapshot(const QStringList& w)
{
    if (w.size() != 2 || !needMain())
        return fail(QStringLiteral("snapshot NAME (with the main window open)"));
    // Taking a snapshot presses the nodes for real, so afterwards the pane of the last node
    // pressed is in front, and a script has to select its own node again. An existing snapshot of
    // the same name is replaced.
    m_snapshots[w[1]] = paneRows();
    return true;
}

// expect snapshot NAME [unshown TEXT]: every pane shows what it showed when the snapshot was taken; the
// failure names each node whose rows differ, with its first differing row then and now. With `unshown`, a
// node of the snapshot whose path holds TEXT and that the tree no longer has is passed over.
bool ScenarioRunner::expectSnapshot(const QString& name, const QString& unshown)
{
    const auto kept = m_snapshots.find(name);
    if (kept == m_snapshots.end() || !needMain())
        return fail(QStringLiteral("expect snapshot NAME (a snapshot taken, the main window open)"));
    const std::map<QString, QStringList> now = paneRows();
    QStringList differences;
    auto firstDifference = [](const QStringList& a, const QStringList& b) {
        // Runs to the longer of the two lists, so added and removed rows are found too: with rows
        // a, b then and a, b, c now, the message is row 2 was "(none)", is "c". Rows count from 0
        // here.
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QString then = i < a.size() ? a[i] : QStringLiteral("(none)");
            const QString later = i < b.size() ? b[i] : QStringLiteral("(none)");
            if (then != later)
                return QStringLiteral("row %1 was \"%2\", is \"%3\"").arg(i).arg(then, later);
        }
        return QString();
    };
    // The kept nodes are joined with those that have appeared since. emplace does not overwrite an
    // entry, so the new nodes alone get "(node missing)" as their former content and are reported
    // as differences.
    std::map<QString, QStringList> all = kept->second;
    for (const auto& [node, lines] : now)
        all.emplace(node, QStringList { QStringLiteral("(node missing)") });
    for (const auto& [node, before] : all) {
        const auto after = now.find(node);
        // The exception holds for nodes that are gone; a node whose path holds the text but which
        // is still in the tree has its rows compared as usual.
        if (after == now.end() && !unshown.isEmpty() && node.contains(unshown))
            continue;
        const QStringList later = after == now.end() ? QStringList { QStringLiteral("(node missing)") } : after->second;
        if (before != later)
            differences << node + QStringLiteral(": ") + firstDifference(before, later);
    }
    if (!differences.isEmpty())
        return fail(QStringLiteral("the panes differ from snapshot %1:\n").arg(name) + differences.join(QLatin1Char('\n')));
    return true;
}

// expect held agree | expect held stored all|loop L|panel L P|keys
bool ScenarioRunner::expectHeld(const QStringList& w)
{
    auto arg = [&](int i) { return i < w.size() ? w[i] : QString(); };
    if (arg(2) == QStringLiteral("agree")) {
        const QStringList disagreements = BindingAgreement::HeldDisagreements();
        if (!disagreements.isEmpty())
            return fail(QStringLiteral("the key rows and device rows held in memory disagree:\n")
                + disagreements.join(QLatin1Char('\n')));
        return true;
    }
    if (arg(2) != QStringLiteral("stored"))
        return fail(QStringLiteral("expect held agree | expect held stored all|loop L|panel L P|keys"));
    // A question the answerer declined may have ended the save with nothing written, as asked.
    if (m_declined)
        return true;
    // The scope narrows what is compared: a loop leaves the keys out, a panel limits the keys to
    // one loop and panel, and "keys" leaves the devices out. "all" uses the scope as it is
    // created. Numbers are read with toInt, so a word that is no number counts as 0.
    BindingAgreement::Scope scope;
    if (arg(3) == QStringLiteral("loop")) {
        scope.keys = false;
        scope.loop = arg(4).toInt();
    } else if (arg(3) == QStringLiteral("panel")) {
        scope.devices = false;
        scope.loop = arg(4).toInt();
        scope.panel = arg(5).toInt();
    } else if (arg(3) == QStringLiteral("keys")) {
        scope.devices = false;
    } else if (arg(3) != QStringLiteral("all")) {
        return fail(QStringLiteral("expect held stored all|loop L|panel L P|keys"));
    }
    const QStringList differences = BindingAgreement::HeldAgainstStored(ClsDatabase::DefaultDatabasePath(), scope);
    if (!differences.isEmpty())
        return fail(QStringLiteral("the bindings held differ from the stored rows:\n") + differences.join(QLatin1Char('\n')));
    return true;
}

// dialog NAME ACTION...
bool ScenarioRunner::stepDialog(const QStringList& w)
{
    if (w.size() < 3)
        return fail(QStringLiteral("dialog NAME ACTION..."));
    QString error;
    // Parsed right away, so that a misspelt action fails on the "dialog" line itself and not later
    // inside a dialog's event loop.
    const std::optional<QList<QStringList>> actions = ParseActions(w.mid(2), &error);
    if (!actions)
        return fail(QStringLiteral("dialog %1: %2").arg(w[1], error));
    // Scripts go to the back of the queue and are taken from the front, one for each dialog, in
    // the order of the lines.
    m_dialogScripts.push_back({ w[1], *actions });
    return true;
}

// window NAME ACTION...
bool ScenarioRunner::stepWindow(const QStringList& w)
{
    if (w.size() < 3)
        return fail(QStringLiteral("window NAME ACTION..."));
    QString error;
    const std::optional<QList<QStringList>> actions = ParseActions(w.mid(2), &error);
    if (!actions)
        return fail(QStringLiteral("window %1: %2").arg(w[1], error));
    QWidget* window = OpenWindow(w[1]);
    if (!window)
        return fail(QStringLiteral("no window %1 is open").arg(w[1]));
    // Acts at once on a window that is already open. Unlike a dialog script, it need not close the
    // window, so several "window" lines may work on the same one.
    const QString problem = RunActions(window, { w[1], *actions });
    if (!problem.isEmpty())
        return fail(QStringLiteral("window %1: %2").arg(w[1], problem));
    return true;
}

// choose CONTROL TEXT
bool ScenarioRunner::stepChoose(const QStringList& w)
{
    if (!needMain() || w.size() < 3)
        return fail(QStringLiteral("choose CONTROL TEXT (with the main window open)"));
    auto* combo = qobject_cast<QComboBox*>(FindIn(FrmMain::Instance(), w[1]));
    if (!combo)
        return fail(QStringLiteral("no combo \"%1\"").arg(w[1]));
    activateMain();
    const QString problem = userinput::PickComboItem(*combo, w[2]);
    if (!problem.isEmpty())
        return fail(QStringLiteral("cannot choose \"%1\" in %2: %3").arg(w[2], w[1], problem));
    return true;
}

// settext CONTROL TEXT
bool ScenarioRunner::stepSetText(const QStringList& w)
{
    if (!needMain() || w.size() < 2)
        return fail(QStringLiteral("settext CONTROL TEXT (with the main window open)"));
    QWidget* control = FindIn(FrmMain::Instance(), w[1]);
    if (!control)
        return fail(QStringLiteral("no text box \"%1\"").arg(w[1]));
    activateMain();
    // Without a TEXT the box is emptied; for this case TypeOver leaves out its check that
    // something was typed.
    const QString problem = TypeOver(control, w.size() > 2 ? w[2] : QString());
    if (!problem.isEmpty())
        return fail(QStringLiteral("cannot type into %1: %2").arg(w[1], problem));
    return true;
}

// dblclick GRID ROW COL | dblclick CONTROL | rcell GRID ROW COL
bool ScenarioRunner::stepGridPress(const QStringList& w, bool doubleClick)
{
    // A "dblclick" with a single name is meant for a control that is not a grid; a grid needs a
    // row and a column and is refused here. Forms with more words go on to the grid code below.
    if (doubleClick && w.size() == 2 && needMain()) {
        // A double-click at the middle of a control of the main window (an in-place text box).
        QWidget* control = FindIn(FrmMain::Instance(), w[1]);
        if (!control || qobject_cast<ui::FlexGrid*>(control))
            return fail(QStringLiteral("no control \"%1\" (a grid takes ROW COL)").arg(w[1]));
        if (!control->isVisible() || !control->isEnabled())
            return fail(QStringLiteral("%1 is not on show or disabled").arg(w[1]));
        activateMain();
        const QPoint at = control->rect().center();
        QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(control, Qt::LeftButton, Qt::NoModifier, at);
        return true;
    }
    if (!needMain() || w.size() < 4)
        return fail(QStringLiteral("%1 GRID ROW COL (with the main window open)").arg(w[0]));
    auto* grid = qobject_cast<ui::FlexGrid*>(ui::FindControl(FrmMain::Instance(), w[1]));
    if (!grid)
        return fail(QStringLiteral("no grid \"%1\"").arg(w[1]));
    const int row = w[2].toInt();
    const int col = w[3].toInt();
    // Cleared before the press and not after it, because a popup that opens sets the name while
    // the press is still running.
    m_lastPopup.clear();
    activateMain();
    const bool pressed = doubleClick ? userinput::DoubleClickCell(*grid, row, col)
                                     : userinput::ClickCell(*grid, row, col, Qt::RightButton);
    if (!pressed)
        return fail(QStringLiteral("cell %1,%2 of %3 cannot be pressed").arg(row).arg(col).arg(w[1]));
    m_lastGrid = w[1];
    return true;
}

// openfile PATH | openfile cancel
bool ScenarioRunner::stepOpenFile(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("openfile PATH|cancel"));
    if (w[1] == QStringLiteral("cancel"))
        m_prompter.cancelFile();
    else
        m_prompter.answerOpen(QDir(m_folder->path()).filePath(w[1]));
    return true;
}

// color N|cancel
bool ScenarioRunner::stepColor(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("color N|cancel"));
    if (w[1] == QStringLiteral("cancel")) {
        m_prompter.cancelColor();
        return true;
    }
    const std::optional<ui::VbColor> color = ColorNumber(w[1]);
    if (!color)
        return fail(QStringLiteral("color N|cancel (a colour number)"));
    m_prompter.answerColor(*color);
    return true;
}

// put FIXTURE PATH
bool ScenarioRunner::stepPut(const QStringList& w)
{
    if (w.size() < 3)
        return fail(QStringLiteral("put FIXTURE PATH"));
    const QString target = QDir(m_folder->path()).filePath(w[2]);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy refuses to overwrite, so a file left by an earlier "put" or written by the
    // program has to go first.
    QFile::remove(target);
    if (w[1].endsWith(QStringLiteral(".sql")))
        return putSqlite(resolve(w[1]), target);
    if (!QFile::copy(resolve(w[1]), target))
        return fail(QStringLiteral("cannot copy the fixture %1 to %2").arg(w[1], w[2]));
    // A copy takes over the permissions of its source. Without the added write permission, a
    // fixture from a read-only checkout would give a file the program cannot change.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    return true;
}

// A SQLite file at `target` made by the statements of the fixture (";" between them), nothing else in
// it: another program's database, such as an older-format project.
bool ScenarioRunner::putSqlite(const QString& fixture, const QString& target)
{
    QFile file(fixture);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the fixture ") + fixture);
    const QString connection = QStringLiteral("scenario_put");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(target);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            // Cut at each ";" as in stepFolder, so the same limit holds: no ";" within a string.
            // The first statement that fails ends the loop; what the earlier ones made stays in
            // the file.
            for (const QString& statement : QString::fromUtf8(file.readAll()).split(QLatin1Char(';'))) {
                QSqlQuery q(db);
                if (!statement.trimmed().isEmpty() && !q.exec(statement.trimmed())) {
                    error = q.lastError().text();
                    break;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        return fail(QStringLiteral("fixture %1: %2").arg(fixture, error));
    return true;
}

// printto PATH
bool ScenarioRunner::stepPrintTo(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("printto PATH"));
    const QString target = QDir(m_folder->path()).filePath(w[1]);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Applies to the next print job alone. If none comes by the end of the script, Run fails and
    // names this path.
    ui::Printer::SendNextJobToPdf(target);
    return true;
}

// expect wcombolist WINDOW CONTROL ITEM... | expect wtext WINDOW CONTROL TEXT
bool ScenarioRunner::expectWindowControl(const QStringList& w, bool comboList)
{
    if (w.size() < 5)
        return fail(comboList ? QStringLiteral("expect wcombolist WINDOW CONTROL ITEM|ITEM...")
                              : QStringLiteral("expect wtext WINDOW CONTROL TEXT"));
    QWidget* window = OpenWindow(w[2]);
    if (!window)
        return fail(QStringLiteral("no window %1 is open").arg(w[2]));
    QString actual;
    QString expected = w[4];
    // "caption" is a reserved name for the window's title, so a control with that name cannot be
    // read by "wtext".
    if (!comboList && w[3] == QStringLiteral("caption")) {
        actual = window->windowTitle();
    } else {
        QWidget* control = FindIn(window, w[3]);
        if (!control)
            return fail(QStringLiteral("no control \"%1\" on %2").arg(w[3], w[2]));
        if (comboList) {
            auto* combo = qobject_cast<QComboBox*>(control);
            if (!combo)
                return fail(QStringLiteral("%1 is not a combo").arg(w[3]));
            const QStringList items = ComboItems(*combo);
            actual = items.isEmpty() ? QStringLiteral("(empty)") : items.join(QLatin1Char('|'));
            // The items from the fifth word on are joined as for "combolist", so separate words
            // and one word with "|" are the same.
            expected = w.mid(4).join(QLatin1Char('|'));
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            actual = edit->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            actual = combo->currentText();
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            actual = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            actual = button->text();
        } else {
            return fail(QStringLiteral("%1 shows no text").arg(w[3]));
        }
    }
    if (actual != expected)
        return fail(QStringLiteral("%1 of %2 reads \"%3\"").arg(w[3], w[2], actual));
    return true;
}

// expect pdfpages PATH N | expect pdftext PATH PAGE YMM TEXT
bool ScenarioRunner::expectPdf(const QStringList& w)
{
    // value() gives an empty string for a word that is missing, where the index operator would
    // read past the list. "pdfpages" has no check of its word count before this line.
    const QString path = QDir(m_folder->path()).filePath(w.value(2));
    QString error;
    if (w[1] == QStringLiteral("pdfpages")) {
        const std::optional<int> pages = scenariofiles::PdfPageCount(path, &error);
        if (!pages)
            return fail(error);
        if (*pages != w.value(3).toInt())
            return fail(QStringLiteral("the PDF has %1 page(s)").arg(*pages));
        return true;
    }
    // How far a line's top may lie from the YMM given. With 50, lines from 48.0 to 52.0 mm are
    // looked at, and one at 52.1 mm is not.
    constexpr double kToleranceMm = 2.0;
    if (w.size() < 6)
        return fail(QStringLiteral("expect pdftext PATH PAGE YMM TEXT"));
    const std::optional<std::vector<scenariofiles::PdfLine>> lines
        = scenariofiles::PdfLines(path, w[3].toInt(), &error);
    if (!lines)
        return fail(error);
    const double y = w[4].toDouble();
    QStringList near;
    for (const scenariofiles::PdfLine& line : *lines) {
        if (std::abs(line.topMm - y) > kToleranceMm)
            continue;
        // The text need only be contained in the line, so a script can name one column of a
        // printed row. Lines at the right height without it are collected, and the failure message
        // shows what stands there.
        if (line.text.contains(w[5]))
            return true;
        near << QStringLiteral("\"%1\" at %2 mm").arg(line.text).arg(line.topMm, 0, 'f', 1);
    }
    return fail(QStringLiteral("no line holding \"%1\" about %2 mm down page %3; lines there: %4")
                    .arg(w[5], w[4], w[3],
                        near.isEmpty() ? QStringLiteral("none") : near.join(QStringLiteral(", "))));
}
