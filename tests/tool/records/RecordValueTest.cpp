/*
 * Checks how loosely typed database values become typed record fields, and how a device number and
 * type are joined into one id and taken apart again. A conversion that fails gives an empty
 * optional, and ToInt16 also hands back the reason as text. Assign builds on the same rules but
 * writes into an existing field. The functions are called directly, so the tests need no fixture
 * or order.
 */
#include "RecordValue.h"

#include "DeviceId.h"

#include <gtest/gtest.h>

namespace
{

// error is compared only when expected is empty; successful cases leave it blank.
struct Int16Case {
    const char* name;
    QVariant value;
    std::optional<int> expected;
    const char* error;
};

TEST(RecordValue, Int16ConversionsRoundAndRefuse)
{
    const Int16Case cases[] = {
        { "int", QVariant(12), 12, "" },
        { "numeric text", QVariant(QStringLiteral(" 42 ")), 42, "" },
        { "half to even down", QVariant(2.5), 2, "" },
        { "half to even up", QVariant(3.5), 4, "" },
        { "text fraction", QVariant(QStringLiteral("7.5")), 8, "" },
        { "true is -1", QVariant(true), -1, "" },
        { "upper bound", QVariant(32767), 32767, "" },
        { "overflow", QVariant(32768), std::nullopt, "Overflow" },
        { "not a number", QVariant(QStringLiteral("12a")), std::nullopt, "Type mismatch" },
        { "empty text", QVariant(QString()), std::nullopt, "Type mismatch" },
        { "null", QVariant(), std::nullopt, "Invalid use of Null" },
    };
    for (const Int16Case& c : cases) {
        QString error;
        const std::optional<std::int16_t> v = RecordValue::ToInt16(c.value, &error);
        // Both sides must agree on having a value before either is dereferenced below.
        ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.name;
        if (c.expected)
            EXPECT_EQ(*v, *c.expected) << c.name;
        else
            EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.name;
    }
}

TEST(RecordValue, ByteRangeAndAssignKeepsFieldOnFailure)
{
    EXPECT_EQ(RecordValue::ToUInt8(255), std::optional<std::uint8_t>(255));
    EXPECT_FALSE(RecordValue::ToUInt8(256));
    EXPECT_FALSE(RecordValue::ToUInt8(-1));
    EXPECT_FALSE(RecordValue::ToUInt8(true)); // True is -1
    std::uint8_t field = 7;
    // 256 does not fit a byte; it must be refused with the old 7 kept, not wrapped to 0.
    EXPECT_FALSE(RecordValue::Assign(field, 256));
    EXPECT_EQ(field, 7);
    EXPECT_TRUE(RecordValue::Assign(field, QStringLiteral("200")));
    EXPECT_EQ(field, 200);
}

TEST(RecordValue, TextAndBooleanConversions)
{
    EXPECT_EQ(RecordValue::ToText(12), QStringLiteral("12"));
    EXPECT_EQ(RecordValue::ToText(QStringLiteral("000123")), QStringLiteral("000123"));
    // Null gives no value at all, which callers can tell from an empty text.
    EXPECT_FALSE(RecordValue::ToText(QVariant()));
    EXPECT_EQ(RecordValue::ToBool(-1), true);
    EXPECT_EQ(RecordValue::ToBool(0), false);
    EXPECT_EQ(RecordValue::ToBool(QStringLiteral("true")), true);
    EXPECT_FALSE(RecordValue::ToBool(QStringLiteral("yes")));
    EXPECT_EQ(RecordValue::FormatDigits(7, 3), QStringLiteral("007"));
    // The width is a minimum: 7 is padded to 007, but 1000 keeps its four digits.
    EXPECT_EQ(RecordValue::FormatDigits(1000, 3), QStringLiteral("1000"));
}

TEST(DeviceId, ComposeAndRead)
{
    struct Case {
        QString number;
        int type;
        QString id;
    };
    // The type is padded to at least two digits, so 3 becomes 03, and is appended to the number.
    const Case compose[] = {
        { "123456", 3, "12345603" }, { "123456", 40, "12345640" },
        { "123456", 201, "123456201" }, // a type of 100 or more gives 9 characters
        { "00000000", 3, "0000000003" }, // the number goes as it is, neither padded nor cut
    };
    for (const Case& c : compose)
        EXPECT_EQ(DeviceId::Compose(c.number, c.type), c.id) << c.id.toStdString();

    EXPECT_EQ(DeviceId::Code("12345607"), QStringLiteral("123456"));
    EXPECT_EQ(DeviceId::Type("12345607"), std::optional<int>(7));
    EXPECT_EQ(DeviceId::Type("12345600"), std::optional<int>(0));
    // Letters or stars in the type place give no type, which differs from the valid type 0 read
    // from "00".
    for (const char* bad : { "123456AB", "1234560a", "123456**", "" })
        EXPECT_FALSE(DeviceId::Type(QString::fromLatin1(bad))) << bad;

    // Only the letter A, in either case, becomes a star, position by position: AB shows as *B,
    // while 7F stays 7F.
    const std::pair<const char*, const char*> shown[]
        = { { "1234560a", "0*" }, { "123456AB", "*B" }, { "123456aa", "**" }, { "1234567F", "7F" } };
    for (const auto& [id, text] : shown)
        EXPECT_EQ(DeviceId::TypeForMessage(QString::fromLatin1(id)), QString::fromLatin1(text)) << id;
}

} // namespace
