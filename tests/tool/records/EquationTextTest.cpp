#include "EquationText.h"

#include "PeripheralValues.h"
#include "QStringPrinter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// Valid codes: C* are 8-character condition codes, A* 10-character action codes, G1 a gas action code.
const QString C1 = "12345603";
const QString C2 = "22222201";
const QString C3 = "4444**02";
const QString A1 = "5555550305";
const QString A2 = "6666660410";
const QString G1 = "7777773700";
const QString T = "\t";
const QString S = "\t \t"; // the separator between two action codes

struct CheckCase {
    const char* name;
    QString text;
    bool ok;
    QString rewritten;
};

TEST(EquationTextTest, CheckEquationOkAcceptsWellFormedTextsAndRewritesThem)
{
    const CheckCase cases[] = {
        // A formula names a condition device and an action device, and no operator stands after its
        // last condition code: the panel would keep these as empty or broken formulas.
        { "mark alone", "=", false, "=" },
        { "condition only", C1 + "=", false, C1 + "=" },
        { "condition only, mark =x", "51010107=x", false, "51010107!=" },
        { "action only", "=" + A1, false, "=" + A1 },
        { "action only, mark ==X", "==X" + A1 + A2, false, "!-" + A1 + A2 },
        { "operator after last condition", C1 + "+=" + A1, false, C1 + "+=" + A1 },
        { "x after last condition", C1 + "x" + C2 + "x==" + A1, false, C1 + "x" + C2 + "x-" + A1 },
        { "operator at the end", "a+", false, "a+" },
        { "letters", "ABCDEFGH=XYZ", false, "ABCDEFGH!=YZ" },
        { "two conditions and two actions", C1 + "+" + C2 + "x" + C3 + "=" + A1 + A2, true,
            C1 + "+" + C2 + "x" + C3 + "=" + A1 + A2 },
        { "mark ==", C1 + "==" + A1, true, C1 + "-" + A1 },
        { "mark =x", C1 + "=x" + A1, true, C1 + "!=" + A1 },
        { "mark ==x", C1 + "==x" + A1, true, C1 + "!-" + A1 },
        { "upper-case X as operator and in the mark", C1 + "X" + C2 + "==X" + A1, true,
            C1 + "x" + C2 + "!-" + A1 },
        { "lower-case s and g in codes", "1234s6g3=" + A1, true, "1234s6g3=" + A1 },
        { "wildcard among the first 8 action characters", C1 + "=55555*0305", true, C1 + "=55555*0305" },
        { "no operator between condition codes", C1 + C2 + "=" + A1, false, C1 + C2 + "=" + A1 },
        { "no mark", C1, false, C1 },
        { "empty text", "", false, "" },
        { "condition code of 7 characters", C1.left(7) + "=" + A1, false, C1.left(7) + "=" + A1 },
        { "action code of 9 characters", C1 + "=" + A1.left(9), false, C1 + "=" + A1.left(9) },
        { "wildcard as 9th action character", C1 + "=55555503*5", false, C1 + "=55555503*5" },
        { "wildcard as 10th action character", C1 + "=555555030*", false, C1 + "=555555030*" },
        { "bad character in a code", "1234560Z=" + A1, false, "1234560Z=" + A1 },
        { "two operators", C1 + "++" + C2 + "=" + A1, false, C1 + "++" + C2 + "=" + A1 },
        { "second mark inside the action part", C1 + "=" + A1 + "=" + A2, false, C1 + "=" + A1 + "=" + A2 },
        { "trailing partial action code", C1 + "=" + A1 + "123", false, C1 + "=" + A1 + "123" },
    };
    for (const CheckCase& c : cases) {
        QString text = c.text;
        EXPECT_EQ(EquationText::CheckEquationOk(text), c.ok) << c.name;
        EXPECT_EQ(text, c.rewritten) << c.name;
    }
}

struct LayoutCase {
    const char* name;
    QString text;
    QString laidOut;
    bool gas;
};

TEST(EquationTextTest, GetContentFromRealContentLaysTokensOut)
{
    const LayoutCase cases[] = {
        { "the documented example", C1 + "x" + C2 + "==" + G1, C1 + T + "x" + T + C2 + T + "==" + T + G1,
            true },
        { "plus and =", C1 + "+" + C2 + "=" + A1, C1 + T + "+" + T + C2 + T + "=" + T + A1, false },
        { "two action codes", C1 + "=" + A1 + A2, C1 + T + "=" + T + A1 + S + A2, false },
        { "gas code second", C1 + "=x" + A1 + G1, C1 + T + "=x" + T + A1 + S + G1, true },
        { "mark ==x", C1 + "==x" + A1, C1 + T + "==x" + T + A1, false },
        { "action only", "=" + A1, "=" + T + A1, false },
        // The cut of the last 3 characters takes the mark of a text without action part with it.
        // A text without action codes keeps its mark: only the mark's Tab is cut.
        { "condition only keeps its mark", C1 + "=", C1 + T + "=", false },
        { "mark alone keeps it", "=", "=", false },
        { "empty", "", "", false },
        { "short last action code", C1 + "=" + A1 + "123", C1 + T + "=" + T + A1 + S + "123", false },
        // "X" reads as "x" here as in the check and the upload: a text the check passes keeps every
        // code (no "X" would start a condition code and swallow the mark).
        { "upper-case X as operator", C1 + "X" + C2 + "=" + A1, C1 + T + "x" + T + C2 + T + "=" + T + A1,
            false },
        { "upper-case X in the mark", C1 + "==X" + G1, C1 + T + "==x" + T + G1, true },
    };
    for (const LayoutCase& c : cases) {
        bool gas = false;
        EXPECT_EQ(EquationText::GetContentFromRealContent(c.text, &gas), c.laidOut) << c.name;
        EXPECT_EQ(gas, c.gas) << c.name;
    }
}

struct UploadCase {
    const char* name;
    QString text;
    int id;
    int digits;
    bool pastEnd;
    QString content;
    bool gas;
};

TEST(EquationTextTest, LayoutUploadedForEachFamily)
{
    const UploadCase cases[] = {
        { "310/740 one condition one action", C1 + "=" + A1, 5, 3, false, "005" + T + C1 + T + "=" + T + A1,
            false },
        { "4600 ends with a Tab, no blank after it", C1 + "=" + A1, 1, 4, true,
            "0001" + T + C1 + T + "=" + T + A1 + "\t", false },
        { "4600 two actions", C1 + "=" + A1 + A2, 7, 4, true,
            "0007" + T + C1 + T + "=" + T + A1 + S + A2 + "\t", false },
        { "upper-case X read as x", C1 + "X" + C2 + "==X" + G1, 12, 3, false,
            "012" + T + C1 + T + "x" + T + C2 + T + "==x" + T + G1, true },
        { "310/740 condition only keeps the mark", C1 + "=", 3, 3, false, "003" + T + C1 + T + "=", false },
        { "4600 condition only keeps the mark", C1 + "=", 3, 4, true, "0003" + T + C1 + T + "=", false },
        { "action only", "=" + A1, 2, 3, false, "002" + T + "=" + T + A1, false },
        { "number wider than the format", "=" + A1, 1234, 3, false, "1234" + T + "=" + T + A1, false },
        { "empty text gives empty content", "", 9, 3, false, "", false },
        { "empty text gives empty content (4600)", "", 9, 4, true, "", false },
    };
    for (const UploadCase& c : cases) {
        bool gas = false;
        EXPECT_EQ(EquationText::LayoutUploaded(c.text, c.id, c.digits, c.pastEnd, &gas), c.content) << c.name;
        EXPECT_EQ(gas, c.gas) << c.name;
    }
}

TEST(EquationTextTest, GetRealContentDropsBlanksAndNumber)
{
    const QString stored = "005" + T + C1 + T + "+" + T + C2 + T + "=" + T + G1;
    EXPECT_EQ(EquationText::GetRealContent(stored, 3), C1 + "+" + C2 + "=" + G1);
    EXPECT_EQ(EquationText::GetRealContent("0" + stored, 4), C1 + "+" + C2 + "=" + G1);
    EXPECT_EQ(EquationText::GetRealContent("0001" + T + C1 + T + "=" + T + A1 + S + A2 + "\t ", 4),
        C1 + "=" + A1 + A2);
    EXPECT_EQ(EquationText::GetRealContent("", 3), "");
}

// Every form a stored Content comes in is read as the list shows it: the number of the family's width
// and its Tab left out, and a Content stored otherwise (an older or damaged row) read whole, with a short
// damaged number before its first Tab passed over, so that no device code is cut.
TEST(EquationTextTest, GetRealContentReadsEveryStoredFormAsTheListShowsIt)
{
    struct StoredCase {
        const char* name;
        QString content;
        int digits;
        QString real;
    };
    const QString body = T + C1 + T + "+" + T + C2 + T + "=x" + T + A1 + S + A2;
    const QString real = C1 + "+" + C2 + "=x" + A1 + A2;
    const StoredCase cases[] = {
        { "written, 3 digits", "005" + body, 3, real },
        { "written, 4 digits", "0005" + body, 4, real },
        { "written, ending with a Tab and a blank", "0005" + body + "\t ", 4, real },
        { "4-digit number in a 3-digit family", "0005" + body, 3, real },
        { "3-digit number in a 4-digit family", "005" + body, 4, real },
        { "number wider than its field", "1234" + T + "=" + T + A1, 3, "=" + A1 },
        { "no Tab", C1 + "=" + A1, 3, C1 + "=" + A1 },
        { "no Tab, 4-digit family", C1 + "==" + A1, 4, C1 + "==" + A1 },
        { "no Tab, a code beginning with digits", "00120107=" + A1, 3, "00120107=" + A1 },
        { "leading Tab", body, 3, real },
        { "leading Tab, 4-digit family", body, 4, real },
        { "damaged number", "x2" + body, 3, real },
        { "no number, first token a device code", body.mid(1), 3, real },
        { "number alone", "005", 3, "" },
        { "empty", "", 4, "" },
    };
    for (const StoredCase& c : cases)
        EXPECT_EQ(EquationText::GetRealContent(c.content, c.digits), c.real) << c.name;
}

TEST(EquationTextTest, MarksRoundTripInTheirOrder)
{
    const QString marks[] = { "=", "==", "=x", "==x" };
    for (const QString& m : marks) {
        const QString text = C1 + m + A1;
        EXPECT_EQ(EquationText::FromInternalMarks(EquationText::ToInternalMarks(text)), text)
            << m.toStdString();
    }
    EXPECT_EQ(EquationText::ToInternalMarks("==x"), "!-");
    EXPECT_EQ(EquationText::ToInternalMarks("=="), "-");
    EXPECT_EQ(EquationText::ToInternalMarks("=x"), "!=");
    EXPECT_EQ(EquationText::FromInternalMarks("a|b"), "axb");
}

// An equation of `conditions` condition codes (operators alternating "+" and "x") and `actions`
// action codes, the last action code a gas code when `gas`.
QString buildEquation(int conditions, const QString& mark, int actions, bool gas)
{
    QString s;
    for (int i = 0; i < conditions; ++i) {
        if (i > 0)
            s += (i % 2) ? "+" : "x";
        s += RecordValue::FormatDigits(100000 + i, 6) + "03";
    }
    s += mark;
    for (int i = 0; i < actions; ++i)
        s += RecordValue::FormatDigits(200000 + i, 6) + ((gas && i == actions - 1) ? "37" : "05") + "10";
    return s;
}

struct Family {
    const char* name;
    int digits;
    bool pastEnd;
};

TEST(EquationTextTest, EveryNotationRoundTripsThroughContentInEveryFamily)
{
    const QString marks[] = { "=", "==", "=x", "==x" };
    const std::pair<int, int> sizes[]
        = { { 1, 1 }, { 2, 3 }, { 9, 8 }, { 12, 12 }, { 0, 4 } }; // 17 and 24 terms
    const Family families[] = { { "310/740", 3, false }, { "4600", 4, true } };
    for (const Family& f : families) {
        for (const QString& mark : marks) {
            for (const auto& [conditions, actions] : sizes) {
                for (const bool gas : { false, true }) {
                    const QString real = buildEquation(conditions, mark, actions, gas);
                    const std::string what = std::string(f.name) + " " + real.toStdString();
                    // A text without condition devices is what a panel may hold, but is not sent.
                    ASSERT_TRUE(EquationText::IsWellFormed(real)) << what;
                    QString checked = real;
                    ASSERT_EQ(EquationText::CheckEquationOk(checked), conditions > 0) << what;
                    bool gasFound = false;
                    const QString content
                        = EquationText::LayoutUploaded(real, 42, f.digits, f.pastEnd, &gasFound);
                    EXPECT_EQ(gasFound, gas) << what;
                    EXPECT_EQ(EquationText::GetRealContent(content, f.digits), real) << what;
                    // The grid layout without the number is the text routine's layout.
                    QString body = content.mid(f.digits + 1);
                    if (f.pastEnd)
                        body.chop(1);
                    EXPECT_EQ(EquationText::GetContentFromRealContent(real), body) << what;
                    // The 310 download passes the text through the layout once more.
                    EXPECT_EQ(peripherals::RemoveBlanks(EquationText::GetContentFromRealContent(real)), real)
                        << what;
                }
            }
        }
    }
}

TEST(EquationTextTest, SplitForStorageAt255Characters)
{
    const std::pair<int, int> cases[] = { { 0, 0 }, { 200, 0 }, { 255, 0 }, { 256, 1 }, { 600, 345 } };
    for (const auto& [length, extra] : cases) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(char16_t(u'0' + i % 10));
        const EquationText::StoredContent s = EquationText::SplitForStorage(text);
        EXPECT_EQ(s.content.size(), std::min(length, 255)) << length;
        EXPECT_EQ(s.contentadd.size(), extra) << length;
        EXPECT_EQ(s.content + s.contentadd, text) << length;
    }
}

} // namespace

// What a panel may hold and the project keeps as it came: either part may be empty and an operator may
// follow the last condition code; codes and marks are checked as for a download. The text is not changed.
TEST(EquationTextTest, IsWellFormedTakesWhatAPanelMayHold)
{
    const struct {
        const char* name;
        QString text;
        bool wellFormed;
    } cases[] = {
        { "mark alone", "=", true },
        { "condition only", C1 + "=", true },
        { "condition only, mark =X", C1 + "=X", true },
        { "action only", "=" + A1, true },
        { "operator after last condition", C1 + "+=" + A1, true },
        { "x after last condition, mark ==x", C1 + "x" + C2 + "x==x", true },
        { "upper-case X", C1 + "X" + C2 + "==X" + A1, true },
        { "empty text", "", false },
        { "no mark", C1, false },
        { "no operator between condition codes", C1 + C2 + "=" + A1, false },
        { "two operators", C1 + "++" + C2 + "=", false },
        { "condition code of 7 characters", C1.left(7) + "=", false },
        { "action code of 9 characters", "=" + A1.left(9), false },
        { "wildcard as 10th action character", C1 + "=555555030*", false },
        { "operator at the end", "a+", false },
        { "letters", "ABCDEFGH=XYZ", false },
    };
    for (const auto& c : cases) {
        const QString before = c.text;
        EXPECT_EQ(EquationText::IsWellFormed(c.text), c.wellFormed) << c.name;
        EXPECT_EQ(c.text, before) << c.name;
        // A text it takes always lays out to a content: the mark at least.
        if (c.wellFormed) {
            EXPECT_FALSE(EquationText::GetContentFromRealContent(c.text).isEmpty()) << c.name;
        }
    }
}

namespace
{
struct FitCase {
    const char* name;
    QString text;
    int maxDevices;
    bool fits;
};

QString Repeated(const QString& code, int n, const QString& joiner = QString())
{
    QStringList codes;
    for (int i = 0; i < n; ++i)
        codes << code;
    return codes.join(joiner);
}
} // namespace

// What a panel's formula holds: a text the check passes, naming no more devices than the family's
// formula has room for (condition and action codes together).
TEST(EquationTextTest, FitsFormulaTakesCheckedTextsUpToThePanelsDevices)
{
    const FitCase cases[] = {
        { "one condition, one action", C1 + "=" + A1, 17, true },
        { "upper-case X", C1 + "X" + C2 + "==X" + A1, 17, true },
        { "one condition and 16 action devices", C1 + "=" + Repeated(A1, 16), 17, true },
        { "9 conditions and 8 actions", Repeated(C1, 9, "+") + "=x" + Repeated(A2, 8), 17, true },
        { "18 devices", C1 + "=" + Repeated(A1, 17), 17, false },
        { "18 devices where 24 fit", C1 + "=" + Repeated(A1, 17), 24, true },
        { "25 devices where 24 fit", C1 + "=" + Repeated(A1, 24), 24, false },
        { "mark alone", "=", 17, false },
        { "no condition", "=" + Repeated(A1, 3), 17, false },
        { "no action", "51010107=x", 17, false },
        { "operator before the mark", C1 + "+=" + A1, 17, false },
        { "letters", "ABCDEFGH=XYZ", 17, false },
        { "10 000 characters", C1 + "=" + Repeated(A1, 1000), 17, false },
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(EquationText::FitsFormula(c.text, c.maxDevices), c.fits) << c.name;
    }
}
