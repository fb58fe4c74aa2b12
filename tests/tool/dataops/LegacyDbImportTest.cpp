// The older-format import end to end: an old project written as a SQLite file of the old tables, the
// import through the table-source interface, the new controllers in memory, and the project database
// after the project's own save.
#include "AccessFileReader.h"
#include "AccessReaderProgram.h"
#include "BindingAgreement.h"
#include "ClsControlInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsLoopInfo.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsNetNodeInfo.h"
#include "ClsZoneInfo.h"
#include "ClsRptInfo.h"
#include "FrmMsgBox.h"
#include "OptionButton.h"
#include "DamagedAccessFiles.h"
#include "FamilyRecords.h"
#include "LegacyDbImport.h"
#include "LoadedController.h"
#include "OldDatabaseFixture.h"
#include "SqliteTableSource.h"
#include "UiControl.h"

#include "CommandButton.h"
#include "FrmDataOperator.h"
#include "Label.h"
#include "ProgressBar.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{
const QString kOk = QStringLiteral("导入成功，共用时：0秒");
// The end of a message whose seconds are not judged (the data dialog's clock is the real one).
const QString kAnySeconds = QStringLiteral("…");
const QString kOkAnySeconds = QStringLiteral("导入成功，共用时：…");
const QDateTime kClock = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));

QString CatalogueName(int type)
{
    const std::shared_ptr<ClsDevType>* e = ModPublic::g_colDevTypes.Item(NumberKey(type));
    return e && *e ? (*e)->mDeviceTypeName : QString();
}
} // namespace

class LegacyDbImportTest : public OldDatabaseTest
{
protected:
    LegacyDbImport::RunFrame frame()
    {
        LegacyDbImport::RunFrame f;
        f.now = [] { return kClock; };
        f.showProgress = [this](bool shown) { shownStates.push_back(shown); };
        f.progressStep = [this](const QString& text, int count) {
            captions << text + QString::number(count) + ")";
            values.push_back(count % 100);
        };
        f.setBusy = [this](bool busy) { busyStates.push_back(busy); };
        f.cancelRequested = [this] { return cancel; };
        return f;
    }
    LegacyDbImport::Result run(const QString& path) { return LegacyDbImport(frame()).Run(path); }
    // The project saved as the user saves it on the way out ("是否保存修改过的数据定义?" Yes), the
    // window kept open ("确定吗？" No).
    void saveProject()
    {
        m_prompter->answerMsgBox(QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYes);
        m_prompter->answerMsgBox(QStringLiteral("确定吗？"), prompter::vbNo);
        EXPECT_FALSE(m_main->Form_QueryUnload());
    }
    // The project emptied between the cases of one test.
    void clearProject()
    {
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController.reset();
        ModPublic::g_bModified = false;
        for (const char* t : { "controllerinfo", "deviceinfo", "loopinfo", "zoneinfo", "KeyInfo", "equationinfo",
                 "repeaterinfo", "netnodeinfo" })
            Exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }
    void expectMessage(const QString& text) { m_prompter->answerMsgBox(text, prompter::vbOK); }
    // A controller of the project with its record number and panel address.
    static void projectController(int controllerId, int address)
    {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerID(controllerId);
        c->ID = address;
        ModPublic::g_colControllers.Add(c, NumberKey(controllerId));
    }
    // The import as the user starts it: the data dialog's button "导入旧版数据库", the file chosen in
    // the open dialog, then the messages shown, each answered OK and checked against its text (any
    // text where it is empty; a text ending in "…" is the start of the message, as the dialog's timing
    // message runs on the real clock and its seconds are not judged).
    void importThroughDialog(const QString& path, const QStringList& messages)
    {
        LegacyDbImport::Install();
        FrmDataOperator dialog(m_main);
        dialog.show();
        m_prompter->answerOpen(path);
        for (const QString& m : messages) {
            if (m.isEmpty() || m.endsWith(kAnySeconds))
                m_prompter->answerMsgBox(prompter::vbOK);
            else
                expectMessage(m);
        }
        const std::size_t before = m_prompter->shown().size();
        QTest::mouseClick(dialog.cmdImportOldDB, Qt::LeftButton, {}, dialog.cmdImportOldDB->rect().center());
        FrmDataOperator::OldDbImport() = nullptr;
        QStringList shown;
        for (std::size_t i = before; i < m_prompter->shown().size(); ++i)
            if (m_prompter->shown()[i].kind == prompter::DialogKind::MessageBox)
                shown << m_prompter->shown()[i].text;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages[i].endsWith(kAnySeconds)) {
                EXPECT_TRUE(shown.value(i).startsWith(messages[i].chopped(1)))
                    << "message " << i << ": " << shown.join(" | ").toStdString();
            }
        }
    }

    // Each controller out into a workbook through the data dialog and back in as a new one with the
    // option named, as the user does it; `checkBack` is given each controller that came back.
    void exportAndImportBack(const std::vector<std::pair<std::shared_ptr<ClsControlInfo>, const char*>>& trips,
        const std::function<void(ClsControlInfo&)>& checkBack = {})
    {
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/data")));
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(QEL_SOURCE_DIR "/data/define"), m_dir.path() + QStringLiteral("/data/define")));
        FrmDataOperator dialog(m_main);
        dialog.show();
        const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
        for (const auto& [exported, option] : trips) {
            SCOPED_TRACE(exported->ControllerName().toStdString());
            ModPublic::g_curController = exported;
            const QString path = m_oldDir.filePath(exported->ControllerName() + ".xlsx");
            m_prompter->clear();
            m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
            click(dialog.cmdExportExcel);
            ASSERT_TRUE(m_prompter->shownTexts().last().startsWith("导出成功，共用时："))
                << m_prompter->shownTexts().join(" | ").toStdString();
            click(ui::FindControl(&dialog, QString::fromLatin1(option)));
            m_prompter->clear();
            m_prompter->answerOpen(path).answerMsgBox(prompter::vbOK);
            click(dialog.cmdImportExcel);
            EXPECT_TRUE(m_prompter->shownTexts().last().startsWith("导入成功，共用时："))
                << m_prompter->shownTexts().join(" | ").toStdString();
            if (checkBack)
                checkBack(*ModPublic::g_curController);
        }
    }

    std::shared_ptr<ClsControlInfo> controller(int id)
    {
        return LoadedController(id);
    }
    // One stored device: number, type, type name, property, description, zone, tray road/num/code,
    // registered.
    QVariantList device(int controllerId, int loop, int onecode)
    {
        const auto r = rows("SELECT DeviceNumber, DeviceType, DeviceTypeName, DevProperty, Description, ZoneNumber, "
                            "trayroad, traynum, traycode, RegisteredFlag FROM deviceinfo "
                            "WHERE ControllerID = ? AND LoopNumber = ? AND onecode = ?",
            { controllerId, loop, onecode });
        EXPECT_EQ(r.size(), 1u) << "device " << controllerId << "/" << loop << "/" << onecode;
        return r.empty() ? QVariantList() : r.front();
    }

    // An old project with one controller of each family, a controller without loops and the rows that
    // exercise every reader.
    void writeFullProject(OldDatabase& old)
    {
        old.createSchema();
        old.controller(1, "一号楼", 6);
        old.controller(2, QVariant(), 7, 2);
        old.controller(3, "", 11);
        old.controller(4, "主机", 12);
        old.insert("conu_information", { 5, "无回路", 4 });

        // 310: a loop-0 row (skipped but counted), a type-5 device with property 0, a code of five digits
    // and a long text.
        old.device(1, 0, 9, "999999", 3, 1, "x");
        old.device(1, 1, 5, "10105", 5, 0, "  烟感探测器一层东侧走廊  ", 3, 0, 0, 7);
        // 7400: devices on loops 3 and 1 (read in loop order), a type missing from the catalogue,
        // type 12 with properties 0, 3 and Null.
        old.device(2, 3, 2, "230102", 150, 4, "未知类型", 6);
        old.device(2, 3, 1, "230101", 12, 0, "广播一", 6);
        old.device(2, 1, 10, "210110", 12, QVariant(), "广播二", 2, 0, 0, 0, 0);
        old.device(2, 1, 11, "210111", 12, 3, "广播三", 2);
        // 740: a manual call point bound to key 5 of panel 2 of loop 1.
        old.device(3, 1, 1, "310101", 11, 1, "手报", 1, 1, 2, 5);
        // 4600: description cut to 10, on a loop the controller gets first as loop 2.
        old.device(4, 2, 3, "420203", 4, 4, "十二个字的描述文字在这里啊", 2);

        old.insert("Zone_information", { 1, "3", 255, 0, "三区" });
        old.insert("Zone_information", { 1, "0", 100, 200, "零区" });
        old.insert("Zone_information", { 1, "1", 16777215, 0, "一区" });
        old.insert("Zone_information", { 2, "6", 65280, 255, "六区" });

        old.insert("equation", { 1, " 01001003 | 01002003 - 0100301612 ", QVariant() });
        old.insert("equation", { 1, "01001003=0100203701", QVariant() });
        old.insert("equation", { 2, "01001003=0100200501", 1 });
        old.insert("equation", { 2, "0200A001 != 020040C637", 2 });
        old.insert("equation", { 2, "01001004=0100200601", 1 });
        old.insert("equation", { 2, "01001005=0100200701", QVariant() });
        old.insert("equation", { 4, "01001003+01001004!-0100200502 0100200602", 0 });

        // 310 keys: key 7 at address 3, key 65 (no such key), onecode 5 (skipped).
        old.insert("Hand_Control_Info", { 1, 3, 0, 7, "000000", 2, "七号键" });
        old.insert("Hand_Control_Info", { 1, 2, 0, 65, "000000", 2, "无此键" });
        old.insert("Hand_Control_Info", { 1, 5, 0, 8, "000000", 2, "跳过" });
        // 740 keys: loop 1 panel 3 key 4 (panels 2 and 3 made), KeyType 55 -> 37, Null text; a key
        // of a loop the controller lacks.
        old.insert("Hand_Control_Info", { 3, 3, 1, 4, "310101", 55, QVariant() });
        old.insert("Hand_Control_Info", { 3, 1, 1, 2, "310102", 0x99, "九九类型" });
        old.insert("Hand_Control_Info", { 3, 1, 9, 1, "999999", 3, "无此回路" });

        old.insert("repeater_info", { 1, 1, " 12345678901 ", " 一号显示盘 " });
        old.insert("Network_Node", { 1, 2, "00000002", "二号节点" });
    }

    std::vector<bool> shownStates;
    std::vector<bool> busyStates;
    QStringList captions;
    std::vector<int> values;
    bool cancel = false;
};

TEST_F(LegacyDbImportTest, FullOldProjectBecomesOneControllerPerOldControllerWithLoops)
{
    OldDatabase old(oldPath());
    writeFullProject(old);
    expectMessage(kOk);
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);
    const auto& shown = m_prompter->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "提示");
    EXPECT_EQ(busyStates, std::vector<bool>({ true, false }));

    // The import writes nothing: the controllers wait in the project, new, for its save.
    EXPECT_EQ(count("controllerinfo"), 0);
    EXPECT_EQ(count("deviceinfo"), 0);
    EXPECT_TRUE(ModPublic::g_bModified);
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 4);
    for (const auto& c : ModPublic::g_colControllers)
        EXPECT_EQ(c->ModifyFlag(), 1) << c->ControllerName().toStdString();
    EXPECT_EQ(ModPublic::g_curController, controller(4)) << "the last controller imported is current";
    saveProject();

    // Controllers: numbers in conuid order, names from the old names or the type texts; the one
    // without loops is skipped.
    const auto controllers = rows("SELECT ControllerID, ID, ControllerName, ControllerType, Description, StartZone "
                                  "FROM controllerinfo ORDER BY ControllerID");
    ASSERT_EQ(controllers.size(), 4u);
    const struct {
        int id;
        const char* name;
        int type;
    } expected[] = { { 1, "01_一号楼", 20 }, { 2, "02_QEL7400CH", 150 }, { 3, "03_QEL740CH", 50 },
        { 4, "04_主机", 190 } };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(controllers[i][0].toInt(), expected[i].id);
        EXPECT_EQ(controllers[i][1].toInt(), expected[i].id);
        EXPECT_EQ(controllers[i][2].toString(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(controllers[i][3].toInt(), expected[i].type);
        EXPECT_EQ(controllers[i][4].toString(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(controllers[i][5].toInt(), 0);
        const std::shared_ptr<ClsControlInfo> loaded = controller(expected[i].id);
        ASSERT_TRUE(loaded) << "the driver entered the controller into the project";
        EXPECT_EQ(loaded->ControllerName(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(loaded->ControllerType(), expected[i].type);
        EXPECT_EQ(loaded->ModifyFlag(), 0) << "stored: nothing left to save";
    }

    // 310: default loop 1 (242 devices), 64 keys, 64 repeaters, 32 nodes; the old values over them.
    EXPECT_EQ(scalar("SELECT count(*) FROM deviceinfo WHERE ControllerID = 1").toInt(), 242);
    // The 310's panel keeps seven characters of a description: the cut is named. A code of five
    // digits, which no code editor takes, is the free code, named too.
    // Its row named key 7, whose row starts the device at address 3: the key binds that device, and this
    // one gives the key up (named).
    EXPECT_EQ(device(1, 1, 5),
        QVariantList({ "000000", 5, CatalogueName(5), 6, "烟感探测器一层", 3, 0, 0, 0, 1 }));
    EXPECT_TRUE(FrmMsgBox::Text().contains(
        "控制器01_一号楼的手动键（键 7）启动设备（回路 1，一次码 3），设备（回路 1，一次码 5）已不再绑定这个键"))
        << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(FrmMsgBox::Text().contains(
        "控制器01_一号楼的设备（回路 1，一次码 5）的描述“烟感探测器一层东侧走廊”超过7个字符，已截为“烟感探测器一层”"))
        << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(FrmMsgBox::Text().contains(
        "控制器01_一号楼的设备（回路 1，一次码 5）的编码“10105”不是6位数字，已改为空闲编码“000000”"))
        << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(device(1, 1, 6), QVariantList({ "101006", 3, CatalogueName(3), 1, "", 0, 0, 0, 0, 1 }))
        << "a generated device: address digit, loop, address";
    EXPECT_EQ(scalar("SELECT count(*) FROM KeyInfo WHERE ControllerID = 1").toInt(), 64);
    EXPECT_EQ(rows("SELECT DevAddress, Description, KeyType, DeviceNumber, loopnum, panelnum FROM KeyInfo "
                   "WHERE ControllerID = 1 AND ID = 7"),
        std::vector<QVariantList>({ { 3, "七号键", 2, "101003", 1, 0 } }));
    EXPECT_EQ(scalar("SELECT Description FROM KeyInfo WHERE ControllerID = 1 AND ID = 8").toString(), "")
        << "a row with onecode 5 is skipped";
    EXPECT_EQ(rows("SELECT SerialNumber, DeviceNumber, Description FROM repeaterinfo WHERE ControllerID = 1 "
                   "AND SerialNumber = 1"),
        std::vector<QVariantList>({ { 1, "123456", "一号显示盘" } }));
    EXPECT_EQ(scalar("SELECT count(*) FROM repeaterinfo WHERE ControllerID = 1").toInt(), 64);
    EXPECT_EQ(rows("SELECT DeviceNumber, Description FROM netnodeinfo WHERE ControllerID = 1 AND SerialNumber = 2"),
        std::vector<QVariantList>({ { "000000", "二号节点" } }));
    EXPECT_EQ(scalar("SELECT count(*) FROM netnodeinfo WHERE ControllerID = 1").toInt(), 32);
    // Zones: zone 0 takes the old zone 0's colours and text, the others are added.
    EXPECT_EQ(rows("SELECT ZoneNumber, BackColor, ForeColor, Description FROM zoneinfo WHERE ControllerID = 1 "
                   "ORDER BY ZoneNumber"),
        std::vector<QVariantList>({ { 0, 100, 200, "零区" }, { 1, 16777215, 0, "一区" }, { 3, 255, 0, "三区" } }));
    EXPECT_TRUE(FrmMsgBox::Text().contains("分区 0 已经存在"));
    // Equations in the stored layout; the 310 family marks the one with a gas action.
    EXPECT_EQ(rows("SELECT EquationID, Content, EquationType FROM equationinfo WHERE ControllerID = 1 "
                   "ORDER BY EquationID"),
        std::vector<QVariantList>({ { 1, "001\t01001003\tx\t01002003\t==\t0100301612", 0 },
            { 2, "002\t01001003\t=\t0100203701", 1 } }));

    // 7400: loops 1 and 3 with 242 devices each; zone of the generated devices from the loop's first row.
    EXPECT_EQ(rows("SELECT LoopNumber, Description FROM loopinfo WHERE ControllerID = 2 ORDER BY LoopNumber"),
        std::vector<QVariantList>({ { 1, "回路 001" }, { 3, "回路 003" } }));
    EXPECT_EQ(scalar("SELECT count(*) FROM deviceinfo WHERE ControllerID = 2").toInt(), 484);
    EXPECT_EQ(device(2, 3, 1), QVariantList({ "230101", 12, CatalogueName(12), 2, "广播一", 6, 0, 0, 0, 1 }));
    EXPECT_EQ(device(2, 3, 2), QVariantList({ "230102", 0, CatalogueName(0), 4, "未知类型", 6, 0, 0, 0, 1 }))
        << "a type missing from the catalogue becomes 0";
    EXPECT_EQ(device(2, 1, 10), QVariantList({ "210110", 12, CatalogueName(12), 1, "广播二", 2, 0, 0, 0, 0 }));
    EXPECT_EQ(device(2, 1, 11), QVariantList({ "210111", 12, CatalogueName(12), 1, "广播三", 2, 0, 0, 0, 1 }));
    EXPECT_EQ(device(2, 3, 100).value(0).toString(), "203100");
    EXPECT_EQ(device(2, 3, 100).value(5).toInt(), 6);
    EXPECT_EQ(device(2, 1, 100).value(5).toInt(), 2);
    // Normal and gas equations numbered each on its own; a Null type is a gas equation.
    EXPECT_EQ(rows("SELECT EquationType, EquationID, Content FROM equationinfo WHERE ControllerID = 2 "
                   "ORDER BY EquationType, EquationID"),
        std::vector<QVariantList>({ { 0, 1, "001\t01001003\t=\t0100200501" },
            { 0, 2, "002\t01001004\t=\t0100200601" }, { 1, 1, "001\t0200*001\t=x\t020040&637" },
            { 1, 2, "002\t01001005\t=\t0100200701" } }));
    // The first loop made (loop 1: rows are read in loop order) got hand-key panel 1.
    EXPECT_EQ(scalar("SELECT count(*) FROM KeyInfo WHERE ControllerID = 2 AND loopnum = 1 AND panelnum = 1").toInt(),
        64);
    const std::shared_ptr<ClsControlInfo> c7400 = controller(2);
    ASSERT_TRUE(c7400);
    EXPECT_EQ(c7400->loops().Count(), 2);
    EXPECT_EQ(c7400->NormalEquations().Count(), 2);
    EXPECT_EQ(c7400->GasEquations().Count(), 2);
    EXPECT_EQ(c7400->zones().Count(), 2);

    // 740: panels 1-3 on loop 1; key 4 of panel 3 bound with type 37 and no text, key 2 of panel 1
    // with the type 0x99 read as 99 (0 when the catalogue lacks it); the row of loop 9 is left out.
    EXPECT_EQ(scalar("SELECT count(*) FROM KeyInfo WHERE ControllerID = 3").toInt(), 3 * 64);
    EXPECT_EQ(rows("SELECT DeviceNumber, Devtype, Description FROM KeyInfo WHERE ControllerID = 3 AND loopnum = 1 "
                   "AND panelnum = 3 AND ID = 4"),
        std::vector<QVariantList>({ { "310101", CatalogueName(37).isEmpty() ? 0 : 37, "" } }));
    EXPECT_EQ(rows("SELECT DeviceNumber, Devtype, Description FROM KeyInfo WHERE ControllerID = 3 AND loopnum = 1 "
                   "AND panelnum = 1 AND ID = 2"),
        std::vector<QVariantList>({ { "310102", CatalogueName(99).isEmpty() ? 0 : 99, "九九类型" } }));
    EXPECT_EQ(scalar("SELECT Devtype FROM KeyInfo WHERE ControllerID = 3 AND panelnum = 2 AND ID = 1").toInt(), 3)
        << "keys of a panel the reader made have type 3";
    EXPECT_TRUE(FrmMsgBox::Text().contains("没有对应的回路或手动盘"));
    // The manual call point's row named key 5 of panel 2, which no key row gives a device: it comes in free.
    EXPECT_EQ(device(3, 1, 1).mid(6, 3), QVariantList({ 0, 0, 0 }));
    EXPECT_TRUE(FrmMsgBox::Text().contains("控制器03_QEL740CH的设备（回路 1，一次码 1）的手动键（回路 1，手动盘 2，键 5）"
                                           "没有启动这个设备，这个设备没有绑定手动键"))
        << FrmMsgBox::Text().toStdString();

    // 4600: the text cut to 10 characters, the equation numbered in 4 digits.
    EXPECT_EQ(device(4, 2, 3).value(4).toString(), "十二个字的描述文字在");
    EXPECT_EQ(device(4, 2, 3).value(3).toInt(), 4);
    EXPECT_EQ(scalar("SELECT Content FROM equationinfo WHERE ControllerID = 4").toString(),
        "0001\t01001003\t+\t01001004\t==x\t0100200502\t \t0100200602");

    // Progress: the pair shown and hidden by every reader, steps at 1, 11, ...
    EXPECT_TRUE(captions.contains("导入设备定义:(1)"));
    EXPECT_TRUE(captions.contains("导入联动公式定义:(1)"));
    EXPECT_TRUE(captions.contains("导入手动键定义:(1)"));
    EXPECT_TRUE(captions.contains("导入显示盘定义:(1)"));
    EXPECT_TRUE(captions.contains("导入网络节点定义:(1)"));
    ASSERT_FALSE(shownStates.empty());
    EXPECT_FALSE(shownStates.back());
}

TEST_F(LegacyDbImportTest, ImportingTheSameFileTwiceAddsASecondSetWithTheNextNumbers)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    old.controller(2, "乙", 7);
    expectMessage(kOk);
    expectMessage(kOk);
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);
    saveProject();
    EXPECT_EQ(rows("SELECT ControllerID, ControllerName FROM controllerinfo ORDER BY ControllerID"),
        std::vector<QVariantList>({ { 1, "01_甲" }, { 2, "02_乙" }, { 3, "03_甲" }, { 4, "04_乙" } }));
}

TEST_F(LegacyDbImportTest, NumbersStillUsedByStoredRowsAreNotTaken)
{
    // A controller number that rows of the project database still carry belongs to them.
    Exec("INSERT INTO deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber) VALUES (1, 1, 1, '111111')");
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    expectMessage(kOk);
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);
    saveProject();
    EXPECT_EQ(scalar("SELECT ControllerID FROM controllerinfo").toInt(), 2);
    EXPECT_EQ(scalar("SELECT count(*) FROM deviceinfo WHERE ControllerID = 1").toInt(), 1);
}

// With controllers at addresses 1, 3 and 4 (record numbers 1-3), the first old controller gets the free
// address 2 and the record number 4, the next one address and record number 5; each name follows its
// address.
TEST_F(LegacyDbImportTest, NewControllersTakeAFreeAddressApartFromTheirRecordNumber)
{
    const int addresses[] = { 1, 3, 4 };
    for (int n = 1; n <= 3; ++n)
        projectController(n, addresses[n - 1]);
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    old.controller(2, QVariant(), 12);
    importThroughDialog(old.path(), { QString() });
    EXPECT_TRUE(m_prompter->shownTexts().last().startsWith(LegacyDbImport::kSucceededPrefix));
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 5);
    QStringList made;
    for (int n : { 4, 5 }) {
        const std::shared_ptr<ClsControlInfo> c = controller(n);
        ASSERT_TRUE(c) << n;
        made << QStringLiteral("%1 %2 %3").arg(c->ID).arg(c->ControllerID()).arg(c->ControllerName());
    }
    EXPECT_EQ(made, QStringList({ "2 4 02_甲", "5 5 05_QEL4600CH" }));
}

// An empty code of a device or a hand key is the free code "000000", stored so.
TEST_F(LegacyDbImportTest, EmptyCodesOfDevicesAndHandKeysAreTheFreeCode)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    old.device(1, 1, 1, "", 3, 1, "无编码");
    old.device(1, 1, 2, " ", 3, 1, "空格");
    old.device(1, 1, 3, "110103", 3, 1, "有编码");
    old.insert("Hand_Control_Info", { 1, 1, 1, 1, "", 3, "无编码键" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 2, "110103", 3, "有编码键" });
    importThroughDialog(old.path(), { QString() });
    EXPECT_TRUE(m_prompter->shownTexts().last().startsWith(LegacyDbImport::kSucceededPrefix));
    saveProject();
    const int id = ModPublic::g_curController->ControllerID();
    const auto codes = [&](const QString& sql) {
        QStringList out;
        for (const QVariantList& row : rows(sql, { id }))
            out << row.value(0).toString() + " " + row.value(1).toString();
        return out;
    };
    EXPECT_EQ(codes("SELECT onecode, DeviceNumber FROM deviceinfo WHERE ControllerID = ? AND LoopNumber = 1 "
                    "AND onecode <= 3 ORDER BY onecode"),
        QStringList({ "1 000000", "2 000000", "3 110103" }));
    EXPECT_EQ(codes("SELECT ID, DeviceNumber FROM KeyInfo WHERE ControllerID = ? AND loopnum = 1 AND panelnum = 1 "
                    "AND ID <= 2 ORDER BY ID"),
        QStringList({ "1 000000", "2 110103" }));
}

TEST_F(LegacyDbImportTest, FilesThatAreNoOlderDatabaseAreRefusedWithoutTouchingAnything)
{
    OldDatabase current(oldPath("current.db"));
    current.exec("CREATE TABLE controllerinfo(ID INTEGER)");
    QFile text(oldPath("notes.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Standard Jet DB? no, just text");
    text.close();
    QFile brokenSqlite(oldPath("broken.db"));
    ASSERT_TRUE(brokenSqlite.open(QIODevice::WriteOnly));
    brokenSqlite.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, 'x'));
    brokenSqlite.close();
    auto unreadable = [](const QString& path, const QString& reason) {
        return LegacyDbImport::kUnreadable.arg(QDir::toNativeSeparators(path), reason);
    };
    struct Case {
        QString path;
        QString message;
    };
    std::vector<Case> cases {
        { QString(), LegacyDbImport::kNoFileName },
        { oldPath("missing.mdb"), LegacyDbImport::kFileMissing },
        { current.path(), LegacyDbImport::kNotOlderDatabase },
        { text.fileName(), unreadable(text.fileName(), AccessFileReader::kNotAccess) },
        { brokenSqlite.fileName(), unreadable(brokenSqlite.fileName(), "数据库文件已损坏（file is not a database）") },
        // What is there is named: a pipe (which a read would wait on for ever) and a folder are no files.
        { oldPath("pipe.mdb"), unreadable(oldPath("pipe.mdb"), "这是一个命名管道，不是普通文件") },
        { oldPath("folder.mdb"), unreadable(oldPath("folder.mdb"), "这是一个文件夹，不是文件") },
    };
    ASSERT_EQ(::mkfifo(QFile::encodeName(oldPath("pipe.mdb")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(oldPath("folder.mdb")));
    const damaged_access::ShortReaderLimits limits;
    if (damaged_access::SamplesPresent()) {
        // An Access file of another program, a cut one and one on which the reader never ends.
        const QString cut = oldPath("cut.mdb");
        const QString endless = oldPath("endless.mdb");
        ASSERT_TRUE(damaged_access::Write({ "cut", "nwind.mdb", 1000000, {} }, cut));
        ASSERT_TRUE(damaged_access::Write(damaged_access::kEndless, endless));
        cases.push_back({ damaged_access::Sample("DateTestDatabase.mdb"), LegacyDbImport::kNotOlderDatabase });
        cases.push_back({ cut, unreadable(cut, AccessFileReader::kTruncated) });
        if (damaged_access::kEndlessAsShipped)
            cases.push_back({ endless, unreadable(endless, AccessFileReader::kDamaged) });
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        m_prompter->clear();
        expectMessage(c.message);
        EXPECT_EQ(run(c.path), LegacyDbImport::Result::Refused);
        ASSERT_EQ(m_prompter->shown().size(), 1u);
        EXPECT_EQ(m_prompter->shown()[0].title, "提示");
    }
    EXPECT_TRUE(busyStates.empty()) << "the buttons are not touched";
    EXPECT_EQ(count("controllerinfo"), 0);
    EXPECT_EQ(LegacyDbImport::kNoFileName, "请选择要导入的数据库文件名称");
    EXPECT_EQ(LegacyDbImport::kFileMissing, "要导入的数据库文件不存在");
    EXPECT_EQ(LegacyDbImport::kNotOlderDatabase, "不能导入2.0版以后的数据库，请重新输入旧版数据库");
    EXPECT_EQ(LegacyDbImport::kUnreadable, "不能读取要导入的数据库文件 %1：%2");
}

TEST_F(LegacyDbImportTest, AFailureThatEndsTheImportLeavesOutTheControllerBeingRead)
{
    struct Case {
        const char* name;
        std::function<void(OldDatabase&)> spoil;
        QString reason;
        bool firstKept; // the first controller was read whole before the failure
        bool secondLeftOut; // the second was being read: it is left out, a line names it
    };
    const Case cases[] = {
        { "unknown model code on the second controller",
            [](OldDatabase& old) { old.exec("UPDATE conu_information SET CommuType = 9 WHERE CONUID = 2"); },
            "控制器的通讯类型 CommuType 9 不能识别", true, false },
        { "no controller table", [](OldDatabase& old) { old.exec("DROP TABLE conu_information"); },
            "表 conu_information 不存在", false, false },
        { "no loop table", [](OldDatabase& old) { old.exec("DROP TABLE Loop_Information"); },
            "表 Loop_Information 不存在", false, false },
        { "Null text on a later device row",
            [](OldDatabase& old) { old.device(2, 1, 9, "210109", 3, 1, QVariant()); }, "Description 没有值",
            true, true },
        { "hand-key row without a loop number after the first look-up",
            [](OldDatabase& old) {
                old.insert("Hand_Control_Info", { 2, 1, 1, 1, "210101", 3, "一" });
                old.insert("Hand_Control_Info", { 2, 2, "x", 1, "210101", 3, "二" });
            },
            "ZoneNum 的值“x”不是数字", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearProject();
        OldDatabase old(oldPath(QString::fromLatin1(c.name).replace(' ', '_') + ".db"));
        old.createSchema();
        old.controller(1, "甲", 11);
        old.device(1, 1, 1, "110101", 3, 1, "一");
        old.controller(2, "乙", 12);
        old.device(2, 1, 1, "210101", 3, 1, "一");
        old.controller(3, "丙", 6);
        c.spoil(old);
        m_prompter->clear();
        expectMessage(LegacyDbImport::kFailedPrefix + c.reason);
        EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Failed);
        EXPECT_FALSE(busyStates.empty() || busyStates.back()) << "the buttons are enabled again";
        EXPECT_EQ(count("controllerinfo"), 0) << "the import writes nothing";
        // The first controller, read whole, stays in the project; the second, half read, is left out
        // and named in the message window; no controller is made for the third.
        const std::shared_ptr<ClsControlInfo> first = controller(1);
        EXPECT_EQ(first != nullptr, c.firstKept);
        EXPECT_EQ(ModPublic::g_colControllers.Count(), c.firstKept ? 1 : 0);
        EXPECT_EQ(FrmMsgBox::Text().contains("控制器02_乙没有读完，没有加入项目"), c.secondLeftOut);
        if (!first)
            continue;
        EXPECT_EQ(first->ControllerName(), "01_甲");
        EXPECT_EQ(ModPublic::g_curController, first);
        saveProject();
        EXPECT_EQ(count("controllerinfo"), 1);
        EXPECT_EQ(scalar("SELECT count(*) FROM deviceinfo WHERE ControllerID = 2").toInt(), 0);
        EXPECT_EQ(scalar("SELECT Description FROM deviceinfo WHERE ControllerID = 1 AND onecode = 1").toString(),
            "一");
    }
}

TEST_F(LegacyDbImportTest, ABadTableEndsOnlyItsReaderWithItsOwnMessage)
{
    // A missing table is reported by the reader of each controller that reads it.
    struct Case {
        const char* name;
        std::function<void(OldDatabase&)> spoil;
        QString message;
        int times;
    };
    const Case cases[] = {
        { "no equation table", [](OldDatabase& old) { old.exec("DROP TABLE equation"); },
            "导入联动公式出错，出错原因:表 equation 不存在", 2 },
        { "empty equation", [](OldDatabase& old) { old.insert("equation", { 1, "  ", 1 }); },
            "导入联动公式出错，出错原因:第 1 条联动公式的内容为空", 1 },
        { "no zone table", [](OldDatabase& old) { old.exec("DROP TABLE Zone_information"); },
            "导入分区定义出错，出错原因:表 Zone_information 不存在", 2 },
        { "zone colour no number", [](OldDatabase& old) { old.insert("Zone_information", { 1, "2", "red", 0, "二" }); },
            "导入分区定义出错，出错原因:BackColor 的值“red”不是数字", 1 },
        { "first device row unreadable",
            [](OldDatabase& old) { old.exec("UPDATE device_information SET DeviceNumber = NULL"); },
            "导入设备定义出错，出错原因:DeviceNumber 没有值", 1 },
        { "no hand-key table", [](OldDatabase& old) { old.exec("DROP TABLE Hand_Control_Info"); },
            "导入手动键定义出错，出错原因:表 Hand_Control_Info 不存在", 2 },
        { "repeater 65", [](OldDatabase& old) { old.insert("repeater_info", { 2, 65, "1", "x" }); },
            "导入显示盘定义出错，出错原因:没有编号为 65 的显示盘（编号应为1-64）", 1 },
        { "no network-node table", [](OldDatabase& old) { old.exec("DROP TABLE Network_Node"); },
            "导入网络节点定义出错，出错原因:表 Network_Node 不存在", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearProject();
        OldDatabase old(oldPath(QString::fromLatin1(c.name).replace(' ', '_') + ".db"));
        old.createSchema();
        old.controller(1, "甲", 11);
        old.device(1, 1, 1, "110101", 3, 1, "一");
        old.controller(2, "乙", 6);
        old.insert("Network_Node", { 2, 1, "00000001", "节点一" });
        c.spoil(old);
        m_prompter->clear();
        for (int i = 0; i < c.times; ++i)
            expectMessage(c.message);
        expectMessage(LegacyDbImport::kWithErrorsPrefix + "0秒");
        EXPECT_EQ(run(old.path()), LegacyDbImport::Result::ImportedWithErrors);
        ASSERT_EQ(m_prompter->shown().size(), static_cast<std::size_t>(c.times) + 1);
        EXPECT_EQ(m_prompter->shown()[0].titleKind, prompter::TitleKind::Omitted)
            << "reader failures have no title of their own";
        saveProject();
        // Both controllers are there; what the other readers read is there too.
        EXPECT_EQ(count("controllerinfo"), 2);
        if (QString::fromLatin1(c.name) != "no network-node table") {
            EXPECT_EQ(scalar("SELECT Description FROM netnodeinfo WHERE ControllerID = 2 AND SerialNumber = 1")
                          .toString(),
                "节点一");
        }
    }
}

TEST_F(LegacyDbImportTest, CancelLeavesOutTheControllerBeingReadAndSaysSo)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    old.controller(2, "乙", 12);
    old.controller(3, "丙", 6);
    for (int a = 1; a <= 30; ++a)
        old.device(2, 1, a, QStringLiteral("2101%1").arg(a, 2, 10, QLatin1Char('0')), 3, 1, "d");
    LegacyDbImport::RunFrame f = frame();
    int steps = 0;
    f.progressStep = [&](const QString& text, int) {
        if (text.startsWith("导入设备定义"))
            cancel = ++steps == 2;
    };
    expectMessage(LegacyDbImport::kCancelledPrefix + "0秒");
    EXPECT_EQ(LegacyDbImport(f).Run(old.path()), LegacyDbImport::Result::Cancelled);
    EXPECT_EQ(steps, 2) << "the device reader stops before its next row";
    EXPECT_EQ(LegacyDbImport::kCancelledPrefix, "导入已取消，取消时正在导入的控制器没有加入项目，共用时：");
    EXPECT_EQ(count("controllerinfo"), 0);
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1) << "the controller read before the cancel stays";
    EXPECT_EQ(controller(1)->ControllerName(), "01_甲");
    EXPECT_TRUE(FrmMsgBox::Text().contains("控制器02_乙没有读完，没有加入项目"));
}

// The exit button's cancel reaches the equation reader before its next row: the controller being read
// is left out whole (none of its equations), the ones read before stay, the next is not begun.
TEST_F(LegacyDbImportTest, CancelDuringTheEquationsLeavesOutTheControllerBeingRead)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 12);
    old.controller(2, "乙", 11);
    old.controller(3, "丙", 6);
    old.insert("equation", { 1, "01001003=0100200501", 0 });
    for (int e = 1; e <= 25; ++e)
        old.insert("equation", { 2, QStringLiteral("010010%1=0100200501").arg(e, 2, 10, QLatin1Char('0')), 1 });
    LegacyDbImport::RunFrame f = frame();
    int steps = 0;
    f.progressStep = [&](const QString& text, int count) {
        if (text == "导入联动公式定义:(" && count == 11)
            cancel = true;
        steps += text == "导入联动公式定义:(" ? 1 : 0;
    };
    expectMessage(LegacyDbImport::kCancelledPrefix + "0秒");
    EXPECT_EQ(LegacyDbImport(f).Run(old.path()), LegacyDbImport::Result::Cancelled);
    EXPECT_EQ(steps, 3) << "steps at row 1 of the first controller, rows 1 and 11 of the second, not 21";
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    EXPECT_EQ(controller(1)->ControllerName(), "01_甲");
    EXPECT_EQ(controller(1)->Equations().Count(), 1);
    EXPECT_TRUE(FrmMsgBox::Text().contains("控制器02_乙没有读完，没有加入项目"));
    ASSERT_FALSE(shownStates.empty());
    EXPECT_FALSE(shownStates.back()) << "the progress pair is hidden";
}

TEST_F(LegacyDbImportTest, WithEveryNumberTakenNothingIsMade)
{
    for (int n = 1; n <= 255; ++n)
        Exec("INSERT INTO controllerinfo (ID, ControllerID, ControllerType, ControllerName) VALUES (?, ?, 50, ?)",
            { n, n, QStringLiteral("c%1").arg(n) });
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    expectMessage(LegacyDbImport::kFailedPrefix + "系统最大控制器数为255，没有空闲的控制器编号");
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Failed);
    EXPECT_EQ(count("controllerinfo"), 255);
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
}

TEST_F(LegacyDbImportTest, ProgressStepsAtOneElevenTwentyOneWithTheBarModuloHundred)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    for (int a = 1; a <= 25; ++a)
        old.device(1, 1, a, QStringLiteral("1101%1").arg(a, 2, 10, QLatin1Char('0')), 3, 1, "d");
    expectMessage(kOk);
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);
    QStringList deviceCaptions;
    for (const QString& c : captions)
        if (c.startsWith("导入设备定义"))
            deviceCaptions << c;
    EXPECT_EQ(deviceCaptions, QStringList({ "导入设备定义:(1)", "导入设备定义:(11)", "导入设备定义:(21)" }));
}

TEST_F(LegacyDbImportTest, ControllerNumbersOfThreeDigitsAreWrittenWhole)
{
    for (int n = 1; n <= 99; ++n) {
        Exec("INSERT INTO controllerinfo (ID, ControllerID, ControllerType, ControllerName) VALUES (?, ?, 50, ?)",
            { n, n, QStringLiteral("c%1").arg(n) });
        projectController(n, n);
    }
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, QVariant(), 12);
    expectMessage(kOk);
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);
    ASSERT_TRUE(controller(100));
    EXPECT_EQ(controller(100)->ControllerName(), "100_QEL4600CH");
}

TEST_F(LegacyDbImportTest, TheCommandAsksForAnAccessFileInTheDocumentsFolder)
{
    OldDatabase old(oldPath());
    old.createSchema();
    // Controllers without loops make nothing, and the closing message says so instead of a success.
    old.insert("conu_information", { 1, "甲", 11 });
    m_prompter->answerOpen(old.path());
    expectMessage(QStringLiteral("导入完成，但旧数据库中的控制器都没有回路，没有导入任何控制器，共用时：0秒"));
    EXPECT_EQ(LegacyDbImport(frame()).Command(), LegacyDbImport::Result::Imported);
    ASSERT_EQ(m_prompter->shown().size(), 2u);
    EXPECT_EQ(m_prompter->shown()[0].file.filter, "Access (*.mdb)|*.mdb");
    EXPECT_EQ(m_prompter->shown()[0].file.initDir, ModPublic::GetMyDocumentsPath());
    EXPECT_EQ(count("controllerinfo"), 0);

    // A cancelled file dialog gives an empty name.
    m_prompter->clear();
    m_prompter->cancelFile();
    expectMessage(LegacyDbImport::kNoFileName);
    EXPECT_EQ(LegacyDbImport(frame()).Command(), LegacyDbImport::Result::Refused);
}

TEST_F(LegacyDbImportTest, AnOldDatabaseWithoutControllersSaysSo)
{
    OldDatabase old(oldPath());
    old.createSchema();
    expectMessage(QStringLiteral("导入完成，但旧数据库中没有控制器，没有导入任何控制器，共用时：0秒"));
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);
    EXPECT_EQ(count("controllerinfo"), 0);
}

TEST_F(LegacyDbImportTest, TheDataDialogsButtonRunsTheImportInTheDialogsFrame)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11);
    for (int a = 1; a <= 3; ++a)
        old.device(1, 1, a, QStringLiteral("1101%1").arg(a, 2, 10, QLatin1Char('0')), 3, 1, "d");
    LegacyDbImport::Install();
    FrmDataOperator dialog(m_main);
    dialog.show();
    dialog.m_bCancel = true; // left over from an earlier command: cleared when the command starts
    m_prompter->answerOpen(old.path());
    QStringList labels;
    m_prompter->setWhileOpen([&](const prompter::ShownDialog& shown) {
        if (shown.kind != prompter::DialogKind::MessageBox)
            return;
        // While the closing message is up, the buttons are still disabled and the pair is hidden.
        EXPECT_FALSE(dialog.cmdImportExcel->isEnabled());
        EXPECT_FALSE(dialog.ProgressBar2->isVisible());
        labels << dialog.Label2->text();
    });
    m_prompter->answerMsgBox(prompter::vbOK);
    QTest::mouseClick(dialog.cmdImportOldDB, Qt::LeftButton, {}, dialog.cmdImportOldDB->rect().center());
    FrmDataOperator::OldDbImport() = nullptr;
    m_prompter->setWhileOpen({});
    ASSERT_EQ(m_prompter->shown().size(), 2u);
    EXPECT_TRUE(QRegularExpression("^导入成功，共用时：\\d+秒$").match(m_prompter->shown()[1].text).hasMatch())
        << m_prompter->shown()[1].text.toStdString();
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 1);
    EXPECT_EQ(labels, QStringList({ "导入设备定义:(1)" })) << "the last progress step shown";
    EXPECT_TRUE(dialog.cmdImportExcel->isEnabled());
    EXPECT_TRUE(dialog.cmdImportOldDB->isEnabled());
}

// An Access file is read while the data dialog stays alive: the older-database pair shows the read
// going on with the action buttons disabled, and the exit button ends the read of a file the reader
// would take its whole time limit over. The import then says it was cancelled, the project stays as it
// was and the buttons are enabled again. A sound Access file is read through the same wait afterwards.
TEST_F(LegacyDbImportTest, TheExitButtonEndsTheReadOfAnAccessFileAndTheProjectStaysAsItWas)
{
    if (!damaged_access::SamplesPresent() || !damaged_access::kEndlessAsShipped)
        GTEST_SKIP() << "the sample Access files are not beside the checkout, or the reader comes to an end here";
    const QString endless = oldPath("endless.mdb");
    ASSERT_TRUE(damaged_access::Write(damaged_access::kEndless, endless));
    LegacyDbImport::Install();
    auto actionsEnabled = [](const FrmDataOperator& d) {
        return d.cmdImportExcel->isEnabled() && d.cmdBackupDB->isEnabled() && d.cmdExportExcel->isEnabled()
            && d.cmdImportOldDB->isEnabled() && d.cmdRestoreDB->isEnabled();
    };

    FrmDataOperator dialog(m_main);
    dialog.show();
    // The user watches the pair until the bar has moved, then presses the exit button.
    QStringList readCaptions;
    std::vector<double> readValues;
    bool buttonsWhileReading = true;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!dialog.ProgressBar2->isVisible())
            return;
        buttonsWhileReading = buttonsWhileReading && !dialog.cmdImportOldDB->isEnabled()
            && !dialog.cmdImportExcel->isEnabled() && dialog.Command3->isEnabled();
        if (readValues.empty() || readValues.back() != dialog.ProgressBar2->Value()) {
            readCaptions << dialog.Label2->text();
            readValues.push_back(dialog.ProgressBar2->Value());
        }
        if (readValues.size() < 2)
            return;
        user.stop();
        QTest::mouseClick(dialog.Command3, Qt::LeftButton, {}, dialog.Command3->rect().center());
    });
    user.start();
    m_prompter->answerOpen(endless);
    m_prompter->answerMsgBox(prompter::vbOK);
    QTest::mouseClick(dialog.cmdImportOldDB, Qt::LeftButton, {}, dialog.cmdImportOldDB->rect().center());
    user.stop();

    ASSERT_EQ(m_prompter->shown().size(), 2u);
    const prompter::ShownDialog& said = m_prompter->shown()[1];
    EXPECT_TRUE(QRegularExpression("^导入已取消，项目没有改变，共用时：\\d+秒$").match(said.text).hasMatch())
        << said.text.toStdString();
    EXPECT_TRUE(said.text.startsWith(FrmDataOperator::kImportCancelledPrefix));
    EXPECT_EQ(said.title, "提示");
    ASSERT_GE(readValues.size(), 2u) << "the bar moved while the reader ran";
    EXPECT_TRUE(readCaptions.front().startsWith("读取数据库文件：")) << readCaptions.front().toStdString();
    EXPECT_TRUE(buttonsWhileReading) << "the action buttons are disabled during the read, the exit button not";
    EXPECT_FALSE(dialog.isVisible()) << "the exit button closes the dialog";
    EXPECT_FALSE(dialog.ProgressBar2->isVisible());
    EXPECT_FALSE(dialog.Label2->isVisible());
    EXPECT_TRUE(actionsEnabled(dialog));
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(count("controllerinfo"), 0);

    // The dialog opened again reads a sound Access file of another program to its end and refuses it
    // as no older database.
    FrmDataOperator again(m_main);
    again.show();
    m_prompter->clear();
    m_prompter->answerOpen(damaged_access::Sample("DateTestDatabase.mdb"));
    expectMessage(LegacyDbImport::kNotOlderDatabase);
    QTest::mouseClick(again.cmdImportOldDB, Qt::LeftButton, {}, again.cmdImportOldDB->rect().center());
    FrmDataOperator::OldDbImport() = nullptr;
    EXPECT_EQ(m_prompter->shown().size(), 2u);
    EXPECT_TRUE(again.isVisible());
    EXPECT_FALSE(again.ProgressBar2->isVisible());
    EXPECT_TRUE(actionsEnabled(again));
    EXPECT_EQ(ModPublic::g_colControllers.Count(), 0);
}

// An equation list holds as many equations as the family's digits number (999, 9999 for the 4600): the
// number is written in front of the content in those digits, and the text that goes to the panel is
// the content without them. A list that needs more is refused with the reader's failure line; the
// equations before it stay whole.
TEST_F(LegacyDbImportTest, EquationListsHoldWhatTheFamilysNumbersCount)
{
    struct Case {
        const char* name;
        int commuType;
        int rows;
        int kept;
        QString lastNumber; // in front of the last equation kept
        QStringList messages; // before the closing message
    };
    const Case cases[] = {
        { "740", 11, 1000, 999, "999\t",
            { "导入联动公式出错，出错原因:第 1000 条联动公式超出了编号的范围(1-999)" } },
        { "4600", 12, 1000, 1000, "1000\t", {} },
    };
    const QString plain = QStringLiteral("01001003=0100200501");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearProject();
        m_prompter->clear();
        OldDatabase old(oldPath(QString::fromLatin1(c.name) + ".db"));
        old.createSchema();
        old.controller(1, "一号楼", c.commuType);
        old.exec("BEGIN");
        for (int i = 1; i <= c.rows; ++i)
            old.insert("equation", { 1, plain, 1 });
        old.exec("COMMIT");
        importThroughDialog(old.path(), c.messages + QStringList { QString() });
        QStringList shown = m_prompter->shownTexts().mid(1);
        ASSERT_EQ(shown.size(), c.messages.size() + 1) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.takeLast().startsWith(
            c.messages.isEmpty() ? LegacyDbImport::kSucceededPrefix : LegacyDbImport::kWithErrorsPrefix));
        ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
        const std::shared_ptr<ClsControlInfo> imported = ModPublic::g_curController;
        EquationCollection& list = c.commuType == 11 ? imported->NormalEquations() : imported->Equations();
        ASSERT_EQ(list.Count(), c.kept);
        for (const auto& e : list)
            ASSERT_EQ(e->GetRealContent(), plain) << e->Content().toStdString();
        EXPECT_TRUE((*list.Item(NumberKey(c.kept)))->Content().startsWith(c.lastNumber));

        saveProject();
        EXPECT_EQ(scalar("SELECT count(*) FROM equationinfo WHERE ControllerID = ?", { imported->ControllerID() })
                      .toInt(),
            c.kept);
    }
}

// An old equation text no panel holds (no relation mark, a code of the wrong length or with a
// character no code has, a second mark) is named in the message window and left out; the equations
// after it take the next numbers. What a panel may hold comes in as it is: either part empty, an
// operator after the last condition code.
TEST_F(LegacyDbImportTest, EquationsNoPanelHoldsAreNamedAndLeftOutAndTheNextTakesTheNextNumber)
{
    const struct {
        const char* old;
        const char* plain;
        bool kept;
    } equations[] = {
        { " 01001003 | 01002003 - 0100301612 ", "01001003x01002003==0100301612", true },
        { "51010101+", "51010101+", false }, // an operator and no mark
        { "01001003+=0100200501", "01001003+=0100200501", true },
        { "0100100", "0100100", false }, // one code, short, no mark
        { "1", "1", false }, // too short to lay out
        { "=", "=", true },
        { "51010107=", "51010107=", true },
        { "01001003=01002005", "01001003=01002005", false }, // action code of 8
        { "0100100B=0100200501", "0100100b=0100200501", false }, // a letter no code has
        { "01001003--0100200501", "01001003====0100200501", false }, // two marks
        { "01001003=010020050A", "01001003=010020050*", false }, // a wildcard past character 8
        { "01001004=0100200601", "01001004=0100200601", true },
    };
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 6);
    for (const auto& e : equations)
        old.insert("equation", { 1, e.old, QVariant() });
    FrmMsgBox::Unload();
    expectMessage(kOk);
    EXPECT_EQ(run(old.path()), LegacyDbImport::Result::Imported);

    const QString lines = FrmMsgBox::Text();
    QStringList kept;
    int refused = 0;
    for (int i = 1; i <= static_cast<int>(std::size(equations)); ++i) {
        const auto& e = equations[i - 1];
        const QString line = QStringLiteral("控制器01_甲的第 %1 条联动公式“%2”无效，没有导入")
                                 .arg(i)
                                 .arg(QString::fromUtf8(e.plain));
        EXPECT_EQ(lines.count(line), e.kept ? 0 : 1) << e.old << "\nin:\n" << lines.toStdString();
        if (e.kept)
            kept << QString::fromUtf8(e.plain);
        else
            ++refused;
    }
    EXPECT_EQ(lines.count(QStringLiteral("联动公式")), refused) << lines.toStdString();

    // The equations kept, numbered 1, 2, ... in the order of their rows.
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    const EquationList& list = ModPublic::g_curController->Equations();
    ASSERT_EQ(list.Count(), kept.size());
    for (int id = 1; id <= kept.size(); ++id) {
        const std::shared_ptr<ClsEquationInfo>* e = list.Item(NumberKey(id));
        ASSERT_TRUE(e && *e) << id;
        EXPECT_EQ((*e)->EquationID(), id);
        EXPECT_EQ((*e)->GetRealContent(), kept[id - 1]) << id;
        EXPECT_TRUE((*e)->Content().startsWith(QStringLiteral("%1\t").arg(id, 3, 10, QLatin1Char('0'))))
            << (*e)->Content().toStdString();
    }
    saveProject();
    EXPECT_EQ(count("equationinfo"), kept.size());
}

// An old equation row without text (blanks only, an empty text, no value at all) ends the equation
// reader with its message naming the row; the equations of the rows before it stay, and the rows
// after it are not read. The controller still comes in with the other readers' data.
TEST_F(LegacyDbImportTest, AnEquationRowWithoutTextEndsTheReaderNamingTheRowAndTheEarlierOnesStay)
{
    const struct {
        const char* name;
        QVariant content;
    } cases[] = {
        { "blanks", QStringLiteral("   ") },
        { "empty", QStringLiteral("") },
        { "no value", QVariant() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearProject();
        m_prompter->clear();
        OldDatabase old(oldPath(QString::fromLatin1(c.name).replace(' ', '_') + ".db"));
        old.createSchema();
        old.controller(1, "甲", 6);
        old.insert("equation", { 1, "01001003=0100200501", QVariant() });
        old.insert("equation", { 1, c.content, QVariant() });
        old.insert("equation", { 1, "01001004=0100200601", QVariant() });
        old.insert("repeater_info", { 1, 1, "12345678", "一号" });
        importThroughDialog(old.path(),
            { QStringLiteral("导入联动公式出错，出错原因:第 2 条联动公式的内容为空"), QString() });
        const QStringList shown = m_prompter->shownTexts();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().startsWith(LegacyDbImport::kWithErrorsPrefix))
            << shown.join(" | ").toStdString();
        ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
        const std::shared_ptr<ClsControlInfo> imported = ModPublic::g_curController;
        ASSERT_EQ(imported->Equations().Count(), 1);
        EXPECT_EQ((*imported->Equations().Item(NumberKey(1)))->Content(), "001\t01001003\t=\t0100200501");
        EXPECT_EQ((*imported->Repeaters().Item(NumberKey(1)))->Description(), "一号");
        saveProject();
        EXPECT_EQ(rows("SELECT EquationID, Content FROM equationinfo"),
            std::vector<QVariantList>({ { 1, "001\t01001003\t=\t0100200501" } }));
    }
}

// An older database's values outside what the editors take come in as the nearest ones they allow,
// one line each in the message window, so that the controllers go out into a workbook through the
// data dialog and come back from it; rows no controller can take are named; a loop outside 1-99 is
// refused naming the value.
TEST_F(LegacyDbImportTest, OldValuesOutsideTheEditorsLimitsComeInAsTheNearestAndExportAndImportBack)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11); // 740
    old.device(1, 1, 1, "110101", 3, 8, "一二三四五六七八");
    old.device(1, 1, 2, "110102", 3, 2, "二楼");
    old.device(1, 1, "abc", "110103", 3, 2, "无址");
    old.device(70000, 1, 1, "990101", 3, 2, "无主");
    old.controller(2, "乙", 6); // 310
    old.device(2, 1, 1, "210101", 3, 2, "一楼");
    old.insert("repeater_info", { 2, 1, "12345678", "一二三四五六七八" });
    old.insert("equation", { 1, "01001003=0100200501", 1 });
    old.insert("equation", { 1, "51010101+", 1 });
    old.insert("equation", { 2, "51010101+", QVariant() });
    old.insert("equation", { 2, "01001003=0100200501", QVariant() });
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 2);
    const std::shared_ptr<ClsControlInfo> f740 = *ModPublic::g_colControllers.Item(1);
    const std::shared_ptr<ClsControlInfo> f310 = *ModPublic::g_colControllers.Item(2);
    const ClsDevInfo& first = **(*f740->loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1));
    EXPECT_EQ(first.DevProperty(), 6);
    EXPECT_EQ(first.Description(), "一二三四五六七");
    EXPECT_EQ((*f310->Repeaters().Item(NumberKey(1)))->Description(), "一二三四五六七");
    const QString lines = FrmMsgBox::Text();
    for (const char* line : {
             "旧版数据库设备表第4行的控制器号“70000”不是有效的控制器号，这一行没有导入",
             "控制器01_甲：旧版数据库设备表第3行的一次码“abc”不是数字，这一行没有导入",
             "控制器01_甲的设备（回路 1，一次码 1）的属性 8 超出范围(0-6)，已改为 6",
             "控制器01_甲的设备（回路 1，一次码 1）的描述“一二三四五六七八”超过7个字符，已截为“一二三四五六七”",
             "控制器02_乙的显示盘 1的描述“一二三四五六七八”超过7个字符，已截为“一二三四五六七”",
             "控制器01_甲的第 2 条联动公式“51010101+”无效，没有导入",
             "控制器02_乙的第 1 条联动公式“51010101+”无效，没有导入",
         })
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\nin:\n" << lines.toStdString();

    // The equations of a controller, in all its lists.
    const auto equations = [](ClsControlInfo& c) {
        QStringList contents;
        for (const EquationList* list : FamilyRecords::ForType(c.ControllerType()).EquationLists(c))
            for (const auto& e : *list)
                contents << e->Content();
        return contents.join(QStringLiteral(" | ")).toStdString();
    };
    const std::string keptEquation = "001\t01001003\t=\t0100200501";
    EXPECT_EQ(equations(*f740), keptEquation);
    EXPECT_EQ(equations(*f310), keptEquation);

    // Each controller out into a workbook and back in as a new one, as the user does it. The equation
    // kept comes back as the only one, numbered 1.
    exportAndImportBack({ { f740, "Op7400" }, { f310, "Op310" } },
        [&](ClsControlInfo& back) { EXPECT_EQ(equations(back), keptEquation); });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 4);
    const std::shared_ptr<ClsControlInfo> back = ModPublic::g_curController;
    EXPECT_EQ((*back->Repeaters().Item(NumberKey(1)))->Description(), "一二三四五六七");

    // A loop no loop dialog takes is named and passed over; the rows after it are read.
    clearProject();
    FrmMsgBox::Unload();
    OldDatabase far(oldPath("far.db"));
    far.createSchema();
    far.controller(1, "丙", 11);
    far.device(1, 32767, 1, "110101", 3, 2, "远");
    far.device(1, 1, 1, "110101", 3, 2, "近");
    importThroughDialog(far.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    ClsControlInfo& kept = **ModPublic::g_colControllers.Item(1);
    EXPECT_EQ(kept.loops().Item(NumberKey(32767)), nullptr);
    ASSERT_NE(kept.loops().Item(NumberKey(1)), nullptr);
    EXPECT_EQ((*(*kept.loops().Item(NumberKey(1)))->Devices().Item(NumberKey(1)))->Description(), "近");
    EXPECT_TRUE(FrmMsgBox::Text().contains(
        "控制器01_丙：旧版数据库设备表第1行的回路号“32767”超出范围(1-99)，这一行没有导入"))
        << FrmMsgBox::Text().toStdString();
}

// Codes, numbers and texts of an older database that the editors and the workbook import refuse come in
// as the nearest values the editors allow: a device code that is not six digits and a key code that is no
// key pattern as the free code, a repeater's or node's number as its digits, a text without the
// characters no panel takes; one line each in the message window. The controllers then go out into a
// workbook through the data dialog and come back from it.
TEST_F(LegacyDbImportTest, OldCodesNumbersAndTextsThePanelsRefuseComeInAsTheNearestAndExportAndImportBack)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11); // 740
    old.device(1, 1, 1, "11010A", 3, 2, "一楼");
    old.device(1, 1, 2, "21010103", 3, 2, "二楼");
    old.device(1, 1, 3, "110103", 3, 2, "三\t楼");
    old.device(1, 1, 4, "110104", 3, 2, QStringLiteral("四楼") + QChar(0x01) + QChar(0x7F));
    old.insert("Hand_Control_Info", { 1, 1, 1, 2, "12AB56", 3, "二号键" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 3, "5*****", 3, "三号\t键" });
    old.insert("Zone_information", { 1, "3", 255, 0, "三\t区" });
    old.controller(2, "乙", 6); // 310
    old.device(2, 1, 1, "210101", 3, 2, "一楼");
    old.insert("repeater_info", { 2, 1, "R-01", "显\t示" });
    old.insert("Network_Node", { 2, 2, "N2X", "节点" });
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { QString() });
    EXPECT_TRUE(m_prompter->shownTexts().last().startsWith(LegacyDbImport::kSucceededPrefix))
        << m_prompter->shownTexts().join(" | ").toStdString();
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 2);
    const std::shared_ptr<ClsControlInfo> f740 = *ModPublic::g_colControllers.Item(1);
    const std::shared_ptr<ClsControlInfo> f310 = *ModPublic::g_colControllers.Item(2);
    const auto& devices = (*f740->loops().Item(NumberKey(1)))->Devices();
    const auto device = [&](int onecode) { return *devices.Item(NumberKey(onecode)); };
    EXPECT_EQ(device(1)->DeviceNumber(), "000000");
    EXPECT_EQ(device(2)->DeviceNumber(), "000000");
    EXPECT_EQ(device(3)->Description(), "三楼");
    EXPECT_EQ(device(4)->Description(), "四楼");
    const auto& keys = **(*f740->loops().Item(NumberKey(1)))->handkeys().Item(1);
    EXPECT_EQ((*keys.Item(NumberKey(2)))->DeviceNumber(), "000000");
    EXPECT_EQ((*keys.Item(NumberKey(3)))->DeviceNumber(), "5*****");
    EXPECT_EQ((*keys.Item(NumberKey(3)))->Description(), "三号键");
    EXPECT_EQ((*f740->zones().Item(NumberKey(3)))->Description(), "三区");
    EXPECT_EQ((*f310->Repeaters().Item(NumberKey(1)))->DeviceNumber(), "01");
    EXPECT_EQ((*f310->Repeaters().Item(NumberKey(1)))->Description(), "显示");
    EXPECT_EQ((*f310->NetNodes().Item(NumberKey(2)))->DeviceNumber(), "2");
    const QString lines = FrmMsgBox::Text();
    const QString dropped = QStringLiteral("的描述含有控制字符(U+%1)，不能下载到控制器，已删去不能下载的字符，改为“%2”");
    for (const QString& line : {
             QStringLiteral("控制器01_甲的设备（回路 1，一次码 1）的编码“11010A”不是6位数字，已改为空闲编码“000000”"),
             QStringLiteral("控制器01_甲的设备（回路 1，一次码 2）的编码“21010103”不是6位数字，已改为空闲编码“000000”"),
             QStringLiteral("控制器01_甲的设备（回路 1，一次码 3）") + dropped.arg(QStringLiteral("0009"), QStringLiteral("三楼")),
             QStringLiteral("控制器01_甲的设备（回路 1，一次码 4）") + dropped.arg(QStringLiteral("0001"), QStringLiteral("四楼")),
             QStringLiteral("控制器01_甲的手动键（回路 1，手动盘 1，键 2）的编码“12AB56”不是6位数字或“*”“&”“#”，"
                            "已改为空闲编码“000000”"),
             QStringLiteral("控制器01_甲的手动键（回路 1，手动盘 1，键 3）") + dropped.arg(QStringLiteral("0009"), QStringLiteral("三号键")),
             QStringLiteral("控制器01_甲的分区 3") + dropped.arg(QStringLiteral("0009"), QStringLiteral("三区")),
             QStringLiteral("控制器02_乙的显示盘 1的编号“R-01”不是1-6位数字，已改为“01”"),
             QStringLiteral("控制器02_乙的显示盘 1") + dropped.arg(QStringLiteral("0009"), QStringLiteral("显示")),
             QStringLiteral("控制器02_乙的网络节点 2的编号“N2X”不是1-6位数字，已改为“2”"),
         })
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin:\n" << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("5*****"))) << lines.toStdString();

    // Each controller out into a workbook and back in as a new one, as the user does it.
    exportAndImportBack({ { f740, "Op7400" }, { f310, "Op310" } });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 4);
    EXPECT_EQ((*ModPublic::g_curController->Repeaters().Item(NumberKey(1)))->DeviceNumber(), "01");

    // What was kept reaches the database with the project's save.
    saveProject();
    EXPECT_EQ(rows("SELECT DeviceNumber, Description FROM deviceinfo WHERE ControllerID = ? AND LoopNumber = 1 "
                   "AND onecode <= 3 ORDER BY onecode",
                  { f740->ControllerID() }),
        std::vector<QVariantList>({ { "000000", "一楼" }, { "000000", "二楼" }, { "110103", "三楼" } }));
}

// A loop the new controller lacks is made as the family makes a loop: on a 4600 the loops 63-66 hold
// 128 slots of type 40, every other loop 242 slots of the default type; the generated devices carry
// the address digit, the loop and the address. A 4600 device the old database holds on loops 63-66 at
// another type comes in at type 40, the only type the panel keeps there, with one line each; a 740's
// loop 63 keeps its types. The project's save stores them so.
TEST_F(LegacyDbImportTest, MissingLoopsAreMadeWithTheFamilysSlotsAndDeviceType)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "主机", 12); // 4600
    old.device(1, 1, 1, "101001", 5, 1, "一回路");
    old.device(1, 63, 5, "163005", 7, 1, "短回路");
    old.device(1, 66, 127, "166127", 40, 1, "四十");
    old.device(1, 66, 128, "166128", 5, 1, "末址");
    old.controller(2, "甲", 11); // 740
    old.device(2, 63, 1, "263001", 5, 1, "七四零");
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 2);
    saveProject();
    struct Case {
        int id;
        int loop;
        int slotCount;
        int generatedType;
        const char* generatedCode; // of address 2
    };
    const Case cases[] = {
        { 1, 1, 242, 3, "101002" },
        { 1, 63, 128, 40, "163002" },
        { 1, 66, 128, 40, "166002" },
        { 2, 63, 242, 3, "263002" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "controller " << c.id << " loop " << c.loop);
        EXPECT_EQ(rows("SELECT count(*), min(onecode), max(onecode) FROM deviceinfo WHERE ControllerID = ? AND "
                       "LoopNumber = ?",
                      { c.id, c.loop }),
            std::vector<QVariantList>({ { c.slotCount, 1, c.slotCount } }));
        const QVariantList generated = device(c.id, c.loop, 2);
        EXPECT_EQ(generated.value(0).toString(), QString::fromLatin1(c.generatedCode));
        EXPECT_EQ(generated.value(1).toInt(), c.generatedType);
    }
    EXPECT_EQ(device(1, 63, 5).value(4).toString(), "短回路");
    EXPECT_EQ(device(1, 66, 128).value(4).toString(), "末址");
    const std::shared_ptr<ClsDevType> type40 = ClsDevInfo::CatalogueEntry(40);
    ASSERT_TRUE(type40);
    const QString typeName = type40->mDeviceTypeName;
    for (const int address : { 5, 127 }) {
        const QVariantList d = device(1, address == 5 ? 63 : 66, address);
        EXPECT_EQ(d.value(1).toInt(), 40) << address;
        EXPECT_EQ(d.value(2).toString(), typeName) << address;
    }
    EXPECT_EQ(device(1, 66, 128).value(1).toInt(), 40);
    EXPECT_EQ(device(1, 1, 1).value(1).toInt(), 5);
    EXPECT_EQ(device(2, 63, 1).value(1).toInt(), 5);
    const QStringList lines = FrmMsgBox::Text().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.filter(QStringLiteral("只能用类型")),
        QStringList({ QStringLiteral("控制器01_主机的设备（回路 66，一次码 128）的类型 05 已改为 40：回路 66 只能用类型 40 的设备"),
            QStringLiteral("控制器01_主机的设备（回路 63，一次码 5）的类型 07 已改为 40：回路 63 只能用类型 40 的设备") }))
        << FrmMsgBox::Text().toStdString();
}

// A 4600 device description keeps what the panel holds, 20 bytes of its code page, whatever the
// characters: fourteen letters come in whole, a longer text is cut at 20 bytes with its line.
TEST_F(LegacyDbImportTest, A4600DescriptionKeepsTwentyBytes)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "主机", 12); // 4600
    old.device(1, 1, 1, "101001", 5, 1, "ABCDEFGHIJKLMN");
    old.device(1, 1, 2, "101002", 5, 1, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    old.device(1, 1, 3, "101003", 5, 1, "一楼东侧ABCDEFGHIJKLMN");
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    saveProject();
    EXPECT_EQ(device(1, 1, 1).value(4).toString(), "ABCDEFGHIJKLMN");
    EXPECT_EQ(device(1, 1, 2).value(4).toString(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(device(1, 1, 3).value(4).toString(), "一楼东侧ABCDEFGHIJKL");
    const QString lines = FrmMsgBox::Text();
    EXPECT_FALSE(lines.contains(QStringLiteral("“ABCDEFGHIJKLMN”超过"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "控制器01_主机的设备（回路 1，一次码 2）的描述“ABCDEFGHIJKLMNOPQRSTUVWXY”超过20个字节，已截为“ABCDEFGHIJKLMNOPQRST”")))
        << lines.toStdString();
}

// Rows of the older database that no loop or panel holds are named in the message window and passed
// over: a loop number outside 1-99, an address the loop has no slot for (0, 243, 129 on a short loop),
// a hand key whose type is no device type or whose number no panel holds (the 310 family does not use
// the key's type). The rest of the controller and the controllers after it come in, and the project's
// save stores them.
TEST_F(LegacyDbImportTest, RowsNoLoopOrPanelHoldsAreNamedAndPassedOverAndTheRestComesIn)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11); // 740
    old.device(1, 100, 1, "110001", 3, 1, "回路越界");
    old.device(1, 1, 0, "110100", 3, 1, "零址");
    old.device(1, 1, 243, "110243", 3, 1, "址越界");
    old.device(1, 1, 5, "110105", 3, 1, "五号");
    old.device(1, 2, 7, "110207", 3, 1, "七号");
    old.controller(2, "乙", 12); // 4600
    old.device(2, 63, 129, "263129", 3, 1, "短回路越界");
    old.device(2, 63, 3, "263003", 3, 1, "三号");
    old.controller(3, "丙", 6); // 310
    old.device(3, 1, 1, "310101", 3, 1, "一号");
    // conuid, panel (onecode), loop (ZoneNum), key, code, type, text
    old.insert("Hand_Control_Info", { 1, 1, 1, 3, "000000", 3, "三号键" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 4, "000000", 0xAA, "坏类型" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 5, "000000", 3, "五号键" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 70, "000000", 3, "七十号键" });
    old.insert("Hand_Control_Info", { 3, 2, 0, 7, "000000", 0xAA, "七号键" });
    old.insert("Hand_Control_Info", { 3, 2, 0, 65, "000000", 2, "六十五号键" });
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 3);
    const QString lines = FrmMsgBox::Text();
    for (const char* line : {
             "控制器01_甲：旧版数据库设备表第1行的回路号“100”超出范围(1-99)，这一行没有导入",
             "控制器01_甲：旧版数据库设备表第2行的一次码“0”超出范围(1-242)，这一行没有导入",
             "控制器01_甲：旧版数据库设备表第3行的一次码“243”超出范围(1-242)，这一行没有导入",
             "控制器02_乙：旧版数据库设备表第6行的一次码“129”超出范围(1-128)，这一行没有导入",
             "控制器01_甲：旧版数据库手动键表第2行的 KeyType 值 170（十六进制 AA）不是设备类型，这一行没有导入",
             "控制器01_甲的手动键（回路 1，手动盘 1，键 70）的键号超出范围(1-64)，未导入",
             "控制器03_丙的手动键（键 65）的键号超出范围(1-64)，未导入",
         })
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\nin:\n" << lines.toStdString();
    EXPECT_FALSE(lines.contains("没有读完")) << lines.toStdString();

    saveProject();
    EXPECT_EQ(count("controllerinfo"), 3);
    EXPECT_EQ(rows("SELECT LoopNumber FROM loopinfo WHERE ControllerID = 1 ORDER BY LoopNumber"),
        std::vector<QVariantList>({ { 1 }, { 2 } }));
    EXPECT_EQ(scalar("SELECT count(*) FROM deviceinfo WHERE ControllerID = 1").toInt(), 484);
    EXPECT_EQ(device(1, 1, 5).value(4).toString(), "五号");
    EXPECT_EQ(device(1, 2, 7).value(4).toString(), "七号");
    EXPECT_EQ(scalar("SELECT count(*) FROM deviceinfo WHERE ControllerID = 2 AND LoopNumber = 63").toInt(), 128);
    EXPECT_EQ(device(2, 63, 3).value(4).toString(), "三号");
    EXPECT_EQ(device(3, 1, 1).value(4).toString(), "一号");
    EXPECT_EQ(rows("SELECT ID, Description FROM KeyInfo WHERE ControllerID = 1 AND loopnum = 1 AND panelnum = 1 "
                   "AND ID BETWEEN 3 AND 5 ORDER BY ID"),
        std::vector<QVariantList>({ { 3, "三号键" }, { 4, "" }, { 5, "五号键" } }));
    EXPECT_EQ(scalar("SELECT count(*) FROM KeyInfo WHERE ControllerID = 1").toInt(), 64);
    EXPECT_EQ(rows("SELECT DevAddress, Description FROM KeyInfo WHERE ControllerID = 3 AND ID = 7"),
        std::vector<QVariantList>({ { 2, "七号键" } }));
}

// A panel key of the 740 and 4600 families whose code and type a device carries takes that device's
// address, which the editors read as the key being taken, and the device is bound to the key: the device
// whose hand-key fields name the key before any other, else the first in loop order whose fields name no
// key, which the import binds (a line says so). The free code and a code no device of the type carries
// leave 0; a code whose every device another key starts is taken as the free code (a line says so). After
// the save every key row and device row agree.
TEST_F(LegacyDbImportTest, PanelKeysStartTheDeviceOfTheirCodeBoundToThem)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11, 2); // 740
    old.device(1, 1, 4, "777004", 3, 1, "先出现");
    old.device(1, 2, 9, "777004", 3, 1, "名下键", 0, 1, 1, 2);
    old.device(1, 2, 5, "777005", 3, 1, "无键");
    old.device(1, 2, 6, "777006", 4, 1, "别的类型");
    old.controller(2, "乙", 12); // 4600
    old.device(2, 1, 7, "666007", 3, 1, "名下键", 0, 1, 2, 1);
    // conuid, panel (onecode), loop (ZoneNum), key, code, type, text
    old.insert("Hand_Control_Info", { 1, 1, 1, 2, "777004", 3, "二" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 3, "777005", 3, "三" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 4, "888888", 3, "四" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 5, "000000", 3, "五" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 6, "777005", 3, "六" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 7, "777006", 3, "七" });
    old.insert("Hand_Control_Info", { 2, 2, 1, 1, "666007", 3, "一" });
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 2);
    saveProject();

    const struct {
        int controller;
        int panel;
        int key;
        const char* code;
        int address;
        int deviceLoop; // the device bound to the key (0: none)
        int deviceOnecode;
        const char* line; // the line the import writes about the key (nullptr: none)
    } cases[] = {
        // the device that names the key, though another comes first
        { 1, 1, 2, "777004", 9, 2, 9, nullptr },
        // the only device of the code, on another loop, named no key: bound to it
        { 1, 1, 3, "777005", 5, 2, 5,
            "控制器01_甲的手动键（回路 1，手动盘 1，键 3）启动的设备（回路 2，一次码 5）没有绑定手动键，已绑定到这个键" },
        { 1, 1, 4, "888888", 0, 0, 0, nullptr }, // no device carries the code
        { 1, 1, 5, "000000", 0, 0, 0, nullptr }, // free
        // the same device, already started by key 3
        { 1, 1, 6, "000000", 0, 0, 0,
            "控制器01_甲的手动键（回路 1，手动盘 1，键 6）的设备“777005”已由其他手动键启动，已改为空闲编码“000000”" },
        { 1, 1, 7, "777006", 0, 0, 0, nullptr }, // the one device of the code has another type
        { 2, 2, 1, "666007", 7, 1, 7, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("controller %1 panel %2 key %3").arg(c.controller).arg(c.panel).arg(c.key)
                         .toStdString());
        EXPECT_EQ(rows("SELECT DeviceNumber, DevAddress FROM KeyInfo WHERE ControllerID = ? AND loopnum = 1 "
                       "AND panelnum = ? AND KeyNum = ?",
                      { c.controller, c.panel, c.key }),
            std::vector<QVariantList>({ { c.code, c.address } }));
        EXPECT_EQ(rows("SELECT LoopNumber, onecode FROM deviceinfo WHERE ControllerID = ? AND trayroad = 1 "
                       "AND traynum = ? AND traycode = ?",
                      { c.controller, c.panel, c.key }),
            c.deviceLoop == 0 ? std::vector<QVariantList>()
                              : std::vector<QVariantList>({ { c.deviceLoop, c.deviceOnecode } }));
        if (c.line) {
            EXPECT_TRUE(FrmMsgBox::Text().contains(QString::fromUtf8(c.line))) << FrmMsgBox::Text().toStdString();
        }
    }
    EXPECT_EQ(rows("SELECT trayroad, traynum, traycode FROM deviceinfo WHERE ControllerID = 1 AND LoopNumber = 1 "
                   "AND onecode = 4"),
        std::vector<QVariantList>({ { 0, 0, 0 } }))
        << "a second device of a code its key has found stays free";
    EXPECT_EQ(BindingAgreement::Disagreements(ModPublic::g_objDatabase().DbConnection().databaseName()).join("\n"),
        QString());
}

// A key of the 310 list starts the device of the first loop at its address, and the import binds the two:
// a device whose row named another key moves to the key that starts it; a second key at the address of a
// device another key starts is left free with a line.
// After the save every key row and device row agree.
// Two loops of a 310 each have a device at address 1. The line about the device that gives its key up
// names its loop, so that it cannot be read as the first loop's device, which keeps its own key.
TEST_F(LegacyDbImportTest, AListKeyLineNamesTheLoopOfTheDeviceItFrees)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "丙", 6, 2); // 310
    old.device(1, 1, 1, "310101", 3, 1, "一号", 0, 0, 0, 5);
    old.device(1, 1, 2, "310102", 23, 1, "阀", 0, 0, 0, 0);
    old.device(1, 2, 1, "310201", 3, 1, "二回路", 0, 0, 0, 6);
    // conuid, address (onecode), loop (ZoneNum), key, code, type, text
    old.insert("Hand_Control_Info", { 1, 1, 0, 5, "310101", 3, "五" });
    old.insert("Hand_Control_Info", { 1, 2, 0, 6, "310102", 23, "六" });
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral(
        "控制器01_丙的手动键（键 6）启动设备（回路 1，一次码 2），设备（回路 2，一次码 1）已不再绑定这个键")))
        << FrmMsgBox::Text().toStdString();
    saveProject();
    EXPECT_EQ(scalar("SELECT group_concat(LoopNumber || '/' || onecode || ':' || traycode, ' ') FROM (SELECT * FROM "
                     "deviceinfo WHERE ControllerID = 1 AND onecode = 1 ORDER BY LoopNumber)")
                  .toString()
                  .toStdString(),
        "1/1:5 2/1:0");
}

TEST_F(LegacyDbImportTest, ListKeysStartTheDeviceAtTheirAddressBoundToThem)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "丙", 6); // 310
    old.device(1, 1, 1, "310101", 3, 1, "一号", 0, 1, 1, 3);
    old.device(1, 1, 2, "310102", 3, 1, "二号", 0, 1, 1, 9);
    // conuid, address (onecode), loop (ZoneNum), key, code, type, text
    old.insert("Hand_Control_Info", { 1, 1, 0, 3, "000000", 2, "三" });
    old.insert("Hand_Control_Info", { 1, 1, 0, 4, "000000", 2, "四" });
    old.insert("Hand_Control_Info", { 1, 2, 0, 5, "000000", 2, "五" });
    old.insert("Hand_Control_Info", { 1, 4, 0, 6, "000000", 2, "六" });
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 1);
    saveProject();

    EXPECT_EQ(scalar("SELECT group_concat(KeyNum || ':' || DeviceNumber || ':' || DevAddress, ' ') FROM (SELECT * "
                     "FROM KeyInfo WHERE ControllerID = 1 AND KeyNum BETWEEN 3 AND 6 ORDER BY KeyNum)")
                  .toString()
                  .toStdString(),
        "3:310101:1 4:000000:0 5:310102:2 6:101004:4");
    EXPECT_EQ(scalar("SELECT group_concat(onecode || ':' || traycode, ' ') FROM (SELECT * FROM deviceinfo WHERE "
                     "ControllerID = 1 AND LoopNumber = 1 AND onecode BETWEEN 1 AND 2 ORDER BY onecode)")
                  .toString()
                  .toStdString(),
        "1:3 2:5");
    EXPECT_EQ(scalar("SELECT traycode FROM deviceinfo WHERE ControllerID = 1 AND LoopNumber = 1 AND onecode = 4")
                  .toInt(),
        6)
        << "a device the old rows did not name is still the device the key's address starts";
    EXPECT_TRUE(FrmMsgBox::Text().contains(
        QStringLiteral("控制器01_丙的手动键（键 4）的设备（一次码 1）已由手动键 3 启动，这个键没有绑定设备")))
        << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(BindingAgreement::Disagreements(ModPublic::g_objDatabase().DbConnection().databaseName())
                  .join("\n")
                  .toStdString(),
        "");
}

// A device row whose hand-key fields name a key that does not start it (the key's row holds another code or
// type, or there is no row of that key) comes in free, and the message window names it; a device its key
// names back stays bound. After the save every key row and device row agree.
TEST_F(LegacyDbImportTest, ADeviceNamingAKeyThatDoesNotStartItComesInFreeAndIsNamed)
{
    OldDatabase old(oldPath());
    old.createSchema();
    old.controller(1, "甲", 11); // 740
    old.controller(2, "乙", 12); // 4600
    old.controller(3, "丙", 6); // 310
    // conuid, loop, onecode, code, type, property, text, zone, key loop, key panel, key number
    old.device(1, 1, 1, "710101", 3, 1, "别的编码", 0, 1, 1, 5);
    old.device(1, 1, 2, "710102", 3, 1, "没有键行", 0, 1, 1, 6);
    old.device(1, 1, 3, "710103", 3, 1, "互相指明", 0, 1, 1, 7);
    old.device(1, 1, 4, "710104", 3, 1, "别的类型", 0, 1, 1, 8);
    old.device(2, 1, 1, "620101", 3, 1, "别的编码", 0, 1, 1, 2);
    old.device(2, 1, 2, "620102", 3, 1, "互相指明", 0, 1, 1, 3);
    old.device(3, 1, 4, "310104", 3, 1, "没有键行", 0, 0, 0, 9);
    old.device(3, 1, 3, "310103", 3, 1, "互相指明", 0, 0, 0, 10);
    // conuid, panel (310: address), loop (ZoneNum), key, code, type, text
    old.insert("Hand_Control_Info", { 1, 1, 1, 5, "719999", 3, "五" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 7, "710103", 3, "七" });
    old.insert("Hand_Control_Info", { 1, 1, 1, 8, "710104", 4, "八" });
    old.insert("Hand_Control_Info", { 2, 1, 1, 2, "629999", 3, "二" });
    old.insert("Hand_Control_Info", { 2, 1, 1, 3, "620102", 3, "三" });
    old.insert("Hand_Control_Info", { 3, 3, 0, 10, "000000", 2, "十" });
    FrmMsgBox::Unload();
    importThroughDialog(old.path(), { kOkAnySeconds });
    ASSERT_EQ(ModPublic::g_colControllers.Count(), 3);
    saveProject();

    const struct {
        int controller;
        int onecode;
        const char* keyEnd; // the device's stored key loop/panel/number
        const char* line; // the line naming the device left free (nullptr: none)
    } cases[] = {
        { 1, 1, "0/0/0", "控制器01_甲的设备（回路 1，一次码 1）的手动键（回路 1，手动盘 1，键 5）没有启动这个设备，这个设备没有绑定手动键" },
        { 1, 2, "0/0/0", "控制器01_甲的设备（回路 1，一次码 2）的手动键（回路 1，手动盘 1，键 6）没有启动这个设备，这个设备没有绑定手动键" },
        { 1, 3, "1/1/7", nullptr },
        { 1, 4, "0/0/0", "控制器01_甲的设备（回路 1，一次码 4）的手动键（回路 1，手动盘 1，键 8）没有启动这个设备，这个设备没有绑定手动键" },
        { 2, 1, "0/0/0", "控制器02_乙的设备（回路 1，一次码 1）的手动键（回路 1，手动盘 1，键 2）没有启动这个设备，这个设备没有绑定手动键" },
        { 2, 2, "1/1/3", nullptr },
        { 3, 4, "0", "控制器03_丙的设备（回路 1，一次码 4）的手动键（键 9）没有启动这个设备，这个设备没有绑定手动键" },
        { 3, 3, "10", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("controller %1 device %2").arg(c.controller).arg(c.onecode).toStdString());
        const QString end = c.controller == 3 ? QStringLiteral("traycode")
                                              : QStringLiteral("trayroad || '/' || traynum || '/' || traycode");
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM deviceinfo WHERE ControllerID = ? AND LoopNumber = 1 AND "
                                        "onecode = ?")
                             .arg(end),
                      { c.controller, c.onecode })
                      .toString()
                      .toStdString(),
            c.keyEnd);
        if (c.line) {
            EXPECT_TRUE(FrmMsgBox::Text().contains(QString::fromUtf8(c.line))) << FrmMsgBox::Text().toStdString();
        }
    }
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("一次码 3）的手动键")));
    // The keys keep what their rows held.
    EXPECT_EQ(scalar("SELECT group_concat(KeyNum || ':' || DeviceNumber, ' ') FROM (SELECT * FROM KeyInfo WHERE "
                     "ControllerID = 1 AND loopnum = 1 AND panelnum = 1 AND KeyNum IN (5, 6, 7, 8) ORDER BY KeyNum)")
                  .toString()
                  .toStdString(),
        "5:719999 6:000000 7:710103 8:710104");
    EXPECT_EQ(BindingAgreement::Disagreements(ModPublic::g_objDatabase().DbConnection().databaseName())
                  .join("\n")
                  .toStdString(),
        "");
}
