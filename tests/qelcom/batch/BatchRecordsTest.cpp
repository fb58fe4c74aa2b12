// The records of the batch transfer: what the download sends for each cache entry and what the upload
// makes of the panel's bytes.

#include "BatchRecords.h"

#include "Gbk.h"

#include <gtest/gtest.h>

namespace qelcom::batch
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    TEST(BatchRecords, DeviceCodesAreReadInEitherCaseAndWrittenLowerCase)
    {
        EXPECT_EQ(CodeBytes("0a0B0c0D"), (std::array<uint8_t, 4> { 0x0A, 0x0B, 0x0C, 0x0D }));
        // Four digits fill two bytes; the places without digits stay 0 instead of failing the
        // conversion.
        EXPECT_EQ(CodeBytes("ecEC"), (std::array<uint8_t, 4> { 0xEC, 0xEC, 0x00, 0x00 }));
        const Bytes bytes { 0xAB, 0x01, 0xFF, 0x40 };
        // A code sent in upper case therefore comes back from the panel in lower case, which
        // matters wherever codes are compared as text.
        EXPECT_EQ(CodeText(bytes), "ab01ff40");
    }

    TEST(BatchRecords, FormulaPayloadReplacesMarksInOrder)
    {
        struct Case {
            const char* text;
            Bytes payload;
        };
        // Longer marks have to be matched before the shorter ones they contain: "==x" as a whole
        // gives EE, while replacing "=x" first would leave a lone "=" and give EB EC. "*" and "#"
        // are different in kind: they stand for one hex digit, A or B, so "0101*103" packs to 01
        // 01 A1 03, whereas "+", "x" and the "=" marks each take a whole byte.
        const Case cases[] = {
            { "01010103==x0201010300", { 0x01, 0x01, 0x01, 0x03, 0xEE, 0x02, 0x01, 0x01, 0x03, 0x00 } },
            { "01010103=x0201010300", { 0x01, 0x01, 0x01, 0x03, 0xEC, 0x02, 0x01, 0x01, 0x03, 0x00 } },
            { "01010103==0201010300", { 0x01, 0x01, 0x01, 0x03, 0xED, 0x02, 0x01, 0x01, 0x03, 0x00 } },
            { "0101*103+0101#103x01010103=0201010300",
                { 0x01, 0x01, 0xA1, 0x03, 0xFD, 0x01, 0x01, 0xB1, 0x03, 0xFB, 0x01, 0x01, 0x01, 0x03, 0xEB,
                    0x02, 0x01, 0x01, 0x03, 0x00 } },
        };
        for (const Case& c : cases)
            EXPECT_EQ(FormulaPayload(c.text), c.payload) << c.text;
    }

    TEST(BatchRecords, FormulaRecordLayout)
    {
        // The formula number goes high byte first, 0x0102 as 01 02. The length byte counts the 15
        // payload bytes plus 4, and the payload starts at byte 6.
        const Bytes record = FormulaRecord("0101*103+01020103=x0201010305", 0x0102);
        ASSERT_EQ(record.size(), kFormulaRecordSize);
        const Bytes head(record.begin(), record.begin() + 6);
        EXPECT_EQ(head, (Bytes { 0x01, 0x02, 15 + 4, 2, 1, 0xFD }));
        const Bytes payload(record.begin() + 6, record.begin() + 21);
        EXPECT_EQ(payload, FormulaPayload("0101*103+01020103=x0201010305"));
        // The sum runs from the length byte to the last payload byte, leaving out the formula
        // number. Here the bytes add up to 949, whose low byte is 0xB5 by itself, so this formula
        // does not reach the 0xBB substitution; the expectation still allows for it.
        unsigned sum = 0;
        for (std::size_t i = 2; i < 21; ++i)
            sum += record[i];
        const uint8_t expected = static_cast<uint8_t>(sum) == 0xBB ? 0xB5 : static_cast<uint8_t>(sum);
        EXPECT_EQ(record[21], expected);
        // The sum follows the payload directly, not at the record's end, so the rest of the
        // fixed-size record has to be zero.
        EXPECT_TRUE(std::all_of(record.begin() + 22, record.end(), [](uint8_t b) { return b == 0; }));
    }

    TEST(BatchRecords, DeviceRecordLayoutAndSubstitutedSum)
    {
        CacheDevice device;
        device.loop = 2;
        device.address = 17;
        device.panelLead = 0x11;
        device.code = "0a0B0c41";
        device.type = 0x29;
        device.description = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; // only the first 20 bytes go
        device.panelTail = 0x22;
        // Layout: loop, address, lead byte, four code bytes, type, 20 description bytes, tail
        // byte, sum. The description field has a fixed width, so cutting or filling it leaves the
        // tail at byte 28 and the sum at 29.
        const Bytes r = DeviceRecord(device);
        ASSERT_EQ(r.size(), 30u);
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 8), (Bytes { 2, 17, 0x11, 0x0A, 0x0B, 0x0C, 0x41, 0x29 }));
        EXPECT_EQ(std::string(r.begin() + 8, r.begin() + 28), "ABCDEFGHIJKLMNOPQRST");
        EXPECT_EQ(r[28], 0x22);

        CacheDevice sumsToEnd; // the bytes add up to 0xBB, which goes as 0xB5
        // The loop alone brings the sum to 0xBB, because the zero code adds nothing. Only the sum
        // is replaced; a data byte of that value is not what the rule is about.
        sumsToEnd.loop = 0xBB;
        sumsToEnd.code = "00000000";
        EXPECT_EQ(DeviceRecord(sumsToEnd)[29], 0xB5);
    }

    // The 20 description bytes of a device and of a multi-line point: whole characters only, zeros behind.
    TEST(BatchRecords, DescriptionsKeepWholeCharactersAndAreZeroFilled)
    {
        struct Case {
            const char* text;
            const char* sent; // what the 20 bytes hold up to their first zero
        };
        // In GBK "A" takes one byte and each of these Chinese characters two. "A" with nine
        // characters is 19 bytes, so the tenth does not fit and byte 20 stays zero. Ten characters
        // fill the field exactly, leaving no zero behind them for a reader to stop at.
        const Case cases[] = {
            { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST" },
            { "A一二三四五六七八九十", "A一二三四五六七八九" }, // 十 would start at the 20th byte
            { "一二三四五六七八九十A", "一二三四五六七八九十" },
            { "一二三四五六七八九十", "一二三四五六七八九十" },
            { "门厅", "门厅" },
            { "", "" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // The records carry GBK, so the limit of 20 counts GBK bytes. The UTF-8 literals need
            // three bytes for each Chinese character and would be cut elsewhere if they were used
            // unconverted.
            const std::string text = codepage::Utf8ToGbk(c.text);
            Bytes expected(20, 0);
            const std::string sent = codepage::Utf8ToGbk(c.sent);
            std::copy(sent.begin(), sent.end(), expected.begin());

            // Both kinds of record keep the description at bytes 8 to 27, so one expected field
            // serves for the two checks.
            CacheDevice device;
            device.code = "01020304";
            device.description = text;
            const Bytes d = DeviceRecord(device);
            EXPECT_EQ(Bytes(d.begin() + 8, d.begin() + 28), expected) << "device";

            CacheMultiKz point { 1, 1, 2, 9, "01020341", text, true };
            const Bytes m = MultiKzRecord(point);
            EXPECT_EQ(Bytes(m.begin() + 8, m.begin() + 28), expected) << "multi-line point";
        }
    }

    TEST(BatchRecords, KeyRecords)
    {
        // Group 2, key 5 goes as (2 - 1) * 64 + 5 - 1 = 68: manual key positions count from 0. The
        // byte after the code is the sum of the six before it, here 141.
        CacheManualKey key { 3, 2, 5, "01020340", true };
        EXPECT_EQ(ManualKeyRecord(key),
            (Bytes {
                3, 64 + 4, 0x01, 0x02, 0x03, 0x40, static_cast<uint8_t>(3 + 68 + 1 + 2 + 3 + 0x40), 0 }));

        CacheTelBroadKey tel;
        tel.loop = 1;
        tel.group = 3;
        tel.key = 80;
        tel.code = "01020312";
        // Telephone and broadcast positions count from 1 with 90 keys to a group: (3 - 1) * 90 +
        // 80 = 260. The field is one byte wide and keeps the low part, 4.
        EXPECT_EQ(
            TelBroadRecord(tel), (Bytes { 1, static_cast<uint8_t>(260), 0x01, 0x02, 0x03, 0x12, 0, 0 }));
        tel.code = "01020314";
        // Byte 6 is the kind, taken from the last code byte: 0x12 gives 0 and 0x14 gives 1.
        EXPECT_EQ(TelBroadRecord(tel)[6], 1);

        CacheMultiKz point { 2, 2, 3, 9, "01020341", "p", true };
        const Bytes r = MultiKzRecord(point);
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 9), (Bytes { 2, 18, 0, 0x01, 0x02, 0x03, 0x41, 9, 'p' }));
        EXPECT_EQ(r[28], 0);
        // An end record is as long as the records of the section it closes, so the length is
        // passed in; 0xFF in the first byte marks it.
        EXPECT_EQ(EndRecord(8), (Bytes { 0xFF, 0, 0, 0, 0, 0, 0, 0 }));
    }

    TEST(BatchRecords, UploadedFormulaText)
    {
        Bytes record(kUpFormulaSize, 0);
        const Bytes payload { 0x01, 0x02, 0xB1, 0x03, 0xEB, 0x02, 0x0A, 0x01, 0x03, 0x05 };
        // The length byte counts the four lead bytes too, so ten payload bytes give 14.
        record[0] = static_cast<uint8_t>(4 + payload.size());
        std::copy(payload.begin(), payload.end(), record.begin() + 4);
        // "0102B103EB...": the B at position 4 becomes "#", the one at position 9 stays and makes "=".
        EXPECT_EQ(DecodeFormula(record), "0102#103=020*010305");

        record[0] = 0; // a used length below 4 reads nothing
        EXPECT_EQ(DecodeFormula(record), "");
        record[0] = 255; // one above the record reads the record and no further
        // 124 bytes follow the four lead bytes and give 248 digits; "EB" shrinking to the single
        // "=" leaves 247.
        EXPECT_EQ(DecodeFormula(record).size(), 124u * 2 - 1)
            << "only the bytes of the record, with \"EB\" as \"=\"";
    }

    TEST(BatchRecords, UploadedTelephoneAndBroadcastKeys)
    {
        struct Case {
            uint8_t position;
            uint8_t type;
            uint8_t group;
            uint8_t key;
            const char* code;
        };
        // Position 93 is 90 + 3, hence group 2, key 3, while 90 is still the last key of group 1.
        // Position 0 gives key 0 of group 1 instead of wrapping round. A type other than the two
        // in use, here 0x13, empties the code to zeros but keeps the place.
        const Case cases[] = { { 93, 0x12, 2, 3, "0a020312" }, { 90, 0x14, 1, 90, "0a020314" },
            { 1, 0x13, 1, 1, "00000000" }, { 0, 0x12, 1, 0, "0a020312" } };
        for (const Case& c : cases) {
            // The kind, 7, is taken over as received and not worked out again from the type byte.
            const Bytes r { 4, c.position, 0x0A, 0x02, 0x03, c.type, 7, 0 };
            const CacheTelBroadKey key = DecodeTelBroad(r);
            EXPECT_EQ(std::tie(key.loop, key.group, key.key, key.code, key.kind),
                std::make_tuple(uint8_t { 4 }, c.group, c.key, std::string(c.code), uint8_t { 7 }))
                << int(c.position);
        }
    }

    TEST(BatchRecords, UploadedEventRecords)
    {
        Bytes r(kUpEventRecordSize, 0);
        r[0] = 78;
        r[1] = 1;
        r[2] = 12;
        r[3] = 9;
        r[4] = 5;
        r[5] = 0x0A;
        r[6] = 0xBC;
        r[7] = 0x01;
        r[8] = 0x40;
        r[9] = 3;
        const std::string text = "abcdefghijklmnopqrstuvwxyz"; // the field holds 20 bytes and no 0
        std::copy_n(text.begin(), 20, r.begin() + 10);
        const CacheRecord run = DecodeEventRecord(r, false, true);
        EXPECT_EQ(codepage::GbkToUtf8(run.type), "火警    ");
        EXPECT_EQ(run.time, "01-12 09:05 ");
        // The bytes 0A BC 01 40 read "0abc0140"; the digit a is shown as "*", as in the formula
        // and manual key texts, while b and c stay.
        EXPECT_EQ(run.code, "0*bc0140");
        EXPECT_EQ(run.detail, 3);
        EXPECT_EQ(run.description, "abcdefghijklmnopqrst");
        // With the second argument set the type is not translated: the number itself becomes a
        // one-character string.
        EXPECT_EQ(DecodeEventRecord(r, true, true).type, std::string(1, char(78)));
        // The second argument picks the table of names. 78 has a name in one table and none in the
        // other, and a number without a name gives empty text, not an error.
        EXPECT_EQ(RecordTypeName(78, false), "");
        EXPECT_EQ(codepage::GbkToUtf8(RecordTypeName(67, false)), "隔离释放");
        EXPECT_EQ(RecordTypeName(30, true), "");
    }

    TEST(BatchRecords, HeaderForms)
    {
        // Counts in this form are low byte first: 0x34 and 0x01 make 0x34 + 1 * 256 = 308.
        Bytes h(190, 0);
        h[51] = 0x34;
        h[52] = 0x01; // 308 devices
        h[53] = 5;
        h[172] = 2;
        h[174] = 7;
        h[176] = 1;
        h[177] = 1; // 257 run records
        h[180] = 4;
        h[184] = 6;
        h[188] = 2;
        h[189] = 8;
        const auto full = DecodeHeader(h);
        ASSERT_TRUE(full);
        using C = CDefinitionCache;
        // The 180 matches no byte set above: that section's count is not taken from the header.
        EXPECT_EQ(full->counts, (std::array<uint32_t, C::kSectionCount> { 308, 5, 7, 6, 2, 180, 257, 4 }));
        EXPECT_EQ(full->loopCount, 8u);
        EXPECT_TRUE(full->newTypeTable);

        // The length alone decides which fields exist. What a shorter form does not define comes
        // out as 0, false or no value, so a caller must check loopCount before using it.
        const auto shortest = DecodeHeader(std::span<const uint8_t>(h).first(184));
        ASSERT_TRUE(shortest);
        EXPECT_EQ(shortest->counts[C::kSecMultiKz], 0u);
        EXPECT_EQ(shortest->counts[C::kSecOperationRecords], 0u);
        EXPECT_FALSE(shortest->loopCount);
        EXPECT_FALSE(shortest->newTypeTable);
        EXPECT_FALSE(DecodeHeader(std::span<const uint8_t>(h).first(183)));
        EXPECT_FALSE(DecodeHeader(std::span<const uint8_t>(h).first(189))) << "no counts are defined for it";

        Bytes longForm(224, 0);
        longForm[217] = 3;
        longForm[222] = 1;
        longForm[223] = 2;
        longForm[172] = 9; // not carried by this form
        const auto wide = DecodeHeader(longForm);
        ASSERT_TRUE(wide);
        EXPECT_EQ(wide->counts[C::kSecRunRecords], 3u);
        // The long form has the high byte first, the reverse of the short one: 1 and 2 make 1 *
        // 256 + 2 = 258.
        EXPECT_EQ(wide->counts[C::kSecAlarmRecords], 258u);
        EXPECT_EQ(wide->counts[C::kSecMultiKz], 0u);
        EXPECT_TRUE(wide->longHeader);

        h[51] = 0xFF;
        h[52] = 0xFF;
        EXPECT_FALSE(DecodeHeader(h)) << "more devices than the cache holds";
    }

    // The keys a download sent against the panel's upload: compared by place (loop, position) on the
    // code bytes and the kind; the last record sent to a place counts, byte 7 (not read) does not.
    TEST(BatchRecords, TelephoneAndBroadcastDifferencesByPlace)
    {
        const Bytes key1 { 1, 1, 0, 0, 1, 0x12, 0, 0 };
        const Bytes key2 { 1, 2, 0, 0, 2, 0x12, 0, 0 };
        const Bytes key2Again { 1, 2, 0, 0, 7, 0x12, 0, 0 };
        const Bytes tel91 { 1, 91, 0, 0, 3, 0x14, 1, 0 };
        const Bytes empty(8, 0);
        const auto with = [](Bytes r, std::size_t at, uint8_t value) {
            r[at] = value;
            return r;
        };
        struct Case {
            const char* name;
            std::vector<Bytes> read;
            std::vector<std::pair<int, int>> differing; // loop, position
        };
        const std::vector<Bytes> sent { key1, key2, tel91, key2Again };
        // The comparison starts from the places sent, so the order of the records read does not
        // matter and the empty one is ignored. In "lost and moved" key1 turns up at position 5:
        // its old place 1 is reported, the unexpected record at 5 is not. In "other loop" key1 has
        // gone to loop 2 and tel91 is absent, which gives two differences.
        const Case cases[] = {
            { "as sent", { empty, tel91, key2Again, key1 }, {} },
            { "byte 7 differs", { key1, key2Again, with(tel91, 7, 9) }, {} },
            { "the earlier record of a place", { key1, key2, tel91 }, { { 1, 2 } } },
            { "kind changed", { key1, key2Again, with(tel91, 6, 0) }, { { 1, 91 } } },
            { "lost and moved", { with(key1, 1, 5), key2Again, tel91 }, { { 1, 1 } } },
            { "other loop", { with(key1, 0, 2), key2Again }, { { 1, 1 }, { 1, 91 } } },
        };
        for (const Case& c : cases) {
            std::vector<std::pair<int, int>> found;
            for (const TelBroadPlace& p : TelBroadDifferences(sent, c.read))
                found.emplace_back(p.loop, p.position);
            EXPECT_EQ(found, c.differing) << c.name;
        }
        // Position 91 is the first past the 90 keys of group 1, so it turns back into group 2, key
        // 1.
        const TelBroadPlace tel { 1, 91, 1 };
        EXPECT_EQ(std::make_pair(tel.Group(), tel.Key()), std::make_pair(2, 1));
    }

} // namespace
} // namespace qelcom::batch
