#include "ScenarioRunner.h"

#include "AppInstance.h"
#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "DeviceWindows.h"
#include "FlexGrid.h"
#include "FrmConfig.h"
#include "FrmDevQuery.h"
#include "FrmDataOperator.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "FrmPasswd.h"
#include "Gbk.h"
#include "IniFile.h"
#include "ListView.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "ModelDrivers.h"
#include "PopupMenu.h"
#include "ProgressBar.h"
#include "SimProgramFolder.h"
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
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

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

// Calls `shown` for every dialog that is shown (the modal dialogs of an "indialog" block).
class ShowWatcher : public QObject
{
public:
    explicit ShowWatcher(std::function<void(QWidget*)> shown)
        : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~ShowWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow())
                m_shown(dialog);
        }
        return false;
    }

private:
    std::function<void(QWidget*)> m_shown;
};

// A press (and release) of the left button at a widget's point, as the user clicks.
void MouseClick(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton, bool twice = false)
{
    const QPointF p(at);
    QMouseEvent press(QEvent::MouseButtonPress, p, target->mapToGlobal(p), button, button, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, target->mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
    if (!twice)
        return;
    QMouseEvent again(QEvent::MouseButtonPress, p, target->mapToGlobal(p), button, button, Qt::NoModifier);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, target->mapToGlobal(p), button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &again);
    QApplication::sendEvent(target, &dbl);
    QApplication::sendEvent(target, &release);
}

// The word boxes of a PDF page by page, from pdftotext -bbox: (page, text).
std::vector<std::pair<int, QString>> PdfWords(const QString& path)
{
    std::vector<std::pair<int, QString>> words;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return words;
    int page = 0;
    static const QRegularExpression word(QStringLiteral("<word [^>]*>([^<]*)</word>"));
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const auto m = word.match(line);
        if (m.hasMatch())
            words.emplace_back(page, m.captured(1));
    }
    return words;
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
    // The device dialogs, as the program's start installs them.
    DeviceWindows::Install();
    m_showWatcher = std::make_unique<ShowWatcher>([this](QWidget* dialog) { dialogShown(dialog); });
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
    m_lines = lines;
    if (!runLines(lines, 1, static_cast<int>(lines.size())))
        return false;
    if (m_dialog) {
        m_line = m_dialog->first;
        return fail(QStringLiteral("the dialog %1 never opened").arg(m_dialog->name));
    }
    if (m_prompter.pendingAnswers() != 0) {
        m_line = static_cast<int>(lines.size());
        return fail(QStringLiteral("%1 queued answer(s) were never used").arg(m_prompter.pendingAnswers()));
    }
    return true;
}

bool ScenarioRunner::runLines(const QStringList& lines, int first, int last)
{
    for (m_line = first; m_line <= last; ++m_line) {
        const QString line = lines[m_line - 1].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const std::optional<QStringList> words = Split(line);
        if (!words)
            return fail(QStringLiteral("unbalanced quotes"));
        // indialog NAME ... end: the block runs when the modal dialog NAME opens.
        if (words->first() == QStringLiteral("indialog")) {
            if (words->size() < 2 || m_dialog)
                return fail(QStringLiteral("indialog NAME (one block at a time)"));
            DialogBlock block;
            block.name = words->at(1);
            block.first = m_line + 1;
            int end = m_line + 1;
            while (end <= last && lines[end - 1].trimmed() != QStringLiteral("end"))
                ++end;
            if (end > last)
                return fail(QStringLiteral("indialog without end"));
            block.last = end - 1;
            m_dialog = block;
            m_line = end;
            continue;
        }
        const qsizetype errorsBefore = m_prompter.errors().size();
        const int at = m_line;
        if (!step(*words))
            return false;
        Pump();
        if (m_prompter.errors().size() > errorsBefore)
            return fail(QStringLiteral("unexpected dialog: ") + m_prompter.errors().last());
        if (m_dialog && m_dialog->ran && !m_inDialog) {
            const DialogBlock block = *m_dialog;
            m_dialog.reset();
            if (!block.error.isEmpty()) {
                m_error = block.error;
                return false;
            }
        }
        m_line = at;
    }
    return true;
}

void ScenarioRunner::dialogShown(QWidget* dialog)
{
    if (!m_dialog || m_dialog->ran || dialog->objectName() != m_dialog->name)
        return;
    m_dialog->ran = true;
    QPointer<QWidget> open = dialog;
    // Inside the dialog's own event loop.
    QTimer::singleShot(0, dialog, [this, open, block = *m_dialog] {
        const QPointer<QWidget> before = m_scope;
        const int line = m_line;
        const QString error = m_error;
        m_scope = open;
        m_inDialog = true;
        const bool ok = runLines(m_lines, block.first, block.last);
        m_inDialog = false;
        QString blockError;
        if (!ok)
            blockError = m_error;
        else if (open && open->isVisible())
            blockError = QStringLiteral("line %1: the dialog %2 is still open after its block")
                             .arg(block.last)
                             .arg(block.name);
        if (m_dialog)
            m_dialog->error = blockError;
        if (open && open->isVisible())
            open->close();
        m_scope = before;
        m_line = line;
        m_error = error;
    });
}

QWidget* ScenarioRunner::scope() const
{
    if (m_scope)
        return m_scope.data();
    return FrmMain::Instance();
}

QWidget* ScenarioRunner::control(const QString& name) const
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\w+)\\((\\d+)\\)$")).match(name);
    QWidget* root = scope();
    if (!root)
        return nullptr;
    return m.hasMatch() ? ui::FindControl(root, m.captured(1), m.captured(2).toInt()) : ui::FindControl(root, name);
}

// window NAME|main: the control steps address the open window NAME (a top-level window or dialog)
bool ScenarioRunner::stepWindow(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("window NAME|main"));
    if (w[1] == QStringLiteral("main")) {
        m_scope = nullptr;
        return true;
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == w[1] && top->isVisible()) {
            m_scope = top;
            return true;
        }
    return fail(QStringLiteral("no open window \"%1\"").arg(w[1]));
}

// dblclick GRIDNAME ROW COL | dblclick TEXTBOX: a double-click on a grid cell or on a control
bool ScenarioRunner::stepDblClick(const QStringList& w)
{
    QWidget* target = w.size() > 1 ? control(w[1]) : nullptr;
    if (!target)
        return fail(QStringLiteral("dblclick GRIDNAME ROW COL | dblclick CONTROL"));
    if (auto* grid = qobject_cast<ui::FlexGrid*>(target)) {
        if (w.size() < 4)
            return fail(QStringLiteral("dblclick GRIDNAME ROW COL"));
        const QRect rect = grid->cellRectInViewport(w[2].toInt(), w[3].toInt());
        if (rect.isEmpty())
            return fail(QStringLiteral("cell %1,%2 is not on show").arg(w[2], w[3]));
        MouseClick(grid->viewport(), rect.center(), Qt::LeftButton, true);
        m_lastGrid = w[1];
        return true;
    }
    if (!target->isVisible())
        return fail(QStringLiteral("\"%1\" is not on show").arg(w[1]));
    MouseClick(target, target->rect().center(), Qt::LeftButton, true);
    return true;
}

// rcell GRIDNAME ROW COL [ITEM]: a right press on a cell; ITEM picks that item of the popup it opens
bool ScenarioRunner::stepRCell(const QStringList& w)
{
    auto* grid = w.size() > 3 ? qobject_cast<ui::FlexGrid*>(control(w[1])) : nullptr;
    if (!grid)
        return fail(QStringLiteral("rcell GRIDNAME ROW COL [ITEM]"));
    const QRect rect = grid->cellRectInViewport(w[2].toInt(), w[3].toInt());
    if (rect.isEmpty())
        return fail(QStringLiteral("cell %1,%2 is not on show").arg(w[2], w[3]));
    std::optional<int> item;
    if (w.size() > 4)
        item = w[4].toInt();
    m_lastPopup.clear();
    ui::PopupMenu::SetPopupChooser([this, item](ui::PopupMenu& menu) -> std::optional<int> {
        m_lastPopup = menu.Name();
        return item;
    });
    MouseClick(grid->viewport(), rect.center(), Qt::RightButton);
    ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
        m_lastPopup = menu.Name();
        return std::nullopt;
    });
    if (item && m_lastPopup.isEmpty())
        return fail(QStringLiteral("no popup opened"));
    m_lastGrid = w[1];
    return true;
}

// press CONTROL: a click on a button or a check box of the window in scope
bool ScenarioRunner::stepPress(const QStringList& w)
{
    QWidget* target = w.size() > 1 ? control(w[1]) : nullptr;
    if (!target)
        return fail(QStringLiteral("press CONTROL: no \"%1\"").arg(w.value(1)));
    if (!target->isVisible() || !target->isEnabled())
        return fail(QStringLiteral("\"%1\" cannot be pressed").arg(w[1]));
    MouseClick(target, qobject_cast<QCheckBox*>(target) ? QPoint(5, target->height() / 2) : target->rect().center());
    return true;
}

// pick CONTROL TEXT|#INDEX: the user chooses an entry of a list
bool ScenarioRunner::stepPick(const QStringList& w)
{
    auto* combo = w.size() > 2 ? qobject_cast<ui::ComboBox*>(control(w[1])) : nullptr;
    if (!combo)
        return fail(QStringLiteral("pick COMBO TEXT|#INDEX"));
    const int index = w[2].startsWith(QLatin1Char('#')) ? w[2].mid(1).toInt() : combo->findText(w[2]);
    if (!combo->isEnabled() || !combo->pickItem(index))
        return fail(QStringLiteral("\"%1\" offers no entry \"%2\"").arg(w[1], w[2]));
    return true;
}

// keys CONTROL TEXT: the user types TEXT over a text box's text, over a masked box's places from the
// first, or into an editable list
bool ScenarioRunner::stepKeys(const QStringList& w)
{
    QWidget* target = w.size() > 2 ? control(w[1]) : nullptr;
    if (!target || !target->isEnabled())
        return fail(QStringLiteral("keys CONTROL TEXT: no \"%1\" to type into").arg(w.value(1)));
    target->setFocus();
    if (auto* t = qobject_cast<ui::TextBox*>(target)) {
        t->selectAll();
        t->typeText(w[2]);
    } else if (auto* m = qobject_cast<ui::MaskEdBox*>(target)) {
        m->setCursorPosition(0);
        m->typeText(w[2]);
    } else if (auto* c = qobject_cast<ui::ComboBox*>(target)) {
        c->typeText(w[2]);
    } else {
        return fail(QStringLiteral("\"%1\" takes no typing").arg(w[1]));
    }
    return true;
}

// row LISTVIEW N [double]: a press (or a double-click) on row N of a list view
bool ScenarioRunner::stepRow(const QStringList& w)
{
    auto* list = w.size() > 2 ? qobject_cast<ui::ListView*>(control(w[1])) : nullptr;
    ui::ListItem* item = list ? list->Item(w[2].toInt()) : nullptr;
    if (!item)
        return fail(QStringLiteral("row LISTVIEW N [double]: no row %1").arg(w.value(2)));
    list->scrollToItem(item);
    MouseClick(list->viewport(), list->visualItemRect(item).center(), Qt::LeftButton,
        w.size() > 3 && w[3] == QStringLiteral("double"));
    return true;
}

// printto PATH: the device query prints into a PDF file (in the program folder)
bool ScenarioRunner::stepPrintTo(const QStringList& w)
{
    if (w.size() < 2)
        return fail(QStringLiteral("printto PATH"));
    const QString path = QDir(m_folder->path()).filePath(w[1]);
    QDir().mkpath(QFileInfo(path).path());
    FrmDevQuery::PrintTarget() = [path]() -> std::unique_ptr<QPagedPaintDevice> {
        return std::make_unique<QPdfWriter>(path);
    };
    return true;
}

bool ScenarioRunner::expectWindow(const QStringList& w)
{
    const QString& what = w[1];
    auto arg = [&](int i) { return i < w.size() ? w[i] : QString(); };
    if (what == QStringLiteral("caption")) {
        QWidget* window = scope();
        const QString actual = window ? window->windowTitle() : QString();
        if (actual != arg(2))
            return fail(QStringLiteral("the caption is \"%1\"").arg(actual));
        return true;
    }
    if (what == QStringLiteral("rows") || what == QStringLiteral("listrow")) {
        auto* list = qobject_cast<ui::ListView*>(control(arg(2)));
        if (!list)
            return fail(QStringLiteral("no list \"%1\"").arg(arg(2)));
        if (what == QStringLiteral("rows")) {
            if (list->Count() != arg(3).toInt())
                return fail(QStringLiteral("the list holds %1 rows").arg(list->Count()));
            return true;
        }
        const ui::ListItem* item = list->Item(arg(3).toInt());
        QStringList texts;
        for (int c = 0; item && c < list->columnCount(); ++c)
            texts << item->text(c);
        const QString actual = item ? texts.join(QLatin1Char('|')) : QStringLiteral("(none)");
        if (actual != arg(4))
            return fail(QStringLiteral("the row reads \"%1\"").arg(actual));
        return true;
    }
    if (what == QStringLiteral("label")) {
        auto* label = qobject_cast<QLabel*>(control(arg(2)));
        if (!label)
            return fail(QStringLiteral("no label \"%1\"").arg(arg(2)));
        if (label->text() != arg(3))
            return fail(QStringLiteral("the label reads \"%1\"").arg(label->text()));
        return true;
    }
    if (what == QStringLiteral("enabled") || what == QStringLiteral("disabled")) {
        QWidget* c = control(arg(2));
        if (!c)
            return fail(QStringLiteral("no control \"%1\"").arg(arg(2)));
        if (c->isEnabled() != (what == QStringLiteral("enabled")))
            return fail(QStringLiteral("\"%1\" is not %2").arg(arg(2), what));
        return true;
    }
    if (what == QStringLiteral("closed")) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == arg(2) && top->isVisible())
                return fail(QStringLiteral("the window %1 is open").arg(arg(2)));
        return true;
    }
    // expect pdfpages PATH N / expect pdftext PATH PAGE TEXT
    const QString path = QDir(m_folder->path()).filePath(arg(2));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        return fail(QStringLiteral("pdftotext is missing (poppler-utils, scripts/install-deps)"));
    const auto words = PdfWords(path);
    if (words.empty())
        return fail(QStringLiteral("no readable PDF \"%1\"").arg(arg(2)));
    int pages = 0;
    for (const auto& [page, text] : words)
        pages = std::max(pages, page);
    if (what == QStringLiteral("pdfpages")) {
        // pages with text: printing leaves no empty page
        if (pages != arg(3).toInt())
            return fail(QStringLiteral("the PDF has %1 pages with text").arg(pages));
        return true;
    }
    for (const auto& [page, text] : words)
        if (page == arg(3).toInt() && text == arg(4))
            return true;
    return fail(QStringLiteral("page %1 of the PDF does not show \"%2\"").arg(arg(3), arg(4)));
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
    if (verb == QStringLiteral("window"))
        return stepWindow(w);
    if (verb == QStringLiteral("dblclick"))
        return stepDblClick(w);
    if (verb == QStringLiteral("rcell"))
        return stepRCell(w);
    if (verb == QStringLiteral("press"))
        return stepPress(w);
    if (verb == QStringLiteral("pick"))
        return stepPick(w);
    if (verb == QStringLiteral("keys"))
        return stepKeys(w);
    if (verb == QStringLiteral("row"))
        return stepRow(w);
    if (verb == QStringLiteral("printto"))
        return stepPrintTo(w);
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
    static const QStringList windowExpectations { QStringLiteral("caption"), QStringLiteral("rows"),
        QStringLiteral("listrow"), QStringLiteral("label"), QStringLiteral("enabled"), QStringLiteral("disabled"),
        QStringLiteral("closed"), QStringLiteral("pdfpages"), QStringLiteral("pdftext") };
    if (windowExpectations.contains(what))
        return expectWindow(w);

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
        QWidget* control = this->control(arg(2));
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
