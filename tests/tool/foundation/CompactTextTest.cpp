#include "CompactText.h"

#include <gtest/gtest.h>

namespace
{

// Whatever the text, it reads back as it was set: short Latin-1 texts inside the field, the rest in a
// string of their own; null and empty stay apart; copies are independent.
TEST(CompactText, EveryTextReadsBackAsSet)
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
        QString(QChar(0)) + QStringLiteral("a"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        CompactText field;
        field.Set(text);
        EXPECT_EQ(field.Get(), text);
        EXPECT_EQ(field.Get().isNull(), text.isNull());
        CompactText copy = field;
        field.Set(QStringLiteral("另一个很长的文字，不在字段里"));
        EXPECT_EQ(copy.Get(), text);
        EXPECT_EQ(copy.Get().isNull(), text.isNull());
        copy = field;
        EXPECT_EQ(copy.Get(), field.Get());
        field.Set(text);
        EXPECT_EQ(field.Get(), text);
    }
    EXPECT_EQ(sizeof(CompactText), 16u);
}

} // namespace
