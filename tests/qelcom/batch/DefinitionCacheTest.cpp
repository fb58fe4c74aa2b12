// The definition cache of the batch family: what the download operations store, how entries are
// ordered and identified, and what the read operations answer from it.

#include "BatchFixture.h"
#include "Gbk.h"

#include <tuple>

namespace qelcom::testing
{
namespace
{

    // Drives the definition cache through the family's Down calls, looks at the stored lists
    // through Cache(), and reads the entries back through the Up calls. The tests cover the order
    // of the device list, the rule of one device per loop and address, the binding of hand keys,
    // refused input and the change marks. Entries that would come from an upload are pushed into
    // or edited in the cache directly, so no panel exchange is scripted. Each test sets the loop
    // count itself before device reads, since a read above that count answers a timeout.
    class DefinitionCacheTest : public BatchFixture
    {
    protected:
        // The default road, no and key of zero bind the device to no hand key, so tests that are
        // not about keys need not name them. The result is returned unchecked: a caller that
        // relies on the download must compare it.
        long Device(uint8_t loop, uint8_t address, const std::string& code, const std::string& text = "d",
            uint8_t road = 0, uint8_t no = 0, uint8_t key = 0)
        {
            return m_family->DownDevice(kController, loop, address, code, text, 7, road, no, key);
        }
        // Keeps the stored order, so one comparison checks both which devices are held and where
        // they stand.
        std::vector<std::string> Codes()
        {
            std::vector<std::string> codes;
            for (const CacheDevice& d : Cache().Devices())
                codes.push_back(d.code);
            return codes;
        }
    };

    struct OrderCase {
        const char* name;
        std::vector<std::string> downloaded;
        std::vector<std::string> expected;
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // bytes of the struct, so it has to stay in the namespace of OrderCase.
    void PrintTo(const OrderCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    // The interface class is mixed in because the fixture already brings the test base. The
    // leading :: is needed: inside qelcom::testing a plain testing would mean this project's
    // namespace.
    class DeviceOrderTest : public DefinitionCacheTest, public ::testing::WithParamInterface<OrderCase>
    {
    };

    TEST_P(DeviceOrderTest, ListIsOrderedByTheLeadingDigitsOfTheCode)
    {
        // Every code gets an address of its own; at a shared one the later download would replace
        // the earlier instead of being sorted beside it.
        uint8_t address = 1;
        for (const std::string& code : GetParam().downloaded)
            ASSERT_EQ(Device(1, address++, code), kResultSuccess);
        EXPECT_EQ(Codes(), GetParam().expected);
    }

    // The key is the number formed by the digits before the first letter. 003ABC40 gives 3 and
    // comes before 00500040 with 500040. B1000040 and A0000040 both give 0, so they precede 140
    // and stay in arrival order, B before A. 0000014B and 0000014A share the key 14, ahead of 100.
    // The generated test names may hold only letters, digits and underscores.
    INSTANTIATE_TEST_SUITE_P(Orders, DeviceOrderTest,
        ::testing::Values(OrderCase { "Numeric", { "00000340", "00000120", "00000200" },
                              { "00000120", "00000200", "00000340" } },
            OrderCase { "DigitsThenLetters", { "00500040", "003ABC40" }, { "003ABC40", "00500040" } },
            OrderCase { "LetterFirstAfterEarlierKeyZero", { "00000140", "B1000040", "A0000040" },
                { "B1000040", "A0000040", "00000140" } },
            OrderCase { "EqualKeysKeepArrivalOrder", { "0000014B", "0000014A", "00000100" },
                { "0000014B", "0000014A", "00000100" } }),
        [](const auto& info) { return std::string(info.param.name); });

    // A slot holds one device: a second download at the same loop and address replaces its entry,
    // with the same code in place, with another code at the place that code sorts to.
    TEST_F(DefinitionCacheTest, SecondDownloadAtTheSameSlotReplacesTheEntry)
    {
        struct Case {
            const char* name;
            const char* code; // the second download at loop 1, address 5
            std::vector<std::string> order;
        };
        // Before the second download the keys stand as 500040, 1020340, 2000040, with the tested
        // slot in the middle. Key 100141 moves it to the front and 3000040 to the end. 2000040A
        // stops at its letter and gives 2000040, equal to the last entry, so it lands behind that
        // one.
        const Case cases[] = {
            { "SameCode", "01020340", { "00500040", "01020340", "02000040" } },
            { "SmallerKey", "00100141", { "00100141", "00500040", "02000040" } },
            { "LargerKey", "03000040", { "00500040", "02000040", "03000040" } },
            { "EqualKeyGoesAfterItsEquals", "2000040A", { "00500040", "02000040", "2000040A" } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The cases share one cache, so the devices of the case before would otherwise stay in
            // the list and in the expected order.
            Cache().Devices().clear();
            Device(2, 1, "00500040", "other");
            Device(1, 5, "01020340", "first");
            Device(2, 2, "02000040", "other");
            // The three downloads above leave their own marks; with these cleared, a mark found
            // later can only come from the second download.
            for (CacheDevice& d : Cache().Devices())
                d.changed = false; // as a finished batch leaves them
            Device(1, 5, c.code, "second");
            EXPECT_EQ(Codes(), c.order);
            // Looks the entry up by slot, because its place in the list depends on the code. The
            // index is valid only until the list changes again.
            const auto at = Cache().FindDeviceAt(1, 5);
            ASSERT_TRUE(at.has_value());
            const CacheDevice& d = Cache().Devices()[*at];
            EXPECT_EQ(std::tie(d.code, d.description, d.changed),
                std::make_tuple(std::string(c.code), std::string("second"), true));
            // The answer is dropped, so the call is here for its effect: it runs ahead of
            // ChangedCount, as it does in the test that counts changes.
            Cache().HasChanges();
            EXPECT_EQ(Cache().ChangedCount(CDefinitionCache::kDevices), 1u) << "only the slot goes out again";

            // The read below needs a loop count that covers loop 1, otherwise it would answer a
            // timeout instead of the entry.
            Cache().SetLoopCount(2);
            DeviceDefinition out;
            ASSERT_EQ(m_family->UpDevice(kController, 1, 5, out), kResultSuccess);
            EXPECT_EQ(std::tie(out.device, out.description),
                std::make_tuple(std::string(c.code), std::string("second")));
        }
    }

    // The key downloaded with a device names it, whether the cache held the device or not; a key that
    // named the device before is freed (as the host frees a key), so an upload reads back the key
    // downloaded and no second key names the device. An empty slot touches no key.
    TEST_F(DefinitionCacheTest, HandKeyTripleOfADownloadedDeviceIsItsOnlyKey)
    {
        // Writes each key as loop/group/key:code, with a star for an entry marked changed. One
        // list comparison thus checks the order, the binding and the marks, and shows a doubled
        // key as an extra item.
        const auto keys = [&] {
            std::vector<std::string> out;
            for (const CacheManualKey& k : Cache().ManualKeys())
                out.push_back(std::to_string(k.loop) + "/" + std::to_string(k.group) + "/" + std::to_string(k.key)
                    + ":" + k.code + (k.changed ? "*" : ""));
            return out;
        };
        Device(2, 9, "0A020340", "d", 2, 1, 5); // a new entry
        EXPECT_EQ(keys(), std::vector<std::string>({ "2/1/5:0A020340*" }));
        Device(2, 9, "0A020340", "d", 2, 1, 5); // the same again
        EXPECT_EQ(keys(), std::vector<std::string>({ "2/1/5:0A020340*" }));
        // A freed key is not erased: its entry stays with the code 00000003 and is marked changed,
        // so the list grows to two items here.
        Device(2, 9, "0A020340", "d", 2, 1, 6); // moved to another key: the first is freed
        EXPECT_EQ(keys(), std::vector<std::string>({ "2/1/5:00000003*", "2/1/6:0A020340*" }));
        Device(2, 9, "0A020340", "d", 2, 0, 6); // a triple with a zero: bound to no key
        EXPECT_EQ(keys(), std::vector<std::string>({ "2/1/5:00000003*", "2/1/6:00000003*" }));
        // The freed entry of key 5 is filled again rather than a second one added for the same
        // triple, and the old code 0A020340 is left on no key.
        Device(2, 9, "0B020340", "d", 2, 1, 5); // another code at the slot takes its key
        EXPECT_EQ(keys(), std::vector<std::string>({ "2/1/5:0B020340*", "2/1/6:00000003*" }));
        // The triple 2/1/6 is complete, so it is the code with six leading zeros that keeps the
        // key entry as it was.
        Device(2, 10, "00000040", "d", 2, 1, 6); // an empty slot names no key
        EXPECT_EQ(keys(), std::vector<std::string>({ "2/1/5:0B020340*", "2/1/6:00000003*" }));
    }

    // The panel keeps nothing but type 40 on loops 63-66: another type is refused (the caller reports
    // the device as not downloaded), never answered as stored.
    TEST_F(DefinitionCacheTest, LoopsSixtyThreeToSixtySixTakeOnlyType40)
    {
        struct Case {
            uint8_t loop;
            const char* code;
            bool stored;
        };
        // The type is the last two characters of the code. Loops 62 and 67 lie just outside the
        // range and take type 41; 63 and 66 are its ends. Keep at most one accepted case per loop:
        // all use address 1, so a second would replace the first and the list would not grow.
        const Case cases[] = { { 62, "00000141", true }, { 63, "00000140", true }, { 63, "00000241", false },
            { 63, "63000507", false }, { 66, "0000034a", false }, { 66, "00000440", true },
            { 67, "00000541", true } };
        for (const Case& c : cases) {
            // Taken anew for each case, since accepted devices stay in the cache. The difference
            // is unsigned, so a list that shrank would give a huge number and fail too.
            const std::size_t before = Cache().Devices().size();
            EXPECT_EQ(Device(c.loop, 1, c.code), c.stored ? kResultSuccess : kResultInvalidParameter) << c.code;
            EXPECT_EQ(Cache().Devices().size() - before, c.stored ? 1u : 0u) << int(c.loop) << " " << c.code;
        }
    }

    TEST_F(DefinitionCacheTest, FormulaDownloadsAndReads)
    {
        m_family->DownFormula(kController, 1, 0, "01010103=0201010300");
        m_family->DownFormula(kController, 1, 0, "01010104=0201010300");
        // The all-zero formula is answered with success but not stored, so the count stays at two.
        EXPECT_EQ(m_family->DownFormula(kController, 1, 0, "00000000=0000000000"), kResultSuccess);
        EXPECT_EQ(Cache().Formulas().size(), 2u);
        // With 0 as the second argument the download starts the list afresh: both earlier formulas
        // go and only this one remains. With 1 it appends.
        m_family->DownFormula(kController, 0, 0, "01010105=0201010300");
        ASSERT_EQ(Cache().Formulas().size(), 1u);

        std::string text;
        EXPECT_EQ(m_family->UpFormula(kController, 0, 0, text), kResultSuccess);
        EXPECT_EQ(text, "01010105=0201010300");
        // One formula is held, so index 0 is the only one in range; 1 and -1 are both refused.
        EXPECT_EQ(m_family->UpFormula(kController, 0, 1, text), kResultInvalidParameter);
        EXPECT_EQ(m_family->UpFormula(kController, 0, -1, text), kResultInvalidParameter);
    }

    TEST_F(DefinitionCacheTest, FormulaTooLongForItsRecordIsRefusedNotCut)
    {
        // n cause terms take 4 bytes each and n - 1 bytes of "+", the relation 1 and the action 5: 5n + 5.
        const auto formula = [](int terms) {
            // Every term must be eight digits long for the byte count to hold, so the counter is
            // cut to one digit: term 10 ends in 0 again. Repeated terms do no harm, as only the
            // length matters here.
            std::string text = "01010100";
            for (int i = 1; i < terms; ++i)
                text += "+0101010" + std::to_string(i % 10);
            return text + "=0201010300";
        };
        ASSERT_EQ(m_family->DownFormula(kController, 1, 0, formula(23)), kResultSuccess); // 120 bytes
        // The 0 would start the list afresh, so the formula still counted below shows that the
        // length is checked before the list is emptied. The limit lies between 120 and 124 bytes.
        EXPECT_EQ(
            m_family->DownFormula(kController, 0, 0, formula(24)), kResultInvalidParameter); // 125 bytes
        EXPECT_EQ(Cache().Formulas().size(), 1u) << "a refused formula changes nothing";
    }

    TEST_F(DefinitionCacheTest, KeyedEntriesAndTheirReads)
    {
        // A zero in the triple names no key: the call succeeds but stores nothing.
        EXPECT_EQ(m_family->DownManualKey(kController, 0, 1, 1, "01020340"), kResultSuccess);
        EXPECT_TRUE(Cache().ManualKeys().empty());
        m_family->DownManualKey(kController, 1, 2, 3, "*1020340");
        // The same triple overwrites its entry instead of adding one. Each star is stored as A, so
        // *1*20340 becomes A1A20340.
        m_family->DownManualKey(kController, 1, 2, 3, "*1*20340");
        ASSERT_EQ(Cache().ManualKeys().size(), 1u);
        EXPECT_EQ(Cache().ManualKeys()[0].code, "A1A20340");

        Cache().ManualKeys()[0].code = "a1a20340"; // as an upload leaves it
        std::string code;
        // The read turns the lower-case a back into a star and writes that form into the entry as
        // well, so a read is not free of side effects on the cache.
        EXPECT_EQ(m_family->UpManualKey(kController, 1, 2, 3, code), kResultSuccess);
        EXPECT_EQ(code, "*1*20340");
        EXPECT_EQ(Cache().ManualKeys()[0].code, "*1*20340") << "the stored code is changed too";
        // A key without an entry yields eight zeros, so nothing of the code read before is left in
        // the variable.
        m_family->UpManualKey(kController, 1, 2, 4, code);
        EXPECT_EQ(code, "00000000");
    }

    TEST_F(DefinitionCacheTest, TelephoneAndBroadcastKeys)
    {
        m_family->DownTelKey(kController, 1, 1, 4, "00000014");
        m_family->DownBroadKey(kController, 1, 1, 5, "0102*312");
        ASSERT_EQ(Cache().TelBroadKeys().size(), 2u);
        // A telephone code ending in 14 is stored with 99 in its place. A broadcast code keeps its
        // ending and has its star stored as A.
        EXPECT_EQ(Cache().TelBroadKeys()[0].code, "00000099");
        EXPECT_EQ(Cache().TelBroadKeys()[0].kind, CacheTelBroadKey::kTelephone);
        EXPECT_EQ(Cache().TelBroadKeys()[1].code, "0102A312");
        EXPECT_EQ(Cache().TelBroadKeys()[1].kind, CacheTelBroadKey::kBroadcast);

        std::string code;
        // The A comes back as stored, unlike in the hand key read, which restores the star.
        m_family->UpTelBroadKey(kController, 1, 1, 5, code);
        EXPECT_EQ(code, "0102A312");
        m_family->UpTelBroadKey(kController, 1, 1, 6, code);
        EXPECT_EQ(code, "00000000");
    }

    TEST_F(DefinitionCacheTest, MultiLineReadLooksForTheUploadedDevice)
    {
        // The point is pushed as a plain device at loop 130, address 18, and the read for 2, 2, 3
        // has to arrive there. Its type 9 comes back as prop, and the a in its code becomes a star
        // while b and c stay.
        CacheDevice point;
        point.loop = 130;
        point.address = 18;
        point.code = "0a0b0c41";
        point.description = "point";
        point.type = 9;
        Cache().Devices().push_back(point);
        MultiKzPoint out;
        EXPECT_EQ(m_family->UpMultiKz(kController, 2, 2, 3, out), kResultSuccess);
        EXPECT_EQ(std::tie(out.prop, out.device, out.description),
            std::make_tuple(int16_t { 9 }, std::string("0*0b0c41"), std::string("point")));
        // The neighbouring point has no device. The read still succeeds and overwrites all three
        // values left in out by the first read.
        EXPECT_EQ(m_family->UpMultiKz(kController, 2, 2, 4, out), kResultSuccess);
        EXPECT_EQ(std::tie(out.prop, out.device, out.description),
            std::make_tuple(int16_t { 0 }, std::string("00000000"), std::string("00000000")));
    }

    TEST_F(DefinitionCacheTest, DeviceReadAboveTheLoopCountTimesOutAndAMissingDeviceIsUndefined)
    {
        Cache().SetLoopCount(2);
        DeviceDefinition out;
        // Loop 3 lies above the count of 2, so the read ends before it fills anything in.
        EXPECT_EQ(m_family->UpDevice(kController, 3, 1, out), kResultTimeout);
        EXPECT_TRUE(out.device.empty());
        // Within the count, a missing device is a success: its code is made of loop and address at
        // three digits each, so 1 and 5 give 001005.
        EXPECT_EQ(m_family->UpDevice(kController, 1, 5, out), kResultSuccess);
        EXPECT_EQ(out.device, "001005");
        // The description is held in GBK and has to be converted before it can match the UTF-8
        // literal.
        EXPECT_EQ(codepage::GbkToUtf8(out.description), "未定义");
    }

    TEST_F(DefinitionCacheTest, RecordIndexesAreSixteenBitExceptOperationRecords)
    {
        Cache().RunRecords().push_back({ "t", "01-02 03:04 ", "00000140", 0, "run" });
        Cache().OperationRecords().push_back({ "t", "01-02 03:04 ", "00000140", 0, "op" });
        RunRecord out;
        // 65536 cut to 16 bits is 0, so the first run record is returned.
        EXPECT_EQ(m_family->UpRunRecordFromCache(65536, out), kResultSuccess);
        EXPECT_EQ(out.description, "run");
        // This index is not cut, so 65536 lies past the single operation record. The alarm list is
        // empty, which makes even index 0 invalid.
        EXPECT_EQ(m_family->UpOperationRecordFromCache(65536, out), kResultInvalidParameter);
        EXPECT_EQ(m_family->UpAlarmRecordFromCache(0, out), kResultInvalidParameter);
    }

    TEST_F(DefinitionCacheTest, SystemDataReportsTheCachedLoopCountWhateverTheHeaderForm)
    {
        // After the long header form: no device, no loop; then the loop count, not the tally's length.
        Cache().SetLongHeader(true);
        SystemData data;
        EXPECT_EQ(m_family->GetSystemDataFromCache(data), kResultSuccess);
        EXPECT_EQ(data.totalLoop, 0);
        // Two loops are tallied while the count is 3, so the expected total of 3 can only come
        // from the count.
        Cache().LoopTally() = { 1, 3 };
        Cache().SetLoopCount(3);
        EXPECT_EQ(m_family->GetSystemDataFromCache(data), kResultSuccess);
        EXPECT_EQ(data.totalLoop, 3);
        // The query answers with the loop number itself when the loop is in the tally and with 0
        // when it is not, so its result is not a plain 0 or 1.
        EXPECT_EQ(
            std::make_tuple(Cache().IsLoopTallied(1), Cache().IsLoopTallied(2), Cache().IsLoopTallied(3)),
            std::make_tuple(1u, 0u, 3u));
        Cache().SetLongHeader(false);
        Cache().SetLoopCount(4);
        // One device and one formula give 1 for totalDev and totalEquNormal, while the loop total
        // stays at the count of 4 although only loop 1 has a device.
        Device(1, 1, "00000140");
        m_family->DownFormula(kController, 1, 0, "01010103=0201010300");
        m_family->GetSystemData(kController, data);
        EXPECT_EQ(std::tie(data.totalLoop, data.totalDev, data.totalEquNormal),
            std::make_tuple(int16_t { 4 }, int16_t { 1 }, int16_t { 1 }));
    }

    TEST_F(DefinitionCacheTest, ChangesAreCountedAndClearKeepsMultiLinePointsAndMarks)
    {
        EXPECT_FALSE(Cache().HasChanges());
        Device(1, 1, "00000140");
        Device(1, 2, "00000240");
        // The point is counted under its own kind, so the devices stay at 2 and the total becomes
        // 3.
        m_family->DownMultiKz(kController, 1, 1, 1, 3, "00000341", "p");
        ASSERT_TRUE(Cache().HasChanges());
        EXPECT_EQ(Cache().ChangedCount(CDefinitionCache::kDevices), 2u);
        EXPECT_EQ(Cache().ChangedCount(CDefinitionCache::kMultiKz), 1u);
        EXPECT_EQ(Cache().ChangedTotal(), 3u);
        Cache().SetUploaded();
        // The multi-line point outlives the clearing together with its changed mark, which is why
        // the family still reports unsent changes at the end.
        Cache().Clear();
        EXPECT_TRUE(Cache().Devices().empty());
        EXPECT_EQ(Cache().MultiKz().size(), 1u);
        EXPECT_TRUE(Cache().Uploaded());
        EXPECT_TRUE(m_family->HasUnsentChanges(kController));
    }

} // namespace
} // namespace qelcom::testing
