// The NB4600's pane commands that keep the project (no panel involved), clicked on the pane toolbars
// of the started main window: the repeater and network-node panes save and reload their lists; the
// hand-key pane's save binds the keys to the devices of the controller's own first loop (whichever
// loop another pane showed last) and its reload keeps the gas types; the device save brings the keys
// up to date and releases a key whose device lost it; the controller page's checks and default name.
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ComboBox.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "NB4600PanesFixture.h"
#include "Recordset.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "UserInput.h"

#include <utility>

namespace
{
class NB4600PaneSavesTest : public NB4600PanesFixture
{
protected:
    // One value of a stored row; empty when the row is missing.
    static QString Stored(const QString& sql, const QString& column, const QVariantList& values)
    {
        Recordset rs;
        ModPublic::g_objDatabase().OpenRecordSet(sql, rs, values);
        const QString value = rs.IsEOF() ? QString() : rs.Value(column).toString();
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return value;
    }
    static QString StoredKey(int key, const QString& column)
    {
        return Stored(QStringLiteral("select * from keyinfo where controllerid = 1 and keynum = ?"), column, { key });
    }
    static QString StoredDevice(int onecode, const QString& column)
    {
        return Stored(QStringLiteral("select * from deviceinfo where controllerid = 1 and loopnumber = 1 and onecode = ?"),
            column, { onecode });
    }
    static ClsKeyInfo& KeyOf(int number)
    {
        return **Gas()->handkeys().Item(NumberKey(number));
    }
    void Click(ui::Toolbar* toolbar, const char* button)
    {
        ASSERT_NE(toolbar, nullptr);
        ASSERT_TRUE(userinput::PressToolbarButton(*toolbar, QString::fromLatin1(button))) << button;
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("尚未提供"))) << FrmMsgBox::Text().toStdString();
    }
};
} // namespace

// Both peripheral panes have their commands: "save" writes the list, "refresh" reads it back.
TEST_F(NB4600PaneSavesTest, RepeaterAndNodePanesSaveAndReloadTheirLists)
{
    StartGas();
    struct Case {
        const char* kind;
        ui::Toolbar* toolbar;
        const char* table;
    };
    const Case cases[] = {
        { "REPEATERS", m_main->TLBRepeaterDetail, "repeaterinfo" },
        { "NETNODES", m_main->TLBNetNodeDetail, "netnodeinfo" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind);
        ShowGas(kind, kind, 1);
        const bool repeaters = kind == QStringLiteral("REPEATERS");
        // An edit of unit 1, marked as the editors mark it.
        auto setDescription = [&](const QString& text) {
            if (repeaters) {
                (*Gas()->Repeaters().Item(NumberKey(1)))->SetDescription(text);
                (*Gas()->Repeaters().Item(NumberKey(1)))->SetModifyFlag(2);
            } else {
                (*Gas()->NetNodes().Item(NumberKey(1)))->SetDescription(text);
                (*Gas()->NetNodes().Item(NumberKey(1)))->SetModifyFlag(2);
            }
        };
        const QString sql = QStringLiteral("select * from %1 where controllerid = 1 and serialnumber = 1")
                                .arg(QString::fromLatin1(c.table));
        setDescription(QStringLiteral("O'新"));
        Click(c.toolbar, "save");
        EXPECT_EQ(Stored(sql, QStringLiteral("Description"), {}), QStringLiteral("O'新"));

        // An edit not saved is dropped by the reload, which asks first; No keeps it.
        setDescription(QStringLiteral("未存"));
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbNo);
        Click(c.toolbar, "refresh");
        ui::FlexGrid& grid = repeaters ? *m_main->MSFGridRepeaterDetail : *m_main->MSFGridNetNodeDetail;
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Click(c.toolbar, "refresh");
        EXPECT_EQ(grid.TextMatrix(1, 2).value_or(QString()), QStringLiteral("O'新"));
    }
}

// "save" of the key list writes the bindings its typing made on the controller's own first loop, never on
// the loop shown last: loop 2's device of the same code and type stays untouched.
TEST_F(NB4600PaneSavesTest, HandKeySaveBindsTheFirstLoopsDevices)
{
    StartGas();
    m_main->resize(1400, 900);
    m_main->show();
    ClsDevInfo& other = Device(2, 1);
    other.SetDeviceNumber(QStringLiteral("123456"));
    other.SetDeviceType(205);
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    ModPublic::g_curLoop = *Gas()->loops().Item(NumberKey(2));
    // Key 3 given device 3's code (123456, type 205) with the mouse and keys.
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    ASSERT_TRUE(userinput::ClickCell(grid, 3, 3));
    ASSERT_EQ(userinput::ReplaceText(m_main->TxtHandKeyDetailDeviceNumber, QStringLiteral("123456")), QString());
    QTest::keyClick(m_main->TxtHandKeyDetailDeviceNumber, Qt::Key_Return);
    Click(m_main->TLBHandKeyDetail, "save");

    EXPECT_EQ(Device(1, 3).traycode(), 3);
    EXPECT_EQ(StoredDevice(3, QStringLiteral("traycode")), QStringLiteral("3"));
    EXPECT_EQ(StoredKey(3, QStringLiteral("DeviceNumber")), QStringLiteral("123456"));
    EXPECT_EQ(StoredKey(3, QStringLiteral("DevAddress")), QStringLiteral("3"));
    EXPECT_EQ(other.traycode(), 0);
    EXPECT_EQ(other.ModifyFlag(), 0);
}

// A key emptied in the grid gives its device up for good: "0" typed over key 2 (bound to device 1)
// and Enter, then the key list's "save", leave the key free and device 1 without a key, in the file as
// in memory; the device save that follows does not bind the key to device 1 again, nor does a restart.
TEST_F(NB4600PaneSavesTest, KeyEmptiedInTheGridReleasesItsDeviceForGood)
{
    StartGas();
    m_main->resize(1400, 900);
    m_main->show();
    ASSERT_EQ(Device(1, 1).traycode(), 2);
    ASSERT_EQ(StoredKey(2, QStringLiteral("DeviceNumber")), QStringLiteral("401001"));
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    ASSERT_TRUE(userinput::ClickCell(grid, 2, 3));
    ASSERT_EQ(userinput::ReplaceText(m_main->TxtHandKeyDetailDeviceNumber, QStringLiteral("0")), QString());
    QTest::keyClick(m_main->TxtHandKeyDetailDeviceNumber, Qt::Key_Return);
    EXPECT_EQ(grid.TextMatrix(2, 3).value_or(QString()), QStringLiteral("000000"));
    Click(m_main->TLBHandKeyDetail, "save");

    const auto expectReleased = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(StoredKey(2, QStringLiteral("DeviceNumber")), QStringLiteral("000000"));
        EXPECT_EQ(StoredKey(2, QStringLiteral("Devtype")), QStringLiteral("0"));
        EXPECT_EQ(StoredKey(2, QStringLiteral("DevAddress")), QStringLiteral("0"));
        EXPECT_EQ(StoredDevice(1, QStringLiteral("traycode")), QStringLiteral("0"));
        EXPECT_EQ(KeyOf(2).DeviceNumber(), QStringLiteral("000000"));
        EXPECT_EQ(KeyOf(2).DevAddress(), 0);
        EXPECT_EQ(Device(1, 1).traycode(), 0);
        // The other keys and devices are as they were.
        EXPECT_EQ(StoredDevice(3, QStringLiteral("traycode")), QStringLiteral("0"));
        EXPECT_EQ(StoredKey(3, QStringLiteral("Devtype")), QStringLiteral("250"));
    };
    expectReleased("after the key list's save");

    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    Click(m_main->TLBDevicesDetail, "save");
    expectReleased("after the device save");

    Restart();
    ASSERT_NE(Gas(), nullptr);
    expectReleased("after a restart");
}

// A code typed into a key binds the device when the edit ends. A key save the database refuses
// part-way (the device table takes no write) rolls back whole: the file keeps both ends as they were,
// while the binding stays in memory, still to be saved; once the table takes writes again, the next
// save stores it.
TEST_F(NB4600PaneSavesTest, HandKeySaveRolledBackKeepsTheBindingToSave)
{
    StartGas();
    m_main->resize(1400, 900);
    m_main->show();
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    // Key 1 (the first the save writes) given device 3's code with the mouse and keys.
    ASSERT_TRUE(userinput::ClickCell(grid, 1, 3));
    ASSERT_EQ(userinput::ReplaceText(m_main->TxtHandKeyDetailDeviceNumber, QStringLiteral("123456")), QString());
    QTest::keyClick(m_main->TxtHandKeyDetailDeviceNumber, Qt::Key_Return);
    ASSERT_EQ(KeyOf(1).DevAddress(), 3);
    ASSERT_EQ(Device(1, 3).traycode(), 1);
    ASSERT_EQ(Device(1, 3).ModifyFlag(), RecordState::kModified);

    const auto refuse = [](bool on) {
        for (const char* when : { "insert", "update" }) {
            const QString name = QStringLiteral("refuse_device_%1").arg(QString::fromLatin1(when));
            const QString sql = on ? QStringLiteral("create trigger %1 before %2 on deviceinfo begin select "
                                                    "raise(abort, '设备表拒绝写入'); end")
                                         .arg(name, QString::fromLatin1(when))
                                   : QStringLiteral("drop trigger %1").arg(name);
            QString error;
            ASSERT_TRUE(ModPublic::g_objDatabase().Execute(sql, {}, &error)) << error.toStdString();
        }
    };
    refuse(true);
    Click(m_main->TLBHandKeyDetail, "save");
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("设备表拒绝写入"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(Device(1, 3).traycode(), 1);
    EXPECT_EQ(Device(1, 3).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(StoredDevice(3, QStringLiteral("traycode")), QStringLiteral("0"));
    EXPECT_EQ(StoredKey(1, QStringLiteral("DeviceNumber")), QStringLiteral("000000"));
    EXPECT_EQ(KeyOf(1).ModifyFlag(), RecordState::kModified);

    refuse(false);
    Click(m_main->TLBHandKeyDetail, "save");
    EXPECT_EQ(Device(1, 3).traycode(), 1);
    EXPECT_EQ(StoredDevice(3, QStringLiteral("traycode")), QStringLiteral("1"));
    EXPECT_EQ(StoredKey(1, QStringLiteral("DeviceNumber")), QStringLiteral("123456"));
    EXPECT_EQ(StoredKey(1, QStringLiteral("DevAddress")), QStringLiteral("3"));
    EXPECT_EQ(StoredKey(1, QStringLiteral("Devtype")), QStringLiteral("205"));
}

// The controller page's "save" writes the keys as the key list's save does: a key retyped in the list binds
// its new device and releases the one it named when the edit ends. A failed device write leaves the file
// as it was and the bindings in memory still to be saved, and the next save writes them.
TEST_F(NB4600PaneSavesTest, WholeSaveBindsAndReleasesAsTheKeyListDoes)
{
    StartGas();
    m_main->resize(1400, 900);
    m_main->show();
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    // Key 2, bound to device 1, retyped to device 3's code with the mouse and keys.
    ASSERT_EQ(Device(1, 1).traycode(), 2);
    ASSERT_TRUE(userinput::ClickCell(grid, 2, 3));
    ASSERT_EQ(userinput::ReplaceText(m_main->TxtHandKeyDetailDeviceNumber, QStringLiteral("123456")), QString());
    QTest::keyClick(m_main->TxtHandKeyDetailDeviceNumber, Qt::Key_Return);
    ASSERT_EQ(KeyOf(2).DevAddress(), 3);
    ASSERT_EQ(Device(1, 1).traycode(), 0);
    ASSERT_EQ(Device(1, 3).traycode(), 2);

    QString error;
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(
        QStringLiteral("create trigger refuse_binding before update of traycode on deviceinfo "
                       "when new.traycode <> old.traycode begin select raise(abort, '设备表拒绝写入'); end"),
        {}, &error))
        << error.toStdString();
    ShowGas(QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    Click(m_main->TBLControllerInfor, "save");
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("设备表拒绝写入"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(Device(1, 1).traycode(), 0);
    EXPECT_EQ(Device(1, 3).traycode(), 2);
    EXPECT_EQ(Device(1, 1).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(Device(1, 3).ModifyFlag(), RecordState::kModified);
    EXPECT_EQ(StoredDevice(1, QStringLiteral("traycode")), QStringLiteral("2"));
    EXPECT_EQ(StoredDevice(3, QStringLiteral("traycode")), QStringLiteral("0"));
    EXPECT_EQ(StoredKey(2, QStringLiteral("DeviceNumber")), QStringLiteral("401001"));
    EXPECT_EQ(KeyOf(2).ModifyFlag(), RecordState::kModified);

    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(QStringLiteral("drop trigger refuse_binding"), {}, &error))
        << error.toStdString();
    Click(m_main->TBLControllerInfor, "save");
    EXPECT_EQ(StoredKey(2, QStringLiteral("DeviceNumber")), QStringLiteral("123456"));
    EXPECT_EQ(StoredKey(2, QStringLiteral("DevAddress")), QStringLiteral("3"));
    EXPECT_EQ(StoredDevice(3, QStringLiteral("traycode")), QStringLiteral("2"));
    EXPECT_EQ(StoredDevice(1, QStringLiteral("traycode")), QStringLiteral("0"));
    EXPECT_EQ(Device(1, 1).traycode(), 0);
}

// The reload of the key list shows the keys' gas types and keeps a type no catalogue names.
TEST_F(NB4600PaneSavesTest, HandKeyReloadKeepsTheKeysTypes)
{
    StartGas();
    ShowGas(QStringLiteral("HANDKEYS"), QStringLiteral("HANDKEYS"), 1);
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    Click(m_main->TLBHandKeyDetail, "refresh");
    ui::FlexGrid& grid = *m_main->MSFGridHandKeyDetail;
    EXPECT_EQ(grid.TextMatrix(2, 2).value_or(QString()), QStringLiteral("203-可燃气体探测器"));
    EXPECT_EQ(grid.TextMatrix(3, 2).value_or(QString()), QStringLiteral("250-"));
    EXPECT_EQ(KeyOf(2).Devtype(), 203);
    EXPECT_EQ(KeyOf(3).Devtype(), 250);
    EXPECT_FALSE(ModPublic::g_bModified);
}

// The device save writes both ends of the bindings the grid's key column changed: device 1's key cleared
// (key 2, stored naming its address, freed), device 3 given key 3 (the key takes its address, code and
// type).
TEST_F(NB4600PaneSavesTest, DeviceSaveUpdatesAndReleasesKeys)
{
    StartGas({ QStringLiteral("UPDATE keyinfo SET DevAddress = 1, KeyType = 2 WHERE ControllerID = 1 AND KeyNum = 2") });
    m_main->resize(1400, 900);
    m_main->show();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    for (const auto& [row, key] : { std::pair { 1, "0" }, std::pair { 3, "3" } }) {
        ASSERT_TRUE(userinput::ClickCell(grid, row, 7));
        ASSERT_EQ(userinput::PickComboItem(*m_main->CmbDevicesDetailSwitchs, QString::fromLatin1(key)), QString());
    }
    Click(m_main->TLBDevicesDetail, "save");

    EXPECT_EQ(StoredDevice(1, QStringLiteral("traycode")), QStringLiteral("0"));
    EXPECT_EQ(StoredDevice(3, QStringLiteral("traycode")), QStringLiteral("3"));
    EXPECT_EQ(StoredKey(3, QStringLiteral("DeviceNumber")), QStringLiteral("123456"));
    EXPECT_EQ(StoredKey(3, QStringLiteral("Devtype")), QStringLiteral("205"));
    EXPECT_EQ(StoredKey(3, QStringLiteral("DevAddress")), QStringLiteral("3"));
    EXPECT_EQ(StoredKey(2, QStringLiteral("DeviceNumber")), QStringLiteral("000000"));
    EXPECT_EQ(StoredKey(2, QStringLiteral("DevAddress")), QStringLiteral("0"));
}

// The page refuses a start zone that is not a number with the box "提示"; an empty name becomes the
// address and the type's text.
TEST_F(NB4600PaneSavesTest, ControllerPageChecksAndDefaultName)
{
    StartGas();
    ShowGas(QStringLiteral("CONTROLLER"), QStringLiteral("CONTROLLER"), 1);
    m_main->TextStartZone->setText(QStringLiteral("ab"));
    m_prompter->answerMsgBox(QStringLiteral("提示"), prompter::vbOK);
    Click(m_main->TBLControllerInfor, "modify");
    EXPECT_EQ(m_main->TextStartZone->text(), QStringLiteral("0"));
    EXPECT_EQ(Gas()->ControllerName(), QStringLiteral("燃气"));

    m_main->TxtControlsName->setText(QString());
    Click(m_main->TBLControllerInfor, "save");
    EXPECT_EQ(Gas()->ControllerName(), QStringLiteral("04_DIVUZ4600"));
    EXPECT_EQ(m_main->TxtControlsName->text(), QStringLiteral("04_DIVUZ4600"));
    EXPECT_EQ(Stored(QStringLiteral("select * from controllerinfo where controllerid = 1"),
                  QStringLiteral("ControllerName"), {}),
        QStringLiteral("04_DIVUZ4600"));
}

// The check asks about two devices naming one key: No ends it, Yes takes the key from the second
// device, an edit the exit offers to save.
TEST_F(NB4600PaneSavesTest, CheckAsksAboutDevicesSharingAKey)
{
    StartGas();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    Device(1, 4).Settraycode(2);
    const QString question = QStringLiteral("在回路1中，地址为1的设备的手动键和地址为4的设备的手动键相同 ,继续吗?");
    m_prompter->answerMsgBox(question, prompter::vbNo);
    Click(m_main->TLBDevicesDetail, "check");
    EXPECT_EQ(Device(1, 4).traycode(), 2);

    ModPublic::g_bModified = false;
    m_prompter->answerMsgBox(question, prompter::vbYes).answerMsgBox(QStringLiteral("检测正常"), prompter::vbOK);
    Click(m_main->TLBDevicesDetail, "check");
    EXPECT_EQ(Device(1, 4).traycode(), 0);
    EXPECT_EQ(Device(1, 4).ModifyFlag(), 2);
    EXPECT_EQ(Device(1, 1).traycode(), 2);
    EXPECT_TRUE(ModPublic::g_bModified);
}

// The check puts each pair to the user in turn: device 3 repeats device 1 and device 4 names device
// 1's key, so the report of 1 against 3 comes first, then the key question of 1 and 4, then the report
// of 3 against 1. A No to the key question ends the check before that last report.
TEST_F(NB4600PaneSavesTest, CheckAsksEachPairsKeyRightAfterItsReport)
{
    StartGas();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    Device(1, 3).SetDeviceNumber(QStringLiteral("401001"));
    Device(1, 3).SetDeviceType(203);
    Device(1, 4).Settraycode(2);
    const QString oneThree = QStringLiteral("在第 1行的设备 401001与在第3行的设备相同");
    const QString threeOne = QStringLiteral("在第 3行的设备 401001与在第1行的设备相同");
    const QString key
        = QStringLiteral("在回路1中，地址为1的设备的手动键和地址为4的设备的手动键相同 ,继续吗?");

    m_prompter->clear();
    m_prompter->answerMsgBox(oneThree, prompter::vbOK).answerMsgBox(key, prompter::vbNo);
    Click(m_main->TLBDevicesDetail, "check");
    EXPECT_EQ(m_prompter->shownTexts(), (QStringList { oneThree, key }))
        << m_prompter->shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Device(1, 4).traycode(), 2);

    m_prompter->clear();
    m_prompter->answerMsgBox(oneThree, prompter::vbOK)
        .answerMsgBox(key, prompter::vbYes)
        .answerMsgBox(threeOne, prompter::vbOK);
    Click(m_main->TLBDevicesDetail, "check");
    EXPECT_EQ(m_prompter->shownTexts(), (QStringList { oneThree, key, threeOne }))
        << m_prompter->shownTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Device(1, 4).traycode(), 0);
}

// The loop bar renames the loop on show; an empty name becomes "Loop" and the number, stored too.
TEST_F(NB4600PaneSavesTest, LoopBarRenamesTheLoopOnShow)
{
    StartGas();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 2);
    const QString sql = QStringLiteral("select * from loopinfo where controllerid = 1 and loopnumber = 1");
    m_main->TxtDevicesInforDescription->SetText(QStringLiteral("O'回路"));
    Click(m_main->TLBDevicesInfor, "modify");
    EXPECT_EQ((*Gas()->loops().Item(NumberKey(1)))->Description(), QStringLiteral("O'回路"));
    EXPECT_EQ(Stored(sql, QStringLiteral("Description"), {}), QStringLiteral("O'回路"));

    m_main->TxtDevicesInforDescription->SetText(QString());
    Click(m_main->TLBDevicesInfor, "modify");
    EXPECT_EQ((*Gas()->loops().Item(NumberKey(1)))->Description(), QStringLiteral("Loop 1"));
    EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), QStringLiteral("Loop 1"));
    EXPECT_EQ(Stored(sql, QStringLiteral("Description"), {}), QStringLiteral("Loop 1"));
    EXPECT_EQ((*Gas()->loops().Item(NumberKey(2)))->Description(), QStringLiteral("二号回路"));
}

// The rename writes the loop alone: the devices keep their flags and the grid its cells, while the
// loop is flagged and the project marked modified.
TEST_F(NB4600PaneSavesTest, LoopRenameLeavesTheDevicesAsTheyAre)
{
    StartGas();
    m_main->resize(1400, 900);
    m_main->show();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    ModPublic::g_bModified = false;
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    const QString codeCell = grid.TextMatrix(3, 1).value_or(QString());
    Device(1, 3).SetDeviceNumber(QStringLiteral("654321"));
    ASSERT_EQ(userinput::ReplaceText(m_main->TxtDevicesInforDescription, QStringLiteral("锅炉回路")), QString());
    Click(m_main->TLBDevicesInfor, "modify");
    ClsLoopInfo& loop = **Gas()->loops().Item(NumberKey(1));
    EXPECT_EQ(loop.Description(), QStringLiteral("锅炉回路"));
    EXPECT_EQ(loop.ModifyFlag(), 2);
    EXPECT_TRUE(ModPublic::g_bModified);
    for (int a = 1; a <= 4; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Device(1, a).ModifyFlag(), 0);
        EXPECT_EQ(Device(1, a).LoopNumber(), 1);
    }
    // The grid shows what it showed: the code cell is not rewritten from the record.
    EXPECT_EQ(grid.TextMatrix(3, 1).value_or(QString()), codeCell);
    EXPECT_EQ(Stored(QStringLiteral("select * from loopinfo where controllerid = 1 and loopnumber = 1"),
                  QStringLiteral("Description"), {}),
        QStringLiteral("锅炉回路"));
}

// The equation editor takes at most 17 terms; "保存新建" adds the edited equation after the selected one
// and renumbers the list, every equation new and the project modified.
TEST_F(NB4600PaneSavesTest, EquationEditorLimitAndAdd)
{
    StartGas();
    ShowGas(QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    ui::FlexGrid& conditions = *m_main->MSFGridEquationInfor;
    ui::FlexGrid& actions = *m_main->MSFGridEquationInforRight;
    conditions.SetRows(11);
    actions.SetRows(9);
    m_prompter->answerMsgBox(QStringLiteral("最大设备数为17"), prompter::vbOK);
    Click(m_main->TLBEquationInfor, "add");
    EXPECT_EQ(Gas()->Equations().Count(), 2);

    conditions.SetRows(2);
    actions.SetRows(2);
    conditions.SetTextMatrix(1, 1, QStringLiteral("40100103"));
    actions.SetTextMatrix(1, 1, QStringLiteral("40100403"));
    actions.SetTextMatrix(1, 2, QStringLiteral("5"));
    ui::FlexGrid& list = *m_main->MSFEquationDetail;
    list.SetRow(1);
    ModPublic::g_bModified = false;
    Click(m_main->TLBEquationInfor, "add");
    ASSERT_EQ(Gas()->Equations().Count(), 3);
    EXPECT_EQ((*Gas()->Equations().Item(NumberKey(2)))->Content(), QStringLiteral("002\t40100103\t=\t4010040305"));
    EXPECT_EQ((*Gas()->Equations().Item(NumberKey(3)))->Content(),
        QStringLiteral("003\t40100103\t+\t40100403\t=\t4010030300"));
    for (const auto& e : Gas()->Equations())
        EXPECT_EQ(e->ModifyFlag(), 1);
    EXPECT_EQ(list.TextMatrix(3, 0).value_or(QString()), QStringLiteral("3"));
    EXPECT_TRUE(ModPublic::g_bModified);
}

// The equation list's "save" writes each equation with its own type: a gas equation stays a gas one.
TEST_F(NB4600PaneSavesTest, EquationListSaveKeepsEachEquationsType)
{
    StartGas();
    ShowGas(QStringLiteral("EQUATIONS"), QStringLiteral("EQUATIONS"), 1);
    ASSERT_EQ(Gas()->Equations().Count(), 2);
    (*Gas()->Equations().Item(2))->SetEquationType(1);
    Click(m_main->TLBEquationDetail, "save");
    const QString type = QStringLiteral("select * from equationinfo where controllerid = 1 and EquationID = ?");
    EXPECT_EQ(Stored(type, QStringLiteral("EquationType"), { 7 }), QStringLiteral("1"));
    EXPECT_EQ(Stored(type, QStringLiteral("EquationType"), { 1 }), QStringLiteral("0"));
}

// The device pane's reload writes each row's zone as the zone list names it: the three digits alone
// for a zone without a description.
TEST_F(NB4600PaneSavesTest, DeviceReloadWritesTheZonesAsListed)
{
    StartGas();
    ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
    m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
    Click(m_main->TLBDevicesDetail, "refresh");
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    EXPECT_EQ(grid.TextMatrix(1, 3).value_or(QString()), QStringLiteral("005-一楼"));
    EXPECT_EQ(grid.TextMatrix(2, 3).value_or(QString()), QStringLiteral("?\?\?-未定义"));
    EXPECT_EQ(grid.TextMatrix(3, 3).value_or(QString()), QStringLiteral("006"));
}

// A controller whose stored items could not all be read is kept as far as it was read, and no save
// writes it over its rows: the pane's "save" and the controller page's "save" alike leave every stored
// row as it was, and the message window says why.
TEST_F(NB4600PaneSavesTest, ControllerNotReadWholeIsNeverSavedOverItsRows)
{
    struct Case {
        const char* table;
        const char* kind;
        ui::Toolbar* DriverHost::*toolbar;
        const char* button;
        int rows;
    };
    const Case cases[] = {
        { "zoneinfo", "ZONES", &DriverHost::TLBZoneDetail, "Save", 3 },
        { "equationinfo", "EQUATIONS", &DriverHost::TLBEquationDetail, "save", 2 },
        { "zoneinfo", "CONTROLLER", &DriverHost::TBLControllerInfor, "save", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString table = QString::fromLatin1(c.table);
        if (!m_main) {
            StartGas();
            m_main->resize(1400, 900);
            m_main->show();
        }
        // The table cannot be read while the controller is loaded again, and can afterwards.
        ModPublic::g_objDatabase().Execute(QStringLiteral("alter table %1 rename to away").arg(table));
        ModPublic::g_colControllers.Remove(NumberKey(1));
        auto reloaded = std::make_shared<ClsControlInfoNB4600>();
        reloaded->SetControllerID(1);
        reloaded->AddController();
        ASSERT_EQ(Gas(), reloaded);
        EXPECT_TRUE(Gas()->LoadFailed());
        ModPublic::g_objDatabase().Execute(QStringLiteral("alter table away rename to %1").arg(table));
        FrmMsgBox::Unload();
        const QString kind = QString::fromLatin1(c.kind);
        ShowGas(kind, kind, 1);
        ui::Toolbar* toolbar = m_main->*(c.toolbar);
        m_prompter->answerMsgBox(QStringLiteral("确定吗?"), prompter::vbYes);
        Click(toolbar, c.button);
        EXPECT_EQ(::StartedWindowFixture::Stored(QStringLiteral("select count(*) from %1 where controllerid = 1").arg(table)),
            QString::number(c.rows));
        EXPECT_TRUE(FrmMsgBox::Text().contains(Gas()->NotLoadedLine())) << FrmMsgBox::Text().toStdString();
        m_prompter->clear();
    }
}
