// The scenario runner's steps either do what they claim or fail saying why: each row runs a short
// script and checks the outcome (the control's text, the grid, the panel) or the failure line.
#include "ComboBox.h"
#include "MaskEdBox.h"
#include "ScenarioRunner.h"
#include "TextBox.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#ifndef QEL_SOURCE_DIR
#define QEL_SOURCE_DIR ""
#endif

namespace
{

const QString kScriptDir = QStringLiteral(QEL_SOURCE_DIR "/tests/tool/mainwindow/scenarios");

// Runs the script's lines; the failure line, or empty when every step passed.
QString RunScript(const QStringList& lines)
{
    ScenarioRunner runner(QStringLiteral(QEL_BUILT_PROGRAM_DIR), kScriptDir);
    return runner.Run(lines) ? QString() : runner.Error();
}

// ---- typing, by the kind of control ------------------------------------------------------------------

// A modeless window with one control of each kind a script types into, each holding a text first.
class TypingFixture : public QDialog
{
public:
    TypingFixture()
    {
        setObjectName(QStringLiteral("TypingFixture"));
        auto* layout = new QVBoxLayout(this);
        auto add = [&](QWidget* control, const QString& name) {
            control->setObjectName(name);
            layout->addWidget(control);
        };
        text = new ui::TextBox(this);
        text->setText(QStringLiteral("old"));
        add(text, QStringLiteral("Text"));
        digits = new ui::TextBox(this);
        digits->setText(QStringLiteral("12"));
        digits->onKeyPress = [](int& keyAscii) {
            if (keyAscii >= ' ' && (keyAscii < '0' || keyAscii > '9'))
                keyAscii = 0;
        };
        add(digits, QStringLiteral("Digits"));
        locked = new ui::TextBox(this);
        locked->setText(QStringLiteral("old"));
        locked->setReadOnly(true);
        add(locked, QStringLiteral("Locked"));
        masked = new ui::MaskEdBox(this);
        masked->SetMask(QStringLiteral("###-###"));
        masked->SetText(QStringLiteral("123-456"));
        add(masked, QStringLiteral("Masked"));
        plainMask = new ui::MaskEdBox(this);
        plainMask->SetText(QStringLiteral("old"));
        add(plainMask, QStringLiteral("PlainMask"));
        editable = new ui::ComboBox(this, ui::vbComboDropdown);
        editable->AddItem(QStringLiteral("甲"));
        editable->SetText(QStringLiteral("old"));
        add(editable, QStringLiteral("Editable"));
        list = new ui::ComboBox(this, ui::vbComboDropdownList);
        list->AddItem(QStringLiteral("1"));
        list->AddItem(QStringLiteral("12"));
        list->AddItem(QStringLiteral("2"));
        list->SetListIndex(0);
        add(list, QStringLiteral("List"));
        multi = new QPlainTextEdit(this);
        multi->setPlainText(QStringLiteral("old\nlines"));
        add(multi, QStringLiteral("Multi"));
    }

    ui::TextBox* text = nullptr;
    ui::TextBox* digits = nullptr;
    ui::TextBox* locked = nullptr;
    ui::MaskEdBox* masked = nullptr;
    ui::MaskEdBox* plainMask = nullptr;
    ui::ComboBox* editable = nullptr;
    ui::ComboBox* list = nullptr;
    QPlainTextEdit* multi = nullptr;
};

struct TypingCase {
    const char* name;
    QString control;
    QString typed;
    // What the control reads after the step, or the failure the step must end with.
    std::function<QString(const TypingFixture&)> read;
    QString expected;
    QString failure;
};

class TypingSteps : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(TypingSteps, ReplaceTheTextOrFailSayingWhy)
{
    const TypingCase& c = GetParam();
    TypingFixture window;
    window.show();
    const QString error = RunScript({ QStringLiteral("folder -"),
        QStringLiteral("window TypingFixture type %1 \"%2\"").arg(c.control, c.typed) });
    if (c.failure.isEmpty()) {
        EXPECT_EQ(error.toStdString(), "");
        EXPECT_EQ(c.read(window).toStdString(), c.expected.toStdString());
    } else {
        EXPECT_EQ(error.toStdString(), c.failure.toStdString());
        EXPECT_EQ(c.read(window).toStdString(), c.expected.toStdString());
    }
}

template <typename Control>
std::function<QString(const TypingFixture&)> Reads(Control* TypingFixture::*member)
{
    return [member](const TypingFixture& w) {
        QWidget* widget = w.*member;
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            return line->text();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            return combo->currentText();
        return static_cast<QPlainTextEdit*>(widget)->toPlainText();
    };
}

INSTANTIATE_TEST_SUITE_P(ByControlKind, TypingSteps,
    ::testing::Values(TypingCase { "TextBox", "Text", "new", Reads(&TypingFixture::text), "new", {} },
        TypingCase { "TextBoxEmptied", "Text", "", Reads(&TypingFixture::text), "", {} },
        TypingCase { "MaskedBoxWithText", "Masked", "654321", Reads(&TypingFixture::masked), "654-321", {} },
        TypingCase { "MaskedBoxEmptied", "Masked", "", Reads(&TypingFixture::masked), "___-___", {} },
        TypingCase { "UnmaskedBox", "PlainMask", "new", Reads(&TypingFixture::plainMask), "new", {} },
        TypingCase { "EditableCombo", "Editable", "乙", Reads(&TypingFixture::editable), "乙", {} },
        TypingCase { "MultiLineBox", "Multi", "one", Reads(&TypingFixture::multi), "one", {} },
        TypingCase { "MultiLineBoxEmptied", "Multi", "", Reads(&TypingFixture::multi), "", {} },
        TypingCase { "ListComboIsNoTextBox", "List", "12", Reads(&TypingFixture::list), "1",
            "line 2: window TypingFixture: type List: a list that takes no typing (use choose)" },
        TypingCase { "ReadOnlyBox", "Locked", "new", Reads(&TypingFixture::locked), "old",
            "line 2: window TypingFixture: type Locked: read-only" },
        TypingCase { "BoxRefusingEveryKey", "Digits", "abc", Reads(&TypingFixture::digits), "12",
            "line 2: window TypingFixture: type Digits: it took none of \"abc\"" }),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// ---- steps on the main window ------------------------------------------------------------------------

struct ScriptCase {
    const char* name;
    QStringList lines;
    QString failure; // empty: every step passes (the script's expectations included)
};

class MainWindowSteps : public ::testing::TestWithParam<ScriptCase>
{
};

TEST_P(MainWindowSteps, ActOrFailSayingWhy)
{
    EXPECT_EQ(RunScript(GetParam().lines).toStdString(), GetParam().failure.toStdString());
}

QStringList Lines(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

INSTANTIATE_TEST_SUITE_P(Table, MainWindowSteps,
    ::testing::Values(
        // An empty text empties the placed text box.
        ScriptCase { "TypeNothingEmptiesTheEditor",
            Lines("folder fixtures/f4600-panes.sql\ndrivers\nlogin 475\n"
                  "click tree \"key1CONTROLLER1/回路 001\"\n"
                  "cell MSFGridDevicesDetail 1 6\ntype 门厅\nexpect cell MSFGridDevicesDetail 1 6 门厅\n"
                  "cell MSFGridDevicesDetail 1 6\ntype \"\"\nexpect cell MSFGridDevicesDetail 1 6 \"\"\n"
                  "answer 否 是\nclose"),
            {} },
        // The type picker takes the type's number: one that cannot grow is picked at once, one that
        // can waits for Enter.
        ScriptCase { "TypeADeviceTypeByItsNumber",
            Lines("folder fixtures/f740-panes.sql\ndrivers\nlogin 475\n"
                  "click tree \"key1CONTROLLER1/回路 001\"\n"
                  "cell MSFGridDevicesDetail 1 4\ntype 19\nexpect cell MSFGridDevicesDetail 1 4 19-排烟机\n"
                  "cell MSFGridDevicesDetail 1 4\ntype 3\nexpect cell MSFGridDevicesDetail 1 4 19-排烟机\n"
                  "key Enter\nexpect cell MSFGridDevicesDetail 1 4 03-点型感烟\n"
                  "answer 否 是\nclose"),
            {} },
        // A list placed on a cell takes a pick, not typing.
        ScriptCase { "TypeIntoAListFails",
            Lines("folder fixtures/f4600-panes.sql\ndrivers\nlogin 475\n"
                  "click tree \"key1CONTROLLER1/回路 001\"\n"
                  "cell MSFGridDevicesDetail 1 3\ntype 1"),
            QStringLiteral("line 6: cannot type into CmbDevicesDetailZones: a list that takes no typing "
                           "(use choose)") },
        // After a transfer the message window is the active window: a press on a cell activates the
        // main window, and its placed editor takes the typing.
        ScriptCase { "APressAfterATransferGivesTheEditorTheKeys",
            Lines("folder fixtures/f740-devices.sql\npanel COM1 50 1\ndrivers\nlogin 475\n"
                  "click tree \"key1CONTROLLER1/回路 001\"\n"
                  "answer 是\ntoolbar TLBDevicesDetail downloadall\n"
                  "expect msgwindow contains \"下载 设备成功\"\n"
                  "cell MSFGridDevicesDetail 1 6\ntype 门厅\nexpect cell MSFGridDevicesDetail 1 6 门厅\n"
                  "answer 否 是\nclose"),
            {} },
        // The hand-key clear mode: the item is picked while its popup is open, so the mode holds.
        ScriptCase { "AMenuItemIsPickedWhileItsPopupIsOpen",
            Lines("folder fixtures/f740-panes.sql\ndrivers\nlogin 475\n"
                  "click tree \"key1CONTROLLER1/回路 001/手动盘 1\"\n"
                  "expect cell MSFGridHandKeyDetail 1 5 510101\n"
                  "rcell MSFGridHandKeyDetail 1 5\nexpect popup menublockmodify\n"
                  "menu menublockmodify 1\nexpect cell MSFGridHandKeyDetail 1 5 000000\n"
                  "answer 否 是\nclose"),
            {} },
        // A hidden, disabled or missing item of the open popup fails the step.
        ScriptCase { "AnItemTheOpenPopupLacksFails",
            Lines("folder fixtures/f740-panes.sql\ndrivers\nlogin 475\n"
                  "click tree \"key1CONTROLLER1/回路 001/手动盘 1\"\n"
                  "rcell MSFGridHandKeyDetail 1 5\nmenu menublockmodify 9"),
            QStringLiteral("line 6: item 9 of menublockmodify is not offered") },
        // An item state or an item the menu lacks fails the expectation instead of passing as "not
        // visible" or "not enabled".
        ScriptCase { "AMenuItemStateTheStepDoesNotKnowFails",
            Lines("folder fixtures/f740-panes.sql\ndrivers\nlogin 475\n"
                  "rclick tree \"key1CONTROLLER1/回路 001/手动盘 1\"\n"
                  "expect menuitem menuhandkey 1 visible\nexpect menuitem menuhandkey 1 hiden"),
            QStringLiteral("line 6: expect menuitem MENUNAME INDEX visible|hidden|enabled|disabled") },
        ScriptCase { "AMenuItemTheMenuLacksFails",
            Lines("folder fixtures/f740-panes.sql\ndrivers\nlogin 475\n"
                  "rclick tree \"key1CONTROLLER1/回路 001/手动盘 1\"\n"
                  "expect menuitem menuhandkey 9 hidden"),
            QStringLiteral("line 5: menuhandkey has no item 9") },
        ScriptCase { "AMenuItemIndexThatIsNoNumberFails",
            Lines("folder fixtures/f740-panes.sql\ndrivers\nlogin 475\n"
                  "rclick tree \"key1CONTROLLER1/回路 001/手动盘 1\"\n"
                  "expect menuitem menuhandkey one disabled"),
            QStringLiteral("line 5: menuhandkey has no item one") },
        // A pane toolbar's button is offered or hidden; an expectation the toolbar does not meet fails.
        ScriptCase { "AButtonIsOfferedOrHidden",
            Lines("folder fixtures/f740-panes.sql\ndrivers\nlogin 475\n"
                  "click tree \"key1CONTROLLER1/回路 002/消防广播盘 1\"\n"
                  "expect button TLBBroadCastDetail refresh visible\n"
                  "expect button TLBBroadCastDetail add hidden\n"
                  "expect button TLBBroadCastDetail delete visible"),
            QStringLiteral("line 7: button \"delete\" of TLBBroadCastDetail is not visible") },
        // A user presses only the toolbar of the pane on show: one of a pane behind it fails the step, and
        // its command does not run.
        ScriptCase { "AToolbarOfAPaneNotOnShowFails",
            Lines("folder fixtures/f310-keys.sql\ndrivers\nlogin 475\n"
                  "click tree key1REPEATERS1\ntoolbar TLBHandKeyDetail save"),
            QStringLiteral("line 5: toolbar TLBHandKeyDetail is not on show (the pane in front is "
                           "\"PicRepeaterContainer\"): no user can press it") },
        // The stored hand-key bindings agree both ways, or every disagreement is named: a device bound to
        // a key without a row, a key naming a device bound elsewhere, in a 740 and in a 310 (flat list).
        ScriptCase { "BindingsThatAgreePass", Lines("folder fixtures/key-bindings-delete.sql\nexpect bindings agree"),
            {} },
        ScriptCase { "BindingsThatDisagreeAreNamed",
            Lines("folder fixtures/f740-keyed-loops.sql\nexpect bindings agree"),
            QStringLiteral("line 2: the stored key rows and device rows disagree:\n"
                           "controller 1: device 1/2 (101002) is bound to key 1/1/2, which has no row\n"
                           "controller 1: device 1/3 (101003) is bound to key 66/4/64, which has no row\n"
                           "controller 1: device 1/4 (101004) is bound to key 64/1/7, which has no row") },
        // A key row holding one device's code and type with another device's address names neither.
        ScriptCase { "AKeyRowWithAnotherDevicesAddressIsNamed",
            Lines("folder fixtures/key-row-two-devices.sql\nexpect bindings agree"),
            QStringLiteral("line 2: the stored key rows and device rows disagree:\n"
                           "controller 1: device 1/1 (101001) is bound to key 1/1/2 (101001, address 2, type 3), "
                           "which does not name it") },
        ScriptCase { "FlatListBindingsThatDisagreeAreNamed",
            Lines("folder fixtures/f310-keys-from-two.sql\nexpect bindings agree"),
            QStringLiteral("line 2: the stored key rows and device rows disagree:\n"
                           "controller 1: device 1/1 (501001) is bound to key 3 (000000, address 0, type 0), which "
                           "does not name it\n"
                           "controller 1: key 2 (501001, address 1, type 2) names device 1/1 (501001), which is "
                           "bound to 3") },
        // Two message boxes and no answer: the first one shown is named.
        ScriptCase { "TheFirstUnansweredBoxIsNamed",
            Lines("folder fixtures/two-controllers.sql\nlogin 475\ntoolbar Toolbar test"),
            QStringLiteral("line 3: unexpected dialog: unexpected message box \"QelCfg\": "
                           "\"没有可以使用的串口，请检查系统的硬件配置!\"") }),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

} // namespace

// ---- the answerer, the held bindings and the snapshot of every pane ------------------------------------

namespace
{
const QStringList kKeyTakenStart { QStringLiteral("folder fixtures/key-taken.sql"), QStringLiteral("drivers"),
    QStringLiteral("login 475"), QStringLiteral("expect main open") };

// Device 2 of the 740 (stored on key 5) moved to the free key 4 in the grid (the edit ended with Enter),
// not saved.
const QStringList kDevice2OnKey4 { QStringLiteral("click tree \"key1CONTROLLER1/回路 001\""),
    QStringLiteral("cell MSFGridDevicesDetail 2 9"), QStringLiteral("type 4"), QStringLiteral("key Enter") };
} // namespace

// A disagreement the file holds is held as stored: "held agree" names it, "held stored" finds the memory
// as the file; an unsaved grid edit is named by "held stored" for its loop.
TEST(ScenarioHeldBindings, NameWhatDisagreesAndWhatDiffersFromTheFile)
{
    const QString error = RunScript({ QStringLiteral("folder fixtures/key-row-two-devices.sql"), QStringLiteral("drivers"),
        QStringLiteral("login 475"), QStringLiteral("expect main open"), QStringLiteral("expect held stored all"),
        QStringLiteral("expect held agree") });
    EXPECT_TRUE(error.contains(QStringLiteral("line 6: the key rows and device rows held in memory disagree:\n"
                                              "controller 1: device 1/1 (101001) is bound to key 1/1/2")))
        << error.toStdString();
    EXPECT_EQ(RunScript(kKeyTakenStart + QStringList { QStringLiteral("expect held agree") }).toStdString(), "");
    const QString stored = RunScript(kKeyTakenStart + kDevice2OnKey4 + QStringList { QStringLiteral("expect held stored loop 1") });
    EXPECT_TRUE(stored.contains(QStringLiteral("device 1/2 (101002) holds 101002 1/1/4, its row 101002 1/1/5")))
        << stored.toStdString();
}

// The answerer answers the exit's questions (the save question by its rule), and the snapshot finds the
// pane rows the exit without a save lost, and none after the exit's save.
TEST(ScenarioAnswererAndSnapshot, AnswerTheExitAndCompareEveryPane)
{
    const QStringList typed { QStringLiteral("click tree \"key1CONTROLLER1/回路 001\""),
        QStringLiteral("cell MSFGridDevicesDetail 1 6"), QStringLiteral("type 新描述"), QStringLiteral("snapshot before") };
    const QStringList restart { QStringLiteral("toolbar Toolbar exit"), QStringLiteral("expect main closed"),
        QStringLiteral("restart"), QStringLiteral("login 475"), QStringLiteral("expect main open"),
        QStringLiteral("expect snapshot before") };
    EXPECT_EQ(RunScript(kKeyTakenStart + typed + QStringList { QStringLiteral("answerer yes") } + restart).toStdString(), "");
    const QString lost = RunScript(kKeyTakenStart + typed
        + QStringList { QStringLiteral("answerer 7"), QStringLiteral("answerfor 是否保存修改过的数据定义? 否"),
              QStringLiteral("answerfor 确定吗？ 是") }
        + restart);
    EXPECT_TRUE(lost.contains(QStringLiteral("the panes differ from snapshot before"))) << lost.toStdString();
    EXPECT_TRUE(lost.contains(QStringLiteral("tree key1CONTROLLER1/回路 001: row"))) << lost.toStdString();
    EXPECT_TRUE(lost.contains(QStringLiteral("新描述"))) << lost.toStdString();
}

// A TS4600's key panel made by a device save is in the tree until the exit; a loaded TS4600 shows no panel
// node. The snapshot names the node missing after the new start, unless told to pass over such nodes.
TEST(ScenarioAnswererAndSnapshot, PassesOverNodesALoadedControllerDoesNotShow)
{
    const QStringList start { QStringLiteral("folder fixtures/ts4600-bound-to-missing-panel.sql"),
        QStringLiteral("drivers"), QStringLiteral("login 475"), QStringLiteral("expect main open"),
        QStringLiteral("click tree \"key1CONTROLLER1/回路 2\""), QStringLiteral("cell MSFGridDevicesDetail 1 6"),
        QStringLiteral("type 二路改"), QStringLiteral("toolbar TLBDevicesDetail save"),
        QStringLiteral("click tree \"key1CONTROLLER1/回路 2/手动盘 1\""), QStringLiteral("toolbar TLBHandKeyDetail save"),
        QStringLiteral("snapshot before"), QStringLiteral("answerer yes"), QStringLiteral("toolbar Toolbar exit"),
        QStringLiteral("expect main closed"), QStringLiteral("restart"), QStringLiteral("login 475"),
        QStringLiteral("expect main open") };
    const QString missing = RunScript(start + QStringList { QStringLiteral("expect snapshot before") });
    EXPECT_TRUE(missing.contains(QStringLiteral("tree key1CONTROLLER1/回路 2/手动盘 1: row 0 was \"grid "
                                                "MSFGridHandKeyDetail\", is \"(node missing)\"")))
        << missing.toStdString();
    EXPECT_EQ(RunScript(start + QStringList { QStringLiteral("expect snapshot before unshown 手动盘") }).toStdString(), "");
    // Only nodes of that text are passed over.
    EXPECT_FALSE(RunScript(start + QStringList { QStringLiteral("expect snapshot before unshown 多线制") }).isEmpty());
}
