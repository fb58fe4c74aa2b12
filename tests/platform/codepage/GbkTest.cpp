/*
 * Checks conversion between GBK bytes and UTF-8, UTF-16 or QString text, and the helpers that cut,
 * pad and truncate text to a byte width. Round trips, unencodable text and width cutting run as
 * value-parameterised suites, where each row supplies the input with its expected results. The
 * remaining tests loop over local tables or compare single calls. Conversions report through an
 * optional counter how many replacements they made, so the tests compare both the output and that
 * count. The last test repeats the main checks through the Qt overloads.
 */
#include "Gbk.h"

#include "GbkQt.h"

#include <gtest/gtest.h>

using namespace codepage;
using namespace std::string_literals;

namespace
{

// "用户信息" in GBK.
const std::string kUserInfoGbk = "\xD3\xC3\xBB\xA7\xD0\xC5\xCF\xA2";

struct RoundTrip {
    const char* name;
    std::string utf8;
    std::string gbk;
};

void PrintTo(const RoundTrip& c, std::ostream* os)
{
    *os << c.name;
}

class GbkRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(GbkRoundTrip, ConvertsBothWaysWithoutReplacement)
{
    const RoundTrip& c = GetParam();
    // Starts at 99 so that the first zero check proves the converter writes the counter even when
    // nothing was replaced.
    std::size_t replaced = 99;
    EXPECT_EQ(Utf8ToGbk(c.utf8, &replaced), c.gbk);
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(GbkToUtf8(c.gbk, &replaced), c.utf8);
    EXPECT_EQ(replaced, 0u);

    const std::u16string utf16 = GbkToUtf16(c.gbk, &replaced);
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(Utf16ToGbk(utf16, &replaced), c.gbk);
    EXPECT_EQ(replaced, 0u);
    EXPECT_TRUE(CanEncodeGbk(utf16));
    EXPECT_TRUE(CanEncodeGbk8(c.utf8));
    // Both length functions count GBK bytes, not characters: "A中b" gives 1 + 2 + 1 = 4.
    EXPECT_EQ(GbkLength(utf16), c.gbk.size());
    EXPECT_EQ(GbkLength8(c.utf8), c.gbk.size());
}

// Adjacent literals such as "A\xD6\xD0" "b" must stay split, because b is a hex digit and would be
// absorbed into the preceding escape. The s suffix keeps the text after an embedded NUL, which a
// plain C string would lose.
INSTANTIATE_TEST_SUITE_P(Texts, GbkRoundTrip,
    testing::Values(RoundTrip { "Empty", "", "" }, RoundTrip { "Ascii", "Port=3", "Port=3" },
        RoundTrip { "Chinese", "用户信息", kUserInfoGbk },
        RoundTrip { "Mixed", "A中b",
            "A\xD6\xD0"
            "b" },
        RoundTrip { "EuroIsOneByte", "€", "\x80" }, RoundTrip { "PinyinLetter", "é", "\xA8\xA6" },
        RoundTrip { "TrailByteLooksLikeAscii", "丄乤乚", "\x81\x41\x81\x61\x81\x5D" },
        RoundTrip { "EmbeddedNul", "a\0中"s, "a\0\xD6\xD0"s }, RoundTrip { "Blanks", " \t ", " \t " }),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

// The replaced field counts characters, not UTF-16 units: the emoji occupies two units but gives
// one '?' and a count of 1.
struct Unencodable {
    const char* name;
    std::u16string text;
    std::string gbk;
    std::size_t replaced;
};

void PrintTo(const Unencodable& c, std::ostream* os)
{
    *os << c.name;
}

class GbkUnencodable : public testing::TestWithParam<Unencodable>
{
};

TEST_P(GbkUnencodable, BecomesQuestionMarkAndIsCounted)
{
    const Unencodable& c = GetParam();
    std::size_t replaced = 0;
    EXPECT_EQ(Utf16ToGbk(c.text, &replaced), c.gbk);
    EXPECT_EQ(replaced, c.replaced);
    EXPECT_FALSE(CanEncodeGbk(c.text));
    // The length matches the replaced output, so an unencodable character counts as one byte:
    // "a?b" is 3.
    EXPECT_EQ(GbkLength(c.text), c.gbk.size());
}

INSTANTIATE_TEST_SUITE_P(Texts, GbkUnencodable,
    testing::Values(Unencodable { "Emoji", u"a\U0001F600b", "a?b", 1 },
        Unencodable { "Hangul", u"\uD55C", "?", 1 }, Unencodable { "Arabic", u"x\u0639\u0639", "x??", 2 },
        Unencodable { "LoneHighSurrogate", u"\xD800x", "?x", 1 },
        Unencodable { "LoneLowSurrogate", u"\xDC00\xD6D0", "??", 2 },
        Unencodable { "HighSurrogateAtEnd", u"\u4E2D\xD800", "\xD6\xD0?", 1 }),
    [](const testing::TestParamInfo<Unencodable>& info) { return info.param.name; });

// Bytes of a broken sequence are replaced one by one, while a well-formed but unencodable
// character gives a single '?'. So ED A0 80 yields three marks and the four-byte emoji one.
TEST(GbkUtf8, MalformedUtf8BytesEachBecomeOneQuestionMark)
{
    struct Case {
        std::string utf8;
        std::string gbk;
        std::size_t replaced;
    };
    const Case cases[] = {
        { "\xC3(", "?(", 1 }, // a lead byte without its continuation
        { "a\xE4\xB8", "a??", 2 }, // a three-byte character cut at the end
        { "\xFF\xFE", "??", 2 }, { "\xED\xA0\x80", "???", 3 }, // an encoded surrogate is not UTF-8
        { "\xF0\x9F\x98\x80!", "?!", 1 }, // a well-formed emoji is one character
    };
    for (const Case& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(Utf8ToGbk(c.utf8, &replaced), c.gbk) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
        EXPECT_FALSE(CanEncodeGbk8(c.utf8));
    }
}

TEST(GbkDecode, InvalidBytesBecomeReplacementCharacterAndNextByteIsKept)
{
    struct Case {
        std::string gbk;
        std::u16string text;
        std::size_t replaced;
    };
    // A blank is 0x20, below the lowest trail byte 0x40, so in "\x81 x" only the lead byte is
    // replaced. The literal before "A" is split because A is a hex digit.
    const Case cases[] = {
        { "\xFF", u"\uFFFD", 1 },
        { "\x81 x", u"\uFFFD x", 1 }, // the blank after a bad lead byte is not swallowed
        { "ab\xD6", u"ab\uFFFD", 1 }, // lead byte at the end
        { "\xD6\xD0\xD6", u"\u4E2D\uFFFD", 1 },
        { "\xFF\xFF"
          "A",
            u"\uFFFD\uFFFDA", 2 },
    };
    for (const Case& c : cases) {
        std::size_t replaced = 0;
        EXPECT_EQ(GbkToUtf16(c.gbk, &replaced), c.text);
        EXPECT_EQ(replaced, c.replaced);
    }
    // The UTF-8 path emits U+FFFD as the three bytes EF BF BD, yet counts it as one replacement.
    std::size_t replaced = 0;
    EXPECT_EQ(GbkToUtf8("\x81 \xD6\xD0", &replaced), "\xEF\xBF\xBD 中");
    EXPECT_EQ(replaced, 1u);
}

// Probes the values on each side of the range limits. 0x7F is a hole inside the trail range, and
// 0x80 is a valid trail byte but not a lead byte.
TEST(GbkBytes, LeadAndTrailBytes)
{
    EXPECT_FALSE(IsGbkLeadByte(0x80));
    EXPECT_TRUE(IsGbkLeadByte(0x81));
    EXPECT_TRUE(IsGbkLeadByte(0xFE));
    EXPECT_FALSE(IsGbkLeadByte(0xFF));
    EXPECT_FALSE(IsGbkLeadByte('A'));
    EXPECT_FALSE(IsGbkTrailByte(0x3F));
    EXPECT_TRUE(IsGbkTrailByte(0x40));
    EXPECT_FALSE(IsGbkTrailByte(0x7F));
    EXPECT_TRUE(IsGbkTrailByte(0x80));
    EXPECT_FALSE(IsGbkTrailByte(0xFF));
}

// One input with the results of three functions. For D3 C3 BB A7 at width 3, cut is D3 C3, fit is
// D3 C3 plus a blank, and fitBytes is D3 C3 BB, which ends in half a character.
struct Cut {
    const char* name;
    std::string gbk;
    std::size_t width;
    std::string cut; // CutGbk
    std::string fit; // FitGbk with blanks
    std::string fitBytes; // FitGbkBytes with blanks
};

void PrintTo(const Cut& c, std::ostream* os)
{
    *os << c.name;
}

class GbkCut : public testing::TestWithParam<Cut>
{
};

TEST_P(GbkCut, CutsAndFitsToWidth)
{
    const Cut& c = GetParam();
    EXPECT_EQ(CutGbk(c.gbk, c.width), c.cut);
    EXPECT_EQ(FitGbk(c.gbk, c.width), c.fit);
    EXPECT_EQ(FitGbkBytes(c.gbk, c.width), c.fitBytes);
    // The byte variant ignores character borders, so it must equal substr, which also accepts a
    // width beyond the end.
    EXPECT_EQ(CutGbkBytes(c.gbk, c.width), c.gbk.substr(0, c.width));
    EXPECT_EQ(FitGbk(c.gbk, c.width).size(), c.width);
    EXPECT_EQ(FitGbkBytes(c.gbk, c.width).size(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Widths, GbkCut,
    testing::Values(Cut { "ShorterIsPadded", "ab", 4, "ab", "ab  ", "ab  " },
        Cut { "ExactWidth", kUserInfoGbk, 8, kUserInfoGbk, kUserInfoGbk, kUserInfoGbk },
        Cut { "CutBetweenCharacters", kUserInfoGbk, 4, "\xD3\xC3\xBB\xA7", "\xD3\xC3\xBB\xA7",
            "\xD3\xC3\xBB\xA7" },
        Cut { "CutInsideCharacter", kUserInfoGbk, 3, "\xD3\xC3", "\xD3\xC3 ", "\xD3\xC3\xBB" },
        Cut { "OddStart", "a" + kUserInfoGbk, 4, "a\xD3\xC3", "a\xD3\xC3 ", "a\xD3\xC3\xBB" },
        Cut { "ZeroWidth", kUserInfoGbk, 0, "", "", "" }, Cut { "EmptyText", "", 3, "", "   ", "   " },
        Cut { "BadLeadByteIsOneCharacter", "\x81 x", 1, "\x81", "\x81", "\x81" },
        Cut { "TrailByteLooksLikeAscii", "\x81\x41\x81\x61", 3, "\x81\x41", "\x81\x41 ", "\x81\x41\x81" }),
    [](const testing::TestParamInfo<Cut>& info) { return info.param.name; });

// Whether the last byte is half a character depends on how the bytes before it pair up. In 81 81
// the last byte lies in the lead range but is the trail of the first.
TEST(GbkDropTrailingLeadByte, OnlyAHalfCharacterAtTheEndGoes)
{
    EXPECT_EQ(DropTrailingLeadByte("a\xD3\xC3\xBB"), "a\xD3\xC3");
    EXPECT_EQ(DropTrailingLeadByte("\xD3\xC3\xBB\xA7"), "\xD3\xC3\xBB\xA7");
    EXPECT_EQ(DropTrailingLeadByte("\x81 x"), "\x81 x"); // a bad byte inside the text stays
    EXPECT_EQ(DropTrailingLeadByte("\x81\x81"), "\x81\x81"); // one whole character
    EXPECT_EQ(DropTrailingLeadByte("ab"), "ab");
    EXPECT_EQ(DropTrailingLeadByte("\xD3"), "");
    EXPECT_EQ(DropTrailingLeadByte(""), "");
}

TEST(GbkPad, UsesFillAndNeverCuts)
{
    EXPECT_EQ(PadGbk("7", 3, '0'), "700");
    EXPECT_EQ(PadGbk("12345", 3, '0'), "12345");
    // The s suffix is needed because a NUL fill would otherwise end the expected string after "1".
    EXPECT_EQ(FitGbk("1", 3, '\0'), "1\0\0"s);
}

TEST(GbkTruncate, KeepsWholeCharactersWithinByteCount)
{
    struct Case {
        std::u16string text;
        std::size_t maxBytes;
        std::u16string expected;
    };
    // The limit is in GBK bytes: "a用户" at 4 keeps 1 + 2 = 3 bytes, as the next character would
    // make 5.
    const Case cases[] = {
        { u"a用户", 4, u"a用" }, { u"a用户", 2, u"a" }, { u"a用户", 5, u"a用户" }, { u"a用户", 0, u"" },
        { u"€x", 1, u"€" }, { u"a\U0001F600b", 1, u"a" }, // the pair is never split
        { u"a\U0001F600b", 2, u"a\U0001F600" }, // stored as one '?'
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateToGbk(c.text, c.maxBytes), c.expected);
    EXPECT_EQ(TruncateToGbk8("a用户", 4), "a用");
    EXPECT_EQ(TruncateToGbk8("用户", 1), "");
    // The malformed byte is measured as one byte but returned unchanged, so a + b + FF fills the
    // limit of 3 and c is dropped.
    EXPECT_EQ(TruncateToGbk8("ab\xFF"
                             "c",
                  3),
        "ab\xFF"); // a malformed byte counts as its '?'
}

TEST(GbkQt, QStringFormsMatchTheCore)
{
    const QString text = QString::fromUtf8("用户信息");
    EXPECT_EQ(ToGbk(text), QByteArray::fromStdString(kUserInfoGbk));
    EXPECT_EQ(FromGbk(QByteArray::fromStdString(kUserInfoGbk)), text);
    EXPECT_EQ(GbkLength(text), 8u);
    // Five bytes hold two characters of two bytes each; a third would need six.
    EXPECT_EQ(TruncateToGbk(text, 5), QString::fromUtf8("用户"));

    std::size_t replaced = 0;
    EXPECT_EQ(ToGbk(QString::fromUtf8("a😀"), &replaced), QByteArray("a?"));
    EXPECT_EQ(replaced, 1u);
    EXPECT_EQ(FromGbk(QByteArray("\xFF"), &replaced), QString(QChar(0xFFFD)));
    EXPECT_EQ(replaced, 1u);
}

} // namespace
