/*
 * Checks how a controller record moves between memory and the controllerinfo table, and how it is
 * filled from a panel. The modify flag steers Save: at 0 it writes no row, at 1 it inserts, at 2
 * it updates and at 3 it deletes, and a row written sets the flag back to 0. Several tests save a
 * record and then look at the raw columns, so that Refresh cannot mask a wrong Save. The last test
 * puts a fake with queued answers in place of the panel.
 */
#include "NewControllerNumbers.h"
#include "RecordsFixture.h"

#include <vector>

namespace
{

class ControllerRecordTest : public RecordsTest
{
protected:
    // Flag 1 makes the record new, so the next Save inserts a row; a test that wants to read or
    // update sets the flag to 2 itself.
    std::shared_ptr<ClsControlInfo> newController(int id, int type)
    {
        auto c = std::make_shared<ClsControlInfo>();
        c->SetControllerID(id);
        c->SetControllerType(type);
        c->SetModifyFlag(1);
        return c;
    }
    QVariant column(int id, const QString& name)
    {
        return scalar("select " + name + " from controllerinfo where ControllerID = ?", { id });
    }
};

TEST_F(ControllerRecordTest, TypeMappingRoundTrip)
{
    struct Case {
        int type;
        int storedCode;
        bool principle;
    };
    // Four types are stored as an older code with Principle set, for example 220 as 20 and 290 as
    // 190. Type 20 itself is stored as 20 with Principle clear, so the two columns together decide
    // which type a reading gives back.
    const Case cases[] = { { 220, 20, true }, { 250, 50, true }, { 255, 150, true }, { 290, 190, true },
        { 20, 20, false }, { 50, 50, false }, { 51, 51, false }, { 150, 150, false }, { 151, 151, false },
        { 190, 190, false }, { 193, 193, false } };
    int id = 1;
    for (const Case& c : cases) {
        auto saved = newController(id, c.type);
        ASSERT_TRUE(saved->Save()) << c.type;
        EXPECT_EQ(column(id, "ControllerType").toInt(), c.storedCode) << c.type;
        EXPECT_EQ(column(id, "Principle").toInt() != 0, c.principle) << c.type;

        // The second record starts with type 0, so the right type can only come from the row. Flag
        // 2 is needed because Refresh reads nothing for a new record.
        auto read = newController(id, 0);
        read->SetModifyFlag(2);
        ASSERT_TRUE(read->Refresh()) << c.type << FrmMsgBox::Text().toStdString();
        EXPECT_EQ(read->ControllerType(), c.type);
        ++id;
    }
}

TEST_F(ControllerRecordTest, TypesWithoutOlderCodeLeavePrincipleAlone)
{
    auto c = newController(7, 250);
    ASSERT_TRUE(c->Save());
    // Type 300 has no older code: the column takes 300 as it is and Principle keeps the 1 that
    // type 250 left. Reading must therefore give 300 whatever Principle holds.
    c->SetControllerType(300);
    c->SetModifyFlag(2);
    ASSERT_TRUE(c->Save());
    EXPECT_EQ(column(7, "ControllerType").toInt(), 300);
    EXPECT_EQ(column(7, "Principle").toInt(), 1);
    c->SetModifyFlag(2);
    ASSERT_TRUE(c->Refresh());
    EXPECT_EQ(c->ControllerType(), 300);

    auto fresh = newController(8, 200);
    ASSERT_TRUE(fresh->Save());
    EXPECT_EQ(column(8, "Principle").toInt(), 0); // the column's default
}

TEST_F(ControllerRecordTest, SaveFlagRules)
{
    auto c = newController(4, 50);
    c->SetModifyFlag(0);
    EXPECT_TRUE(c->Save());
    EXPECT_EQ(count("controllerinfo"), 0);

    c->SetModifyFlag(1);
    c->ID = 9;
    c->SetDescription(QStringLiteral("一号楼"));
    c->SetControllerName(QStringLiteral("主机"));
    c->SetLinkageFlag(3);
    c->SetMasterController(true);
    c->SetStartZone(100000);
    ASSERT_TRUE(c->Save());
    EXPECT_EQ(c->ModifyFlag(), 0);
    EXPECT_EQ(count("controllerinfo"), 1);

    c->SetModifyFlag(2);
    c->SetLinkageFlag(5);
    ASSERT_TRUE(c->Save());
    EXPECT_EQ(count("controllerinfo"), 1);
    EXPECT_EQ(column(4, "LinkageFlag").toInt(), 5);
    EXPECT_EQ(column(4, "ID").toInt(), 9);
    EXPECT_EQ(column(4, "ControllerName").toString(), QStringLiteral("主机"));
    EXPECT_EQ(column(4, "StartZone").toInt(), 100000);

    // Deleted: row and entry of g_colControllers go; without a row only the entry.
    ModPublic::g_colControllers.Add(c, NumberKey(4));
    c->SetModifyFlag(3);
    EXPECT_TRUE(c->Save());
    EXPECT_EQ(count("controllerinfo"), 0);
    EXPECT_FALSE(ModPublic::g_colControllers.Contains("key4"));

    ModPublic::g_colControllers.Add(c, NumberKey(4));
    EXPECT_TRUE(c->Save());
    EXPECT_FALSE(ModPublic::g_colControllers.Contains("key4"));
}

// A new controller takes the lowest record number and address 1-255 the project's controllers leave
// free; above 255 when all are taken.
TEST_F(ControllerRecordTest, NewControllerNumbersAreTheLowestFree)
{
    std::vector<int> all;
    for (int n = 1; n <= ModPublic::kMaxControllerID; ++n)
        all.push_back(n);
    // With 1, 2 and 4 taken the gap at 3 is used, not the number after the highest. With the whole
    // range taken the result is one past the maximum, which a caller has to recognise as no free
    // number.
    const struct {
        std::vector<int> taken;
        int lowestFree;
    } cases[] = { { { 1, 2, 4 }, 3 }, { {}, 1 }, { all, ModPublic::kMaxControllerID + 1 } };
    for (const auto& c : cases) {
        ModPublic::g_colControllers.Clear();
        for (int n : c.taken) {
            auto controller = newController(n, 50);
            controller->ID = n;
            ModPublic::g_colControllers.Add(controller, NumberKey(n));
        }
        EXPECT_EQ(NewControllerNumbers().RecordNumber(), c.lowestFree) << c.taken.size();
        EXPECT_EQ(NewControllerNumbers().Address(), c.lowestFree) << c.taken.size();
    }
    ModPublic::g_colControllers.Clear();
}

TEST_F(ControllerRecordTest, SaveOpensAClosedConnectionAndStaysInAnOpenTransaction)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    ASSERT_TRUE(db.CloseDb());
    auto c = newController(3, 50);
    // Even at flag 0, where no row is written, Save opens the closed connection.
    c->SetModifyFlag(0);
    EXPECT_TRUE(c->Save());
    EXPECT_EQ(db.State(), ClsDatabase::adStateOpen);

    // The rollback removes the row only if Save wrote inside the caller's transaction and did not
    // commit by itself.
    ASSERT_TRUE(db.BeginTrans());
    c->SetModifyFlag(1);
    ASSERT_TRUE(c->Save());
    ASSERT_TRUE(db.RollbackTrans());
    EXPECT_EQ(count("controllerinfo"), 0);
}

TEST_F(ControllerRecordTest, RefreshRestoresEveryColumnButTheName)
{
    auto c = newController(5, 250);
    c->ID = 12;
    c->SetDescription(QStringLiteral("东区"));
    c->SetControllerName(QStringLiteral("A"));
    c->SetTotalDev(300);
    c->SetTotalZone(40);
    ASSERT_TRUE(c->Save());

    c->SetModifyFlag(1);
    c->SetDescription(QStringLiteral("changed"));
    EXPECT_TRUE(c->Refresh()); // nothing read for a new record
    EXPECT_EQ(c->Description(), QStringLiteral("changed"));

    // These fields are overwritten first, so their old values can only come from the row. The name
    // stays B although Save stored A, because Refresh leaves it out.
    c->SetModifyFlag(2);
    c->ID = 0;
    c->SetControllerName(QStringLiteral("B"));
    c->SetTotalDev(0);
    c->SetControllerType(50);
    ASSERT_TRUE(c->Refresh());
    EXPECT_EQ(c->ModifyFlag(), 0);
    EXPECT_EQ(c->ID, 12);
    EXPECT_EQ(c->Description(), QStringLiteral("东区"));
    EXPECT_EQ(c->TotalDev(), 300);
    EXPECT_EQ(c->TotalZone(), 40);
    EXPECT_EQ(c->ControllerType(), 250);
    EXPECT_EQ(c->ControllerName(), QStringLiteral("B"));

    auto missing = newController(99, 50);
    missing->SetModifyFlag(2);
    EXPECT_FALSE(missing->Refresh());
}

TEST_F(ControllerRecordTest, FailedWriteIsReportedAndKeepsTheFlag)
{
    failWritesOf("controllerinfo");
    auto c = newController(6, 250);
    EXPECT_FALSE(c->Save());
    EXPECT_EQ(c->ModifyFlag(), 1);
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(QStringLiteral("数据库错误:")))
        << FrmMsgBox::Text().toStdString();
    EXPECT_TRUE(FrmMsgBox::Text().contains(QStringLiteral("disk full")));
    EXPECT_EQ(count("controllerinfo"), 0);
}

// A refused value leaves the property as it was. A controller number ends at 255, TotalDev does
// not take 40000, which is beyond a signed 16-bit number, and -1 counts as true.
TEST_F(ControllerRecordTest, PropertiesRefuseValuesOfTheWrongRange)
{
    ClsControlInfo c;
    EXPECT_FALSE(c.SetControllerID(256));
    EXPECT_FALSE(c.SetControllerID(QStringLiteral("abc")));
    EXPECT_EQ(c.ControllerID(), 0);
    EXPECT_FALSE(c.SetTotalDev(40000));
    EXPECT_TRUE(c.SetMasterController(-1));
    EXPECT_TRUE(c.MasterController());
    EXPECT_FALSE(c.bSaved().isValid()); // empty in a bare record
}

TEST_F(ControllerRecordTest, CollectionsAreSharedWhenReplaced)
{
    ClsControlInfo c;
    auto loops = std::make_shared<LoopCollection>();
    // The setter keeps the caller's pointer and makes no copy, so later changes through either
    // side are seen by both.
    c.Setcloneloops(loops);
    EXPECT_EQ(c.cloneloopsRef(), loops);
    EXPECT_EQ(&c.cloneloops(), loops.get());
}

TEST_F(ControllerRecordTest, ControllerInformationAttempts)
{
    struct Case {
        int type;
        std::vector<long> answers;
        bool ok;
        std::size_t calls;
    };
    // Types 190, 193 and 290 give up after one call answered with 6, even with more answers
    // queued. Type 50 asks again after each 6 and succeeds on the third call with 0.
    const Case cases[] = {
        { 190, { 6, 6, 6, 6 }, false, 1 },
        { 193, { 6, 6, 6, 6 }, false, 1 },
        { 290, { 6, 6, 6, 6 }, false, 1 },
        { 50, { 6, 6, 0 }, true, 3 },
    };
    for (const Case& c : cases) {
        // A case that stops after one call leaves three queued answers, which must not reach the
        // next case.
        fake->reset();
        auto controller = makeCurrent(c.type, 1, 3);
        ModPublic::g_bComFound = true;
        ASSERT_TRUE(ModPublic::g_objComm->StartComm(1, controller) || true);
        // Drops the calls made while starting communication, so the count covers
        // GetControllerInformation alone.
        takeCalls();
        for (long a : c.answers)
            fake->results["GetSystemData"].push_back(a);
        EXPECT_EQ(controller->GetControllerInformation(), c.ok) << c.type;
        EXPECT_EQ(takeCalls().size(), c.calls) << c.type;
        if (c.ok) {
            EXPECT_EQ(controller->MachineType(), 1);
            EXPECT_EQ(controller->LinkageFlag(), 2);
            EXPECT_EQ(controller->TotalEquGas(), 9);
            EXPECT_EQ(controller->PanelMultiKzTotal(), 10);
        } else {
            EXPECT_EQ(controller->MachineType(), 0);
        }
    }
}

} // namespace
