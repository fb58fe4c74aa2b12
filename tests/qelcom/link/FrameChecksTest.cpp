#include "FrameChecks.h"

#include <gtest/gtest.h>
#include <vector>

namespace qelcom
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    TEST(FrameSum, SumsTheRangeAndNeverGivesTheEndByte)
    {
        struct Case {
            Bytes frame;
            std::size_t first, last;
            uint8_t sum;
        };
        const Case cases[] = {
            { { 1, 2, 3 }, 0, 2, 6 }, { { 0xFF, 0x02 }, 0, 1, 0x01 }, // modulo 256
            { { 0xB0, 0x0B }, 0, 1, 0xB5 }, // 0xBB goes out as 0xB5
            { { 0x00, 0xBB }, 1, 1, 0xB5 }, { { 1, 2, 3 }, 2, 1, 0 }, // empty range
            { { 1, 2, 3 }, 1, 3, 0 }, // range outside the frame is not read
        };
        for (const Case& c : cases)
            EXPECT_EQ(FrameSum(c.frame, c.first, c.last), c.sum) << c.first << ".." << c.last;
    }

    TEST(CheckReply, ComparesTheSumTheFamilyExpects)
    {
        struct Case {
            int code;
            Bytes reply;
            std::size_t first, last;
            bool ok;
        };
        const Case cases[] = {
            { 20, { 0x10, 0x20, 0x30 }, 0, 1, true }, { 25, { 0x10, 0x20, 0x31 }, 0, 1, false },
            { 20, { 0x10, 0x20, 0x30, 0x00 }, 3, 2, true }, // empty range: byte 3 compared with 0
            { 20, { 0xB0, 0x0B, 0xBB }, 0, 1, true }, // no substitution in the sequenced family
            { 50, { 0x01, 0x02, 0x03, 0xBB }, 0, 1, true },
            { 50, { 0x01, 0x02, 0x03, 0x00 }, 0, 1, false }, // end byte missing
            { 55, { 0xB0, 0x0B, 0xB5, 0xBB }, 0, 1, true }, // sum 0xBB sent as 0xB5
            { 55, { 0xB0, 0x0B, 0xBB, 0xBB }, 0, 1, false },
            { 190, { 0x01, 0x02, 0x03 }, 0, 1, true }, // no end byte tested
            { 195, { 0xB0, 0x0B, 0xB5 }, 0, 1, true }, { 10, { 0x01, 0x02, 0x03, 0xBB }, 0, 1, false },
            { 191, { 0x01, 0x02, 0x03, 0xBB }, 0, 1, false },
            { 210, { 0x01, 0x02, 0x03, 0xBB }, 0, 1, false },
            { 20, { 0x10, 0x20 }, 0, 1, false }, // reply too short for the sum byte
            { 50, { 0x01, 0x02, 0x03 }, 0, 1, false }, // too short for the end byte
            { 20, { 0x10 }, 0, 5, false }, // range beyond what arrived
        };
        for (const Case& c : cases)
            EXPECT_EQ(CheckReply(c.code, c.reply, c.first, c.last), c.ok) << "code " << c.code;
    }

    TEST(HexPairToByte, ReadsBothCases)
    {
        struct Case {
            const char* text;
            uint8_t value;
        };
        const Case cases[] = {
            { "A5", 0xA5 },
            { "09", 0x09 },
            { "F0", 0xF0 },
            { "a5", 0xA5 },
            { "fF", 0xFF },
            { "0c", 0x0C },
            { "00", 0x00 },
            { "9", 0x90 },
            { "", 0x00 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(HexPairToByte(c.text), c.value) << c.text;
    }

} // namespace
} // namespace qelcom
