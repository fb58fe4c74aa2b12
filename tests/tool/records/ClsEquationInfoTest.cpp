/*
 * Checks the 310, 740 and 4600 equation records: text conversion, storage, upload and download. A
 * record stores its text as a number and Tab-separated parts, while the panel exchanges the bare
 * formula; uploads go from the second form to the first, downloads the other way. Tests script the
 * panel through state->text1 and answer(), then check text, flags, messages and calls. The reply,
 * ModPublic's flags and the message box outlive a single record, so loops over the families reset
 * what they check.
 */
#include "ClsEquationInfo.h"

#include "ClsEquationInfoCh4600.h"
#include "ClsEquationInfoEn740.h"
#include "ClsEquationInfoVa310.h"
#include "EquationText.h"
#include "PeripheralTestSupport.h"

namespace
{

// C1 and C2 serve as condition devices before the relation mark, A1 and G1 as action devices after
// it. G1 is the gas code, which the 310 treats specially.
const QString C1 = "12345603";
const QString C2 = "22222201";
const QString A1 = "5555550305";
const QString G1 = "7777773700";
const QString T = "\t";

class ClsEquationInfoTest : public PeripheralTest
{
protected:
    // Shared ownership lets a test hand the record to an EquationCollection or hold it as the base
    // class.
    template <typename E> std::shared_ptr<E> equation(int id, int flag = RecordState::kModified)
    {
        auto e = std::make_shared<E>();
        e->SetControllerID(4);
        e->SetEquationID(id);
        e->SetModifyFlag(flag);
        return e;
    }
    // Each filler digit is its position modulo 10, so index 254 holds '4' and index 255 holds '5'.
    // A character lost, doubled or moved where the text is split shows up in the comparison.
    static QString longText(int length)
    {
        QString s = "001" + T;
        while (s.size() < length)
            s += QChar(char16_t(u'0' + s.size() % 10));
        return s.left(length);
    }
};

TEST_F(ClsEquationInfoTest, VariantsAndDefaults)
{
    // Without a family the record has no text rules and no transfer: checks and uploads answer
    // false, conversions give an empty text.
    ClsEquationInfo bare;
    QString text = C1 + "=" + A1;
    EXPECT_FALSE(bare.CheckEquationOk(text));
    EXPECT_EQ(bare.GetContentFromRealContent(text), "");
    EXPECT_EQ(bare.GetRealContent(), "");
    EXPECT_FALSE(bare.Upload(link));

    const auto e = ClsEquationInfo::CreateForControllerType(20);
    EXPECT_NE(dynamic_cast<ClsEquationInfoVa310*>(e.get()), nullptr);
    EXPECT_NE(
        dynamic_cast<ClsEquationInfoCh4600*>(ClsEquationInfo::CreateForControllerType(193).get()), nullptr);
    EXPECT_NE(
        dynamic_cast<ClsEquationInfoEn740*>(ClsEquationInfo::CreateForControllerType(200).get()), nullptr);
    EXPECT_EQ(e->ControllerID(), 1);
    // A fresh record counts as new, so its first Save writes a row.
    EXPECT_EQ(e->ModifyFlag(), RecordState::kNew);
    EXPECT_EQ(e->mType, 1);
    EXPECT_EQ(e->mequtype, 0);
    EXPECT_EQ(e->EquationType(), 0);
}

TEST_F(ClsEquationInfoTest, TextRoutinesPerFamily)
{
    // "==" is one part, not two. The layout carries no equation number; whoever stores the text
    // puts it in front.
    const QString real = C1 + "x" + C2 + "==" + G1;
    const QString laidOut = C1 + T + "x" + T + C2 + T + "==" + T + G1;

    auto e310 = equation<ClsEquationInfoVa310>(5);
    EXPECT_EQ(e310->GetContentFromRealContent(real), laidOut);
    // On the 310 this conversion also changes the record: a formula with the gas code sets the
    // type to 1. The 740 below converts the same text and stays at 0.
    EXPECT_EQ(e310->EquationType(), 1);
    EXPECT_EQ(e310->GetContentFromRealContent(C1 + "=" + A1), C1 + T + "=" + T + A1);
    EXPECT_EQ(e310->EquationType(), 1); // never set back

    auto e740 = equation<ClsEquationInfoEn740>(5);
    EXPECT_EQ(e740->GetContentFromRealContent(real), laidOut);
    EXPECT_EQ(e740->EquationType(), 0);

    e740->SetContent("005" + T + C1 + T + "+" + T + C2 + T + "=" + T + G1);
    // The number goes together with the Tabs, whether it has three digits or, on the 4600, four.
    EXPECT_EQ(e740->GetRealContent(), C1 + "+" + C2 + "=" + G1);
    auto e4600 = equation<ClsEquationInfoCh4600>(5);
    e4600->SetContent("0005" + T + C1 + T + "+" + T + C2 + T + "=" + T + G1);
    EXPECT_EQ(e4600->GetRealContent(), C1 + "+" + C2 + "=" + G1);

    // CheckEquationOk rewrites the string it is given, here "==x" to "!-", so a caller that still
    // needs the original must keep a copy.
    QString text = C1 + "==x" + A1;
    EXPECT_TRUE(e4600->CheckEquationOk(text));
    EXPECT_EQ(text, C1 + "!-" + A1);
}

TEST_F(ClsEquationInfoTest, LongTextsSurviveSaveAndRefreshWhole)
{
    auto e = equation<ClsEquationInfoEn740>(5, RecordState::kNew);
    // Content takes the first 255 characters and contentadd the rest: 255 leaves the second column
    // empty, 256 puts one character there, 600 puts 345. The shorter 200 comes last to show that
    // the remainder of the 600 is cleared.
    for (const int length : { 255, 256, 600, 200 }) {
        e->SetContent(longText(length));
        // The flag is still new on each pass, yet Save overwrites the existing row instead of
        // adding one.
        ASSERT_TRUE(e->Save()) << length;
        EXPECT_EQ(countRows("equationinfo"), 1);
        EXPECT_EQ(firstValue("equationinfo", "Content").toString().size(), std::min(length, 255));
        EXPECT_EQ(firstValue("equationinfo", "contentadd").toString().size(), std::max(length - 255, 0));
        auto back = equation<ClsEquationInfoEn740>(5, RecordState::kModified);
        ASSERT_TRUE(back->Refresh());
        EXPECT_EQ(back->Content(), longText(length)) << length;
    }
    EXPECT_EQ(e->ModifyFlag(), RecordState::kNew); // Save leaves the flag to the drivers
}

TEST_F(ClsEquationInfoTest, RefreshJoinsANullContentAdd)
{
    // Inserted directly to get a NULL into contentadd, which must join as an empty text and leave
    // Content whole.
    ASSERT_TRUE(
        ModPublic::g_objDatabase().Execute("insert into equationinfo(ControllerID, EquationID, EquationType, "
                                           "NodeName, Description, Content, contentadd) "
                                           "values (?, ?, ?, ?, ?, ?, NULL)",
            { 4, 8, 0, "n", "d", "008" + T + "=" + T + A1 }));
    auto e = equation<ClsEquationInfoVa310>(8, RecordState::kUnchanged);
    EXPECT_TRUE(e->Refresh()); // unchanged: true without reading
    EXPECT_EQ(e->Content(), "");
    e->SetModifyFlag(RecordState::kModified);
    EXPECT_TRUE(e->Refresh());
    EXPECT_EQ(e->Content(), "008" + T + "=" + T + A1);
    EXPECT_EQ(e->NodeName(), "n");
    EXPECT_EQ(e->Description(), "d");

    // A modified record without a row is a failed refresh, unlike the unchanged one above, which
    // answers true.
    auto missing = equation<ClsEquationInfoVa310>(9, RecordState::kModified);
    EXPECT_FALSE(missing->Refresh());
}

TEST_F(ClsEquationInfoTest, SaveKeepsNormalAndGasEquationsApartAndDeletes)
{
    // Same controller and same ID: the equation type alone separates the two rows, so Save must
    // look a row up by type as well.
    auto normal = equation<ClsEquationInfoEn740>(5, RecordState::kNew);
    auto gas = equation<ClsEquationInfoEn740>(5, RecordState::kNew);
    gas->SetEquationType(1);
    ASSERT_TRUE(normal->Save());
    ASSERT_TRUE(gas->Save());
    EXPECT_EQ(countRows("equationinfo"), 2);

    auto unchanged = equation<ClsEquationInfoEn740>(6, RecordState::kUnchanged);
    EXPECT_TRUE(unchanged->Save());
    EXPECT_EQ(countRows("equationinfo"), 2);

    EquationCollection equations;
    equations.Add(normal, NumberKey(5));
    equations.Add(unchanged, NumberKey(6));
    normal->SetModifyFlag(RecordState::kDeleted);
    // Once the test drops its own pointer, the collection holds the last one. Save then takes the
    // record out of that collection, which ends the record's life, as the expired watch shows.
    // Code changed in Save must not use the record after that removal.
    std::weak_ptr<ClsEquationInfo> watch = normal;
    normal.reset();
    EXPECT_TRUE((*equations.Item(NumberKey(5)))->Save(&equations));
    // The gas equation with the same ID keeps its row.
    EXPECT_EQ(countRows("equationinfo"), 1);
    EXPECT_FALSE(equations.Contains(NumberKey(5)));
    EXPECT_TRUE(watch.expired());

    // A deleted record without a row still leaves the list.
    auto ghost = equation<ClsEquationInfoEn740>(6, RecordState::kDeleted);
    // Key 6 still holds the unchanged record, so it has to go before the ghost can take its place.
    equations.Remove(NumberKey(6));
    equations.Add(ghost, NumberKey(6));
    EXPECT_TRUE(ghost->Save(&equations));
    EXPECT_EQ(equations.Count(), 0);
    EXPECT_EQ(countRows("equationinfo"), 1);
}

TEST_F(ClsEquationInfoTest, Upload310EmptySlotGasAndRetries)
{
    auto e = equation<ClsEquationInfoVa310>(5, RecordState::kUnchanged);
    e->SetContent("005" + T + C1 + T + "=" + T + A1);
    e->SetEquationType(1);
    // Zeros are the panel's answer for an empty slot: a successful read that leaves text, type and
    // flag as they were.
    state->text1 = u"00000000";
    EXPECT_TRUE(e->Upload(link));
    EXPECT_EQ(takeCalls(), (Calls { "UpFormula(7,0,5)" }));
    EXPECT_EQ(e->Content(), "005" + T + C1 + T + "=" + T + A1);
    EXPECT_EQ(e->ModifyFlag(), 0);
    EXPECT_EQ(e->EquationType(), 1); // an empty slot takes nothing, the type included
    EXPECT_FALSE(ModPublic::g_bModified);

    // The upper-case "X" of the panel is stored as "x".
    state->text1 = (C1 + "X" + C2 + "=" + G1).toStdU16String();
    // Moves to the second argument of the call, which changes from 0 to 1.
    e->mequtype = 1;
    EXPECT_TRUE(e->Upload(link));
    EXPECT_EQ(takeCalls(), (Calls { "UpFormula(7,1,5)" }));
    EXPECT_EQ(e->Content(), "005" + T + C1 + T + "x" + T + C2 + T + "=" + T + G1);
    EXPECT_EQ(e->EquationType(), 1);
    EXPECT_EQ(e->ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(messages(), "");

    // Five failing results use up the five attempts of the 310.
    answer("UpFormula", 6, 5);
    EXPECT_FALSE(e->Upload(link));
    EXPECT_EQ(takeCalls().size(), 5u);
    EXPECT_EQ(e->Content(), "005" + T + C1 + T + "x" + T + C2 + T + "=" + T + G1);
    EXPECT_EQ(e->EquationType(), 1); // a failed read changes nothing, the type included
}

TEST_F(ClsEquationInfoTest, Upload740And4600LeaveTheTypeAlone)
{
    state->text1 = (C1 + "=" + G1).toStdU16String();
    // A new record stays new after an upload and does not raise the global modified flag; the
    // unchanged record of the 310 test turned modified and raised it.
    auto e740 = equation<ClsEquationInfoEn740>(5, RecordState::kNew);
    EXPECT_TRUE(e740->Upload(link));
    EXPECT_EQ(e740->Content(), "005" + T + C1 + T + "=" + T + G1);
    EXPECT_EQ(e740->EquationType(), 0);
    EXPECT_EQ(e740->ModifyFlag(), RecordState::kNew);
    EXPECT_FALSE(ModPublic::g_bModified);

    state->text1 = (C1 + "=" + A1).toStdU16String();
    // The 4600 counts its slots from zero, so equation 1 is asked for as 0, while its text starts
    // with the number in four digits.
    auto e4600 = equation<ClsEquationInfoCh4600>(1, RecordState::kUnchanged);
    EXPECT_TRUE(e4600->Upload(link));
    // The 4600 ends the text with a Tab, as its list editor writes it; the panel's blank is not kept.
    EXPECT_EQ(e4600->Content(), "0001" + T + C1 + T + "=" + T + A1 + T);
    EXPECT_EQ(e4600->GetRealContent(), C1 + "=" + A1);
    EXPECT_EQ(takeCalls(), (Calls { "UpFormula(7,0,5)", "UpFormula(7,0,0)" }));

    // One attempt only; a failure keeps the text.
    answer("UpFormula", 6);
    EXPECT_FALSE(e4600->Upload(link));
    EXPECT_EQ(takeCalls().size(), 1u);
    EXPECT_EQ(e4600->GetRealContent(), C1 + "=" + A1);
}

TEST_F(ClsEquationInfoTest, AFormulaNoImportTakesIsRefusedWithItsLine)
{
    // No relation mark, a formula of 0xFF bytes, a control character: what the workbook import refuses
    // is refused in every family, told apart from a read that fails; the record keeps its text and the
    // line names the formula.
    const QString ff(100, QChar(0xFF));
    for (const QString& text : { C1 + A1, ff, C1 + "=" + A1.left(9) + "\x05" }) {
        SCOPED_TRACE(text.toStdString());
        state->text1 = text.toStdU16String();
        for (const auto& e : { std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoVa310>(5, 0)),
                 std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoEn740>(5, 0)),
                 std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoCh4600>(5, 0)) }) {
            e->SetContent(QStringLiteral("kept"));
            // The flag and the message line carry over from one family to the next, so both are
            // reset before each upload.
            ModPublic::g_bModified = false;
            FrmMsgBox::Unload();
            // UploadSlot tells a refused formula from a failed read; Upload folds both into false.
            EXPECT_EQ(e->UploadSlot(link), ClsEquationInfo::UploadResult::Refused);
            EXPECT_EQ(e->Content(), QStringLiteral("kept"));
            EXPECT_EQ(messages(), "上传的联动公式5, 格式不正确，请删除!!!");
            EXPECT_EQ(e->ModifyFlag(), RecordState::kUnchanged);
            EXPECT_FALSE(ModPublic::g_bModified);
            // The plain upload counts it as not read.
            FrmMsgBox::Unload();
            EXPECT_FALSE(e->Upload(link));
            EXPECT_EQ(e->Content(), QStringLiteral("kept"));
        }
    }
    // A panel that does not answer is a failed read, without the line.
    for (const auto& e : { std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoVa310>(5, 0)),
             std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoEn740>(5, 0)),
             std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoCh4600>(5, 0)) }) {
        e->SetContent(QStringLiteral("kept"));
        FrmMsgBox::Unload();
        answer("UpFormula", 6, 5);
        EXPECT_EQ(e->UploadSlot(link), ClsEquationInfo::UploadResult::Failed);
        EXPECT_EQ(e->Content(), QStringLiteral("kept"));
        EXPECT_EQ(messages(), "");
        // The 4600 makes one attempt and leaves four of the five queued failures behind. Without
        // this they would hit the uploads that follow, which have to succeed.
        state->results.clear();
    }
    // A well-formed formula and an empty slot are read.
    state->text1 = (C1 + "=" + A1).toStdU16String();
    EXPECT_EQ(equation<ClsEquationInfoEn740>(5, 0)->UploadSlot(link), ClsEquationInfo::UploadResult::Read);
    state->text1 = u"00000000";
    EXPECT_EQ(equation<ClsEquationInfoVa310>(5, 0)->UploadSlot(link), ClsEquationInfo::UploadResult::Read);
    // A record of no family reads nothing.
    ClsEquationInfo bare;
    EXPECT_EQ(bare.UploadSlot(link), ClsEquationInfo::UploadResult::Failed);
}

// The text a record holds keeps its layout when the panel holds the same formula: an upload of an
// unchanged panel changes no text, whichever editor or import wrote it.
TEST_F(ClsEquationInfoTest, AnUnchangedFormulaKeepsTheStoredLayout)
{
    state->text1 = (C1 + "=" + A1).toStdU16String();
    const QString typed = "0001" + T + C1 + T + "=" + T + A1;
    // The 4600 lays out an upload with a closing Tab. Storing that layout regardless would add a
    // Tab to the first text, although the formula is the same.
    for (const QString& stored : { typed, typed + T }) {
        auto e = equation<ClsEquationInfoCh4600>(1, RecordState::kUnchanged);
        e->SetContent(stored);
        ASSERT_TRUE(e->Upload(link));
        EXPECT_EQ(e->Content(), stored);
        takeCalls();
    }
}

// A formula the panel holds without condition or action devices, or with an operator after its last
// condition code, is a well-formed text: it is stored and no line calls it malformed (its download is
// refused instead).
TEST_F(ClsEquationInfoTest, AFormulaWithoutActionIsStoredWithoutALine)
{
    for (const QString& text : { C1 + "=", C1 + "x" + C2 + "==x", QString("="), C1 + "+=" + A1, "==" + A1 }) {
        SCOPED_TRACE(text.toStdString());
        state->text1 = text.toStdU16String();
        for (const auto& e : { std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoVa310>(5, 0)),
                 std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoEn740>(5, 0)),
                 std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoCh4600>(5, 0)) }) {
            EXPECT_TRUE(e->Upload(link));
            // Compares the bare formula because the stored text differs by family in the width of
            // its number and in the closing Tab.
            EXPECT_EQ(e->GetRealContent(), QString(text).replace("X", "x")) << "the mark is kept";
            EXPECT_EQ(messages(), "");
            EXPECT_EQ(e->ModifyFlag(), RecordState::kModified);
        }
    }
}

TEST_F(ClsEquationInfoTest, CancelledUploadStoresNothing)
{
    ModPublic::g_bCancel = true;
    state->text1 = (C1 + "=" + A1).toStdU16String();
    for (const auto& e : { std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoVa310>(5, 0)),
             std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoEn740>(5, 0)),
             std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoCh4600>(5, 0)) }) {
        // The call itself succeeded, so the answer is true, but the cancel keeps the reply from
        // being applied. Each of the three families still makes its one call.
        EXPECT_TRUE(e->Upload(link));
        EXPECT_EQ(e->Content(), "");
        EXPECT_EQ(e->ModifyFlag(), 0);
    }
    EXPECT_EQ(takeCalls().size(), 3u);
    EXPECT_FALSE(ModPublic::g_bModified);
}

TEST_F(ClsEquationInfoTest, DownloadPerFamily)
{
    const std::string text = (C1 + "+" + C2 + "=" + G1).toStdString();
    auto e310 = equation<ClsEquationInfoVa310>(5);
    e310->SetContent("005" + T + C1 + T + "+" + T + C2 + T + "=" + T + G1);
    // With mType at 0 the 310's call carries 0 as its second argument; the two others keep the
    // default 1 and send 1. The third argument is 1 for the 310 although mequtype is 0, because of
    // the gas code. The 4600 sends 0 there for the same formula.
    e310->mType = 0;
    e310->mequtype = 0;
    EXPECT_TRUE(e310->Download(link));
    // The gas code sends it as a gas formula (the first call below); the record keeps its own kind,
    // as a later save stores it.
    EXPECT_EQ(e310->EquationType(), 0);
    auto e740 = equation<ClsEquationInfoEn740>(5);
    e740->SetContent(e310->Content());
    e740->mequtype = 1;
    EXPECT_TRUE(e740->Download(link));
    EXPECT_EQ(e740->EquationType(), 0);
    auto e4600 = equation<ClsEquationInfoCh4600>(5);
    // The added "0" makes the number four digits wide. The closing Tab and blank must be dropped,
    // since the expected call carries the same text as the other two.
    e4600->SetContent("0" + e310->Content() + "\t ");
    EXPECT_TRUE(e4600->Download(link));
    EXPECT_EQ(takeCalls(),
        (Calls { "DownFormula(7,0,1," + text + ")", "DownFormula(7,1,1," + text + ")",
            "DownFormula(7,1,0," + text + ")" }));

    // Four failures and then a success: the fifth and last attempt of the 740 still counts.
    answer("DownFormula", 6, 4);
    EXPECT_TRUE(e740->Download(link));
    EXPECT_EQ(takeCalls().size(), 5u);
    answer("DownFormula", 6, 5);
    EXPECT_FALSE(e310->Download(link));
    EXPECT_EQ(takeCalls().size(), 5u);
    answer("DownFormula", 6);
    EXPECT_FALSE(e4600->Download(link));
    EXPECT_EQ(takeCalls().size(), 1u);

    // An equation's Compare answers false without asking the panel.
    EXPECT_FALSE(e740->Compare(link));
    EXPECT_TRUE(takeCalls().empty());
}

// What the panel would keep as an empty or broken formula is refused by every family's download
// before anything is sent: no condition device, no action device, an operator before the mark.
TEST_F(ClsEquationInfoTest, DownloadRefusesAFormulaWithoutConditionOrActionInEveryFamily)
{
    const QString broken[] = { "=", C1 + "=", "=" + A1, "==x" + A1 + G1, C1 + "+=" + A1 };
    for (const QString& text : broken) {
        SCOPED_TRACE(text.toStdString());
        // Stored in the usual Tab layout, so that the download refuses the formula for its content
        // and not for its form.
        const QString laidOut = EquationText::GetContentFromRealContent(text);
        for (const auto& [e, number] :
            { std::pair { std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoVa310>(5)), QString("005") },
                std::pair { std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoEn740>(5)), QString("005") },
                std::pair {
                    std::shared_ptr<ClsEquationInfo>(equation<ClsEquationInfoCh4600>(5)), QString("0005") } }) {
            e->SetContent(number + T + laidOut);
            EXPECT_FALSE(e->Download(link));
            EXPECT_EQ(e->GetRealContent(), text) << "the record keeps its text";
        }
        // Checked after all three families, so a call made by any one of them would show here.
        EXPECT_TRUE(takeCalls().empty());
    }
}

} // namespace
