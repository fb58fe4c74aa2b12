/*
 * Drives the program's small windows as a user would: the message window, the serial-port dialog,
 * the about box, the equation viewer and the Chinese-character download. Message boxes are
 * answered by a scripted prompter that holds the expected texts in advance and logs what was
 * shown, while the download talks to a fake communication component whose result codes and call
 * log the test controls. The message window, the list of probed ports and the ModPublic variables
 * are shared by the whole process, so tests set them at the start and clean up at the end. Closing
 * by Escape and by the close box runs through the same loop wherever both must behave alike.
 */
#include "ChineseLibrary.h"
#include "CloseBox.h"
#include "ClsComm.h"
#include "FakeQelCom.h"
#include "FrmAbout.h"
#include "FrmConfig.h"
#include "FrmDownChinese.h"
#include "FrmEquInput.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ScriptedPrompter.h"
#include "TestProgramFolder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

// ---- Message window ----

TEST(FrmMsgBoxTest, NewestLineOnTopSeparatedByCrLf)
{
    // The window and its lines are shared by the whole process, so lines left by an earlier test
    // would otherwise show up in the expected text.
    FrmMsgBox::Unload();
    // Named variables and not literals, because SetMsgBoxText takes its argument by reference and
    // may change it.
    QString a = "a";
    QString b = "b";
    FrmMsgBox::SetMsgBoxText(a);
    ASSERT_NE(FrmMsgBox::Loaded(), nullptr);
    EXPECT_TRUE(FrmMsgBox::Loaded()->isVisible());
    EXPECT_EQ(FrmMsgBox::Loaded()->windowTitle(), "信息");
    FrmMsgBox::SetMsgBoxText(b);
    EXPECT_EQ(FrmMsgBox::Text(), "b\r\na");
    // The text box hands its line breaks back as a plain LF, while Text() keeps the CR LF, so the
    // two are compared with different strings.
    EXPECT_EQ(FrmMsgBox::Loaded()->TextBox->toPlainText(), "b\na");
    FrmMsgBox::Unload();
}

// The longest line the start-up writes is read whole in the window's place, without scrolling sideways.
TEST(FrmMsgBoxTest, AOneLineWarningIsReadWithoutScrollingSideways)
{
    FrmMsgBox::Unload();
    QString line = QStringLiteral(
        "控制器 2-01_QEL4600 的数据有误:设备类型库中没有类型 100（共 1 处），按存储的类型显示");
    FrmMsgBox::SetMsgBoxText(line);
    ASSERT_NE(FrmMsgBox::Loaded(), nullptr);
    QPlainTextEdit* box = FrmMsgBox::Loaded()->TextBox;
    // Lets the pending layout run, since the scroll range is not settled before it.
    QCoreApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll, so the line fits the width.
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(box->toPlainText(), line);
    FrmMsgBox::Unload();
}

TEST(FrmMsgBoxTest, NulAndTabAreRemovedInTheCallersVariable)
{
    FrmMsgBox::Unload();
    // The NUL is appended as a QChar, because inside a string literal it would end the text.
    QString line = QString("x\ty") + QChar(0) + "z";
    FrmMsgBox::SetMsgBoxText(line);
    EXPECT_EQ(line, "xyz");
    EXPECT_EQ(FrmMsgBox::Text(), "xyz");
    QString empty;
    FrmMsgBox::SetMsgBoxText(empty);
    // An empty line still counts as a line: it goes on top, so the old text now follows a CR LF.
    EXPECT_EQ(FrmMsgBox::Text(), "\r\nxyz");
    FrmMsgBox::Unload();
}

TEST(FrmMsgBoxTest, ClearAndClose)
{
    FrmMsgBox::Unload();
    FrmMsgBox::WriteLine("one");
    FrmMsgBox::WriteLine("two");
    // Clearing empties the text but keeps the window; closing, further down, also gives up the
    // window, so Loaded() turns null.
    FrmMsgBox::Loaded()->CmdClear->click();
    EXPECT_TRUE(FrmMsgBox::Loaded()->isVisible());
    FrmMsgBox::WriteLine("three");
    EXPECT_EQ(FrmMsgBox::Text(), "three"); // the whole content, no CR LF after it
    FrmMsgBox::Loaded()->CmdClose->click();
    EXPECT_EQ(FrmMsgBox::Loaded(), nullptr);
    EXPECT_EQ(FrmMsgBox::Text(), "");
    FrmMsgBox::WriteLine("four");
    EXPECT_EQ(FrmMsgBox::Text(), "four");
    FrmMsgBox::Unload();
}

TEST(FrmMsgBoxTest, EscapeOrTheCloseBoxActsAsClose)
{
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        FrmMsgBox::Unload();
        FrmMsgBox::WriteLine("one");
        FrmMsgBox* box = FrmMsgBox::Loaded();
        ASSERT_NE(box, nullptr);
        // With the focus in the text box, Escape arrives there first and must still close the
        // window.
        box->TextBox->setFocus();
        close.act(*box);
        // As "关闭": the window is gone with its lines; the next line opens a fresh one.
        EXPECT_EQ(FrmMsgBox::Loaded(), nullptr);
        EXPECT_EQ(FrmMsgBox::Text(), "");
        FrmMsgBox::WriteLine("two");
        EXPECT_EQ(FrmMsgBox::Text(), "two");
        ASSERT_NE(FrmMsgBox::Loaded(), nullptr);
        EXPECT_TRUE(FrmMsgBox::Loaded()->isVisible());
    }
    FrmMsgBox::Unload();
}

TEST(FrmMsgBoxTest, EnterAtAFocusedButtonClicksIt)
{
    // Enter at "清除" clears the lines and keeps the window; Enter at "关闭" closes it; Enter in the text
    // clicks neither.
    FrmMsgBox::Unload();
    FrmMsgBox::WriteLine("one");
    FrmMsgBox* box = FrmMsgBox::Loaded();
    ASSERT_NE(box, nullptr);
    box->TextBox->setFocus();
    // Return in the text must neither trigger a button nor change the lines; the same window
    // object is expected afterwards.
    QTest::keyClick(box->TextBox, Qt::Key_Return);
    EXPECT_EQ(FrmMsgBox::Loaded(), box);
    EXPECT_EQ(FrmMsgBox::Text(), "one");
    box->CmdClear->setFocus();
    QTest::keyClick(box->CmdClear, Qt::Key_Return);
    EXPECT_EQ(FrmMsgBox::Loaded(), box);
    EXPECT_EQ(FrmMsgBox::Text(), "");
    FrmMsgBox::WriteLine("two");
    box->CmdClose->setFocus();
    // Key_Enter is the key on the number pad, Key_Return the main one, so the two buttons together
    // cover both.
    QTest::keyClick(box->CmdClose, Qt::Key_Enter);
    EXPECT_EQ(FrmMsgBox::Loaded(), nullptr);
    EXPECT_EQ(FrmMsgBox::Text(), "");
    FrmMsgBox::Unload();
}

TEST(FrmMsgBoxTest, StaysAboveItsOwner)
{
    FrmMsgBox::Unload();
    QWidget owner;
    FrmMsgBox::SetOwner(&owner);
    FrmMsgBox::WriteLine("x");
    EXPECT_EQ(FrmMsgBox::Loaded()->parentWidget(), &owner);
    // Unloaded while the owner still lives, because a Qt parent deletes its children. The owner is
    // a local variable, so the stored pointer is reset as well before the test ends.
    FrmMsgBox::Unload();
    FrmMsgBox::SetOwner(nullptr);
}

// Opened while a modal dialog is on show, the message window stands beside the dialog and takes the
// mouse (a window under a modal dialog would take none); when the dialog closes it goes back to its owner
// with its lines.
TEST(FrmMsgBoxTest, UsableBesideAModalDialogAndBackWithItsOwnerAfterIt)
{
    FrmMsgBox::Unload();
    QWidget owner;
    // Small, fixed places near the corner leave room on the screen for the message window to stand
    // beside the dialog.
    owner.setGeometry(QRect(QPoint(0, 0), QSize(200, 150)));
    owner.show();
    FrmMsgBox::SetOwner(&owner);
    QDialog dialog(&owner);
    dialog.setGeometry(QRect(QPoint(20, 20), QSize(300, 200)));
    bool ran = false;
    // exec() blocks until the dialog closes, so the checks are queued with a zero timer and run
    // inside the dialog's own event loop.
    QTimer::singleShot(0, &dialog, [&] {
        ran = true;
        FrmMsgBox::WriteLine("under the dialog");
        FrmMsgBox* box = FrmMsgBox::Loaded();
        ASSERT_NE(box, nullptr);
        // A window whose parent is the modal dialog is not blocked by it, which is what lets the
        // click below arrive.
        EXPECT_EQ(box->parentWidget(), &dialog);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->frameGeometry().intersects(dialog.frameGeometry()));
        // 清除 takes the mouse through the window system.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {},
            box->CmdClear->mapTo(box, box->CmdClear->rect().center()));
        EXPECT_EQ(FrmMsgBox::Text(), "");
        // Written while the dialog is the parent, to show that the line outlives the dialog.
        FrmMsgBox::WriteLine("kept");
        dialog.accept();
    });
    dialog.exec();
    // Without this a callback that did not run would let the test pass unchecked.
    EXPECT_TRUE(ran);
    FrmMsgBox* box = FrmMsgBox::Loaded();
    ASSERT_NE(box, nullptr);
    // The dialog is still alive here but closed; the parent must already have gone back to the
    // owner.
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(FrmMsgBox::Text(), "kept");
    // 关闭 closes it.
    QTest::mouseClick(
        box->windowHandle(), Qt::LeftButton, {}, box->CmdClose->mapTo(box, box->CmdClose->rect().center()));
    EXPECT_EQ(FrmMsgBox::Loaded(), nullptr);
    FrmMsgBox::Unload();
    FrmMsgBox::SetOwner(nullptr);
}

// ---- Serial-port dialog ----

class FrmConfigTest : public ::testing::Test
{
protected:
    // The probed ports are static, so what an earlier test added would appear in the combo box. An
    // error reported through the prompter fails the running test.
    void SetUp() override
    {
        FrmConfig::ClearProbedPorts();
        m_prompter.setErrorHandler([](const QString& e) { ADD_FAILURE() << e.toStdString(); });
    }
    void TearDown() override
    {
        FrmConfig::ClearProbedPorts();
        ModPublic::g_bComFound = false;
        // An answer left over means that an expected message box did not appear.
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }
    TestProgramFolder m_folder;
    prompter::ScriptedPrompter m_prompter;
    // Declared after the prompter it refers to, so it is constructed later and destroyed first.
    prompter::ScopedPrompter m_scope { m_prompter };
};

TEST_F(FrmConfigTest, NoPortFoundRefusesTheDialog)
{
    ModPublic::g_bComFound = false;
    // The answer has to be prepared before the call that shows the box; the text given here is the
    // one the box must have.
    m_prompter.answerMsgBox("没有可使用的串口，请检查系统的硬件设置", prompter::vbOK);
    FrmConfig dialog;
    EXPECT_FALSE(dialog.Form_Activate());
    EXPECT_EQ(m_prompter.shown().at(0).title, "QelCfg");
}

TEST_F(FrmConfigTest, StoredPortNotFoundSelectsTheFirstAndOkStoresTheChoice)
{
    FrmConfig::AddProbedPort(1);
    FrmConfig::AddProbedPort(3);
    ModPublic::g_bComFound = true;
    // Port 5 is not among the probed ports 1 and 3, so the selection falls to the first entry,
    // COM1.
    ModPublic::g_nComPort = 5;
    {
        FrmConfig dialog;
        EXPECT_EQ(dialog.windowTitle(), "设置串口号");
        ASSERT_TRUE(dialog.Form_Activate());
        EXPECT_EQ(dialog.CmbConfigPort->currentText(), "COM1");
        // Index 1 is the second probed port, so COM3 is what the OK button stores.
        dialog.CmbConfigPort->setCurrentIndex(1);
        dialog.cmdOk_Click();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(ModPublic::g_nComPort, 3);
    // The global variable and the stored setting are checked apart, because the later test shows
    // that the first can change without the second.
    EXPECT_EQ(ModPublic::ReadComPort(), 3);
    // Opened again (also after a close-box close), the last choice is selected.
    FrmConfig again;
    ASSERT_TRUE(again.Form_Activate());
    EXPECT_EQ(again.CmbConfigPort->currentText(), "COM3");
    // Still two entries: opening the dialog a second time must not list the ports twice.
    EXPECT_EQ(again.CmbConfigPort->count(), 2);
}

TEST_F(FrmConfigTest, AChoiceThatCannotBeStoredIsSaidToHoldForThisRunOnly)
{
    FrmConfig::AddProbedPort(1);
    FrmConfig::AddProbedPort(3);
    ModPublic::g_bComFound = true;
    ModPublic::g_nComPort = 1;
    // A folder where the file should be: no one, not even an administrator, can write the file there.
    ASSERT_TRUE(m_folder.mkdir(QStringLiteral("ComPort.ini")));
    m_prompter.answerMsgBox(
        "串口设置不能写入文件 ComPort.ini，所选的串口 COM3 只在本次运行中使用，下次启动时不再有效。", prompter::vbOK);
    FrmConfig dialog;
    ASSERT_TRUE(dialog.Form_Activate());
    dialog.CmbConfigPort->setCurrentIndex(1);
    // The click is made while the dialog runs modally, so OK goes through the real button and not
    // through a direct call of its handler.
    userinput::ExecAndClose(dialog, [](QDialog& d) {
        auto* ok = d.findChild<QPushButton*>(QStringLiteral("cmdOk"));
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    });
    // The failed write does not undo the choice, which stays in force in memory.
    EXPECT_EQ(ModPublic::g_nComPort, 3);
    // One box tells the whole story; no second one may follow.
    EXPECT_EQ(m_prompter.shown().size(), 1u);
}

TEST_F(FrmConfigTest, EscapeOrTheCloseBoxChangesNothing)
{
    FrmConfig::AddProbedPort(1);
    FrmConfig::AddProbedPort(3);
    ModPublic::g_bComFound = true;
    ModPublic::g_nComPort = 1;
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        FrmConfig dialog;
        ASSERT_TRUE(dialog.Form_Activate());
        // The selection is moved to COM3 first, so a close that stored it would turn the port from
        // 1 into 3 and be noticed below.
        dialog.CmbConfigPort->setCurrentIndex(1);
        dialog.CmbConfigPort->setFocus();
        EXPECT_EQ(userinput::ExecAndClose(dialog, [&](QDialog& d) { close.act(d); }), QDialog::Rejected);
        EXPECT_EQ(ModPublic::g_nComPort, 1);
    }
}

// ---- About box and equation viewer ----

TEST(FrmAboutTest, EscapeCloses)
{
    FrmAbout about;
    about.show();
    EXPECT_EQ(about.windowTitle(), "关于");
    EXPECT_EQ(about.lblVersion->text(), "Ver 2.14                      2008-03");
    // The event is sent straight to the dialog, so the test does not depend on the window having
    // the keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&about, &escape);
    EXPECT_FALSE(about.isVisible());
    // Shown a second time to check the other way out, the OK button.
    about.show();
    about.cmdOK->click();
    EXPECT_FALSE(about.isVisible());
}

// Stands in for an equation record with the two methods the dialog calls. It answers the check
// with a fixed verdict and remembers the text it was asked about, so a test can tell which text
// was checked.
struct FakeEquation {
    QString real;
    bool ok;
    QString checked;
    QString GetRealContent() const { return real; }
    bool CheckEquationOk(QString& text)
    {
        // Kept before the verdict is returned, so the text is known for a valid and an invalid
        // equation alike.
        checked = text;
        return ok;
    }
};

TEST(FrmEquInputTest, EscapeOrTheCloseBoxDiscardsTheText)
{
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        FrmEquInput dialog;
        dialog.Text1->setPlainText("01010103=0101160300");
        dialog.Text1->setFocus();
        // The caller keeps the text only for an accepted dialog.
        EXPECT_EQ(userinput::ExecAndClose(dialog, [&](QDialog& d) { close.act(d); }), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(FrmEquInputTest, EnterInTheTextAcceptsAsOkDoes)
{
    // Whether the text box only shows the equation or takes typing, Enter in it ends the dialog as
    // "确定" does: it neither checks the text, nor leaves the dialog open, nor breaks the line.
    for (const bool readOnly : { true, false }) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        // No answers are prepared here: a check would raise a box and leave a trace in shown(),
        // which must stay empty.
        prompter::ScriptedPrompter p;
        prompter::ScopedPrompter scope(p);
        FrmEquInput dialog;
        dialog.Text1->setPlainText("01010103=0101160300");
        dialog.Text1->setReadOnly(readOnly);
        const int result = userinput::ExecAndClose(dialog, [&](QDialog&) {
            dialog.Text1->setFocus();
            // With the cursor at the end, a line break typed by Return would lengthen the text and
            // fail the comparison below.
            dialog.Text1->moveCursor(QTextCursor::End);
            QTest::keyClick(dialog.Text1, Qt::Key_Return);
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(dialog.Text1->toPlainText(), "01010103=0101160300");
        EXPECT_TRUE(p.shown().empty());
    }
}

TEST(FrmEquInputTest, ReadOnlyBoxChecksTheRecord)
{
    prompter::ScriptedPrompter p;
    prompter::ScopedPrompter scope(p);
    FrmEquInput dialog;
    EXPECT_EQ(dialog.windowTitle(), "联动公式");
    dialog.Text1->setReadOnly(true);
    p.answerMsgBox("无效的联动公式", prompter::vbOK);
    dialog.Command2_Click(); // no record set
    // The blanks around the content are deliberate: the record must be asked about the trimmed
    // text.
    auto equ = std::make_shared<FakeEquation>(FakeEquation { " 01010103=0101160300 ", true, {} });
    dialog.SetEquation(equ);
    // The box is emptied so that the text checked below can only come from the record.
    dialog.Text1->setPlainText("");
    p.answerMsgBox("有效的联动公式", prompter::vbOK);
    dialog.Command2_Click();
    EXPECT_EQ(equ->checked, "01010103=0101160300");
    EXPECT_EQ(p.shown().back().title, "提示");
    // The same text now gets the opposite message, so the message follows the record's verdict.
    equ->ok = false;
    p.answerMsgBox("无效的联动公式", prompter::vbOK);
    dialog.Command2_Click();
    dialog.show();
    dialog.Text1->setPlainText("kept");
    // The dialog hides but keeps its text, which the opener reads after the dialog has ended.
    dialog.Command1_Click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Text1->toPlainText(), "kept");
    EXPECT_TRUE(p.errors().isEmpty());
}

TEST(FrmEquInputTest, EditableBoxChecksTheTypedText)
{
    // The box that takes typing holds what "确定" hands the opener to store: "检查" checks that text
    // (blanks around it trimmed), not the record's, which is valid here.
    struct Case {
        const char* typed;
        bool valid;
        const char* answer;
    };
    const Case cases[] = {
        { "abc", false, "无效的联动公式" },
        { " 01010103=0101160300 ", true, "有效的联动公式" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter::ScriptedPrompter p;
        prompter::ScopedPrompter scope(p);
        FrmEquInput dialog;
        // The record's own text differs from both typed ones, so the remembered text shows whether
        // the box or the record was checked.
        auto equ = std::make_shared<FakeEquation>(FakeEquation { "01010101=0101010100", c.valid, {} });
        dialog.SetEquation(equ);
        dialog.Text1->setPlainText(equ->real);
        p.answerMsgBox(c.answer, prompter::vbOK);
        const int result = userinput::ExecAndClose(dialog, [&](QDialog&) {
            dialog.Text1->setFocus();
            // Selects the old text so that the typing replaces it and is not added to it.
            QTest::keyClick(dialog.Text1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dialog.Text1, QString::fromUtf8(c.typed));
            QTest::mouseClick(dialog.Command2, Qt::LeftButton);
            // The check leaves the dialog open; Escape then cancels it.
            EXPECT_TRUE(dialog.isVisible());
            QTest::keyClick(dialog.Text1, Qt::Key_Escape);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        // For the second case the typed text has blanks around it, and the record must see
        // 01010103=0101160300 without them.
        EXPECT_EQ(equ->checked, QString::fromUtf8(c.typed).trimmed());
        ASSERT_EQ(p.shown().size(), 1U);
        EXPECT_EQ(p.shown().back().text, QString::fromUtf8(c.answer));
        EXPECT_EQ(p.shown().back().title, "提示");
        EXPECT_TRUE(p.errors().isEmpty());
    }
}

// ---- Chinese-library download ----

TEST(ChineseLibraryTest, GenerateSkipsKnownSingleByteAndListed)
{
    QString list;
    // Of the five characters, 1 is single-byte and 号楼 is already known, so 烟感 is left to append.
    ChineseLibrary::AppendMissing(list, "1号楼烟感", "号楼");
    ChineseLibrary::AppendMissing(list, "1号楼手报", "号楼");
    EXPECT_EQ(list, "烟感手报");
    // The same description again adds nothing, because its missing characters are already in the
    // list.
    ChineseLibrary::AppendMissing(list, "1号楼烟感", "号楼");
    EXPECT_EQ(list, "烟感手报");
    EXPECT_TRUE(ChineseLibrary::IsDoubleByte(QChar(0x697C))); // 楼
    EXPECT_FALSE(ChineseLibrary::IsDoubleByte(QChar('a')));
    // Takes out every occurrence and keeps the order of the rest.
    EXPECT_EQ(ChineseLibrary::StringCleaner("abcabc", "b"), "acac");
    // The reverse selection keeps the known characters with their repeats: 烟 drops out and 楼 stays
    // twice.
    EXPECT_EQ(ChineseLibrary::ExistingCharacters("楼烟楼", "号楼"), "楼楼");
}

class FrmDownChineseTest : public ::testing::Test
{
protected:
    // The smallest target for the link: type 50 and address 4 appear again in the expected call
    // OpenQelCom(2,4,50,0), behind the port number 2.
    class Controller : public PanelLinkTarget
    {
    public:
        int PanelControllerType() const override { return 50; }
        int PanelAddress() const override { return 4; }
        void MarkBDownload() override { }
    };

    void SetUp() override
    {
        // Registered before the ClsComm object is made, so that the client finds the fake under
        // the component's class identifier.
        m_fake = std::make_unique<FakeQelCom>(m_folder.registryPath());
        ASSERT_TRUE(m_fake->ok());
        state = m_fake->state();
        ModPublic::g_objComm = std::make_unique<ClsComm>();
        ModPublic::g_bComFound = true;
        ModPublic::g_nComPort = 2;
        m_prompter.setErrorHandler([](const QString& e) { ADD_FAILURE() << e.toStdString(); });
        source.controller = std::make_shared<Controller>();
        // 号楼 counts as known, so the two descriptions below leave 烟感手报 to be downloaded.
        source.Chineses = "号楼";
        source.loopDeviceDescriptions = { { "1号楼烟感", "1号楼手报" } };
    }
    void TearDown() override
    {
        // The client goes first, because the fake's destructor closes its handle on the library
        // that holds the component's code.
        ModPublic::g_objComm.reset();
        ModPublic::g_bComFound = false;
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
        m_fake.reset();
    }

    TestProgramFolder m_folder;
    prompter::ScriptedPrompter m_prompter;
    prompter::ScopedPrompter m_scope { m_prompter };
    std::unique_ptr<FakeQelCom> m_fake;
    FakeQelComState* state = nullptr;
    FrmDownChinese::Source source;
};

TEST_F(FrmDownChineseTest, GenerateCheckAndEmptyList)
{
    FrmDownChinese dialog(source);
    EXPECT_EQ(dialog.windowTitle(), "汉字下载");
    // Two answers are queued, one for the check and one for the download; both buttons report an
    // empty list with the same text.
    m_prompter.answerMsgBox("没有需要下载的汉字", prompter::vbOK)
        .answerMsgBox("没有需要下载的汉字", prompter::vbOK);
    dialog.CmdCheckCn_Click();
    dialog.CmdDownCn_Click(); // an empty list opens no link
    EXPECT_TRUE(state->calls.empty());
    dialog.CmdExcuteCn_Click();
    EXPECT_EQ(dialog.Text1->toPlainText(), "烟感手报");
    dialog.Text1->setPlainText("烟楼");
    m_prompter.answerMsgBox("汉字:楼 已经存在于系统汉字数据库中,无需下载", prompter::vbOK);
    dialog.CmdCheckCn_Click();
    // The check only reports what is already known; it does not take 楼 out of the list.
    EXPECT_EQ(dialog.Text1->toPlainText(), "烟楼");
    dialog.CmdClearCn_Click();
    EXPECT_EQ(dialog.Text1->toPlainText(), "");
}

TEST_F(FrmDownChineseTest, DownloadKeepsWhatFailed)
{
    FrmDownChinese dialog(source);
    dialog.Text1->setPlainText("烟感楼");
    // One code per character in the order of the list: 烟 succeeds, 感 fails with 5 and 楼 succeeds,
    // so 感 alone stays.
    state->results["DownChineseWord"] = { 0, 5, 0 };
    m_prompter.answerMsgBox("下载汉字 : 内容为(感)失败,请重新下载刚才未成功的汉字!", prompter::vbOK);
    dialog.CmdDownCn_Click();
    EXPECT_EQ(dialog.Text1->toPlainText(), "感");
    // Guards the fixed positions read below.
    ASSERT_GE(state->calls.size(), 5u);
    EXPECT_EQ(state->calls[1], "OpenQelCom(2,4,50,0)");
    EXPECT_EQ(state->calls[2], "DownChineseWord(4,烟)");
    // The link is closed although one character failed, so the next download can open it again.
    EXPECT_EQ(state->calls.back(), "CloseQelCom(2)");

    // The queued codes are used up, so the fake answers its default 0 and the remaining character
    // goes through.
    m_prompter.answerMsgBox("成功下载汉字 (感)", prompter::vbOK);
    dialog.CmdDownCn_Click();
    EXPECT_EQ(dialog.Text1->toPlainText(), "");
}

// The download has no cancel: while it runs, Escape and the close box leave the dialog on show and the
// download goes to its end; afterwards they close the dialog as before.
TEST_F(FrmDownChineseTest, EscapeOrTheCloseBoxWaitsForTheRunningDownload)
{
    for (const userinput::UserClose& close : userinput::kUserCloses) {
        SCOPED_TRACE(close.name);
        // The fake keeps its log across the rounds of this loop, and the count at the end expects
        // one entry per round.
        state->calls.clear();
        FrmDownChinese dialog(source);
        bool shownWhileSending = false;
        state->whileWorking = [&](const std::string& call) {
            // Acts during the first character, while 感 is still to be sent, so a close that broke
            // off the download would be seen.
            if (call == "DownChineseWord(4,烟)") {
                close.act(dialog);
                shownWhileSending = dialog.isVisible();
            }
        };
        m_prompter.answerMsgBox("成功下载汉字 (烟感)", prompter::vbOK);
        const int result = userinput::ExecAndClose(dialog, [&](QDialog&) {
            dialog.Text1->setPlainText("烟感");
            QTest::mouseClick(dialog.CmdDownCn, Qt::LeftButton);
            // The callback holds references to variables of this round, so it is taken away before
            // they go out of scope.
            state->whileWorking = nullptr;
            EXPECT_TRUE(shownWhileSending);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.Text1->toPlainText(), "");
            ASSERT_FALSE(state->calls.empty());
            EXPECT_EQ(state->calls.back(), "CloseQelCom(2)");
            // The list is disabled during a download and so cannot keep the focus; it gets it back
            // before the second close.
            dialog.Text1->setFocus();
            close.act(dialog);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        // The second character was sent exactly once: the close neither stopped the download nor
        // made it start over.
        EXPECT_EQ(std::count(state->calls.begin(), state->calls.end(), "DownChineseWord(4,感)"), 1);
    }
}

// While a download runs the link lets the window take input; a click on any of its buttons then starts
// nothing (no second run sends the list again) and the list cannot be changed; afterwards all take input.
TEST_F(FrmDownChineseTest, TheButtonsAndTheListWaitForTheRunningDownload)
{
    FrmDownChinese dialog(source);
    dialog.show();
    std::vector<bool> enabledWhileSending;
    state->whileWorking = [&](const std::string& call) {
        if (call != "DownChineseWord(4,烟)")
            return;
        // The state is noted before the click, so four entries come from the buttons and a fifth
        // from the list below.
        for (QPushButton* button : { dialog.CmdExcuteCn, dialog.CmdCheckCn, dialog.CmdClearCn, dialog.CmdDownCn }) {
            enabledWhileSending.push_back(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        }
        enabledWhileSending.push_back(dialog.Text1->isEnabled());
    };
    m_prompter.answerMsgBox("成功下载汉字 (烟感)", prompter::vbOK);
    dialog.Text1->setPlainText("烟感");
    QTest::mouseClick(dialog.CmdDownCn, Qt::LeftButton);
    state->whileWorking = nullptr;
    // Five times false: the four buttons and the list were disabled.
    EXPECT_EQ(enabledWhileSending, std::vector<bool>(5, false));
    // A second run started by the click would send this character or open the link again, so both
    // counts must be 1.
    EXPECT_EQ(std::count(state->calls.begin(), state->calls.end(), "DownChineseWord(4,烟)"), 1);
    EXPECT_EQ(std::count(state->calls.begin(), state->calls.end(), "OpenQelCom(2,4,50,0)"), 1);
    EXPECT_EQ(dialog.Text1->toPlainText(), "");
    // Disabling must be undone at the end of the download, for the buttons as well as the list.
    for (QWidget* input : std::initializer_list<QWidget*> { dialog.CmdExcuteCn, dialog.CmdCheckCn, dialog.CmdClearCn,
             dialog.CmdDownCn, dialog.Text1 })
        EXPECT_TRUE(input->isEnabled());
}

// A link that does not open ends the download: the client's one box, no character sent, no result
// box, the list kept and the progress bar hidden; the next press tries again.
TEST_F(FrmDownChineseTest, DownloadWithTheLinkFailingEndsAtOnceAndKeepsTheList)
{
    FrmDownChinese dialog(source);
    dialog.show();
    dialog.Text1->setPlainText("烟感");
    state->results["OpenQelCom"] = { 10 };
    // One answer is prepared, so a result box following the client's box would find none waiting.
    m_prompter.answerMsgBox("串口打开失败，请检查！", prompter::vbOK);
    QTest::mouseClick(dialog.CmdDownCn, Qt::LeftButton);
    EXPECT_EQ(dialog.Text1->toPlainText(), "烟感");
    EXPECT_FALSE(dialog.ProgressBar1->isVisible());
    // rfind with position 0 matches at the start of the text alone, so npos means that the entry
    // is not a character download.
    for (const std::string& call : state->calls)
        EXPECT_EQ(call.rfind("DownChineseWord", 0), std::string::npos) << call;

    // Without any port found at start-up the client says so, and nothing is sent either.
    ModPublic::g_bComFound = false;
    state->calls.clear();
    m_prompter.answerMsgBox("没有可以使用的串口，请检查系统的硬件配置!", prompter::vbOK);
    QTest::mouseClick(dialog.CmdDownCn, Qt::LeftButton);
    // With no port found, not even the query for an open port reaches the component.
    EXPECT_TRUE(state->calls.empty());
    EXPECT_EQ(dialog.Text1->toPlainText(), "烟感");

    // The queued failure was used up by the first press, so this open is answered with 0 and the
    // kept list goes out.
    ModPublic::g_bComFound = true;
    m_prompter.answerMsgBox("成功下载汉字 (烟感)", prompter::vbOK);
    QTest::mouseClick(dialog.CmdDownCn, Qt::LeftButton);
    EXPECT_EQ(dialog.Text1->toPlainText(), "");
}

} // namespace
