// The equation notations of codes 20 and 25: texts to code bytes and back.

#include "SeqEquationCodec.h"

#include "ResultCodes.h"
#include "SeqRequests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qelcom;
using namespace qelcom::seq;

namespace
{

using Bytes = std::vector<uint8_t>;

// One notation sample. The uploaded text is kept apart from the input because decoding does not
// always restore the letter case, as with x turning into X in a code 20 condition.
struct EquationCase {
    const char* name;
    int protocol;
    const char* text;
    Bytes code;
    const char* uploaded; // the text an upload of the code bytes gives
};

class EquationRoundTrip : public testing::TestWithParam<EquationCase>
{
};

// Decoding starts from the bytes in the table and not from the encoder's output, so two mistakes
// that cancel each other out cannot pass.
TEST_P(EquationRoundTrip, EncodesAndDecodes)
{
    const EquationCase& c = GetParam();
    Bytes code;
    ASSERT_EQ(EncodeEquation(c.protocol, c.text, code), kResultSuccess);
    EXPECT_EQ(code, c.code);
    std::string text;
    ASSERT_EQ(DecodeEquation(c.protocol, c.code, text), kResultSuccess);
    EXPECT_EQ(text, c.uploaded);
}

// Marks become single bytes: + is 0xF7, x is 0xF6 and = is 0xF4. Code 20 packs digits in pairs,
// with * as A and & as C, so 01*2&304 gives 01 A2 C3 04. Code 25 sends the three-digit field
// first: S05012** becomes F2, 0C for 012, 05, then AA for the wildcard. The S marker tells which
// fields are wildcards: F0 both, F1 the first, F2 the last, F3 neither. After the relation a token
// has one more two-digit field, so 99 adds 0x63.
const EquationCase kEquations[] = {
    { "Code20PlusAndRelationWithX", 20, "01020304+20304050==x0607080910",
        { 0x01, 0x02, 0x03, 0x04, 0xF7, 0x20, 0x30, 0x40, 0x50, 0xF4, 0xF4, 0xF6, 0x06, 0x07, 0x08, 0x09,
            0x10 },
        "01020304+20304050==x0607080910" },
    { "Code20JoinXComesBackUpperCase", 20, "01020304x20304050=0607080910",
        { 0x01, 0x02, 0x03, 0x04, 0xF6, 0x20, 0x30, 0x40, 0x50, 0xF4, 0x06, 0x07, 0x08, 0x09, 0x10 },
        "01020304X20304050=0607080910" },
    { "Code20StarAndAmpersandDigits", 20, "01*2&304=x0607080910",
        { 0x01, 0xA2, 0xC3, 0x04, 0xF4, 0xF6, 0x06, 0x07, 0x08, 0x09, 0x10 }, "01*2&304=x0607080910" },
    { "Code20DoubleRelation", 20, "01020304==0607080910",
        { 0x01, 0x02, 0x03, 0x04, 0xF4, 0xF4, 0x06, 0x07, 0x08, 0x09, 0x10 }, "01020304==0607080910" },
    { "Code20ClearEquation", 20, "00000000=0000000000", { 0, 0, 0, 0, 0xF4, 0, 0, 0, 0, 0 },
        "00000000=0000000000" },
    { "Code25GToken", 25, "G0102304", { 0x01, 0x17, 0x01, 0x04 }, "G0102304" },
    { "Code25BothWildcards", 25, "S**012**", { 0xF0, 0x0C, 0xAA, 0xAA }, "S**012**" },
    { "Code25F1Wildcard", 25, "s**01203", { 0xF1, 0x0C, 0xAA, 0x03 }, "S**01203" },
    { "Code25F3Wildcard", 25, "S05012**", { 0xF2, 0x0C, 0x05, 0xAA }, "S05012**" },
    { "Code25NoWildcard", 25, "S0501203", { 0xF3, 0x0C, 0x05, 0x03 }, "S0501203" },
    { "Code25FullEquation", 25, "G0102304+S**012**x=G010230405",
        { 0x01, 0x17, 0x01, 0x04, 0xF7, 0xF0, 0x0C, 0xAA, 0xAA, 0xF6, 0xF4, 0x01, 0x17, 0x01, 0x04, 0x05 },
        "G0102304+S**012**x=G010230405" },
    { "Code25ActionSTokens", 25, "G0102304==S**255**99S07008**00",
        { 0x01, 0x17, 0x01, 0x04, 0xF4, 0xF4, 0xF0, 0xFF, 0xAA, 0xAA, 0x63, 0xF2, 0x08, 0x07, 0xAA, 0x00 },
        "G0102304==S**255**99S07008**00" },
};

// GoogleTest needs unique names made of letters and digits, so new entries in the table have to
// keep to that.
INSTANTIATE_TEST_SUITE_P(Seq, EquationRoundTrip, testing::ValuesIn(kEquations),
    [](const testing::TestParamInfo<EquationCase>& info) { return info.param.name; });

TEST(SeqEquations, TextsWithoutAByteFormAreRefusedBeforeSending)
{
    struct Case {
        int protocol;
        const char* text;
    };
    // The last text has eight characters, an even number, so it is the blanks that get it refused
    // and not its length.
    const Case refused[] = {
        { 25, "G01023" }, // token cut short by the end of the text
        { 25, "G0102304=G0102304" }, // action token needs 10 characters
        { 25, "Q0102304" }, // neither a token nor a mark
        { 25, "G01999040" }, // field above 255
        { 25, "G0A023040" }, // field not decimal
        { 25, "G0102304&" }, // a single digit: odd number of digits
        { 20, "0102030" }, // odd number of digits
        { 20, "0102030G" }, // not a hexadecimal digit
        { 20, "01 02 03" },
    };
    for (const Case& c : refused) {
        Bytes code { 0x99 };
        EXPECT_EQ(EncodeEquation(c.protocol, c.text, code), kResultInvalidParameter) << c.text;
    }
    // The length byte limits an equation to 249 code bytes.
    Bytes code;
    // The frame adds six bytes to the code bytes: 249 + 6 = 255 just fits the length byte, while
    // 250 + 6 = 256 does not.
    EXPECT_EQ(EncodeEquation(20, std::string(2 * 249, '1'), code), kResultSuccess);
    EXPECT_EQ(EncodeEquation(20, std::string(2 * 250, '1'), code), kResultInvalidParameter);
}

TEST(SeqEquations, Code25UploadsThatAreCutShortOrForeign)
{
    // Preset to show that a refused upload leaves the caller's text alone.
    std::string text = "keep";
    // A condition token is four bytes long and only three are here. In the next upload the token
    // after 0xF4 is an action token, which needs five bytes but has two.
    EXPECT_EQ(DecodeEquation(25, Bytes { 0x01, 0x17, 0x01 }, text), kResultWrongReply);
    EXPECT_EQ(
        DecodeEquation(25, Bytes { 0x01, 0x17, 0x01, 0x04, 0xF4, 0x01, 0x17 }, text), kResultWrongReply);
    EXPECT_EQ(text, "keep");
    // A marker outside the notation: success with an empty text.
    EXPECT_EQ(DecodeEquation(25, Bytes { 0x01, 0x17, 0x01, 0x04, 0x55 }, text), kResultSuccess);
    EXPECT_EQ(text, "");
    // A mark with no token beside it still belongs to the notation, so it is decoded and not
    // treated as foreign.
    EXPECT_EQ(DecodeEquation(25, Bytes { 0xF6 }, text), kResultSuccess);
    EXPECT_EQ(text, "x");
}

TEST(SeqEquations, FieldConversions)
{
    std::string hex;
    // Three decimal digits turn into one byte written as two hexadecimal digits: 023 is 0x17, and
    // 255 is the largest value that fits.
    ASSERT_TRUE(EncodeFormulaSeq("023", hex));
    EXPECT_EQ(hex, "17");
    ASSERT_TRUE(EncodeFormulaSeq("255", hex));
    EXPECT_EQ(hex, "FF");
    EXPECT_FALSE(EncodeFormulaSeq("256", hex));
    EXPECT_FALSE(EncodeFormulaSeq("", hex));
    EXPECT_EQ(DecodeFormulaSeq("17", true), "023");
    // With false the two digits pass through unchanged; with true they are read as hexadecimal and
    // printed as three decimal digits.
    EXPECT_EQ(DecodeFormulaSeq("05", false), "05");
    EXPECT_EQ(DecodeFormulaSeq("ff", true), "255");
}

TEST(SeqEquations, KindAndUploadRequestByte)
{
    EXPECT_EQ(FormulaKind(0, 0), 1);
    EXPECT_EQ(FormulaKind(0, 1), 2);
    EXPECT_EQ(FormulaKind(1, 0), 3);
    EXPECT_EQ(FormulaKind(1, 1), 4);
    // Arguments other than 0 count as 1, so 7 and 9 give the same kind as 1 and 1.
    EXPECT_EQ(FormulaKind(7, 9), 4);
    // The upload request numbers its kinds the other way round from what one might expect: 0 is
    // sent as 2, and a non-zero value such as 5 as 1.
    EXPECT_EQ(BuildUpFormula(1, 2, 0, 1)[4], 2);
    EXPECT_EQ(BuildUpFormula(1, 2, 5, 1)[4], 1);
    // The kind is passed ready-made and lands in byte 4. Address, length, sequence, command, kind
    // and sum make six bytes, so 17 code bytes give a length of 23.
    const Frame down = BuildDownFormula(1, 2, 3, Bytes(17, 0));
    EXPECT_EQ(down[1], 23) << "17 code bytes";
    EXPECT_EQ(down[4], 3);
}

} // namespace
