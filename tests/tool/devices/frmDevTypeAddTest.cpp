/*
 * Drives the device type dialog through the main window's toolbar and checks what the user sees
 * against what ends up stored. Each test fills the DeviceType table, makes a controller current,
 * opens the dialog, acts with simulated clicks and keys, then reads the outcome from the database,
 * the loaded collections or the prompter. The table and the current controller's type together
 * decide which numbers and names appear. One dialog instance is reused while it is loaded, so a
 * test that switches controller or table gets rid of the old dialog before opening again. Answers
 * to message and file prompts are queued before the click that raises them.
 */
#include "frmDevTypeAdd.h"

#include "CloseBox.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "ImageList.h"
#include "ProjectWindowFixture.h"
#include "TextBox.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "FrmMsgBox.h"
#include "ToolWindows.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <functional>

namespace
{
// Adds to the project fixture what the dialog needs: rows in DeviceType, a current controller, and
// helpers that work the dialog's controls as a user would.
class frmDevTypeAddTest : public ProjectWindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first; the device windows are then installed on top of it, so that
        // the toolbar button used by Open() has a dialog to bring up.
        ProjectWindowFixture::SetUp();
        ToolWindows::InstallDeviceWindows();
    }
    void TearDown() override
    {
        // A test may end with its dialog open, or may have closed it already, in which case
        // Loaded() is null. The dialog goes while the controller and the base fixture still exist.
        if (frmDevTypeAdd* d = frmDevTypeAdd::Loaded())
            delete d;
        m_controller.reset();
        ProjectWindowFixture::TearDown();
    }
    // Drops this fixture's own share of the controller. Other holders, such as g_curController or
    // g_colControllers, keep theirs until they are cleared themselves.
    void ReleaseController() override { m_controller.reset(); }

    // The DeviceType table holds exactly `rows` (number, name, new name, icon).
    void Table(const std::vector<std::tuple<int, QString, QString, int>>& rows)
    {
        // Clearing first makes the given rows the whole catalogue, so an empty list leaves an
        // empty table. Loaded collections are not touched; tests that rely on them call
        // LoadDeviceTypes afterwards.
        Exec(QStringLiteral("delete from DeviceType"));
        for (const auto& [id, name, newName, icon] : rows)
            Exec(QStringLiteral("insert into DeviceType(DeviceTypeID, DeviceTypeName, DeviceTypenewName, ImageID, "
                                "processtype) values (?, ?, ?, ?, 0)"),
                { id, name, newName, icon });
    }
    void Current(int type)
    {
        m_controller = std::make_shared<ClsControlInfo>();
        // The ID is fixed at 1 to match the ControllerID of the deviceinfo rows that tests insert.
        m_controller->SetControllerID(1);
        m_controller->SetControllerType(type);
        // The global and the fixture share one object, so loops a test adds through m_controller
        // belong to the current controller as well. It is not put in g_colControllers here; tests
        // that need that add it themselves.
        ModPublic::g_curController = m_controller;
    }
    // The toolbar button "devtype", as the user presses it.
    frmDevTypeAdd& Open()
    {
        m_main->Toolbar_ButtonClick(QStringLiteral("devtype"));
        frmDevTypeAdd* d = frmDevTypeAdd::Loaded();
        // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_NE(d, nullptr);
        return *d;
    }
    static QStringList Numbers(const frmDevTypeAdd& d)
    {
        // Copies the list in display order, so a comparison checks the order and the gaps as well
        // as the contents.
        QStringList out;
        for (int i = 0; i < d.Combo1->ListCount(); ++i)
            out << d.Combo1->List(i);
        return out;
    }
    static void Choose(frmDevTypeAdd& d, const QString& number)
    {
        // The number is looked up by its text, not by its position, since the positions differ
        // from view to view. A failed ASSERT leaves this helper only; the calling test runs on
        // with the failure recorded.
        ASSERT_TRUE(d.Combo1->pickItem(d.Combo1->findText(number)));
    }
    static void Name(frmDevTypeAdd& d, const QString& name)
    {
        // Select-all and Delete empty the box first, so an empty `name` leaves it blank. Going
        // through key presses rather than setting the text keeps the box's typing limit in force.
        d.Text1->selectAll();
        QTest::keyClick(d.Text1, Qt::Key_Delete);
        d.Text1->typeText(name); // key presses carrying the characters (QTest types ASCII only)
    }

    // Null until Current() is called; each further call replaces it with a new controller.
    std::shared_ptr<ClsControlInfo> m_controller;
};

TEST_F(frmDevTypeAddTest, ListsTheNumbersOfTheView)
{
    // The numbers are picked to show the limits of each view: 3 and 4 are missing below 5, 100 and
    // 201 lie just outside 101 and 102, and the new names differ from the plain ones.
    Table({ { 1, "感烟", "感烟N", 1 }, { 2, "感温", "感温N", 2 }, { 5, "手报", "手报N", 0 }, { 100, "x", "", 0 },
        { 101, "漏电", "", 3 }, { 102, "温度", "", 4 }, { 201, "可燃气", "", 0 } });
    Current(50);
    frmDevTypeAdd& d = Open();
    // The gap is filled up to the highest low number: rows 1, 2 and 5 give 1 to 5, while 100 and
    // above stay out.
    EXPECT_EQ(Numbers(d), QStringList({ "1", "2", "3", "4", "5" }));
    EXPECT_EQ(d.Text1->Text(), QStringLiteral("感烟"));
    // ImageID 1 is shown as two digits.
    EXPECT_EQ(d.IconNumber(), QStringLiteral("01"));
    // A number without a row keeps what the previous one showed.
    Choose(d, QStringLiteral("2"));
    Choose(d, QStringLiteral("3"));
    EXPECT_EQ(d.Text1->Text(), QStringLiteral("感温"));
    // Pressing the button again brings the same dialog forward.
    EXPECT_EQ(&Open(), &d);
    // Without this the next Open() would return the same dialog, still showing the view for type
    // 50.
    delete &d;

    // The numbers each view offers, and the name a chosen number shows.
    struct View {
        const char* name;
        int type; // 0: no current controller
        QStringList numbers;
        const char* chosen;
        // Holds UTF-8 text, hence fromUtf8 below; `chosen` is plain digits, for which fromLatin1
        // is enough.
        const char* shows;
    };
    // For type 200 the rows 101 and 102 appear as 1 and 2, so choosing 2 shows the name of row
    // 102; row 100 would be 0 and is not offered. With no controller the gap is not filled: rows
    // 1, 2 and 5 give just those three numbers.
    const View views[] = {
        { "TS4600", 200, { "1", "2" }, "2", "温度" },
        { "new standard", 220, { "1", "2", "3", "4", "5" }, "1", "感烟N" },
        // The gas controller has the plain view of every other controller type, new-standard names
        // (its type is above 200).
        { "NB4600", 300, { "1", "2", "3", "4", "5" }, "2", "感温N" },
        { "no controller", 0, { "1", "2", "5" }, "5", "手报" },
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        if (v.type)
            Current(v.type);
        else
            ModPublic::g_curController.reset();
        // A new dialog for each view, since the previous one is deleted at the end of the pass.
        frmDevTypeAdd& view = Open();
        EXPECT_EQ(Numbers(view), v.numbers);
        Choose(view, QString::fromLatin1(v.chosen));
        EXPECT_EQ(view.Text1->Text(), QString::fromUtf8(v.shows));
        delete &view;
    }
}

// Each way a user can close the window is tried with an unsaved edit pending. Every pass needs the
// dialog of the pass before to be really gone, or Open() would hand back the old one.
TEST_F(frmDevTypeAddTest, EscapeOrTheCloseBoxActsAsExit)
{
    Table({ { 3, QStringLiteral("感烟"), QString(), 3 } });
    Current(50);
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        frmDevTypeAdd& d = Open();
        // QPointer turns null when the dialog is destroyed, so it can still be asked after `d` has
        // become a dangling reference.
        QPointer<frmDevTypeAdd> window(&d);
        Choose(d, QStringLiteral("3"));
        Name(d, QStringLiteral("changed"));
        // Focus is put in the name box, so a close by key starts from where the user was typing.
        d.Text1->setFocus();
        close.act(d);
        // As "退出": the window goes (unloaded, not only hidden) and nothing is stored.
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        // Qt destroys an object passed to deleteLater() when its DeferredDelete event is
        // delivered. No event loop runs here, so the event is sent by hand before checking that
        // the window is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(frmDevTypeAdd::Loaded(), nullptr);
        EXPECT_EQ(Count(QStringLiteral("select * from DeviceType where DeviceTypeName = 'changed'")), 0);
    }
}

TEST_F(frmDevTypeAddTest, SaveChecksItsInputWithExactMessages)
{
    // With no rows there is no number to choose, so the save meets an empty number box and the
    // first check answers.
    Table({});
    Current(50);
    frmDevTypeAdd& empty = Open();
    m_prompter->answerMsgBox(QStringLiteral("设备类型编码必须是个数字!"), prompter::vbOK);
    QTest::mouseClick(empty.Command1, Qt::LeftButton);
    // ASSERT, because back() on an empty list would be undefined.
    ASSERT_EQ(m_prompter->shown().size(), 1u);
    EXPECT_EQ(m_prompter->shown().back().title, QStringLiteral("提示"));
    EXPECT_EQ(m_prompter->shown().back().icon, prompter::vbCritical);
    // The next dialog has to be built from the new table, not from the empty one.
    delete &empty;

    // Row 0 puts a 0 in the list, which is a number but below the lowest allowed value, so the
    // save gets past the first check and stops at the range check.
    Table({ { 0, "零", "零", 0 }, { 1, "感烟", "", 0 } });
    frmDevTypeAdd& d = Open();
    Choose(d, QStringLiteral("0"));
    // The trailing space belongs to the message text.
    m_prompter->answerMsgBox(QStringLiteral("设备类型编码必须介于 1 和 99之间 "), prompter::vbOK);
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    Choose(d, QStringLiteral("1"));
    // With a valid number chosen, the empty name is the one thing left to refuse.
    Name(d, QString());
    m_prompter->answerMsgBox(QStringLiteral("设备类型名称不能为空！"), prompter::vbOK);
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from DeviceType where DeviceTypeID=1"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(QStringLiteral("感烟")));
}

// Enter in the name box stores the typed name as "保存" does, and the window stays open for the next
// type; the typed name is never dropped.
TEST_F(frmDevTypeAddTest, EnterInTheNameBoxSavesTheTypedName)
{
    Table({ { 3, "感烟", "", 3 } });
    Current(50);
    frmDevTypeAdd& d = Open();
    QPointer<frmDevTypeAdd> window(&d);
    Choose(d, QStringLiteral("3"));
    Name(d, QStringLiteral("smoke-3"));
    d.Text1->setFocus();
    QTest::keyClick(d.Text1, Qt::Key_Return);
    // Delivers any pending deletion first; if Enter had also closed the window, the pointer would
    // be null here instead of on some later event.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from DeviceType where DeviceTypeID=3"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(QStringLiteral("smoke-3")));
    EXPECT_TRUE(m_prompter->shown().empty());
}

// A name that is empty or blanks only is refused, whichever way the user stores it, and neither the
// catalogue nor any device row changes.
TEST_F(frmDevTypeAddTest, AnEmptyOrBlankNameIsRefusedByEveryWayOfStoringIt)
{
    Table({ { 7, "感温", "", 2 } });
    Current(50);
    // The device row carries the type's current name, so a refused edit that still reached the
    // devices would show as a changed row.
    Exec(QStringLiteral("insert into deviceinfo(ControllerID, LoopNumber, onecode, DeviceType, DeviceNumber, "
                        "DeviceTypeName) values (1, 1, 1, 7, '000001', '感温')"));
    // One way of storing the name, with the text typed before it. `press` is a std::function
    // because the click and Enter lambdas have different types.
    struct Case {
        const char* act;
        QString name;
        std::function<void(frmDevTypeAdd&)> press;
    };
    // Takes a pointer to member, not a button, because the cases are listed before any dialog
    // exists and each pass opens its own. The button is looked up in that pass's dialog when the
    // case is run.
    const auto click = [](ui::CommandButton* frmDevTypeAdd::*button) {
        return [button](frmDevTypeAdd& d) { QTest::mouseClick(d.*button, Qt::LeftButton); };
    };
    const auto enter = [](frmDevTypeAdd& d) {
        d.Text1->setFocus();
        QTest::keyClick(d.Text1, Qt::Key_Return);
    };
    const Case cases[] = {
        { "save, empty", QString(), click(&frmDevTypeAdd::Command1) },
        { "save, blanks", QStringLiteral("   "), click(&frmDevTypeAdd::Command1) },
        { "edit, empty", QString(), click(&frmDevTypeAdd::Command3) },
        { "edit, blanks", QStringLiteral("  "), click(&frmDevTypeAdd::Command3) },
        { "Enter, blanks", QStringLiteral(" "), enter },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        frmDevTypeAdd& d = Open();
        Choose(d, QStringLiteral("7"));
        Name(d, c.name);
        // The prompter keeps its messages across passes, so the check is for one more than before
        // rather than for a total of one.
        const std::size_t before = m_prompter->shown().size();
        m_prompter->answerMsgBox(QStringLiteral("设备类型名称不能为空！"), prompter::vbOK);
        c.press(d);
        ASSERT_EQ(m_prompter->shown().size(), before + 1);
        EXPECT_EQ(m_prompter->shown().back().icon, prompter::vbCritical);
        EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from DeviceType where DeviceTypeID=7"),
                      QStringLiteral("DeviceTypeName")),
            QVariant(QStringLiteral("感温")));
        EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from deviceinfo where onecode=1"),
                      QStringLiteral("DeviceTypeName")),
            QVariant(QStringLiteral("感温")));
        // A refused name must not leave the project marked as having unsaved changes.
        EXPECT_FALSE(ModPublic::g_bModified);
        delete &d;
    }
}

TEST_F(frmDevTypeAddTest, SavedTypesSurviveARestart)
{
    Table({ { 1, "感烟", "", 1 }, { 2, "感温", "", 2 }, { 5, "手报", "", 0 }, { 101, "漏电", "", 3 } });
    // Fills the collections from the table, so the saves below have loaded entries to update
    // alongside the rows.
    ModPublic::LoadDeviceTypes();
    Current(50);
    frmDevTypeAdd& d = Open();
    // Number 3 has no row and is offered as a gap below 5, so this save has to create the row.
    Choose(d, QStringLiteral("3"));
    // The outer blanks are to be trimmed and the apostrophe kept, which fails if the name is
    // pasted into the SQL text unquoted.
    Name(d, QStringLiteral("  O'Neil型 "));
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from DeviceType where DeviceTypeID=?"),
                  QStringLiteral("DeviceTypeName"), { 3 }),
        QVariant(QStringLiteral("O'Neil型")));
    // Item() gives a pointer to the stored shared pointer, so both levels are tested before the
    // entry is read.
    const std::shared_ptr<ClsDevType>* added = ModPublic::g_colDevTypes.Item(QStringLiteral("key3"));
    ASSERT_TRUE(added && *added);
    EXPECT_EQ((*added)->mDeviceTypeName, QStringLiteral("O'Neil型"));
    // Renaming an existing type updates its row and entry.
    Choose(d, QStringLiteral("2"));
    Name(d, QStringLiteral("感温2"));
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    delete &d;

    Current(200);
    frmDevTypeAdd& ts = Open();
    Choose(ts, QStringLiteral("1"));
    Name(ts, QStringLiteral("剩余电流"));
    QTest::mouseClick(ts.Command1, Qt::LeftButton);
    // Under type 200 the list number and the stored ID differ by 100: number 1 is filed as "key1"
    // in the high collection, but its DeviceTypeID is 101.
    EXPECT_EQ((*ModPublic::g_colDevTypesHigh.Item(QStringLiteral("key1")))->mDeviceTypeID, 101);

    // What the next start loads.
    ModPublic::LoadDeviceTypes();
    // The collections have been read from the table again, so these names prove the rows were
    // written, not just the entries in memory.
    EXPECT_EQ((*ModPublic::g_colDevTypes.Item(QStringLiteral("key3")))->mDeviceTypeName, QStringLiteral("O'Neil型"));
    EXPECT_EQ((*ModPublic::g_colDevTypes.Item(QStringLiteral("key2")))->mDeviceTypeName, QStringLiteral("感温2"));
    EXPECT_EQ((*ModPublic::g_colDevTypesHigh.Item(QStringLiteral("key1")))->mDeviceTypeName, QStringLiteral("剩余电流"));
}

TEST_F(frmDevTypeAddTest, EditPushesTheNameIntoStoredAndLoadedDevices)
{
    Table({ { 1, "感烟", "", 1 }, { 2, "感温", "", 2 } });
    Current(50);
    // Two devices of different types: renaming type 2 must change the first row and leave the
    // second alone.
    Exec(QStringLiteral("insert into deviceinfo(ControllerID, LoopNumber, onecode, DeviceType, DeviceNumber, "
                        "DeviceTypeName) values (1, 1, 1, 2, '000001', '感温'), (1, 1, 2, 1, '000002', '感烟')"));
    // The loaded counterpart of the first row: same loop number, code and type. The edit has to
    // reach it in memory too.
    auto loop = std::make_shared<ClsLoopInfo>();
    loop->SetLoopNumber(1);
    m_controller->loops().Add(loop, QStringLiteral("key1"));
    auto device = std::make_shared<ClsDevInfo>();
    device->SetDeviceType(2);
    device->Setonecode(1);
    // An arbitrary value set beforehand, so that any overwriting by the edit would be seen.
    device->SetDevProperty(3);
    loop->Devices().Add(device, QStringLiteral("key1"));
    // Makes the device reachable through the collection of loaded controllers, not just through
    // the current one.
    ModPublic::g_colControllers.Add(m_controller, QStringLiteral("key1"));
    frmDevTypeAdd& d = Open();
    Choose(d, QStringLiteral("2"));
    Name(d, QStringLiteral("感温'探测器"));
    QTest::mouseClick(d.Command3, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from deviceinfo where onecode=1"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(QStringLiteral("感温'探测器")));
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from deviceinfo where onecode=2"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(QStringLiteral("感烟")));
    EXPECT_EQ(device->DeviceTypeName(), QStringLiteral("感温'探测器"));
    // Its row holds the name already: the device is not marked for a save, which would write its
    // hand-key binding again, and nothing is left to save.
    EXPECT_EQ(device->ModifyFlag(), 0);
    // The device's own property is not the type's to change.
    EXPECT_EQ(device->DevProperty(), 3);
    EXPECT_FALSE(ModPublic::g_bModified);
    // After the edit the number leaves the dialog's list, so 2 is gone and 1 remains.
    EXPECT_EQ(Numbers(d), QStringList({ "1" }));
    // The type stays in the catalogue: its devices keep their rows in the lists and grids.
    EXPECT_TRUE(ModPublic::g_colDevTypes.Contains(QStringLiteral("key2")));
}

// Under the newer standard "编辑" writes the devices' rows and the type's new-standard name together: when
// the second write fails, neither is changed, in the file or in memory, and the failure is said.
TEST_F(frmDevTypeAddTest, EditUnderTheNewerStandardChangesBothRowsOrNeither)
{
    Table({ { 1, "感烟", "新感烟", 1 }, { 2, "感温", "新感温", 2 } });
    ModPublic::LoadDeviceTypes();
    // A type above 200 selects the new-standard names, so the edit concerns DeviceTypenewName and
    // not DeviceTypeName in the type's row.
    Current(250);
    Exec(QStringLiteral("insert into deviceinfo(ControllerID, LoopNumber, onecode, DeviceType, DeviceNumber, "
                        "DeviceTypeName) values (1, 1, 1, 2, '000001', '新感温')"));
    auto loop = std::make_shared<ClsLoopInfo>();
    loop->SetLoopNumber(1);
    m_controller->loops().Add(loop, QStringLiteral("key1"));
    auto device = std::make_shared<ClsDevInfo>();
    device->SetDeviceType(2);
    device->Setonecode(1);
    // The old name is set in memory as well, so the check after the failed edit can tell an
    // untouched device from a renamed one.
    device->SetDeviceTypeName(QStringLiteral("新感温"));
    loop->Devices().Add(device, QStringLiteral("key1"));
    ModPublic::g_colControllers.Add(m_controller, QStringLiteral("key1"));
    // The trigger aborts updates of DeviceType alone. The write to deviceinfo still succeeds,
    // which is what makes it possible to see whether it is undone.
    Exec(QStringLiteral("create trigger refuse_type_rename before update on DeviceType "
                        "begin select raise(abort, 'type row locked'); end"));
    frmDevTypeAdd& d = Open();
    Choose(d, QStringLiteral("2"));
    Name(d, QStringLiteral("线型感温"));
    QTest::mouseClick(d.Command3, Qt::LeftButton);
    // The old name here means the devices' write was taken back along with the type's failed one.
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from deviceinfo where onecode=1"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(QStringLiteral("新感温")));
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypenewName from DeviceType where DeviceTypeID=2"),
                  QStringLiteral("DeviceTypenewName")),
        QVariant(QStringLiteral("新感温")));
    EXPECT_EQ(device->DeviceTypeName(), QStringLiteral("新感温"));
    EXPECT_EQ((*ModPublic::g_colDevTypes.Item(QStringLiteral("key2")))->mDeviceTypenewName, QStringLiteral("新感温"));
    // This failure is read from FrmMsgBox, not from the prompter; it must carry both the general
    // heading and the database's own text.
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("数据库错误:"))) << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("type row locked"))) << FrmMsgBox::Text().toStdString();

    // Without the lock both change.
    Exec(QStringLiteral("drop trigger refuse_type_rename"));
    // Nothing is chosen or typed again: after the failure the dialog still holds number 2 and the
    // new name, so the user can simply retry.
    QTest::mouseClick(d.Command3, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from deviceinfo where onecode=1"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(QStringLiteral("线型感温")));
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypenewName from DeviceType where DeviceTypeID=2"),
                  QStringLiteral("DeviceTypenewName")),
        QVariant(QStringLiteral("线型感温")));
    EXPECT_EQ(device->DeviceTypeName(), QStringLiteral("线型感温"));
}

// A stored name longer than the box takes (60 characters against 50) is shown whole; a save without an
// edit and "编辑" keep all of it, while typing still stops at 50.
TEST_F(frmDevTypeAddTest, ALongerStoredNameIsShownAndKeptWhole)
{
    // Ten characters over the typing limit, so a cut at 50 anywhere between loading and storing
    // changes the value.
    const QString longName = QString(60, QLatin1Char('N'));
    Table({ { 1, longName, "", 1 }, { 2, "感温", "", 2 } });
    ModPublic::LoadDeviceTypes();
    Current(50);
    Exec(QStringLiteral("insert into deviceinfo(ControllerID, LoopNumber, onecode, DeviceType, DeviceNumber, "
                        "DeviceTypeName) values (1, 1, 1, 1, '000001', ?)"),
        { longName });
    ModPublic::g_colControllers.Add(m_controller, QStringLiteral("key1"));
    frmDevTypeAdd& d = Open();
    Choose(d, QStringLiteral("1"));
    EXPECT_EQ(d.Text1->Text(), longName);

    // Saved without touching the name box, so what is written back is the text as it was loaded.
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    EXPECT_TRUE(m_prompter->shown().empty());
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from DeviceType where DeviceTypeID=1"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(longName));
    EXPECT_EQ((*ModPublic::g_colDevTypes.Item(QStringLiteral("key1")))->mDeviceTypeName, longName);

    // Another number and back: still whole.
    Choose(d, QStringLiteral("2"));
    Choose(d, QStringLiteral("1"));
    EXPECT_EQ(d.Text1->Text(), longName);
    QTest::mouseClick(d.Command3, Qt::LeftButton);
    EXPECT_EQ(Value(QStringLiteral("select DeviceTypeName from deviceinfo where onecode=1"),
                  QStringLiteral("DeviceTypeName")),
        QVariant(longName));

    // What the user types stops at 50 characters.
    Name(d, QString(55, QLatin1Char('x')));
    // Of the 55 characters typed, the last five are refused. The limit applies to key presses, not
    // to names loaded from the table.
    EXPECT_EQ(d.Text1->Text(), QString(50, QLatin1Char('x')));
}

TEST_F(frmDevTypeAddTest, IconFilesAreNamedByTheirNumber)
{
    Table({ { 1, "感烟", "", 0 } });
    Current(50);
    // At least 30 images make the upper bound a two-digit number and put 7 well inside the range,
    // so "7.ico" can be refused only for its missing leading zero.
    while (m_main->ilsSmallDev->Count() < 30)
        m_main->ilsSmallDev->Add(QPixmap(16, 16));
    const int images = m_main->ilsSmallDev->Count();
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // The highest number allowed is one past the present count, which leaves room for one new
    // image: 30 images give "31".
    const QString bound = QStringLiteral("%1").arg(images + 1, 2, 10, QLatin1Char('0'));
    frmDevTypeAdd& d = Open();
    // With 30 images the names are 32 (too high), 00 (too low), 7 (one digit) and ab (not a
    // number).
    for (const QString& name : { QStringLiteral("%1.ico").arg(images + 2), QStringLiteral("00.ico"),
             QStringLiteral("7.ico"), QStringLiteral("ab.ico") }) {
        const QString path = m_dir.filePath(name);
        // The format is named because the data is PNG whatever the suffix says; the file name is
        // what is being tested.
        ASSERT_TRUE(icon.save(path, "PNG"));
        m_prompter->answerOpen(path);
        m_prompter->answerMsgBox(QStringLiteral("设备图标的名称必须介于 01 和 ") + bound, prompter::vbOK);
        QTest::mouseClick(d.cmdBrowser, Qt::LeftButton);
        // The type's ImageID is 0, so "00" means the refused file left the icon as it was.
        EXPECT_EQ(d.IconNumber(), QStringLiteral("00")) << name.toStdString();
    }
    const QString good = m_dir.filePath(bound + QStringLiteral(".ico"));
    ASSERT_TRUE(icon.save(good, "PNG"));
    // No message answer is queued this time, as the bound itself is an accepted name.
    m_prompter->answerOpen(good);
    QTest::mouseClick(d.cmdBrowser, Qt::LeftButton);
    EXPECT_EQ(d.IconNumber(), bound);
    EXPECT_FALSE(d.Image1->pixmap().isNull());
    QTest::mouseClick(d.Command1, Qt::LeftButton);
    // The number taken from the file name is what gets stored, 31 for "31.ico".
    EXPECT_EQ(Value(QStringLiteral("select ImageID from DeviceType where DeviceTypeID=1"), QStringLiteral("ImageID")).toInt(),
        images + 1);
    // A cancelled choice changes nothing.
    m_prompter->cancelFile();
    QTest::mouseClick(d.cmdBrowser, Qt::LeftButton);
    EXPECT_EQ(d.IconNumber(), bound);
}
} // namespace
