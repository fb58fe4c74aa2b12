// Batch download and upload against the simulated batch panel: the full round trip, every section
// interrupted, the retry, and the header forms.

#include "BatchTransfer.h"

#include "BatchFixture.h"
#include "Gbk.h"

#include <functional>
#include <vector>

namespace qelcom::testing
{
namespace
{

    const std::string kFormula = "0101*103+01020103=x0201010305";

    class BatchTransferTest : public BatchFixture
    {
    protected:
        // Three devices, a manual key, a formula, a multi-line point and two telephone/broadcast keys:
        // eight changed entries.
        void FillCache()
        {
            m_family->DownDevice(kController, 1, 1, "0a020140", codepage::Utf8ToGbk("烟感一"), 1, 0, 0, 0);
            m_family->DownDevice(kController, 1, 2, "00000241", "MCP", 2, 0, 0, 0);
            m_family->DownDevice(kController, 2, 5, "00000340", "heat", 3, 0, 0, 0);
            // Names the first device above: "0*020140" is its code 0a020140 with the digit a
            // written as "*". That link is what later fills the tray fields when the device is
            // read.
            m_family->DownManualKey(kController, 1, 1, 2, "0*020140");
            m_family->DownFormula(kController, 1, 0, kFormula);
            m_family->DownMultiKz(kController, 1, 2, 3, 5, "00000441", codepage::Utf8ToGbk("多线"));
            m_family->DownBroadKey(kController, 1, 2, 3, "01020312");
            m_family->DownTelKey(kController, 1, 1, 7, "01020714");
        }
        // Counts what has arrived in the panel's store, independent of what the cache believes it
        // sent.
        std::size_t Stored(const char* section) { return static_cast<std::size_t>(Store().Count(section)); }
        // Needs a transfer that has set at least one status, since back() on an empty vector is
        // undefined.
        const std::string& LastStatus() { return m_progress.statuses.back(); }
    };

    TEST_F(BatchTransferTest, DownloadThenUploadGivesBackWhatWasSent)
    {
        FillCache();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        EXPECT_EQ(LastStatus(), "所有数据下载成功!");
        // The range is the number of changed entries: 3 devices, 1 manual key, 1 formula, 1
        // multi-line point and 2 telephone/broadcast keys. End records do not move the bar.
        EXPECT_EQ(m_progress.upper, 8);
        EXPECT_EQ(m_progress.position, 8);
        EXPECT_EQ(m_progress.statuses.front(), "开始下载... <设备定义>");
        // The search covers the whole list because later sections add their own texts. The third
        // device is the one on loop 2, which the text names.
        EXPECT_NE(std::find(m_progress.statuses.begin(), m_progress.statuses.end(),
                      "正在下载... <设备定义>(3/3)(回路:2)"),
            m_progress.statuses.end());
        EXPECT_EQ(Stored("devices"), 4u) << "three devices and the multi-line point";
        EXPECT_EQ(Stored("manualKeys"), 1u);
        EXPECT_EQ(Stored("formulas"), 1u);
        EXPECT_EQ(Stored("telBroadKeys"), 2u);
        EXPECT_TRUE(Cache().Devices().empty()) << "a successful download clears the cache";
        EXPECT_FALSE(m_family->HasUnsentChanges(kController));

        // The cache is empty at this point, so what is read back below has been through the
        // panel's bytes and not just kept locally.
        ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess);
        EXPECT_EQ(LastStatus(), "上传成功");
        EXPECT_EQ(m_progress.position, m_progress.upper);
        EXPECT_TRUE(Cache().Uploaded());

        DeviceDefinition device;
        ASSERT_EQ(m_family->UpDevice(kController, 1, 1, device), kResultSuccess);
        EXPECT_EQ(device.device, "0a020140");
        EXPECT_EQ(codepage::GbkToUtf8(device.description), "烟感一");
        EXPECT_EQ(std::tie(device.prop, device.trayRoad, device.trayNo, device.trayCode),
            std::make_tuple(int16_t { 1 }, int16_t { 1 }, int16_t { 1 }, int16_t { 2 }))
            << "the manual key that names the device";
        EXPECT_EQ(m_family->UpDevice(kController, 3, 1, device), kResultTimeout) << "the panel has two loops";

        std::string text;
        ASSERT_EQ(m_family->UpFormula(kController, 0, 0, text), kResultSuccess);
        EXPECT_EQ(text, kFormula);
        MultiKzPoint point;
        m_family->UpMultiKz(kController, 1, 2, 3, point);
        EXPECT_EQ(
            std::tie(point.prop, point.device), std::make_tuple(int16_t { 5 }, std::string("00000441")));
        EXPECT_EQ(codepage::GbkToUtf8(point.description), "多线");
        m_family->UpTelBroadKey(kController, 1, 2, 3, text);
        EXPECT_EQ(text, "01020312") << "position 93 is group 2, key 3 again";
        m_family->UpTelBroadKey(kController, 1, 1, 7, text);
        EXPECT_EQ(text, "01020714");
        m_family->UpManualKey(kController, 1, 1, 2, text);
        EXPECT_EQ(text, "0*020140");

        SystemData data;
        m_family->GetSystemData(kController, data);
        // totalDev is 4 because the multi-line point is counted with the three devices.
        EXPECT_EQ(std::tie(data.totalLoop, data.totalDev, data.totalEquNormal),
            std::make_tuple(int16_t { 2 }, int16_t { 4 }, int16_t { 1 }));
    }

    // Entries downloaded and not yet sent when an upload fetches the panel are held apart, still
    // counted as changed: reads answer the panel's copies of the same items, and the next download
    // sends the held entries in their place.
    TEST_F(BatchTransferTest, UnsentEntriesOutliveTheUpload)
    {
        const std::string formula = "0101*104+01020104=x0201010306";
        FillCache();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);

        // The panel holds this device as "MCP", so the changed description shows which copy a
        // later read returns. Address 4 below is unknown to the panel and tests the other case, an
        // entry with nothing to fall back on.
        m_family->DownDevice(kController, 1, 2, "00000241", "MCP2", 2, 0, 0, 0); // the panel's device
        m_family->DownDevice(kController, 1, 4, "00000441", "new", 4, 0, 0, 0);
        m_family->DownManualKey(kController, 1, 1, 2, "00000241");
        m_family->DownFormula(kController, 1, 0, formula);
        // Telephone and broadcast keys share one numbering, so this takes the place of the
        // broadcast key that FillCache put at group 2, key 3.
        m_family->DownTelKey(kController, 1, 2, 3, "01020914");
        ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess);

        using C = CDefinitionCache;
        ASSERT_TRUE(Cache().HasChanges());
        // The counts cover the held entries, while the sizes checked next cover the panel's
        // copies. The two have to be kept apart, or a read would mix unsent data with uploaded
        // data.
        EXPECT_EQ(std::make_tuple(Cache().ChangedCount(C::kDevices), Cache().ChangedCount(C::kFormulas),
                      Cache().ChangedCount(C::kManualKeys), Cache().ChangedCount(C::kTelBroadKeys)),
            std::make_tuple(2u, 1u, 1u, 1u));
        EXPECT_EQ(Cache().Devices().size(), 4u) << "the panel's three devices and multi-line point";
        EXPECT_EQ(Cache().Formulas().size(), 1u);
        EXPECT_EQ(Cache().ManualKeys().size(), 1u);

        struct Expected {
            const char* when;
            const char* device2;
            const char* device4; // nullptr: the panel has no device there
            const char* formula;
            const char* manualKey;
            const char* telKey;
        };
        // Used before and after the held entries are sent. The two calls expect opposite copies
        // for the changed items and the same values for the untouched ones.
        const auto readBack = [&](const Expected& e) {
            SCOPED_TRACE(e.when);
            DeviceDefinition device;
            ASSERT_EQ(m_family->UpDevice(kController, 1, 2, device), kResultSuccess);
            EXPECT_EQ(device.description, e.device2);
            // An address without a device is still a successful read; the description tells the
            // caller that nothing is defined there.
            ASSERT_EQ(m_family->UpDevice(kController, 1, 4, device), kResultSuccess);
            if (e.device4)
                EXPECT_EQ(std::tie(device.device, device.description, device.prop),
                    std::make_tuple(std::string(e.device4), std::string("new"), int16_t { 4 }));
            else
                EXPECT_EQ(codepage::GbkToUtf8(device.description), "未定义");
            // Device 1 and the telephone key at group 1, key 7 were not changed again, so they
            // must read the same in both rounds: sending held entries may not disturb their
            // neighbours.
            ASSERT_EQ(m_family->UpDevice(kController, 1, 1, device), kResultSuccess);
            EXPECT_EQ(codepage::GbkToUtf8(device.description), "烟感一");
            std::string text;
            ASSERT_EQ(m_family->UpFormula(kController, 0, 0, text), kResultSuccess);
            EXPECT_EQ(text, e.formula);
            m_family->UpManualKey(kController, 1, 1, 2, text);
            EXPECT_EQ(text, e.manualKey);
            m_family->UpTelBroadKey(kController, 1, 2, 3, text);
            EXPECT_EQ(text, e.telKey);
            m_family->UpTelBroadKey(kController, 1, 1, 7, text);
            EXPECT_EQ(text, "01020714");
        };
        readBack({ "after the upload: the panel's copies", "MCP", nullptr, kFormula.c_str(), "0*020140",
            "01020312" });
        EXPECT_EQ(Cache().Devices().size(), 4u) << "reads add nothing";

        // Sends the held entries, two of them devices. The one at address 2 overwrites its slot
        // and the one at address 4 adds a slot, which makes 4 + 1 = 5 stored.
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        EXPECT_FALSE(m_family->HasUnsentChanges(kController));
        EXPECT_EQ(Stored("devices"), 5u);
        // The upload is repeated so that the second round of reads shows what the panel stored,
        // not what the cache last sent.
        ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess);
        EXPECT_FALSE(Cache().HasChanges());
        readBack({ "from the panel", "MCP2", "00000441", formula.c_str(), "00000241", "01020914" });
    }

    // An upload that stops part way keeps them too.
    TEST_F(BatchTransferTest, UnsentEntriesOutliveAFailedUpload)
    {
        FillCache();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        m_family->DownDevice(kController, 1, 4, "00000441", "new", 4, 0, 0, 0);
        m_family->DownTelKey(kController, 1, 2, 3, "01020914");
        Panel().StopUploadAt(2); // the device codes do not come
        // Any failure will do here; which result belongs to which section is checked in
        // UploadSectionFailures.
        ASSERT_NE(m_family->BatchUpload(kController), kResultSuccess);
        ASSERT_TRUE(Cache().HasChanges());
        using C = CDefinitionCache;
        // The broken upload had already begun to fill the cache, yet one device and one key still
        // count as changed.
        EXPECT_EQ(std::make_tuple(Cache().ChangedCount(C::kDevices), Cache().ChangedCount(C::kTelBroadKeys)),
            std::make_tuple(1u, 1u));

        // Moves the clock past the panel's idle reset, so that the new batch does not run into the
        // one that broke off.
        Pause();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        EXPECT_EQ(Stored("devices"), 5u);
        // Loop 1, position 93, which is 90 + 3 for group 2, key 3. FillCache stored 01020312
        // there, so finding the newer code proves that the held key was sent.
        const QString key = Store().Get("telBroadKeys", "001-093").toString();
        EXPECT_TRUE(key.contains(QStringLiteral("01020914"), Qt::CaseInsensitive)) << key.toStdString();
    }

    // A download made after the upload for an item that has a held entry supersedes it (a device by its
    // loop and address, a key by its loop, group and key, the formulas by a new list); the other held
    // entries go with the batch. A failed download keeps them all for the retry, counted once.
    TEST_F(BatchTransferTest, ANewerDownloadSupersedesTheHeldEntry)
    {
        const std::string newerFormula = "0101*105+01020105=x0201010307";
        FillCache();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        m_family->DownDevice(kController, 1, 2, "00000241", "held", 2, 0, 0, 0);
        m_family->DownDevice(kController, 1, 4, "00000441", "held too", 4, 0, 0, 0);
        m_family->DownTelKey(kController, 1, 2, 3, "01020914");
        // Two formulas are held here and a single one is downloaded after the upload. The final
        // count of one shows that the newer list replaces both, not just the first.
        m_family->DownFormula(kController, 1, 0, "0101*104+01020104=x0201010306");
        m_family->DownFormula(kController, 1, 0, "0101*106+01020106=x0201010308");
        ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess);

        m_family->DownDevice(kController, 1, 2, "00000241", "newer", 2, 0, 0, 0);
        m_family->DownTelKey(kController, 1, 2, 3, "01020814");
        m_family->DownFormula(kController, 0, 0, newerFormula);
        DeviceDefinition device;
        ASSERT_EQ(m_family->UpDevice(kController, 1, 2, device), kResultSuccess);
        EXPECT_EQ(device.description, "newer") << "a download after the upload is read from the cache";

        // Record 2 is the second device, so the batch breaks before the formula and the key have
        // been sent. The drop does not recur: the retry succeeds without being armed again.
        Panel().DropAnswerAt(2);
        ASSERT_EQ(m_family->BatchDownload(kController), kResultTimeout);
        EXPECT_TRUE(m_family->HasUnsentChanges(kController));
        Pause();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        // Device 1-2 in its newer form, the held device 1-4, the newer formula and the newer key.
        // A higher number would mean that superseded entries, or entries from the failed attempt,
        // were sent as well.
        EXPECT_EQ(m_progress.upper, 4) << "two devices, the formula and the key, each once";
        EXPECT_FALSE(m_family->HasUnsentChanges(kController));
        EXPECT_EQ(Stored("formulas"), 1u);

        // Reads after this upload come from the panel, which shows that "newer" and not "held" was
        // what went over the line.
        ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess);
        ASSERT_EQ(m_family->UpDevice(kController, 1, 2, device), kResultSuccess);
        EXPECT_EQ(device.description, "newer");
        ASSERT_EQ(m_family->UpDevice(kController, 1, 4, device), kResultSuccess);
        EXPECT_EQ(device.description, "held too");
        std::string text;
        m_family->UpTelBroadKey(kController, 1, 2, 3, text);
        EXPECT_EQ(text, "01020814");
        ASSERT_EQ(m_family->UpFormula(kController, 0, 0, text), kResultSuccess);
        EXPECT_EQ(text, newerFormula);
        EXPECT_EQ(m_family->UpFormula(kController, 0, 1, text), kResultInvalidParameter)
            << "the held formulas went with the list they belonged to";
    }

    TEST_F(BatchTransferTest, UploadBringsTheEventRecords)
    {
        std::vector<uint8_t> record(32, 0);
        record[0] = 3;
        record[1] = 6;
        record[5] = 0xAB;
        record[10] = 'x';
        const QString hex
            = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(record.data()), 32).toHex());
        // The same bytes go into three sections, so a difference in the decoded result comes from
        // the section and not from the data.
        Store().Set("runRecords", panelsim::BatchPanel::Key(1), hex);
        Store().Set("alarmRecords", panelsim::BatchPanel::Key(1), hex);
        Store().Set("operationRecords", panelsim::BatchPanel::Key(1), hex);
        ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess);
        RunRecord out;
        ASSERT_EQ(m_family->UpRunRecordFromCache(0, out), kResultSuccess);
        EXPECT_EQ(codepage::GbkToUtf8(out.recordType), "动作    ");
        // Day, hour and minute are zero in the record and are printed as they are; the decoder
        // does not reject an impossible date.
        EXPECT_EQ(out.occurTime, "06-00 00:00 ");
        EXPECT_EQ(out.deviceId, "*b000000");
        EXPECT_EQ(out.description, "x");
        ASSERT_EQ(m_family->UpAlarmRecordFromCache(0, out), kResultSuccess);
        // Alarm records keep the raw type number as one character, where run records turn the same
        // 3 into a name.
        EXPECT_EQ(out.recordType, std::string(1, '\3'));
        EXPECT_EQ(m_family->UpOperationRecordFromCache(0, out), kResultSuccess);
    }

    // A download interrupted at some record: the result, then every entry still marked changed, and a
    // retry that sends the whole set.
    class DownloadFaultTest;

    struct DownloadFault {
        const char* name;
        // Faults are armed by a function because the fixture and its panel do not exist yet when
        // the parameter list is built. The class is only declared above, since it needs this
        // struct as its parameter type and the struct needs its name.
        std::function<void(DownloadFaultTest&)> arm;
        long result;
    };

    // GoogleTest finds this by the argument's type and prints the case name in its messages;
    // without it the parameter would appear as raw bytes.
    void PrintTo(const DownloadFault& f, std::ostream* os)
    {
        *os << f.name;
    }

    class DownloadFaultTest : public BatchTransferTest, public ::testing::WithParamInterface<DownloadFault>
    {
    public:
        // These wrappers are public because the arming lambdas live outside the class and cannot
        // reach the fixture's protected members.
        void DropAnswerAt(int n) { Panel().DropAnswerAt(n); }
        // With the attachment gone nothing answers on the port, so the download already fails
        // while waiting for the panel to report ready.
        void Detach() { m_attached.reset(); }
        // Joins the same port and panel again, so the link and the panel's state carry on. Does
        // nothing for the faults that left the attachment in place.
        void Reattach()
        {
            if (!m_attached)
                m_attached = std::make_unique<panelsim::FakePortPanel>(*m_port, *m_panel);
        }
        panelsim::SimPanel& SimPanel() { return *m_panel; }
    };

    TEST_P(DownloadFaultTest, FailedDownloadKeepsEverythingForTheRetry)
    {
        FillCache();
        // The fault has to be set after the cache is filled and before the download starts,
        // because the panel counts records from the transfer onwards.
        GetParam().arm(*this);
        EXPECT_EQ(m_family->BatchDownload(kController), GetParam().result);
        EXPECT_TRUE(Cache().HasChanges());
        EXPECT_EQ(Cache().ChangedTotal(), 8u) << "nothing counts as sent before the whole batch went through";

        // The order matters for the retry: first a panel that can answer, then the idle time that
        // ends the half-done batch, then an empty store.
        Reattach();
        Pause();
        // Drops what the failed attempt had stored. Otherwise a section missing from the retry
        // could go unnoticed, covered by records left over from the first try.
        Store().SetRoot({});
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        EXPECT_EQ(Stored("devices"), 4u);
        EXPECT_EQ(Stored("manualKeys"), 1u);
        EXPECT_EQ(Stored("formulas"), 1u);
        EXPECT_EQ(Stored("telBroadKeys"), 2u);
    }

    // Records in order: devices 1-3, end 4, manual key 5, end 6, formula 7, end 8, multi-line 9, end 10,
    // telephone/broadcast 11-12, end 13.
    INSTANTIATE_TEST_SUITE_P(Faults, DownloadFaultTest,
        ::testing::Values(DownloadFault { "NoReadyAnswer", [](auto& t) { t.Detach(); }, kResultTimeout },
            DownloadFault { "DeviceRecordLost", [](auto& t) { t.DropAnswerAt(2); }, kResultTimeout },
            DownloadFault { "DeviceEndLost", [](auto& t) { t.DropAnswerAt(4); }, kResultTimeout },
            DownloadFault { "ManualKeyLost", [](auto& t) { t.DropAnswerAt(5); }, kResultTimeout },
            DownloadFault { "FormulaLost", [](auto& t) { t.DropAnswerAt(7); }, kResultTimeout },
            DownloadFault { "FormulaEndLost", [](auto& t) { t.DropAnswerAt(8); }, kResultTimeout },
            DownloadFault { "MultiLineLost", [](auto& t) { t.DropAnswerAt(9); }, kResultTimeout },
            DownloadFault { "MultiLineEndLost", [](auto& t) { t.DropAnswerAt(10); }, kResultTimeout },
            DownloadFault { "TelBroadLost", [](auto& t) { t.DropAnswerAt(12); }, kResultTimeout },
            DownloadFault { "TelBroadEndLost", [](auto& t) { t.DropAnswerAt(13); }, kResultWrongReply },
            DownloadFault { "RecordRefused",
                [](auto& t) { t.SimPanel().Faults().Arm(panelsim::Fault::Refusal); }, kResultWrongReply }),
        [](const auto& info) { return std::string(info.param.name); });

    // A record damaged on the line (one bit of one byte flipped on its way to the panel). The device,
    // manual-key, formula and multi-line records carry a sum: the panel refuses the damaged record and
    // the download fails, keeping the sections the panel had taken before. The telephone/broadcast
    // records carry none: the damaged record is stored as it came (key 3 of group 2 moved from loop 1 to
    // loop 9) and both sides see success.
    struct DamagedRecord {
        const char* name;
        std::size_t byteAt; // in the bytes written: "A", "H", then the records in the order of FillCache
        long result;
        // What the panel's store holds after the download, section by section; sections behind the
        // refused record stay at 0.
        std::size_t devices, manualKeys, formulas, telBroadKeys;
    };
    void PrintTo(const DamagedRecord& c, std::ostream* os)
    {
        *os << c.name;
    }

    class DamagedRecordTest : public BatchTransferTest, public ::testing::WithParamInterface<DamagedRecord>
    {
    };

    TEST_P(DamagedRecordTest, ThePanelRefusesWhatItsSumShowsDamaged)
    {
        // One bit is enough to change a sum. In the broadcast case the byte hit is the loop: 0x01
        // ^ 0x08 = 0x09, which is how loop 1 turns into loop 9.
        constexpr uint8_t kFlippedBit = 0x08;
        const DamagedRecord& c = GetParam();
        FillCache();
        // Starts the port's record afresh, matching the byte counter below, which begins at 0 with
        // the "A".
        m_port->ClearRecords();
        std::size_t written = 0;
        // Stands between the port and the panel: it counts each byte written, damages the chosen
        // one and hands it on with its parity unchanged, so the damage shows only in the value.
        // The lambda holds references to locals of this test, so the port must not be written to
        // after the body has ended.
        m_port->SetResponder([&](serial::FakeSerialPort&, uint8_t byte, serial::Parity parity) {
            // Compares before counting up, so byteAt is a zero-based index. The counter runs on
            // through the transfer, hence exactly one byte is altered.
            if (written++ == c.byteAt)
                byte ^= kFlippedBit;
            m_panel->OnChar(serial::EncodeSimChar(byte, parity), *m_attached);
        });
        EXPECT_EQ(m_family->BatchDownload(kController), c.result);
        EXPECT_EQ(Stored("devices"), c.devices);
        EXPECT_EQ(Stored("manualKeys"), c.manualKeys);
        EXPECT_EQ(Stored("formulas"), c.formulas);
        EXPECT_EQ(Stored("telBroadKeys"), c.telBroadKeys);
        // The number of stored keys is 2 whether or not the record was damaged, so only the place
        // reveals the change: the key is found under loop 9 and is gone from loop 1.
        if (c.result == kResultSuccess) {
            EXPECT_FALSE(Store().Get("telBroadKeys", panelsim::BatchPanel::Key(9, 93)).isUndefined());
            EXPECT_TRUE(Store().Get("telBroadKeys", panelsim::BatchPanel::Key(1, 93)).isUndefined());
        }
    }

    // Bytes written: "A" 0, "H" 1, devices 2-31, 32-61, 62-91, device end 92-121, manual key 122-129,
    // key end 130-137, formula 138-267 (payload from 144), formula end 268-397, multi-line point
    // 398-427, its end 428-457, broadcast key 458-465, telephone key 466-473, end 474-481.
    INSTANTIATE_TEST_SUITE_P(Sections, DamagedRecordTest,
        ::testing::Values(DamagedRecord { "Device", 2, kResultWrongReply, 0, 0, 0, 0 },
            DamagedRecord { "ManualKey", 122, kResultWrongReply, 3, 0, 0, 0 },
            DamagedRecord { "Formula", 144, kResultWrongReply, 3, 1, 0, 0 },
            DamagedRecord { "MultiLinePoint", 398, kResultWrongReply, 3, 1, 1, 0 },
            DamagedRecord { "TelephoneBroadcastKey", 458, kResultSuccess, 4, 1, 1, 2 }),
        [](const auto& info) { return std::string(info.param.name); });

    // A panel that ends the batch before a section keeps that section's changed entries marked changed:
    // the download succeeds, and what did not go out stays to be reported as unsent.
    TEST_F(BatchTransferTest, PanelThatEndsTheBatchEarlyLeavesTheUnsentSectionsChanged)
    {
        struct Case {
            const char* setting; // what the panel lacks
            // 3 when the panel stops before the multi-line section, 4 when the point has gone out
            // and only the keys are left.
            std::size_t devices; // the point is stored with the devices once sent
            bool pointUnsent;
        };
        for (const Case& c : { Case { "multiKz", 3, true }, Case { "telBroad", 4, false } }) {
            SCOPED_TRACE(c.setting);
            // Builds a new link, panel and cache for each case, so neither the panel setting nor
            // the unsent entries of the first case reach the second.
            MakeLink(191);
            FillCache();
            SetPanel(c.setting, 0);
            ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
            EXPECT_EQ(Stored("devices"), c.devices);
            // Zero in both cases: the telephone/broadcast section comes last, so ending the batch
            // before the multi-line points leaves the keys unsent too.
            EXPECT_EQ(Stored("telBroadKeys"), 0u);
            ASSERT_EQ(Cache().MultiKz().size(), 1u);
            // The point stays in the cache either way, since the batch was not complete; its mark
            // alone tells whether it went out.
            EXPECT_EQ(Cache().MultiKz()[0].changed, c.pointUnsent);
            ASSERT_EQ(Cache().TelBroadKeys().size(), 2u) << "the keys were not sent";
            EXPECT_TRUE(Cache().TelBroadKeys()[0].changed);
            EXPECT_TRUE(Cache().TelBroadKeys()[1].changed);
            EXPECT_TRUE(Cache().Devices().empty()) << "the sections that went out are done";
            EXPECT_TRUE(m_family->HasUnsentChanges(kController));
            EXPECT_EQ(Cache().ChangedCount(CDefinitionCache::kTelBroadKeys), 2u);
        }
    }

    TEST_F(BatchTransferTest, OnlyMultiLineChangesSendEmptySectionsFirst)
    {
        m_family->DownMultiKz(kController, 1, 1, 1, 5, "00000441", "p");
        // The byte count below must cover this download alone. It comes to 238, of which just 30
        // bytes carry an entry; the rest opens the batch and closes the sections.
        m_port->ClearRecords();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        // "A", "H", the three empty sections' end records, one multi-line record and its end record, then
        // the telephone/broadcast end record.
        EXPECT_EQ(m_port->WrittenBytes().size(), 1u + 1 + 30 + 8 + 130 + 30 + 30 + 8);
        // The panel keeps multi-line points among the devices, so the single point appears in this
        // count.
        EXPECT_EQ(Stored("devices"), 1u);
    }

    TEST_F(BatchTransferTest, UploadSectionFailures)
    {
        struct Case {
            const char* name;
            // Counted from 1 over the whole upload, not within a section.
            int stopAt; // block request that gets no data
            long result;
            const char* text;
        };
        // Requests: manual keys 1, primary codes 2, formulas 3, secondary codes 4, run records 5.
        const Case cases[] = { { "ManualKeys", 1, kResultWrongReply, "上传... <手动键定义>(0/1)失败" },
            { "SecondaryCodes", 4, kResultWrongReply, "上传... <设备二次码定义>(0/1)失败" },
            { "RunRecords", 5, kResultTimeout, "上传... <运行记录定义>(0/1)失败" } };
        FillCache();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        // The removals leave one entry in each section, so that a section needs one block and the
        // request numbers listed above hold. The point goes first: it is stored under 129, its
        // loop 1 plus 128, at position 18.
        Store().Remove("devices", panelsim::BatchPanel::Key(129, 18));
        Store().Remove("telBroadKeys", panelsim::BatchPanel::Key(1, 93));
        Store().Remove("telBroadKeys", panelsim::BatchPanel::Key(1, 7));
        Store().Remove("devices", panelsim::BatchPanel::Key(1, 2));
        Store().Remove("devices", panelsim::BatchPanel::Key(2, 5));
        // 64 hex digits are 32 bytes, one run record. Without it the run record section would have
        // nothing to request and the fifth stop would not be reached.
        Store().Set("runRecords", panelsim::BatchPanel::Key(1), QString(64, QLatin1Char('0')));
        for (const Case& c : cases) {
            Panel().StopUploadAt(c.stopAt);
            // The difference of two unsigned tick counts stays right even if the counter wraps
            // between them.
            const uint32_t before = m_clock.TickCount();
            EXPECT_EQ(m_family->BatchUpload(kController), c.result) << c.name;
            EXPECT_EQ(LastStatus(), c.text) << c.name;
            EXPECT_EQ(m_progress.position, 0) << c.name;
            // A lower bound, because the time spent waiting for the data that did not come is
            // counted as well as the pause itself.
            EXPECT_GE(m_clock.TickCount() - before, BatchTransfer::kFailurePauseMs) << c.name;
            EXPECT_FALSE(Cache().Uploaded());
        }
        // Requests are numbered from 1, so 0 matches none and switches the stop off.
        Panel().StopUploadAt(0);
        EXPECT_EQ(m_family->BatchUpload(kController), kResultSuccess) << "the retry starts the upload again";
    }

    TEST_F(BatchTransferTest, UploadStoppedInTheMiddleOfASection)
    {
        // 40 manual keys take two blocks of 256 bytes; the second never comes.
        for (int key = 1; key <= 40; ++key)
            m_family->DownManualKey(kController, 1, static_cast<uint8_t>(key / 64 + 1),
                static_cast<uint8_t>(key % 64), "01020340");
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        // A key record is 8 bytes, so 40 keys are 320 bytes: the first block brings 32 keys and
        // the second would bring the other 8.
        Panel().StopUploadAt(2);
        EXPECT_EQ(m_family->BatchUpload(kController), kResultWrongReply);
        EXPECT_EQ(LastStatus(), "上传... <手动键定义>(32/40)失败");
        EXPECT_EQ(m_progress.position, 0);
        // Keys already received stay in the cache after the failure, so the size of a section does
        // not show that an upload was complete; Uploaded() does.
        EXPECT_EQ(Cache().ManualKeys().size(), 32u);
    }

    TEST_F(BatchTransferTest, HeaderLengths)
    {
        struct Case {
            int form;
            long result;
        };
        // One byte short of the shortest form ends in a timeout, while 200, which lies between two
        // known forms, is a wrong reply. The good lengths follow the bad ones on the same link, so
        // a failed header must leave it usable.
        const Case cases[] = { { 183, kResultTimeout }, { 184, kResultSuccess }, { 188, kResultSuccess },
            { 200, kResultWrongReply }, { 224, kResultSuccess } };
        FillCache();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        for (const Case& c : cases) {
            SetPanel("headerForm", c.form);
            EXPECT_EQ(m_family->BatchUpload(kController), c.result) << c.form;
        }
        // The last, long header: devices but no multi-line points, and the highest loop is the loop count.
        EXPECT_TRUE(Cache().LongHeader());
        SystemData data;
        m_family->GetSystemData(kController, data);
        EXPECT_EQ(data.totalDev, 3);
        EXPECT_EQ(data.totalLoop, 2);
    }

    TEST_F(BatchTransferTest, HeaderFormsWithoutALoopCountReportTheHighestLoopUploaded)
    {
        // The panel's own devices, one record per slot (loop-address); the loop count comes from them.
        struct Case {
            const char* name;
            std::vector<const char*> places;
            int16_t loops;
            // The loops that have a device, each listed once. It can be shorter than the loop
            // count: devices on loops 1 and 3 give { 1, 3 } but three loops.
            std::vector<uint8_t> tally;
        };
        const Case cases[] = {
            { "one device on each of three loops", { "001-001", "002-001", "003-001" }, 3, { 1, 2, 3 } },
            { "three devices on one loop", { "001-001", "001-002", "001-003" }, 1, { 1 } },
            { "loops 1 and 3, two devices each", { "001-001", "001-002", "003-001", "003-002" }, 3,
                { 1, 3 } },
            { "a gap below the only loop", { "004-007" }, 4, { 4 } },
            { "no device", {}, 0, {} },
        };
        // The same record is stored in each slot, so the loops found can only come from the places
        // and not from the contents.
        const QString record = QStringLiteral("000102030400d2bb0000000000000000000000000000000000000000");
        for (const int form : { 184, 188, 224 }) {
            for (const Case& c : cases) {
                // Starts with an empty panel and cache, because devices left from the case before
                // would raise the highest loop.
                MakeLink(191);
                SetPanel("headerForm", form);
                for (const char* slot : c.places)
                    Store().Set("devices", QString::fromLatin1(slot), record);
                ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess) << form << ": " << c.name;
                SystemData data;
                ASSERT_EQ(m_family->GetSystemData(kController, data), kResultSuccess);
                EXPECT_EQ(data.totalLoop, c.loops) << form << ": " << c.name;
                EXPECT_EQ(data.totalDev, static_cast<int16_t>(c.places.size())) << form << ": " << c.name;
                EXPECT_EQ(Cache().LoopTally(), c.tally) << form << ": " << c.name;
                if (c.loops > 0) {
                    DeviceDefinition device;
                    // Checks that the highest loop counts as present. Address 1 need not have a
                    // device: for "004-007" it is undefined, and the read still succeeds.
                    EXPECT_EQ(m_family->UpDevice(kController, static_cast<uint8_t>(c.loops), 1, device),
                        kResultSuccess)
                        << form << ": " << c.name;
                }
            }
        }
    }

    TEST_F(BatchTransferTest, Code193UploadCarriesTheManualKeyIndex)
    {
        // Replaces the link that SetUp made for 191, so it has to come before the cache is filled;
        // the entries would be lost with the old family.
        MakeLink(193);
        FillCache();
        ASSERT_EQ(m_family->BatchDownload(kController), kResultSuccess);
        ASSERT_EQ(m_family->BatchUpload(kController), kResultSuccess);
        DeviceDefinition device;
        m_family->UpDevice(kController, 2, 5, device);
        // The device is still decoded correctly with the index section added to the upload.
        EXPECT_EQ(device.description, "heat");
        // Searches the whole list, so the test does not depend on where among the sections the
        // index is fetched.
        EXPECT_NE(
            std::find(m_progress.statuses.begin(), m_progress.statuses.end(), "上传... <手动键索引>(1/1)"),
            m_progress.statuses.end());
    }

} // namespace
} // namespace qelcom::testing
