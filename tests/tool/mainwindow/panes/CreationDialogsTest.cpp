// The controller and loop creation dialogs: presets, accept and refuse paths, with a scripted prompter.
#include "CloseBox.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevInfoEn740.h"
#include "ClsDevInfoTS4600.h"
#include "ClsDevInfoVa310.h"
#include "ClsLoopInfo.h"
#include "ClsLoopInfoCh4600.h"
#include "ClsLoopInfoEn740.h"
#include "ClsLoopInfoVa310.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "FrmAddController.h"
#include "FrmAddLoop.h"
#include "Label.h"
#include "ModPublic.h"
#include "PrompterGuard.h"
#include "RecordViews.h"
#include "TextBox.h"
#include "clsDevInfoCh4600.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
using DC = FrmAddController::DriverClass;

// A driver that registers itself as the family drivers do.
class FakeDriver : public ClsControlInfo
{
public:
    // Keeps the driver class the dialog asked for, so a test can check which family a model maps
    // to without building a real driver.
    explicit FakeDriver(DC cls)
        : driverClass(cls)
    {
    }
    // Registers the driver under its record number and makes it the current controller. The record
    // number has to be set before this call, because the key is taken from it here, and the object
    // must already be owned by a shared_ptr for shared_from_this to work; Factory's make_shared
    // sees to that.
    void AddController() override
    {
        ++adds;
        ModPublic::g_colControllers.Add(shared_from_this(), NumberKey(ControllerID()));
        ModPublic::g_curController = shared_from_this();
    }
    DC driverClass;
    int adds = 0;
};

// The collection, the current controller and the modified flag are globals that outlive a test.
// The fixtures therefore clear them before and after, and the table-driven tests clear them again
// between rows so that controllers of one row don't influence the next.
void ResetProject()
{
    ModPublic::g_colControllers.Clear();
    ModPublic::g_curController.reset();
    ModPublic::g_bModified = false;
}

// Puts a plain controller into the project without going through a dialog. Record number and
// address are separate values: the collection key comes from the record number, while the address
// is held in ID. The current controller is left alone; a test that needs one assigns the returned
// pointer itself.
std::shared_ptr<ClsControlInfo> AddExisting(int recordNumber, int address, int type)
{
    auto c = std::make_shared<ClsControlInfo>();
    c->SetControllerID(recordNumber);
    c->ID = address;
    c->SetControllerType(type);
    ModPublic::g_colControllers.Add(c, NumberKey(recordNumber));
    return c;
}

class AddControllerDialog : public ::testing::Test
{
protected:
    void SetUp() override { ResetProject(); }
    void TearDown() override { ResetProject(); }

    // Builds the factory handed to the dialog. The returned lambda captures the fixture and stores
    // what it makes in `made`, so the dialog must not outlive the fixture; the tests keep their
    // dialogs as locals. The second argument plays no part in the fake.
    FrmAddController::DriverFactory Factory()
    {
        return [this](DC cls, int) {
            auto d = std::make_shared<FakeDriver>(cls);
            made.push_back(d);
            return d;
        };
    }
    // Drivers in the order the dialog asked for them. Empty after OK means that the input was
    // refused before any driver was made; tests that loop over rows clear it so that the size
    // check for one creation holds in each row.
    std::vector<std::shared_ptr<FakeDriver>> made;
    // A test scripts the expected message and its answer here before the click that raises it,
    // then reads back through shown() what was displayed.
    PrompterGuard prompts;
};

TEST_F(AddControllerDialog, EmptyProjectProposesTheFirstModelAndCreatesIt)
{
    FrmAddController dlg(nullptr, Factory());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("添加控制器"));
    EXPECT_EQ(dlg.CmbComtrolsAddress->Text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.CmbControlsMT->Text(), QStringLiteral("QEL310CH"));
    EXPECT_EQ(dlg.cmbprinciple->Text(), QStringLiteral("新国标"));
    // isHidden is asked instead of isVisible because the dialog is not shown in this test, and
    // isVisible is false for the children of a window that isn't shown.
    EXPECT_FALSE(dlg.cmbprinciple->isHidden());
    EXPECT_EQ(dlg.ComboNet->Text(), QStringLiteral("单机"));
    EXPECT_EQ(dlg.TxtControlsName->Text(), QStringLiteral("01_QEL310CH"));
    EXPECT_EQ(dlg.TxtControlsDescription->Text(), QStringLiteral("QEL310型中文控制器"));

    dlg.CmdOK_Click();
    ASSERT_EQ(made.size(), 1u);
    const auto& d = made[0];
    EXPECT_EQ(d->driverClass, DC::ClsControlInfoVa310);
    // The first model with the new standard gives 220; the same model with 旧国标 gives 20, as the
    // type code table further down checks.
    EXPECT_EQ(d->ControllerType(), 220);
    EXPECT_EQ(d->ControllerID(), 1);
    EXPECT_EQ(d->ID, 1);
    EXPECT_EQ(d->ControllerName(), QStringLiteral("01_QEL310CH"));
    EXPECT_EQ(d->Description(), QStringLiteral("QEL310型中文控制器"));
    // StartZone takes the position of the ComboNet choice: 0 for the preset 单机, and 1 when the
    // second entry is selected, as in the record number test.
    EXPECT_EQ(d->StartZone(), 0);
    EXPECT_EQ(d->ModifyFlag(), 1);
    EXPECT_EQ(d->adds, 1);
    EXPECT_EQ(ModPublic::g_curController, d);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The address proposed is the lowest one no controller has, whatever their record numbers.
TEST_F(AddControllerDialog, TheProposedAddressIsTheLowestFree)
{
    struct Case {
        std::vector<std::pair<int, int>> existing; // record number, address
        const char* proposed;
    };
    // Addresses 1 and 3 leave 2 free, and 10 and 30 leave 1. A proposal of count plus one would
    // still pass the first, third and fifth rows but give 3 in the second and fourth. The last row
    // stores the addresses under swapped record numbers, so 3 is right only if the addresses are
    // what is searched.
    const std::vector<Case> cases { { {}, "1" }, { { { 1, 1 }, { 2, 3 } }, "2" },
        { { { 1, 1 }, { 2, 2 }, { 3, 3 } }, "4" }, { { { 1, 10 }, { 3, 30 } }, "1" },
        { { { 2, 1 }, { 1, 2 } }, "3" } };
    for (const Case& c : cases) {
        ResetProject();
        for (const auto& [record, address] : c.existing)
            AddExisting(record, address, 50);
        // Built after the controllers are in place, since the proposal is read straight after
        // construction.
        FrmAddController dlg(nullptr, Factory());
        EXPECT_EQ(dlg.CmbComtrolsAddress->Text().toStdString(), c.proposed) << c.existing.size();
        EXPECT_EQ(dlg.TxtControlsName->Text(),
            FrmAddController::DefaultName(QString::fromLatin1(c.proposed), QStringLiteral("QEL310CH")));
    }
}

TEST_F(AddControllerDialog, RecordNumberIsTheLowestFreeWhateverTheAddress)
{
    // The values are chosen so that they can't be mistaken for one another: records 1 and 3 leave
    // record 2 free, the lowest free address is 1, and the address picked below is 7. The new
    // driver must end up with record 2 and address 7.
    AddExisting(1, 10, 50);
    AddExisting(3, 30, 50);
    FrmAddController dlg(nullptr, Factory());
    EXPECT_EQ(dlg.CmbComtrolsAddress->Text(), QStringLiteral("1"));
    ASSERT_TRUE(dlg.CmbComtrolsAddress->SetText(QStringLiteral("7")));
    ASSERT_TRUE(dlg.ComboNet->SetListIndex(1));
    dlg.CmdOK_Click();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->ControllerID(), 2);
    EXPECT_EQ(made[0]->ID, 7);
    EXPECT_EQ(made[0]->StartZone(), 1);
    // The name was rebuilt when the address changed from the proposed 1 to 7, with the address
    // padded to two digits.
    EXPECT_EQ(made[0]->ControllerName(), QStringLiteral("07_QEL310CH"));
}

TEST_F(AddControllerDialog, AnAddressInUseIsRefusedAndTheDialogKeepsItsInputs)
{
    AddExisting(1, 2, 50);
    FrmAddController dlg(nullptr, Factory());
    ASSERT_TRUE(dlg.CmbComtrolsAddress->SetText(QStringLiteral("2")));
    // Set after the address on purpose: a change of address rewrites the name box, so in the other
    // order "Hall" would be replaced by the default name.
    dlg.TxtControlsName->SetText(QStringLiteral("Hall"));
    prompts->answerMsgBox(QStringLiteral("这个控制器已经存在"), prompter::vbOK);
    dlg.CmdOK_Click();
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_EQ(prompts->shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(prompts->shown()[0].buttons, prompter::vbOKOnly);
    // The address is checked before the factory is called, so a refusal leaves no half-made
    // driver, no new entry in the collection and no modified flag.
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);
    EXPECT_FALSE(ModPublic::g_bModified);
    // A QDialog reports 0 until it is finished, and Rejected is 0 as well, so this shows that the
    // dialog was not accepted; the kept name below shows that the input survived.
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.TxtControlsName->Text(), QStringLiteral("Hall"));
}

TEST_F(AddControllerDialog, ACharacterThePanelCannotShowIsRefusedAndTheDialogStaysOpen)
{
    FrmAddController dlg(nullptr, Factory());
    dlg.TxtControlsDescription->SetText(QStringLiteral("一号楼🔥"));
    // U+1F525 lies above U+FFFF and takes two QChar units in a QString. The message has to show it
    // as one character with its full code point, not as two surrogate halves.
    prompts->answerMsgBox(
        QStringLiteral("字符“🔥”(U+1F525)不能下载到控制器: 控制器的字符集中没有它"), prompter::vbOK);
    // Goes through the button instead of calling CmdOK_Click, so the connection from the button to
    // its handler is covered too.
    dlg.CmdOK->click();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.TxtControlsDescription->Text(), QStringLiteral("一号楼🔥"));

    // The same dialog is corrected and confirmed again. One driver in total proves that the
    // refused attempt left nothing behind that would block or double the second one.
    dlg.TxtControlsDescription->SetText(QStringLiteral("一号楼"));
    dlg.TxtControlsName->SetText(QStringLiteral("€ Hall")); // the euro sign is in the code page
    dlg.CmdOK->click();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Description(), QStringLiteral("一号楼"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(AddControllerDialog, AllRecordNumbersInUseIsRefused)
{
    // Fills record numbers and addresses 1 to 255 alike, so the search for a free value finds
    // nothing in either range.
    for (int n = 1; n <= 255; ++n)
        AddExisting(n, n, 50);
    FrmAddController dlg(nullptr, Factory());
    // With no free address to propose, the box falls back to 1 instead of staying empty.
    EXPECT_EQ(dlg.CmbComtrolsAddress->Text(), QStringLiteral("1"));
    // No address is free either: make one free so that only the record number is missing.
    (*ModPublic::g_colControllers.Item(1))->ID = 0;
    prompts->answerMsgBox(QStringLiteral("系统最大控制器数为255"), prompter::vbOK);
    dlg.CmdOK_Click();
    EXPECT_EQ(prompts->shown().size(), 1u);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 255);
}

// One row of the model and standard table. `principle` is written into the standard box even for
// models that hide it, `code` is the controller type expected on the driver, and `standardShown`
// applies to the box and its label together.
struct TypeCase {
    const char* model;
    const char* principle;
    DC driver;
    int code;
    bool standardShown;
};

TEST_F(AddControllerDialog, ModelAndStandardGiveTheTypeCode)
{
    // Where a model has both codes, only the exact text 旧国标 selects the old one. For QEL7400CH it
    // gives 150, while 新国标, an empty text and 旧国标 with a trailing blank all give 255. The models
    // that hide the box have a single row each, with the one code expected for them.
    const TypeCase cases[] = {
        { "QEL310CH", "旧国标", DC::ClsControlInfoVa310, 20, true },
        { "QEL740CH", "旧国标", DC::ClsControlInfoEn740, 50, true },
        { "QEL740CH", "新国标", DC::ClsControlInfoEn740, 250, true },
        { "QEL7400CH", "旧国标", DC::ClsControlInfoEn740, 150, true },
        { "QEL7400CH", "", DC::ClsControlInfoEn740, 255, true },
        { "QEL7400CH", "新国标", DC::ClsControlInfoEn740, 255, true },
        { "QEL7400CH", "旧国标 ", DC::ClsControlInfoEn740, 255, true },
        { "QEL7400CH_C", "旧国标", DC::ClsControlInfoEn740, 151, false },
        { "QEL4600CH", "旧国标", DC::ClsControlInfoCh4600, 190, true },
        { "QEL4600CH", "新国标", DC::ClsControlInfoCh4600, 290, true },
        { "QEL4600CH(1.01之前版本)", "旧国标", DC::ClsControlInfoCh4600, 193, false },
        { "DORID4600", "旧国标", DC::ClsControlInfoTS4600, 200, false },
        { "DIVUZ4600", "新国标", DC::ClsControlInfoNB4600, 300, false },
    };
    for (const TypeCase& c : cases) {
        ResetProject();
        made.clear();
        FrmAddController dlg(nullptr, Factory());
        ASSERT_TRUE(dlg.CmbControlsMT->SetText(QString::fromUtf8(c.model))) << c.model;
        // Written after the model, so that the row's text is what the box holds when OK reads it.
        dlg.cmbprinciple->SetText(QString::fromUtf8(c.principle));
        EXPECT_EQ(!dlg.cmbprinciple->isHidden(), c.standardShown) << c.model;
        EXPECT_EQ(!dlg.Labprinciple->isHidden(), c.standardShown) << c.model;
        // For QEL4600CH(1.01之前版本) this is 3 + 9 + 10 = 22 characters, more than the 20 that typing
        // allows.
        EXPECT_EQ(dlg.TxtControlsName->Text(), QStringLiteral("01_") + QString::fromUtf8(c.model));
        dlg.CmdOK_Click();
        ASSERT_EQ(made.size(), 1u) << c.model;
        EXPECT_EQ(made[0]->driverClass, c.driver) << c.model;
        EXPECT_EQ(made[0]->ControllerType(), c.code) << c.model << " " << c.principle;
        // The proposed name is kept whole, also past the typing limit.
        EXPECT_EQ(made[0]->ControllerName(), QStringLiteral("01_") + QString::fromUtf8(c.model));
    }
}

struct PresetCase {
    int currentType;
    const char* text;
    bool shown;
};

TEST_F(AddControllerDialog, StandardBoxIsPresetFromTheCurrentController)
{
    // Types 250 and 290 preset the new standard, 50 and 193 the old one, and 200 and 300 leave the
    // box empty.
    const PresetCase cases[] = { { 200, "", false }, { 300, "", false }, { 250, "新国标", true },
        { 290, "新国标", true }, { 50, "旧国标", true }, { 193, "旧国标", true } };
    for (const PresetCase& c : cases) {
        ResetProject();
        // The preset is taken from the current controller while the dialog is constructed, so this
        // assignment has to come first. AddExisting alone would not make the controller current.
        ModPublic::g_curController = AddExisting(1, 1, c.currentType);
        FrmAddController dlg(nullptr, Factory());
        EXPECT_EQ(dlg.cmbprinciple->Text(), QString::fromUtf8(c.text)) << c.currentType;
        // The first model shows the box; a hidden preset stays empty.
        EXPECT_FALSE(dlg.cmbprinciple->isHidden()) << c.currentType;
    }
    // An empty standard counts as the new one.
    ResetProject();
    // Type 200 leaves the standard empty, and the dialog still starts on the first model,
    // QEL310CH. OK must then give 220, the new code, and not 20.
    ModPublic::g_curController = AddExisting(1, 1, 200);
    made.clear();
    FrmAddController dlg(nullptr, Factory());
    ASSERT_TRUE(dlg.CmbComtrolsAddress->SetText(QStringLiteral("5")));
    dlg.CmdOK_Click();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->ControllerType(), 220);
}

TEST_F(AddControllerDialog, DefaultNameFollowsAddressAndModel)
{
    // The address is padded to at least two digits and never cut: "5" becomes "05", while "120"
    // stays as it is.
    EXPECT_EQ(FrmAddController::DefaultName("5", "QEL740CH"), QStringLiteral("05_QEL740CH"));
    EXPECT_EQ(FrmAddController::DefaultName("120", "QEL740CH"), QStringLiteral("120_QEL740CH"));
    FrmAddController dlg(nullptr, Factory());
    ASSERT_TRUE(dlg.CmbControlsMT->SetText(QStringLiteral("QEL740CH")));
    // A typed name is not protected. Changing either the address or the model replaces it with the
    // default name, which is why "typed" is written again before the model changes below.
    dlg.TxtControlsName->SetText(QStringLiteral("typed"));
    ASSERT_TRUE(dlg.CmbComtrolsAddress->SetText(QStringLiteral("120")));
    EXPECT_EQ(dlg.TxtControlsName->Text(), QStringLiteral("120_QEL740CH"));
    dlg.TxtControlsName->SetText(QStringLiteral("typed"));
    ASSERT_TRUE(dlg.CmbControlsMT->SetText(QStringLiteral("QEL7400CH")));
    EXPECT_EQ(dlg.TxtControlsName->Text(), QStringLiteral("120_QEL7400CH"));
    // The description follows the model as well, with the trailing CH of the model left out.
    EXPECT_EQ(dlg.TxtControlsDescription->Text(), QStringLiteral("QEL7400型中文控制器"));
}

TEST_F(AddControllerDialog, TypingStopsAtTwentyCharacters)
{
    FrmAddController dlg(nullptr, Factory());
    // Clears the proposed name first, so that the limit is counted from an empty box: of 26
    // letters, a to t remain.
    dlg.TxtControlsName->SetText(QString());
    dlg.TxtControlsName->typeText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(dlg.TxtControlsName->Text(), QStringLiteral("abcdefghijklmnopqrst"));
}

// A paste by the keys keeps the first twenty characters of the clipboard's thirty, as typing does; a
// longer name the dialog proposes itself is shown whole.
TEST_F(AddControllerDialog, PastedNameStopsAtTwentyCharacters)
{
    // Ten Chinese numerals followed by twenty letters. The limit counts characters, so the first
    // twenty are the ten numerals and a to j; a limit counted in bytes would cut somewhere else.
    const QString thirty = QStringLiteral("一二三四五六七八九十abcdefghijklmnopqrst");
    QApplication::clipboard()->setText(thirty);
    const std::pair<Qt::Key, Qt::KeyboardModifier> pastes[]
        = { { Qt::Key_V, Qt::ControlModifier }, { Qt::Key_Insert, Qt::ShiftModifier } };
    for (const auto& [key, modifier] : pastes) {
        FrmAddController dlg(nullptr, Factory());
        dlg.TxtControlsName->SetText(QString());
        dlg.TxtControlsName->setFocus();
        QTest::keyClick(dlg.TxtControlsName, key, modifier);
        EXPECT_EQ(dlg.TxtControlsName->Text(), thirty.left(20)) << key;
    }
    FrmAddController dlg(nullptr, Factory());
    // 23 characters long. SetText, the way the dialog fills the box itself, is not held to the
    // limit that applies to typing and pasting.
    const QString proposed = QStringLiteral("120_QEL7400CH之二十多个字符的名字");
    dlg.TxtControlsName->SetText(proposed);
    EXPECT_EQ(dlg.TxtControlsName->Text(), proposed);
}

// "取消", Escape and the close box end the dialog alike.
std::vector<userinput::UserClose> CancelActs()
{
    std::vector<userinput::UserClose> acts { { "取消", [](QWidget& w) {
                                                  auto* cancel
                                                      = w.findChild<QWidget*>(QStringLiteral("CmdCancel"));
                                                  ASSERT_TRUE(cancel);
                                                  QTest::mouseClick(cancel, Qt::LeftButton);
                                              } },
        // Enter at "取消" when the focus stands on it (Tab brought it there): the button the user stands
        // on answers, not the dialog's Default.
        { "Enter at 取消", [](QWidget& w) {
             auto* cancel = w.findChild<QWidget*>(QStringLiteral("CmdCancel"));
             ASSERT_TRUE(cancel);
             cancel->setFocus(Qt::TabFocusReason);
             QTest::keyClick(cancel, Qt::Key_Return);
         } } };
    acts.insert(acts.end(), std::begin(userinput::kUserCloses), std::end(userinput::kUserCloses));
    return acts;
}

TEST_F(AddControllerDialog, CancelCreatesNothing)
{
    for (const userinput::UserClose& cancel : CancelActs()) {
        SCOPED_TRACE(cancel.name);
        // A new dialog for each act, because the previous one has already been finished. The
        // project is deliberately not reset in between: if an act did create something, the checks
        // of this and the following rounds would see it.
        FrmAddController dlg(nullptr, Factory());
        // Starts with the focus away from the cancel button, so an act that relies on focus has to
        // move it there itself.
        dlg.TxtControlsName->setFocus();
        EXPECT_EQ(userinput::ExecAndClose(dlg, [&](QDialog& d) { cancel.act(d); }), QDialog::Rejected);
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_FALSE(dlg.isVisible());
    }
}

// ---- loops

// The controller tree as the loop records see it: nodes added under the selected one, the panels the
// loop menu adds logged with the loop node they were given.
class TreeViews : public RecordViews
{
public:
    // A tree node reduced to what the loop records use: a text and a tag. The owner is a raw
    // pointer, which holds because the nodes live in the owner's own list.
    class Node : public RecordTreeNode
    {
    public:
        Node(TreeViews* owner, QString text)
            : owner(owner)
            , text(std::move(text))
        {
        }
        QString Key() const override { return QString(); }
        std::shared_ptr<ClsNodeType> Tag() const override { return tag; }
        void SetTag(std::shared_ptr<ClsNodeType> t) override { tag = std::move(t); }
        void Select() override { owner->selected = this; }
        void SetSorted(bool) override { }
        TreeViews* owner;
        QString text;
        std::shared_ptr<ClsNodeType> tag;
    };

    // `selected` is a raw pointer, so the shared pointer to hand out is found by searching the
    // list. The result is null when nothing is selected or the selected node is no longer listed.
    std::shared_ptr<RecordTreeNode> ControllerTreeSelectedItem() override
    {
        for (const auto& n : nodes)
            if (n.get() == selected)
                return n;
        return nullptr;
    }
    // The parent is ignored and the node goes to the end of a flat list, so a test sees the order
    // and the texts but no hierarchy. The selection is not moved, which lets a test check that
    // adding a loop leaves the controller node selected.
    std::shared_ptr<RecordTreeNode> ControllerTreeAddChild(
        const std::shared_ptr<RecordTreeNode>&, const QString& text, int, int) override
    {
        nodes.push_back(std::make_shared<Node>(this, text));
        return nodes.back();
    }
    std::shared_ptr<RecordTreeNode> ZoneTreeSelectedItem() override { return nullptr; }
    std::shared_ptr<RecordTreeNode> ZoneTreeAddChild(
        const QString&, const QString&, const QString&, int, int) override
    {
        return nullptr;
    }
    std::shared_ptr<RecordTreeNode> ControllerTreeNode(const QString&) override { return nullptr; }
    // Both lists grow by one entry per call, so entries at the same position belong together. A
    // null node or one of another class is logged with an empty text.
    void AddLoopPanel(const std::shared_ptr<RecordTreeNode>& loopNode, std::int16_t index) override
    {
        commands.push_back(index);
        const auto* node = dynamic_cast<const Node*>(loopNode.get());
        commandNodes.push_back(node ? node->text : QString());
    }
    void UpdataCmb() override { }
    void MarkGridRow(ui::FlexGrid&, int, bool) override { }

    // Has to run before a dialog uses the views, because it creates the controller node under
    // which loops are added. Replacing the list destroys the old nodes, so `selected` is pointed
    // at the new one right away.
    void reset()
    {
        nodes = { std::make_shared<Node>(this, QStringLiteral("controller")) };
        selected = nodes[0].get();
        commands.clear();
        commandNodes.clear();
    }

    std::vector<std::shared_ptr<Node>> nodes;
    Node* selected = nullptr;
    std::vector<int> commands;
    QStringList commandNodes;
};

class AddLoopDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetProject();
        views.reset();
        // Installed after reset, so the controller node is already selected when the first record
        // asks for it.
        RecordViews::Install(&views);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it is withdrawn before the
        // fixture is destroyed.
        RecordViews::Install(nullptr);
        ResetProject();
    }
    TreeViews views;

    std::shared_ptr<ClsControlInfo> Controller(int type, std::initializer_list<int> loops = {})
    {
        // Record number and address are both 4, unlike the loop number 1 of the first test, so a
        // record that received the wrong number shows up in the checks.
        auto c = AddExisting(4, 4, type);
        ModPublic::g_curController = c;
        for (int n : loops)
            AddLoop(*c, n);
        return c;
    }
    static void AddLoop(ClsControlInfo& c, int n)
    {
        // A bare loop without devices or description, of the same class whatever the controller
        // type. That is enough for the tests that look at numbering and at the limit.
        auto loop = std::make_shared<ClsLoopInfoEn740>();
        loop->SetLoopNumber(n);
        c.loops().Add(loop, NumberKey(n));
    }
    // Numbers in the order of the collection, not sorted, so a test can also see where new loops
    // were put.
    static std::vector<int> Numbers(ClsControlInfo& c)
    {
        std::vector<int> v;
        for (const auto& l : c.loops())
            v.push_back(l->LoopNumber());
        return v;
    }
    PrompterGuard prompts;
};

TEST_F(AddLoopDialog, FirstLoopOfA740Controller)
{
    auto c = Controller(50);
    FrmAddLoop dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("添加回路"));
    EXPECT_EQ(dlg.CmbLoopID->Text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.CmbLoopCount->Text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.TxtDescription->Text(), QStringLiteral("回路 001"));
    EXPECT_EQ(dlg.Label2->text(), QStringLiteral("提示：多于一个回路时，系统自动生成回路号"));
    dlg.CmdOk_Click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(c->loops().Count(), 1);
    const auto& loop = *c->loops().Item(NumberKey(1));
    ASSERT_TRUE(loop);
    EXPECT_NE(dynamic_cast<ClsLoopInfoEn740*>(loop.get()), nullptr);
    EXPECT_EQ(loop->LoopNumber(), 1);
    EXPECT_EQ(loop->ControllerID(), 4);
    EXPECT_EQ(loop->ModifyFlag(), 1);
    EXPECT_EQ(loop->Description(), QStringLiteral("回路 001"));
    ASSERT_EQ(loop->Devices().Count(), 242);
    // Checks the two ends of the slot range. The slots are fetched by key here and by 1-based
    // position below; both must agree, so a wrong order in the collection would show.
    for (int a : { 1, 242 }) {
        const auto& dev = *loop->Devices().Item(NumberKey(a));
        ASSERT_TRUE(dev);
        EXPECT_NE(dynamic_cast<ClsDevInfoEn740*>(dev.get()), nullptr);
        EXPECT_EQ(dev->onecode(), a);
        EXPECT_EQ(dev->LoopNumber(), 1);
        EXPECT_EQ(dev->ControllerID(), 4);
        EXPECT_EQ(dev->ModifyFlag(), 1);
        EXPECT_EQ(dev->DeviceType(), ClsDevInfoEn740::kDefaultType);
    }
    EXPECT_EQ((*loop->Devices().Item(1))->DeviceNumber(), QStringLiteral("001001"));
    // A device number is the loop number and the slot, three digits each: loop 1, slot 242 gives
    // "001242".
    EXPECT_EQ((*loop->Devices().Item(242))->DeviceNumber(), QStringLiteral("001242"));
    EXPECT_TRUE(ModPublic::g_bModified);
    // Registered under the selected node; the only loop gets its first hand-key panel.
    ASSERT_EQ(views.nodes.size(), 2u);
    EXPECT_EQ(views.nodes[1]->text, QStringLiteral("回路 001"));
    EXPECT_EQ(views.commands, (std::vector<int> { 3 }));
    EXPECT_EQ(views.commandNodes, QStringList { QStringLiteral("回路 001") });
    EXPECT_EQ(views.selected, views.nodes[0].get());
}

TEST_F(AddLoopDialog, FirstLoopOfANewStandardControllerAlsoGetsAMultiLinePanel)
{
    // The type 50 controller above logged only panel 3. Type 250 adds panel 5, and with two loops
    // asked for the log must still hold one of each.
    auto c = Controller(250);
    FrmAddLoop dlg;
    ASSERT_TRUE(dlg.CmbLoopCount->SetText(QStringLiteral("2")));
    dlg.CmdOk_Click();
    EXPECT_EQ(Numbers(*c), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(views.commands, (std::vector<int> { 3, 5 })); // the first loop only
}

struct SlotCase {
    int type;
    int loop;
    int slotCount;
    int deviceType;
    const char* lastNumber;
};

TEST_F(AddLoopDialog, SlotsAndVariantsFollowTheFamily)
{
    // In the 4600 rows, loops 63, 64 and 66 get 128 slots of type 40, while 62 and 67, just
    // outside, get the usual 242 with the default type. Loop 64 on type 50 has 242 slots too, so
    // the short loops depend on the family and not on the number alone. "064128" is loop 64, slot
    // 128.
    const SlotCase cases[] = {
        { 190, 64, 128, 40, "064128" },
        { 290, 63, 128, 40, "063128" },
        { 193, 66, 128, 40, "066128" },
        { 190, 62, 242, clsDevInfoCh4600::kDefaultType, "062242" },
        { 190, 67, 242, clsDevInfoCh4600::kDefaultType, "067242" },
        { 50, 64, 242, ClsDevInfoEn740::kDefaultType, "064242" },
        { 200, 5, 242, ClsDevInfoTS4600::kDefaultType, "005242" },
        { 20, 7, 242, ClsDevInfoVa310::kDefaultType, "007242" },
    };
    for (const SlotCase& sc : cases) {
        ResetProject();
        auto c = Controller(sc.type);
        FrmAddLoop dlg;
        ASSERT_TRUE(dlg.CmbLoopID->SetText(QString::number(sc.loop)));
        dlg.CmdOk_Click();
        ASSERT_EQ(c->loops().Count(), 1) << sc.type;
        // Fetched by position, because the key would be the loop number, which differs from row to
        // row.
        const auto& loop = *c->loops().Item(1);
        // Type 200 is not counted here: it gets devices of its own class and no ClsLoopInfoCh4600
        // loop.
        const bool is4600 = sc.type == 190 || sc.type == 290 || sc.type == 193;
        EXPECT_EQ(dynamic_cast<ClsLoopInfoCh4600*>(loop.get()) != nullptr, is4600) << sc.type;
        // The 310's loops are made of its own records, as its workbook import makes them.
        EXPECT_EQ(dynamic_cast<ClsLoopInfoVa310*>(loop.get()) != nullptr, sc.type == 20) << sc.type;
        ASSERT_EQ(loop->Devices().Count(), sc.slotCount) << sc.type << "/" << sc.loop;
        const auto& last = *loop->Devices().Item(sc.slotCount);
        EXPECT_EQ(last->DeviceNumber(), QString::fromUtf8(sc.lastNumber));
        EXPECT_EQ(last->DeviceType(), sc.deviceType) << sc.type << "/" << sc.loop;
        if (is4600)
            EXPECT_NE(dynamic_cast<clsDevInfoCh4600*>(last.get()), nullptr);
        else if (sc.type == 200)
            EXPECT_NE(dynamic_cast<ClsDevInfoTS4600*>(last.get()), nullptr);
        else if (sc.type == 20)
            EXPECT_NE(dynamic_cast<ClsDevInfoVa310*>(last.get()), nullptr);
        else
            EXPECT_NE(dynamic_cast<ClsDevInfoEn740*>(last.get()), nullptr);
    }
}

TEST_F(AddLoopDialog, SeveralLoopsTakeTheLowestFreeNumbers)
{
    auto c = Controller(50, { 1, 2, 4 });
    FrmAddLoop dlg;
    EXPECT_EQ(dlg.CmbLoopID->Text(), QStringLiteral("3"));
    ASSERT_TRUE(dlg.CmbLoopID->SetText(QStringLiteral("40"))); // plays no part
    ASSERT_TRUE(dlg.CmbLoopCount->SetText(QStringLiteral("3")));
    dlg.CmdOk_Click();
    // With 1, 2 and 4 taken, the three new loops get 3, 5 and 6. They are appended as they are
    // made, so 3 stands after 4 in the collection.
    EXPECT_EQ(Numbers(*c), (std::vector<int> { 1, 2, 4, 3, 5, 6 }));
    for (int n : { 3, 5, 6 })
        EXPECT_EQ((*c->loops().Item(NumberKey(n)))->Description(),
            QStringLiteral("回路 ") + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(AddLoopDialog, SeveralLoopsStopAtNinetyNine)
{
    std::shared_ptr<ClsControlInfo> c = Controller(50);
    // 97 loops leave room for two. Of the five asked for, 98 and 99 are made, and then the limit
    // message ends the run.
    for (int n = 1; n <= 97; ++n)
        AddLoop(*c, n);
    FrmAddLoop dlg;
    ASSERT_TRUE(dlg.CmbLoopCount->SetText(QStringLiteral("5")));
    prompts->answerMsgBox(QStringLiteral("系统最大回路数为99"), prompter::vbOK);
    dlg.CmdOk_Click();
    EXPECT_EQ(c->loops().Count(), 99);
    EXPECT_TRUE(c->loops().Contains(NumberKey(98)));
    EXPECT_TRUE(c->loops().Contains(NumberKey(99)));
    // One message for the whole run, not one for each of the three loops that found no place.
    ASSERT_EQ(prompts->shown().size(), 1u);
    EXPECT_EQ(prompts->shown()[0].title, QStringLiteral("提示"));
    // Accepted although the request was not met in full, since loops were added. A single loop
    // that is refused leaves the dialog unaccepted instead.
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(AddLoopDialog, OneLoopRefusals)
{
    auto c = Controller(50, { 1, 2 });
    {
        FrmAddLoop dlg;
        ASSERT_TRUE(dlg.CmbLoopID->SetText(QStringLiteral("2")));
        prompts->answerMsgBox(QStringLiteral("这个回路已经存在"), prompter::vbOK);
        dlg.CmdOk_Click();
        EXPECT_EQ(c->loops().Count(), 2);
        EXPECT_EQ(dlg.result(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
    }
    // 99 loops, number 1 free (a loop numbered past the list holds the 99th place).
    ResetProject();
    c = Controller(50);
    for (int n = 2; n <= 100; ++n)
        AddLoop(*c, n);
    FrmAddLoop dlg;
    EXPECT_EQ(dlg.CmbLoopID->Text(), QStringLiteral("1"));
    // Number 1 is free, so the check for an existing loop passes and it is the count of 99 that
    // refuses.
    prompts->answerMsgBox(QStringLiteral("系统最大回路数为99"), prompter::vbOK);
    dlg.CmdOk_Click();
    EXPECT_EQ(c->loops().Count(), 99);
    EXPECT_EQ(dlg.result(), 0);
}

TEST_F(AddLoopDialog, NameBoxForms)
{
    Controller(50, { 1, 2 });
    FrmAddLoop dlg;
    EXPECT_EQ(dlg.TxtDescription->Text(), QStringLiteral("回路 003"));
    ASSERT_TRUE(dlg.CmbLoopID->SetText(QStringLiteral("7")));
    // Choosing a number switches the box to an unpadded "Loop 7", unlike the padded "回路 003"
    // proposed at the start.
    EXPECT_EQ(dlg.TxtDescription->Text(), QStringLiteral("Loop 7"));
    // Registration names every new loop by its number: the box takes no typing, so nothing the user
    // types there is silently dropped.
    dlg.show();
    dlg.TxtDescription->setFocus();
    QTest::keyClick(dlg.TxtDescription, Qt::Key_End);
    QTest::keyClicks(dlg.TxtDescription, QStringLiteral("Stair"));
    QTest::keyClick(dlg.TxtDescription, Qt::Key_Backspace);
    EXPECT_EQ(dlg.TxtDescription->Text(), QStringLiteral("Loop 7"));
    QTest::mouseClick(dlg.CmdOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The stored name is built from the loop number, padded to three digits; the "Loop 7" shown in
    // the box is not carried over.
    EXPECT_EQ(
        (*ModPublic::g_curController->loops().Item(NumberKey(7)))->Description(), QStringLiteral("回路 007"));
}

TEST_F(AddLoopDialog, CancelCreatesNothing)
{
    auto c = Controller(50);
    for (const userinput::UserClose& cancel : CancelActs()) {
        SCOPED_TRACE(cancel.name);
        FrmAddLoop dlg;
        dlg.CmbLoopCount->setFocus();
        EXPECT_EQ(userinput::ExecAndClose(dlg, [&](QDialog& d) { cancel.act(d); }), QDialog::Rejected);
        EXPECT_EQ(c->loops().Count(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(AddLoopDialog, EnterCreatesAsOk)
{
    auto c = Controller(50);
    FrmAddLoop dlg;
    // The focus stands on the count box and not on a button, so Enter has to reach OK as the
    // dialog's default. The key goes to the focused widget, or to the dialog itself if none has
    // the focus.
    dlg.CmbLoopCount->setFocus();
    const int result = userinput::ExecAndClose(
        dlg, [](QDialog& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(c->loops().Count(), 1);
}

} // namespace
