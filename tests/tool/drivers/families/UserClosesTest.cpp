// Escape and the close box on every window and question the main window opens: each is opened as a
// user opens it (menus, toolbars, grids) on a project with a controller of each family, with the real
// message boxes, and closed by the user's Escape key or by the window system's close request. The
// window goes, the program goes on, and the project file and the settings are as they were: closing
// answers the choice that writes nothing (a question's No where its Cancel would go on).
#include "ClsBroadCast.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "CloseBox.h"
#include "CommandDisplay.h"
#include "FamilyPanesFixture.h"
#include "FrmConfig.h"
#include "FrmMsgBox.h"
#include "LoadedController.h"
#include "PopupMenu.h"
#include "QtPrompter.h"
#include "ToolWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{
class UserClosesTest;

// One window or question: the rows it needs beside the fixture's, the user's acts that open it, what
// names it (a window's class, or the start of a question's text), and what must still hold after it
// closed (beside the unchanged project file).
struct Opening {
    const char* name;
    QStringList seed;
    std::function<void(UserClosesTest&)> open;
    QString names;
    bool modeless = false;
    std::function<void(UserClosesTest&)> after = nullptr;
};

// The project file's rows and the program folder's settings files, as text.
QString WrittenState(const QString& folder)
{
    QString state;
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::connectionNames().value(0), false);
    QSqlQuery tables(db);
    tables.exec(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& table : names) {
        // The catalogue of device types is the program's, not the project's.
        if (table == QStringLiteral("DeviceType"))
            continue;
        QSqlQuery rows(db);
        rows.exec(QStringLiteral("select * from \"%1\"").arg(table));
        while (rows.next()) {
            state += table + QLatin1Char(':');
            for (int i = 0; i < rows.record().count(); ++i)
                state += rows.value(i).toString() + QLatin1Char('|');
            state += QLatin1Char('\n');
        }
    }
    for (const QFileInfo& ini : QDir(folder).entryInfoList({ QStringLiteral("*.ini") }, QDir::Files)) {
        QFile file(ini.filePath());
        if (file.open(QIODevice::ReadOnly))
            state += ini.fileName() + QLatin1Char('=') + QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    return state;
}

// The lines of `after` that `before` lacks ("+") and those it lost ("-").
QString Changes(const QString& before, const QString& after)
{
    const QStringList was = before.split(QLatin1Char('\n'));
    const QStringList is = after.split(QLatin1Char('\n'));
    QStringList changes;
    for (const QString& line : is)
        if (!was.contains(line))
            changes << QStringLiteral("+") + line;
    for (const QString& line : was)
        if (!is.contains(line))
            changes << QStringLiteral("-") + line;
    return changes.join(QLatin1Char('\n'));
}

bool Names(QWidget* window, const QString& names)
{
    if (auto* box = qobject_cast<QMessageBox*>(window))
        return box->text().startsWith(names);
    return QString::fromLatin1(window->metaObject()->className()) == names || window->objectName() == names;
}

class UserClosesTest : public FamilyPanesFixture,
                       public ::testing::WithParamInterface<std::tuple<Opening, userinput::UserClose>>
{
public:
    static bool IsZoneNode(const QString& path) { return path.section(QLatin1Char('/'), 0, 0).contains(QStringLiteral("ZONE")); }
    ui::TreeNode* Node(const QString& path) const
    {
        const QStringList parts = path.split(QLatin1Char('/'));
        ui::TreeView* tree = IsZoneNode(path) ? m_main->TVZone : m_main->TVController;
        ui::TreeNode* node = tree->Node(parts.first());
        for (int i = 1; node && i < parts.size(); ++i) {
            ui::TreeNode* found = nullptr;
            for (ui::TreeNode* c = node->Child(); c && !found; c = c->Next())
                if (c->Text() == parts[i])
                    found = c;
            node = found;
        }
        return node;
    }
    void Press(const QString& path, Qt::MouseButton button = Qt::LeftButton)
    {
        ui::TreeNode* node = Node(path);
        ASSERT_NE(node, nullptr) << path.toStdString();
        ui::TreeView* tree = IsZoneNode(path) ? m_main->TVZone : m_main->TVController;
        ASSERT_EQ(userinput::PressTreeNode(*tree, node, button), QString());
    }
    // A right press on the node and the item `index` of the popup it opens.
    void Menu(const QString& path, int index)
    {
        ui::PopupMenu::SetPopupChooser([index](ui::PopupMenu&) -> std::optional<int> { return index; });
        Press(path, Qt::RightButton);
        ui::PopupMenu::SetPopupChooser(nullptr);
    }
    void Toolbar(ui::Toolbar* bar, const char* key)
    {
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(userinput::PressToolbarButton(*bar, QString::fromLatin1(key))) << key;
    }
    FrmMain& Main() { return *m_main; }
    // A device of controller `id`'s first loop, edited in memory as a grid edit leaves it.
    void EditDevice(int id, int onecode)
    {
        const auto controller = LoadedController<ClsControlInfo>(id);
        ASSERT_NE(controller, nullptr);
        const auto* device = (*controller->loops().Item(1))->Devices().Item(NumberKey(onecode));
        ASSERT_TRUE(device && *device);
        (*device)->SetDescription(QStringLiteral("改过"));
        (*device)->SetModifyFlag(RecordState::kModified);
        ModPublic::g_bModified = true;
    }
    QString DeviceText(int id, int onecode)
    {
        const auto controller = LoadedController<ClsControlInfo>(id);
        const auto* device = (*controller->loops().Item(1))->Devices().Item(NumberKey(onecode));
        return device && *device ? (*device)->Description() : QStringLiteral("(none)");
    }
};

// A device code and two devices at 5 and 6 holding it, on loop 1 of controller `id`.
QStringList TwoDevicesWithOneCode(int id, const char* code)
{
    return { SeedRows::DeviceRow(id, { 1, 5, 2, 1, true, 1, code, "五" }),
        SeedRows::DeviceRow(id, { 1, 6, 2, 1, true, 1, code, "六" }) };
}

const QString k740Loop = QStringLiteral("key1CONTROLLER1/一号");

const Opening kOpenings[] = {
    // ---- windows
    { "add controller", {}, [](UserClosesTest& t) { t.Menu(QStringLiteral("ROOT"), 1); },
        QStringLiteral("FrmAddController") },
    { "add loop", {}, [](UserClosesTest& t) { t.Menu(QStringLiteral("key1CONTROLLER1"), 1); },
        QStringLiteral("FrmAddLoop") },
    { "port settings", {},
        [](UserClosesTest& t) {
            // The start-up found COM1.
            FrmConfig::AddProbedPort(1);
            ModPublic::g_bComFound = true;
            t.Toolbar(t.Main().Toolbar, "config");
        },
        QStringLiteral("FrmConfig"), false,
        [](UserClosesTest&) {
            FrmConfig::ClearProbedPorts();
            ModPublic::g_bComFound = false;
        } },
    { "about", {}, [](UserClosesTest& t) { t.Toolbar(t.Main().Toolbar, "about"); }, QStringLiteral("FrmAbout") },
    { "data dialog", {}, [](UserClosesTest& t) { t.Toolbar(t.Main().Toolbar, "database"); },
        QStringLiteral("FrmDataOperator") },
    { "Chinese library", {}, [](UserClosesTest& t) { t.Menu(QStringLiteral("key1CONTROLLER1"), 15); },
        QStringLiteral("FrmDownChinese") },
    { "block modify", {},
        [](UserClosesTest& t) {
            t.Press(k740Loop);
            ui::PopupMenu::SetPopupChooser([](ui::PopupMenu&) -> std::optional<int> { return 1; });
            EXPECT_TRUE(userinput::ClickCell(*t.Main().MSFGridDevicesDetail, 1, 1, Qt::RightButton));
            ui::PopupMenu::SetPopupChooser(nullptr);
        },
        QStringLiteral("FrmMenuOpt") },
    { "device types", {}, [](UserClosesTest& t) { t.Toolbar(t.Main().Toolbar, "devtype"); },
        QStringLiteral("frmDevTypeAdd"), true },
    { "device query", {}, [](UserClosesTest& t) { t.Menu(QStringLiteral("key1CONTROLLER1"), 16); },
        QStringLiteral("FrmDevQuery"), true },
    { "message window", {}, [](UserClosesTest&) { FrmMsgBox::WriteLine(QStringLiteral("一行")); },
        QStringLiteral("FrmMsgBox"), true },

    // ---- questions whose Cancel goes on: closing answers No, the save writes nothing
    { "740 device save, duplicate", TwoDevicesWithOneCode(1, "101005"),
        [](UserClosesTest& t) {
            t.EditDevice(1, 5);
            t.Press(k740Loop);
            t.Toolbar(t.Main().TLBDevicesDetail, "save");
        },
        QStringLiteral("在回路1中第5行的设备:101005与在回路1中第6行的设备相同，继续吗?") },
    { "740 multi-line save, duplicate",
        { SeedRows::DeviceRow(1, { 1, 5, 2, 1, true, 1, "101005", "五" }),
            SeedRows::MultiKz(1, 1, 1, 2, 2, "101005", "二") },
        [](UserClosesTest& t) {
            const auto controller = LoadedController<ClsControlInfo>(1);
            const auto* panel = (*controller->loops().Item(1))->MultiKzs()->Item(1);
            ASSERT_TRUE(panel && *panel);
            const auto* point = (*panel)->Item(NumberKey(2));
            ASSERT_TRUE(point && *point);
            (*point)->SetDescription(QStringLiteral("改过"));
            (*point)->SetModifyFlag(RecordState::kModified);
            t.Press(k740Loop + QStringLiteral("/多线制 1"));
            t.Toolbar(t.Main().TLBMultiKzDetail, "save");
        },
        QStringLiteral("在回路1中第1号盘第2号设备:101005与在回路1中第5行的总线设备相同") },
    { "740 broadcast save, duplicate",
        { SeedRows::BroadCastKey(1, 1, 1, 2, 12, "101007"), SeedRows::BroadCastKey(1, 1, 1, 3, 12, "101007") },
        [](UserClosesTest& t) {
            const auto controller = LoadedController<ClsControlInfo>(1);
            const auto* panel = (*controller->loops().Item(1))->BroadCasts().Item(1);
            ASSERT_TRUE(panel && *panel);
            const auto* key = (*panel)->Item(NumberKey(2));
            ASSERT_TRUE(key && *key);
            (*key)->SetBroadCastNumber(QStringLiteral("101007"));
            (*key)->SetModifyFlag(RecordState::kModified);
            t.Press(k740Loop + QStringLiteral("/消防广播盘 1"));
            t.Toolbar(t.Main().TLBBroadCastDetail, "save");
        },
        QStringLiteral("在回路1中第1号盘第") },

    // ---- Yes/No questions: closing answers No, which changes nothing
    { "310 device save, duplicate", TwoDevicesWithOneCode(3, "301005"),
        [](UserClosesTest& t) {
            t.EditDevice(3, 5);
            t.Press(QStringLiteral("key3CONTROLLER3/一号"));
            t.Toolbar(t.Main().TLBDevicesDetail, "save");
        },
        QStringLiteral("在第 5行的设备 301005与在第6行的设备相同，继续吗?") },
    { "device refresh", {},
        [](UserClosesTest& t) {
            t.EditDevice(1, 1);
            t.Press(k740Loop);
            t.Toolbar(t.Main().TLBDevicesDetail, "refresh");
        },
        QStringLiteral("确定吗？"), false,
        [](UserClosesTest& t) { EXPECT_EQ(t.DeviceText(1, 1), QStringLiteral("改过")); } },
    { "hand-key panel delete", {}, [](UserClosesTest& t) { t.Menu(k740Loop + QStringLiteral("/手动盘 1"), 1); },
        QStringLiteral("确定吗?"), false,
        [](UserClosesTest& t) { EXPECT_NE(t.Node(k740Loop + QStringLiteral("/手动盘 1")), nullptr); } },
    { "controller delete", {}, [](UserClosesTest& t) { t.Menu(QStringLiteral("key1CONTROLLER1"), 3); },
        QStringLiteral("确定吗?"), false,
        [](UserClosesTest& t) { EXPECT_NE(t.Node(QStringLiteral("key1CONTROLLER1")), nullptr); } },
    { "loop delete", {}, [](UserClosesTest& t) { t.Menu(k740Loop, 1); }, QStringLiteral("确定吗?"), false,
        [](UserClosesTest& t) { EXPECT_NE(t.Node(k740Loop), nullptr); } },
    { "multi-line panel delete", {}, [](UserClosesTest& t) { t.Menu(k740Loop + QStringLiteral("/多线制 1"), 1); },
        QStringLiteral("确定吗?"), false,
        [](UserClosesTest& t) { EXPECT_NE(t.Node(k740Loop + QStringLiteral("/多线制 1")), nullptr); } },
    { "zone refresh", {},
        [](UserClosesTest& t) {
            t.Press(QStringLiteral("key1ZONES1"));
            t.Toolbar(t.Main().TLBZoneDetail, "refresh");
        },
        QStringLiteral("确定吗?") },
    { "multi-line refresh", {},
        [](UserClosesTest& t) {
            t.Press(k740Loop + QStringLiteral("/多线制 1"));
            t.Toolbar(t.Main().TLBMultiKzDetail, "refresh");
        },
        QStringLiteral("确定吗?") },
    { "broadcast refresh", {},
        [](UserClosesTest& t) {
            t.Press(k740Loop + QStringLiteral("/消防广播盘 1"));
            t.Toolbar(t.Main().TLBBroadCastDetail, "refresh");
        },
        QStringLiteral("确定吗?") },
    { "310 hand-key refresh", {},
        [](UserClosesTest& t) {
            t.Press(QStringLiteral("key3HANDKEYS3"));
            t.Toolbar(t.Main().TLBHandKeyDetail, "refresh");
        },
        QStringLiteral("确定吗?") },
    { "310 repeater refresh", {},
        [](UserClosesTest& t) {
            t.Press(QStringLiteral("key3REPEATERS3"));
            t.Toolbar(t.Main().TLBRepeaterDetail, "refresh");
        },
        QStringLiteral("确定吗?") },
    { "310 equation refresh", {},
        [](UserClosesTest& t) {
            t.Press(QStringLiteral("key3CONTROLLER3/联动公式"));
            t.Toolbar(t.Main().TLBEquationDetail, "refresh");
        },
        QStringLiteral("确定吗?") },
    { "download question", {},
        [](UserClosesTest& t) {
            // The question comes once the link is open: a link that opens and carries nothing.
            CommandLink::Install({ .open = [] { return true; }, .close = [] {}, .closeCode = nullptr });
            t.Press(QStringLiteral("key3CONTROLLER3/联动公式"));
            t.Toolbar(t.Main().TLBEquationDetail, "downloadall");
        },
        QStringLiteral("此操作将改变控制器相关定义，是否下载？"), false,
        [](UserClosesTest&) { CommandLink::Install({}); } },
    { "exit, nothing changed", {}, [](UserClosesTest& t) { t.Toolbar(t.Main().Toolbar, "exit"); },
        QStringLiteral("确定吗？") },

    // ---- a question with its own Cancel: closing cancels
    { "exit, edits not saved", {},
        [](UserClosesTest& t) {
            t.EditDevice(1, 1);
            t.Toolbar(t.Main().Toolbar, "exit");
        },
        QStringLiteral("是否保存修改过的数据定义?"), false,
        [](UserClosesTest& t) { EXPECT_EQ(t.DeviceText(1, 1), QStringLiteral("改过")); } },
};

void PrintTo(const std::tuple<Opening, userinput::UserClose>& p, std::ostream* os)
{
    *os << std::get<0>(p).name << " / " << std::get<1>(p).name;
}
} // namespace

TEST_P(UserClosesTest, ClosingWritesNothingAndTheProgramGoesOn)
{
    const auto& [opening, close] = GetParam();
    Start(opening.seed);
    if (HasFatalFailure())
        return;
    ToolWindows::InstallDataOperator();
    ToolWindows::InstallDeviceWindows();
    m_main->show();
    QApplication::setActiveWindow(m_main);
    ModPublic::g_bModified = false;
    prompter::QtPrompter real;
    const prompter::ScopedPrompter boxes(real);

    // Every window that comes on show while the user's acts run: the one the case names is closed by
    // the user; any other is a failure (and is closed without a choice).
    QStringList others;
    QPointer<QWidget> closed;
    bool opened = false;
    bool stayedOpen = false;
    class Watcher : public QObject
    {
    public:
        std::function<void(QWidget*)> shown;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                shown(static_cast<QWidget*>(o));
            return false;
        }
    } watcher;
    watcher.shown = [&](QWidget* window) {
        if (window == m_main || qobject_cast<QMenu*>(window))
            return;
        QPointer<QWidget> w(window);
        if (!Names(window, opening.names) || opened) {
            others << QString::fromLatin1(window->metaObject()->className()) + QStringLiteral(" ")
                    + (qobject_cast<QMessageBox*>(window) ? qobject_cast<QMessageBox*>(window)->text() : window->objectName());
            QTimer::singleShot(0, [w] {
                if (auto* dialog = qobject_cast<QDialog*>(w.data()))
                    dialog->reject();
            });
            return;
        }
        closed = window;
        opened = true;
        if (opening.modeless)
            return;
        QTimer::singleShot(0, [&, w, act = close.act] {
            if (!w)
                return;
            act(*w);
            QApplication::processEvents();
            // A box the act could not close is answered with its first button, as a user left no
            // other way would: what that writes shows below.
            if (w && w->isVisible()) {
                stayedOpen = true;
                if (auto* box = qobject_cast<QMessageBox*>(w.data()))
                    box->buttons().constFirst()->click();
                else if (auto* dialog = qobject_cast<QDialog*>(w.data()))
                    dialog->reject();
            }
        });
    };
    qApp->installEventFilter(&watcher);
    const QString before = WrittenState(m_dir.path());
    opening.open(*this);
    QApplication::processEvents();
    // A modeless window already on show (the message window, once a line was written) came on show
    // before the watcher.
    if (opening.modeless && !opened)
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && Names(window, opening.names)) {
                closed = window;
                opened = true;
            }
    if (opening.modeless && closed) {
        close.act(*closed);
        QApplication::processEvents();
        stayedOpen = closed && closed->isVisible();
    }
    qApp->removeEventFilter(&watcher);

    EXPECT_TRUE(opened) << "the window did not open";
    EXPECT_FALSE(stayedOpen) << "Escape or the close box left it open";
    EXPECT_TRUE(others.isEmpty()) << others.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(m_main->isVisible()) << "the program ended";
    EXPECT_EQ(Changes(before, WrittenState(m_dir.path())).toStdString(), "") << "written";
    if (opening.after)
        opening.after(*this);
}

INSTANTIATE_TEST_SUITE_P(WindowsAndQuestions, UserClosesTest,
    ::testing::Combine(::testing::ValuesIn(kOpenings), ::testing::ValuesIn(userinput::kUserCloses)),
    [](const ::testing::TestParamInfo<std::tuple<Opening, userinput::UserClose>>& info) {
        std::string name = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name + "_" + std::to_string(info.index);
    });
