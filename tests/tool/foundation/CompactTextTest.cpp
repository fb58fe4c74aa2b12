#include "CompactText.h"

#include <gtest/gtest.h>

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

TEST(CompactText, EveryTextReadsBackAsSet)
{
    EveryTextReadsBackAsSet<CompactText<16>>();
    EveryTextReadsBackAsSet<CompactText<24>>();
    EXPECT_EQ(sizeof(CompactText<16>), 16u);
    EXPECT_EQ(sizeof(CompactText<24>), 24u);
}

} // namespace
