/*
 * Checks the serial value helpers without opening a port. Settings are turned into text and read
 * back, and a data byte with its parity gives first the ninth bit and then the byte and flags pair
 * used on the simulated line. The flags expected of EncodeSimChar follow from the ninth bit that
 * NinthBit gives for the same kind of input.
 */
#include "SerialTypes.h"

#include "SimLine.h"

#include <gtest/gtest.h>

namespace serial
{
namespace
{

    TEST(SerialSettingsText, RoundTripsEveryParity)
    {
        for (const Parity parity : { Parity::None, Parity::Odd, Parity::Even, Parity::Mark, Parity::Space }) {
            const PortSettings settings { 2400, parity, 8, 1 };
            // Parsing starts from default settings, so a value lost from the text shows as a
            // mismatch wherever it differs from the default.
            const auto parsed = ParseSettingsText(SettingsText(settings), PortSettings {});
            ASSERT_TRUE(parsed.has_value()) << SettingsText(settings);
            EXPECT_EQ(*parsed, settings);
        }
        EXPECT_EQ(SettingsText({ 38400, Parity::None, 8, 1 }), "baud=38400 parity=N data=8 stop=1");
    }

    TEST(SerialSettingsText, RejectsWhatItCannotRead)
    {
        const PortSettings base;
        EXPECT_FALSE(ParseSettingsText("baud=fast", base));
        EXPECT_FALSE(ParseSettingsText("parity=X", base));
        EXPECT_FALSE(ParseSettingsText("speed=2400", base));
        EXPECT_FALSE(ParseSettingsText("baud", base));
        // A key that is left out keeps the value of the base, and a lower-case parity letter is
        // accepted.
        const auto partial = ParseSettingsText("parity=m", base);
        ASSERT_TRUE(partial);
        EXPECT_EQ(partial->parity, Parity::Mark);
        EXPECT_EQ(partial->baud, base.baud);
    }

    TEST(NinthBit, FollowsTheParity)
    {
        struct Case {
            uint8_t byte;
            Parity parity;
            bool ninth;
        };
        // Even parity makes the ones over all nine bits even: 0x01 needs a ninth one, 0x03 does
        // not. Odd is the reverse, so 0xFF with its eight ones gets a ninth. Mark and Space ignore
        // the byte.
        const Case cases[] = {
            { 0x00, Parity::Even, false },
            { 0x01, Parity::Even, true },
            { 0x03, Parity::Even, false },
            { 0x00, Parity::Odd, true },
            { 0x01, Parity::Odd, false },
            { 0xFF, Parity::Odd, true },
            { 0x00, Parity::Mark, true },
            { 0xFF, Parity::Space, false },
            { 0x01, Parity::None, false },
        };
        for (const Case& c : cases)
            EXPECT_EQ(NinthBit(c.byte, c.parity), c.ninth) << int(c.byte) << " " << ParityLetter(c.parity);
    }

    TEST(SimChar, FlagsCarryTheNinthBitAndTheMissingParity)
    {
        EXPECT_EQ(EncodeSimChar(0x41, Parity::Mark), (SimChar { 0x41, kSimFlagNinthBit }));
        EXPECT_EQ(EncodeSimChar(0x41, Parity::Space), (SimChar { 0x41, 0 }));
        EXPECT_EQ(EncodeSimChar(0x41, Parity::None), (SimChar { 0x41, kSimFlagNoParity }));
        EXPECT_EQ(EncodeSimChar(0x41, Parity::Even), (SimChar { 0x41, 0 })); // two ones: even already
        EXPECT_EQ(EncodeSimChar(0x40, Parity::Even), (SimChar { 0x40, kSimFlagNinthBit }));
        // An even-parity 0x40 carries the same flag as a marked character: the pair keeps the
        // level of the ninth bit, not the rule that set it.
        EXPECT_EQ(EncodeSimChar(0x40, Parity::Mark).parity(), Parity::Mark);
        EXPECT_EQ(EncodeSimChar(0x40, Parity::None).parity(), Parity::None);
    }

} // namespace
} // namespace serial
