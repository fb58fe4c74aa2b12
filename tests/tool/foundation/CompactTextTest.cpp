#include "CompactText.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>

namespace
{

// Whatever the text, it reads back as it was set: short texts inside the field (Latin-1 ones a byte a
// character), the rest in a string of their own; null and empty stay apart; copies are independent.
template <typename Field> void EveryTextReadsBackAsSet()
{
    const QString texts[] = {
        QString(),
        QString(QLatin1String("")),
        QStringLiteral("0"),
        QStringLiteral("01020304"),
        QStringLiteral("12345678901234"), // the longest kept inside
        QStringLiteral("123456789012345"), // one more
        QStringLiteral("Ü-ÿ\u00A0x"), // Latin-1 beyond ASCII
        QStringLiteral("感温01"),
        QStringLiteral("1号楼1层100号感烟"), // 11 characters: inside 24 bytes
        QStringLiteral("1号楼10层100号感烟"), // 12
        QStringLiteral("1234567890123456789012"), // 22 Latin-1 characters: inside 24 bytes
        QStringLiteral("12345678901234567890123"),
        QString(QChar(0)) + QStringLiteral("a"),
        QStringLiteral("😀"), // a surrogate pair
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        Field field;
        field.Set(text);
        EXPECT_EQ(field.Get(), text);
        EXPECT_EQ(field.Get().isNull(), text.isNull());
        Field copy = field;
        field.Set(QStringLiteral("另一个很长的文字，不在字段里"));
        EXPECT_EQ(copy.Get(), text);
        EXPECT_EQ(copy.Get().isNull(), text.isNull());
        copy = field;
        EXPECT_EQ(copy.Get(), field.Get());
        field.Set(text);
        EXPECT_EQ(field.Get(), text);
    }
}

// Plain ASCII bytes are taken only when they fit inside the field; anything else leaves the field as
// it was, for the caller to set the decoded text.
TEST(CompactText, AsciiBytesAreTakenOnlyWhenTheyFit)
{
    const struct {
        std::string_view bytes;
        bool taken;
    } cases[] = {
        { "", true },
        { "0102", true },
        { "12345678901234", true }, // the longest kept inside 16 bytes
        { "123456789012345", false },
        { "\xe6\x84\x9f", false }, // UTF-8 of a Chinese character
        { "a\x80", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bytes));
        CompactText<16> field(QStringLiteral("before"));
        EXPECT_EQ(field.SetAscii(c.bytes), c.taken);
        EXPECT_EQ(field.Get(), c.taken ? QString::fromLatin1(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()))
                                       : QStringLiteral("before"));
        EXPECT_FALSE(field.Get().isNull());
    }
}

// Well-formed UTF-8 whose characters fit inside the field is decoded into it as QString::fromUtf8
// decodes it; a longer text or bytes that are not well-formed leave the field as it was, for the caller
// to set the text the database decodes.
TEST(CompactText, Utf8BytesAreDecodedInsideOnlyWhenWellFormedAndTheyFit)
{
    const struct {
        std::string_view bytes;
        bool taken;
    } cases[] = {
        { "", true },
        { "0102", true },
        { "\xc3\x9c-\xc3\xbf", true }, // Latin-1 beyond ASCII, one byte a character inside
        { "12345678901234\xc3\xbf", false }, // 15 Latin-1 characters: one more than 16 bytes hold
        { "\xe6\x84\x9f\xe6\xb8\xa9" "01", true }, // 感温01
        { "1\xe5\x8f\xb7\xe6\xa5\xbc" "1\xe5\xb1\x82", true }, // 1号楼1层
        { "1\xe5\x8f\xb7\xe6\xa5\xbc" "1\xe5\xb1\x82\xe6\x84\x9f\xe6\xb8\xa9", true }, // 7 characters
        { "1\xe5\x8f\xb7\xe6\xa5\xbc" "1\xe5\xb1\x82\xe6\x84\x9f\xe6\xb8\xa9\xe6\x84\x9f", false }, // 8
        { "\xf0\x9f\x98\x80", true }, // a surrogate pair
        { "a\x80", false }, // a continuation byte alone
        { "\xc0\xb1", false }, // an overlong form
        { "\xed\xa0\x80", false }, // a surrogate written in UTF-8
        { "\xe6\x84", false }, // cut in a character
        { "\xf4\x90\x80\x80", false }, // beyond U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        CompactText<16> field(QStringLiteral("before"));
        EXPECT_EQ(field.SetUtf8(c.bytes), c.taken);
        EXPECT_EQ(field.Get(), c.taken ? QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()))
                                       : QStringLiteral("before"));
        EXPECT_FALSE(field.Get().isNull());
        CompactText<16> copy = field;
        EXPECT_EQ(copy.Get(), field.Get());
    }
}

// A move hands the text over as it is kept, a long one included, and leaves the source null.
TEST(CompactText, AMoveHandsTheTextOverAndLeavesTheSourceNull)
{
    for (const QString& text : { QStringLiteral("12"), QStringLiteral("1号楼10层100号感烟探测器"), QString() }) {
        SCOPED_TRACE(text.toStdString());
        CompactText<24> source(text);
        CompactText<24> moved(std::move(source));
        EXPECT_EQ(moved.Get(), text);
        EXPECT_EQ(moved.Get().isNull(), text.isNull());
        EXPECT_TRUE(source.Get().isNull()); // NOLINT(bugprone-use-after-move): a moved-from field is null
        CompactText<24> target(QStringLiteral("另一个很长的文字，不在字段里"));
        target = std::move(moved);
        EXPECT_EQ(target.Get(), text);
        EXPECT_TRUE(moved.Get().isNull()); // NOLINT(bugprone-use-after-move)
    }
}

TEST(CompactText, EveryTextReadsBackAsSet)
{
    EveryTextReadsBackAsSet<CompactText<16>>();
    EveryTextReadsBackAsSet<CompactText<24>>();
    EXPECT_EQ(sizeof(CompactText<16>), 16u);
    EXPECT_EQ(sizeof(CompactText<24>), 24u);
}

} // namespace
