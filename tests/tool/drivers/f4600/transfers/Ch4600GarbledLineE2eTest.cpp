// A 4600 whole download over a line that garbles characters on their way to the panel, end to end: the
// driver's command, the real communication library, the simulated line, the simulated batch panel with
// its deterministic garbling. The device, key and formula records carry a sum the panel checks; the
// broadcast and telephone records do not, so the panel stores a damaged one as it arrived. The download
// reads those keys back before it counts: for every seed of the table, keys the panel holds otherwise
// are never called downloaded (once they went, no success box; in every case the message window says
// the download did not go through), and on a clean line the download succeeds. The first test makes one
// try: a failed download and a failed read-back are not retried; the second retries.

#include "ClsBroadCast.h"
#include "ClsControlInfoCh4600.h"
#include "ClsLoopInfo.h"
#include "PanelLoopItems.h"
#include "TransferE2eTest.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace
{

constexpr int kPanelAddress = 3;
constexpr int kType = ClsControlInfo::kType4600; // 190
constexpr int kDevices = 2;
constexpr int kKeysPerPanel = PanelLoopItems::kBroadCastKeys;
const QString kController = QStringLiteral("TLBControllerInfor");

const QString kAskDownload = QStringLiteral("是否将数据下载到控制器中?");
const QString kAskDownloadState = QStringLiteral("控制器是否处于<下载设备定义数据>状态?");
const QString kAskCheckState = QStringLiteral(
    "<下载设备定义数据>已完成，需要回读<广播/电话分区定义>核对。控制器是否已处于<上传设备定义数据>状态?");
const QString kDownloadDone = QStringLiteral("<下载设备定义数据>成功!");
const QString kKeysDiffer
    = QStringLiteral("<下载设备定义数据>失败,按<确定>重试, 原因：控制器中的<广播/电话分区定义>与下载的不同：");
const QString kReadBackFailed = QStringLiteral("回读<广播/电话分区定义>失败");
const QString kUnsent = QStringLiteral("下载没能进行!");
const QString kUnchecked = QStringLiteral("下载的消防广播/消防电话没有核对，请用\"全部比较\"核对!");

// Answers the server for `tries` tries: the download and the read-back Yes so many times, any further
// offer No; notices OK. Records every text shown.
class TriesPrompter : public prompter::Prompter
{
public:
    explicit TriesPrompter(int tries = 1)
        : m_tries(tries)
    {
    }
    QStringList shown;

protected:
    int showMessageBox(const prompter::MessageBoxRequest& request) override
    {
        shown << request.text;
        if (request.text == kAskDownload)
            return shown.count(kAskDownload) <= m_tries ? prompter::vbYes : prompter::vbNo;
        if (request.text == kAskDownloadState)
            return prompter::vbYes;
        if (request.text == kAskCheckState)
            return shown.count(kAskCheckState) <= m_tries ? prompter::vbYes : prompter::vbNo;
        if ((request.style & prompter::vbYesNo) == prompter::vbYesNo) {
            ADD_FAILURE() << "unexpected question " << request.text.toStdString();
            return prompter::vbNo;
        }
        return prompter::vbOK;
    }
    std::optional<QString> showInputBox(const prompter::InputBoxRequest&) override { return std::nullopt; }
    std::optional<QString> showFileDialog(const prompter::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::int32_t> showColorDialog(const prompter::ColorDialogRequest&) override
    {
        return std::nullopt;
    }

private:
    int m_tries;
};

struct Garbling {
    unsigned seed;
    int perTenThousand;
    // What the seed does to this download's traffic (checked, so that the table keeps its meaning).
    enum class Hits {
        Nothing, // a clean line
        Keys, // broadcast or telephone records only: the batch goes through, the read-back differs
        ReadBack, // the read-back's own requests: the keys cannot be checked
        SectionEnd, // the end of the multi-line section: the panel takes no keys, they stay unsent
        Record, // a record with a sum: the panel refuses it and the batch fails
    } hits;
};

void PrintTo(const Garbling& g, std::ostream* os)
{
    *os << "seed " << g.seed << " at " << g.perTenThousand << "/10000";
}

class Ch4600GarbledLineE2eTest : public DriverTransferE2eTest<ClsControlInfoCh4600, ::testing::TestWithParam<Garbling>>
{
protected:
    Ch4600GarbledLineE2eTest()
        : DriverTransferE2eTest(kPanelAddress)
    {
    }
    int PanelType() const override { return kType; }

    // Loop 1: kDevices devices ("1010nn"), broadcast panel 1 ("4040nn") and telephone panel 2
    // ("5050nn"); the keys are most of what goes on the line.
    void FillController()
    {
        const FamilyRecords& records = m_driver->Records();
        auto loop = records.newLoop();
        loop->SetLoopNumber(1);
        loop->SetControllerID(m_driver->ControllerID());
        m_driver->loops().Add(loop, NumberKey(1));
        for (int a = 1; a <= kDevices; ++a) {
            auto d = records.newDevice();
            d->SetControllerID(m_driver->ControllerID());
            d->SetLoopNumber(1);
            d->Setonecode(a);
            d->SetDeviceNumber(PanelLoopItems::Numbered("1010", a));
            d->SetDeviceType(2);
            d->SetDescription(QStringLiteral("烟感%1").arg(a));
            d->SetRegisteredFlag(true);
            loop->Devices().Add(d, NumberKey(a));
        }
        loop->BroadCasts().Add(
            PanelLoopItems::BroadCastKeys(*m_driver, 1, ClsBroadCast::kBroadcastType, "4040"));
        loop->BroadCasts().Add(
            PanelLoopItems::BroadCastKeys(*m_driver, 2, ClsBroadCast::kTelephoneType, "5050"));
    }

    // The first 7 bytes (hexadecimal) of each telephone/broadcast record the panel is to hold, by its
    // place in the panel's store: loop, position (panel - 1) * 90 + key, the code, the kind.
    static std::map<QString, QString> SentKeys()
    {
        std::map<QString, QString> keys;
        for (int panel = 1; panel <= 2; ++panel)
            for (int k = 1; k <= kKeysPerPanel; ++k) {
                const int position = (panel - 1) * kKeysPerPanel + k;
                const QString code = PanelLoopItems::Numbered(panel == 1 ? "4040" : "5050", k)
                    + (panel == 1 ? QStringLiteral("12") : QStringLiteral("14"));
                keys[QStringLiteral("001-%1").arg(position, 3, 10, QLatin1Char('0'))]
                    = QStringLiteral("01%1").arg(position, 2, 16, QLatin1Char('0')) + code
                    + (panel == 1 ? QStringLiteral("00") : QStringLiteral("01"));
            }
        return keys;
    }
    // Whether the panel holds every key as sent.
    bool PanelHoldsTheKeysAsSent()
    {
        const QJsonObject held = m_line.WithPanel([](panelsim::SimPanel& panel) {
            return panel.Store().Root().value(QStringLiteral("telBroadKeys")).toObject();
        });
        for (const auto& [place, record] : SentKeys())
            if (!held.value(place).toString().startsWith(record, Qt::CaseInsensitive))
                return false;
        return true;
    }
};

TEST_P(Ch4600GarbledLineE2eTest, TheDownloadSucceedsOnlyWhenThePanelHoldsTheKeysAsSent)
{
    const Garbling& g = GetParam();
    FillController();
    m_line.WithPanel([&g](panelsim::SimPanel& panel) {
        panel.Faults().GarbleCharacters(g.seed, g.perTenThousand);
        return 0;
    });
    TriesPrompter answers;
    {
        const prompter::ScopedPrompter scope(answers);
        Click(QStringLiteral("download"), kController);
    }
    const bool asSent = PanelHoldsTheKeysAsSent();
    const bool success = answers.shown.contains(kDownloadDone);
    const QString shown = answers.shown.join(QStringLiteral(" | "));
    const int garbled = m_line.WithPanel([](panelsim::SimPanel& panel) { return panel.Faults().GarbledCount(); });
    SCOPED_TRACE(testing::Message() << garbled << " characters garbled; shown: " << shown.toStdString()
                                    << "\nlog: " << Log());
    EXPECT_FALSE(ModPublic::g_bOperating);
    const bool keysWent = answers.shown.contains(kAskCheckState);
    const bool toldNotDone = Logged(kUnsent) || Logged(kUnchecked);
    // Keys the panel holds otherwise are never called downloaded: when they went, no success; in every
    // case the message window says the download did not go through.
    if (!asSent) {
        EXPECT_TRUE(toldNotDone);
        if (keysWent) {
            EXPECT_FALSE(success);
        }
    }
    if (success && !toldNotDone) {
        EXPECT_TRUE(asSent);
    }
    // A success is never followed by the close saying that definitions stayed unsent.
    if (success) {
        EXPECT_FALSE(Logged(kUnsent));
    }
    switch (g.hits) {
    case Garbling::Hits::Nothing:
        EXPECT_EQ(garbled, 0);
        EXPECT_TRUE(keysWent);
        EXPECT_TRUE(success);
        EXPECT_TRUE(asSent);
        EXPECT_FALSE(toldNotDone);
        break;
    case Garbling::Hits::Keys:
        EXPECT_TRUE(keysWent);
        EXPECT_FALSE(asSent);
        EXPECT_TRUE(shown.contains(kKeysDiffer));
        EXPECT_TRUE(Logged(kUnsent));
        break;
    case Garbling::Hits::ReadBack:
        EXPECT_TRUE(keysWent);
        EXPECT_TRUE(shown.contains(kReadBackFailed));
        EXPECT_FALSE(success);
        EXPECT_TRUE(Logged(kUnchecked));
        break;
    case Garbling::Hits::SectionEnd:
        EXPECT_FALSE(keysWent);
        EXPECT_FALSE(asSent);
        EXPECT_FALSE(success);
        EXPECT_TRUE(Logged(kUnsent));
        break;
    case Garbling::Hits::Record:
        EXPECT_FALSE(keysWent);
        EXPECT_FALSE(success);
        EXPECT_TRUE(Logged(kUnsent));
        break;
    }
}

// The same line with the user retrying: the download and the read-back are offered again after each
// failure, up to three times. Whatever a try met, the success box comes only once the read-back found
// every key as sent, and the close never reports definitions left unsent after it; when no try got
// through, the message window says so.
TEST_P(Ch4600GarbledLineE2eTest, RetriesSucceedOnlyOverKeysReadBackAsSent)
{
    const Garbling& g = GetParam();
    FillController();
    m_line.WithPanel([&g](panelsim::SimPanel& panel) {
        panel.Faults().GarbleCharacters(g.seed, g.perTenThousand);
        return 0;
    });
    TriesPrompter answers(3);
    {
        const prompter::ScopedPrompter scope(answers);
        Click(QStringLiteral("download"), kController);
    }
    const bool asSent = PanelHoldsTheKeysAsSent();
    const bool success = answers.shown.contains(kDownloadDone);
    SCOPED_TRACE(testing::Message() << "shown: " << answers.shown.join(QStringLiteral(" | ")).toStdString()
                                    << "\nlog: " << Log());
    EXPECT_FALSE(ModPublic::g_bOperating);
    if (success) {
        EXPECT_TRUE(asSent);
        EXPECT_FALSE(Logged(kUnsent));
        EXPECT_FALSE(Logged(kUnchecked));
    } else {
        EXPECT_TRUE(Logged(kUnsent) || Logged(kUnchecked));
    }
    // The success box, where shown, is the last word of the download.
    if (success) {
        EXPECT_EQ(answers.shown.last(), kDownloadDone);
    }
}

// At 0.6 % of the characters, as a doubtful line garbles them; the seeds chosen for what they hit.
INSTANTIATE_TEST_SUITE_P(Seeds, Ch4600GarbledLineE2eTest,
    testing::Values(Garbling { 0, 0, Garbling::Hits::Nothing }, Garbling { 14, 60, Garbling::Hits::Keys },
        Garbling { 25, 60, Garbling::Hits::Keys }, Garbling { 34, 60, Garbling::Hits::ReadBack },
        Garbling { 3, 60, Garbling::Hits::SectionEnd }, Garbling { 1, 60, Garbling::Hits::Record },
        Garbling { 29, 60, Garbling::Hits::Record }));

} // namespace
