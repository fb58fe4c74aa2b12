// The batch family through the control object, against the simulated batch panel: the download when
// the port closes and the upload before the first read, with the user's answers scripted for every
// order of questions.

#include "BatchPanel.h"
#include "CQelComCtl.h"
#include "CTransferProgressDlg.h"
#include "CloseBox.h"
#include "ComBstr.h"
#include "ComPtr.h"
#include "Gbk.h"
#include "PrompterGuard.h"
#include "ResultCodes.h"
#include "SimPanel.h"
#include "SimPortControl.h"

#include <QJsonObject>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace qelcom::testing
{
namespace
{

    using prompter::vbNo;
    using prompter::vbOK;
    using prompter::vbYes;

    const QString kAskDownload = QString::fromUtf8("是否将数据下载到控制器中?");
    const QString kAskDownloadState = QString::fromUtf8("控制器是否处于<下载设备定义数据>状态?");
    const QString kDownloadDone = QString::fromUtf8("<下载设备定义数据>成功!");
    const QString kDownloadNotDone = QString::fromUtf8("<下载设备定义数据>没有进行!");
    const QString kDownloadTimedOut
        = QString::fromUtf8("<下载设备定义数据>失败,按<确定>重试, 原因：应答超时(请检查通讯线路)");
    const QString kAskUpload
        = QString::fromUtf8("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?");
    const QString kAskUploadState = QString::fromUtf8("控制器是否已处于<上传设备定义数据>状态?");
    const QString kUploadDone = QString::fromUtf8("<上传设备定义数据>成功!");
    const QString kUploadWrongReply
        = QString::fromUtf8("<上传设备定义数据>失败,按<确定>重试, 原因：应答错误");
    // The read-back of the telephone/broadcast keys a download sent.
    const QString kAskCheckState = QString::fromUtf8("<下载设备定义数据>已完成，需要回读<广播/电话分区定义>核对。"
                                                     "控制器是否已处于<上传设备定义数据>状态?");
    const QString kDownloadFailedBecause = QString::fromUtf8("<下载设备定义数据>失败,按<确定>重试, 原因：");
    const QString kCheckWrongReply
        = QString::fromUtf8("回读<广播/电话分区定义>失败,按<确定>重试, 原因：应答错误");
    const QString kCheckNotCarried = QString::fromUtf8("控制器上传的数据中没有<广播/电话分区定义>，不能核对!");
    const QString kDownloadUnchecked
        = QString::fromUtf8("<下载设备定义数据>已完成，但<广播/电话分区定义>没有核对，请用<全部比较>核对!");

    constexpr BYTE kCom = 2;
    constexpr BYTE kController = 3;
    constexpr BYTE kProtocol = 196;

    class ComBatchTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_control = Create(); }
        void TearDown() override { m_control.Reset(); }

        comlite::ComPtr<CQelComCtl> Create() { return m_port.Create(m_panel); }

        LONG Open()
        {
            LONG result = -1;
            m_control->OpenQelCom(kCom, kController, kProtocol, 0, &result);
            return result;
        }
        LONG Close()
        {
            LONG result = -1;
            m_control->CloseQelCom(kCom, &result);
            return result;
        }
        void DownDevice(BYTE loop, BYTE address, const char* code, const char* text)
        {
            LONG result = -1;
            const comlite::ComBstr device = comlite::ComBstr::FromUtf8(code);
            const comlite::ComBstr description = comlite::ComBstr::FromUtf8(text);
            m_control->DownDevice(
                kController, loop, address, device.Get(), description.Get(), 1, 0, 0, 0, &result);
            ASSERT_EQ(result, 0);
        }
        LONG UpDevice(BYTE loop, BYTE address, std::string& code, std::string& text)
        {
            LONG result = -1;
            BSTR device = nullptr, description = nullptr;
            SHORT prop = 0, road = 0, no = 0, key = 0;
            m_control->UpDevice(
                kController, loop, address, &device, &description, &prop, &road, &no, &key, &result);
            if (device)
                code = comlite::Utf8FromBstr(device);
            if (description)
                text = comlite::Utf8FromBstr(description);
            comlite::SysFreeString(device);
            comlite::SysFreeString(description);
            return result;
        }
        // Two devices downloaded and sent when the port closes; `beforeClose` runs just before.
        void PrepareDevicesInThePanel(const std::function<void()>& beforeClose = {})
        {
            ASSERT_EQ(Open(), 0);
            DownDevice(1, 1, "0a020140", "烟感");
            DownDevice(1, 2, "00000241", "手报");
            m_guard->answerMsgBox(kAskDownload, vbYes)
                .answerMsgBox(kAskDownloadState, vbYes)
                .answerMsgBox(kDownloadDone, vbOK);
            if (beforeClose)
                beforeClose();
            ASSERT_EQ(Close(), 0);
        }
        using KeyDown = HRESULT (CQelComCtl::*)(BYTE, BYTE, BYTE, BYTE, BSTR, LONG*);
        using KeyUp = HRESULT (CQelComCtl::*)(BYTE, BYTE, BYTE, BYTE, BSTR*, LONG*);
        // A telephone or broadcast key of loop 1.
        void DownKey(KeyDown down, BYTE group, BYTE key, const char* code)
        {
            LONG result = -1;
            const comlite::ComBstr device = comlite::ComBstr::FromUtf8(code);
            ((*m_control).*down)(kController, 1, group, key, device.Get(), &result);
            ASSERT_EQ(result, 0);
        }
        std::string UpKey(KeyUp up, BYTE group, BYTE key)
        {
            LONG result = -1;
            BSTR device = nullptr;
            ((*m_control).*up)(kController, 1, group, key, &device, &result);
            EXPECT_EQ(result, 0);
            std::string code = device ? comlite::Utf8FromBstr(device) : std::string();
            comlite::SysFreeString(device);
            return code;
        }
        std::size_t StoredDevices() { return static_cast<std::size_t>(m_panel.Store().Count("devices")); }

        // A device, broadcast keys 1 and 2 and telephone key 1 of panel 2 on loop 1, downloaded into the
        // cache (the panel holds key 1 of panel 2 at position 91).
        void DownDeviceAndKeys()
        {
            DownDevice(1, 1, "0a020140", "烟感");
            DownKey(&CQelComCtl::DownBroadKey, 1, 1, "00000112");
            DownKey(&CQelComCtl::DownBroadKey, 1, 2, "00000212");
            DownKey(&CQelComCtl::DownTelKey, 2, 1, "00000314");
        }
        // The panel's telephone/broadcast keys as it stores them (place: record in hexadecimal).
        QJsonObject StoredKeys() { return m_panel.Store().Root().value("telBroadKeys").toObject(); }
        // Runs `act` once, while the first dialog with `text` is on show.
        void OnceWhileShown(const QString& text, std::function<void()> act)
        {
            m_guard->setWhileOpen([text, act = std::move(act)](const prompter::ShownDialog& d) mutable {
                if (d.text == text && act) {
                    act();
                    act = nullptr;
                }
            });
        }

        CTransferProgressDlg* ProgressWindow()
        {
            return dynamic_cast<CTransferProgressDlg*>(m_control->Batch().Progress());
        }

        // What the user's close did to the progress window while its transfer ran.
        struct CloseDuringTransfer {
            bool done = false;
            bool shownAfter = false;
        };

        // Closes the progress window at the first moment the transfer lets events run with the window
        // on show.
        void CloseWhileTransferRuns(const userinput::UserClose& close, CloseDuringTransfer& at)
        {
            QTimer::singleShot(0, &m_timers, [this, &close, &at] {
                CTransferProgressDlg* window = ProgressWindow();
                if (!window || !window->isVisible()) {
                    CloseWhileTransferRuns(close, at);
                    return;
                }
                close.act(*window);
                at.done = true;
                at.shownAfter = window->isVisible();
            });
        }

        SimPortControl m_port;
        PrompterGuard m_guard;
        panelsim::BatchPanel* m_batchPanel = new panelsim::BatchPanel(&m_port.Clock());
        panelsim::SimPanel m_panel { kProtocol, kController,
            std::unique_ptr<panelsim::FamilyPanel>(m_batchPanel) };
        comlite::ComPtr<CQelComCtl> m_control;
        QObject m_timers; // the owner of the test's timers, which go with the test
    };

    TEST_F(ComBatchTest, ClosingSendsTheDownloadedDefinitions)
    {
        PrepareDevicesInThePanel();
        EXPECT_EQ(StoredDevices(), 2u);
        EXPECT_TRUE(m_guard->errors().isEmpty());
    }

    // The progress window has no cancel and the transfer none either: while the transfer runs, Escape
    // and the close box leave the window on show (the transfer goes on to its end); once it is over,
    // they take the window away, as the next transfer or the port's closing would.
    TEST_F(ComBatchTest, TheProgressWindowStaysWhileItsTransferRunsAndGoesAfterIt)
    {
        for (const userinput::UserClose& close : userinput::kUserCloses) {
            SCOPED_TRACE(close.name);
            m_control = Create();
            m_panel.Store().ClearSection(QStringLiteral("devices"));
            CloseDuringTransfer download;
            PrepareDevicesInThePanel([&] { CloseWhileTransferRuns(close, download); });
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(download.done);
            EXPECT_TRUE(download.shownAfter) << "closed in the middle of the download";
            EXPECT_EQ(StoredDevices(), 2u);

            ASSERT_EQ(Open(), 0);
            m_guard->answerMsgBox(kAskUpload, vbYes)
                .answerMsgBox(kAskUploadState, vbYes)
                .answerMsgBox(kUploadDone, vbOK);
            CloseDuringTransfer upload;
            CloseWhileTransferRuns(close, upload);
            std::string code, text;
            EXPECT_EQ(UpDevice(1, 2, code, text), 0);
            EXPECT_EQ(text, "手报");
            EXPECT_TRUE(upload.done);
            EXPECT_TRUE(upload.shownAfter) << "closed in the middle of the upload";

            // The upload over, its window still shows the last text: now the user's close takes it away.
            CTransferProgressDlg* window = ProgressWindow();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(window->isVisible());
            EXPECT_EQ(window->StatusText(), "上传成功");
            close.act(*window);
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(UpDevice(1, 1, code, text), 0) << "the cache is read as before";
            EXPECT_EQ(text, "烟感");
            EXPECT_EQ(Close(), 0);
            EXPECT_EQ(ProgressWindow(), nullptr);
        }
    }

    TEST_F(ComBatchTest, FailedDownloadIsRetriedWithEverything)
    {
        ASSERT_EQ(Open(), 0);
        DownDevice(1, 1, "0a020140", "烟感");
        DownDevice(1, 2, "00000241", "手报");
        m_batchPanel->DropAnswerAt(2);
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadTimedOut, vbOK)
            .answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        EXPECT_EQ(Close(), 0);
        EXPECT_EQ(StoredDevices(), 2u);
    }

    TEST_F(ComBatchTest, DeclinedDownloadIsReported)
    {
        ASSERT_EQ(Open(), 0);
        DownDevice(1, 1, "0a020140", "烟感");
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbNo)
            .answerMsgBox(kDownloadNotDone, vbOK);
        EXPECT_EQ(Close(), kResultChangesUnsent);
        EXPECT_EQ(StoredDevices(), 0u);
        // Offered again when the object goes.
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        m_control.Reset();
        EXPECT_EQ(StoredDevices(), 1u);
    }

    TEST_F(ComBatchTest, DeviceReadUploadsFirstThenReadsTheCache)
    {
        PrepareDevicesInThePanel();
        ASSERT_EQ(Open(), 0);
        m_guard->answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskUploadState, vbYes)
            .answerMsgBox(kUploadDone, vbOK);
        std::string code, text;
        EXPECT_EQ(UpDevice(1, 1, code, text), 0);
        EXPECT_EQ(code, "0a020140");
        EXPECT_EQ(text, "烟感");
        EXPECT_EQ(UpDevice(1, 2, code, text), 0) << "no questions once uploaded";
        EXPECT_EQ(text, "手报");

        // Over the link that uploaded, the cache is not sent: a download is held back and reported.
        DownDevice(1, 3, "00000341", "x");
        EXPECT_EQ(Close(), kResultChangesUnsent);
        EXPECT_EQ(StoredDevices(), 2u);
        m_control->Batch().FindOrCreateCache(kController).Devices().clear(); // nothing to offer at the end
    }

    // Each link reads the panel afresh: what an earlier link uploaded may no longer be what the panel
    // holds. Over one link the questions are asked once; a download held back after an upload is
    // offered when a later link closes.
    TEST_F(ComBatchTest, EachLinkReadsThePanelAgain)
    {
        const auto answerUpload = [this] {
            m_guard->answerMsgBox(kAskUpload, vbYes)
                .answerMsgBox(kAskUploadState, vbYes)
                .answerMsgBox(kUploadDone, vbOK);
        };
        PrepareDevicesInThePanel();
        ASSERT_EQ(Open(), 0);
        answerUpload();
        std::string code, text;
        ASSERT_EQ(UpDevice(1, 1, code, text), 0);
        ASSERT_EQ(text, "烟感");
        DownDevice(1, 3, "00000341", "x");
        EXPECT_EQ(Close(), kResultChangesUnsent);

        // At the panel, device 1 gets another description (bytes 6-25 of its record).
        const QString key = QStringLiteral("001-001");
        QByteArray record
            = QByteArray::fromHex(m_panel.Store().Get(QStringLiteral("devices"), key).toString().toLatin1());
        const QByteArray edited = QByteArrayLiteral("edited").leftJustified(20, '\0');
        record.replace(6, edited.size(), edited);
        m_panel.Store().Set(QStringLiteral("devices"), key, QString::fromLatin1(record.toHex()));

        // The held-back device goes out when the next link closes; the edited one is not sent back.
        ASSERT_EQ(Open(), 0);
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        EXPECT_EQ(Close(), 0);
        EXPECT_EQ(StoredDevices(), 3u);

        ASSERT_EQ(Open(), 0);
        answerUpload();
        EXPECT_EQ(UpDevice(1, 1, code, text), 0);
        EXPECT_EQ(text, "edited");
        EXPECT_EQ(UpDevice(1, 3, code, text), 0) << "no questions again over the same link";
        EXPECT_EQ(code, "00000341");
        EXPECT_EQ(Close(), 0);
        EXPECT_TRUE(m_guard->errors().isEmpty());
    }

    // A device downloaded before the first read of a link, over that link or over an earlier one whose
    // close was declined, is not lost when the read fetches the panel: the read answers what the panel
    // holds, the link's close reports the device unsent, and the next link's close offers it and sends it.
    TEST_F(ComBatchTest, ADownloadBeforeTheFirstReadOutlivesTheUpload)
    {
        struct Case {
            const char* name;
            bool declinedOnAnEarlierLink;
        };
        const Case cases[] = { { "downloaded over the reading link", false },
            { "declined when an earlier link closed", true } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            m_control = Create();
            m_panel.Store().ClearSection(QStringLiteral("devices"));
            PrepareDevicesInThePanel();
            ASSERT_FALSE(HasFatalFailure());

            ASSERT_EQ(Open(), 0);
            DownDevice(1, 3, "01020377", "新设备");
            DownDevice(1, 2, "00000241", "改过");
            if (c.declinedOnAnEarlierLink) {
                m_guard->answerMsgBox(kAskDownload, vbNo).answerMsgBox(kDownloadNotDone, vbOK);
                EXPECT_EQ(Close(), kResultChangesUnsent);
                ASSERT_EQ(Open(), 0);
            }
            m_guard->answerMsgBox(kAskUpload, vbYes)
                .answerMsgBox(kAskUploadState, vbYes)
                .answerMsgBox(kUploadDone, vbOK);
            std::string code, text;
            EXPECT_EQ(UpDevice(1, 3, code, text), 0);
            EXPECT_EQ(text, "未定义") << "the panel has no device there";
            EXPECT_EQ(UpDevice(1, 2, code, text), 0);
            EXPECT_EQ(text, "手报") << "the panel's copy, not the unsent entry";
            EXPECT_EQ(UpDevice(1, 1, code, text), 0);
            EXPECT_EQ(text, "烟感");
            EXPECT_EQ(Close(), kResultChangesUnsent) << "held back after the upload";
            EXPECT_EQ(StoredDevices(), 2u);

            ASSERT_EQ(Open(), 0);
            m_guard->answerMsgBox(kAskDownload, vbYes)
                .answerMsgBox(kAskDownloadState, vbYes)
                .answerMsgBox(kDownloadDone, vbOK);
            EXPECT_EQ(Close(), 0);
            EXPECT_EQ(StoredDevices(), 3u);

            ASSERT_EQ(Open(), 0);
            m_guard->answerMsgBox(kAskUpload, vbYes)
                .answerMsgBox(kAskUploadState, vbYes)
                .answerMsgBox(kUploadDone, vbOK);
            EXPECT_EQ(UpDevice(1, 3, code, text), 0);
            EXPECT_EQ(code, "01020377");
            EXPECT_EQ(text, "新设备") << "the panel holds it";
            EXPECT_EQ(UpDevice(1, 2, code, text), 0);
            EXPECT_EQ(text, "改过");
            EXPECT_EQ(Close(), 0);
            EXPECT_TRUE(m_guard->errors().isEmpty());
        }
    }

    // A download that the close did not send (declined, or failed and not retried) leaves the panel as
    // it was: a new link's reads answer the panel's values, not the unsent ones, and that link's close
    // reports them unsent; a later link's close offers them and, answered yes, the panel takes them.
    TEST_F(ComBatchTest, ReadsAfterAnUnsentDownloadAnswerThePanel)
    {
        struct Case {
            const char* name;
            bool fails; // the download is tried and fails, instead of being declined
        };
        const Case cases[] = { { "declined", false }, { "failed", true } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            m_control = Create();
            m_panel.Store().SetRoot({});
            ASSERT_EQ(Open(), 0);
            DownDevice(1, 1, "0a020140", "烟感");
            DownDevice(1, 2, "00000241", "手报");
            DownKey(&CQelComCtl::DownBroadKey, 1, 4, "00000112");
            DownKey(&CQelComCtl::DownTelKey, 2, 3, "01020914");
            m_guard->answerMsgBox(kAskDownload, vbYes)
                .answerMsgBox(kAskDownloadState, vbYes)
                .answerMsgBox(kAskCheckState, vbYes)
                .answerMsgBox(kDownloadDone, vbOK);
            ASSERT_EQ(Close(), 0);

            ASSERT_EQ(Open(), 0);
            DownKey(&CQelComCtl::DownBroadKey, 1, 4, "00000212");
            DownKey(&CQelComCtl::DownTelKey, 2, 3, "01020814");
            DownDevice(1, 2, "00000241", "改过");
            DownDevice(1, 3, "01020377", "新设备");
            if (c.fails) {
                m_batchPanel->DropAnswerAt(1);
                m_guard->answerMsgBox(kAskDownload, vbYes)
                    .answerMsgBox(kAskDownloadState, vbYes)
                    .answerMsgBox(kDownloadTimedOut, vbOK)
                    .answerMsgBox(kAskDownload, vbNo);
            } else {
                m_guard->answerMsgBox(kAskDownload, vbNo);
            }
            m_guard->answerMsgBox(kDownloadNotDone, vbOK);
            EXPECT_EQ(Close(), kResultChangesUnsent);

            const auto readAll
                = [this](const char* broadKey, const char* telKey, const char* device2, const char* device3) {
                      m_guard->answerMsgBox(kAskUpload, vbYes)
                          .answerMsgBox(kAskUploadState, vbYes)
                          .answerMsgBox(kUploadDone, vbOK);
                      EXPECT_EQ(UpKey(&CQelComCtl::UpBroadKey, 1, 4), broadKey);
                      EXPECT_EQ(UpKey(&CQelComCtl::UpTelKey, 2, 3), telKey);
                      std::string code, text;
                      EXPECT_EQ(UpDevice(1, 2, code, text), 0);
                      EXPECT_EQ(text, device2);
                      EXPECT_EQ(UpDevice(1, 3, code, text), 0);
                      EXPECT_EQ(text, device3);
                  };
            ASSERT_EQ(Open(), 0);
            readAll("00000112", "01020914", "手报", "未定义");
            EXPECT_EQ(Close(), kResultChangesUnsent) << "still unsent after the upload";

            ASSERT_EQ(Open(), 0);
            m_guard->answerMsgBox(kAskDownload, vbYes)
                .answerMsgBox(kAskDownloadState, vbYes)
                .answerMsgBox(kAskCheckState, vbYes)
                .answerMsgBox(kDownloadDone, vbOK);
            EXPECT_EQ(Close(), 0);

            ASSERT_EQ(Open(), 0);
            readAll("00000212", "01020814", "改过", "新设备");
            EXPECT_EQ(Close(), 0);
            EXPECT_TRUE(m_guard->errors().isEmpty());
        }
    }

    TEST_F(ComBatchTest, InterruptedUploadIsRetriedFromTheStateQuestion)
    {
        PrepareDevicesInThePanel();
        ASSERT_EQ(Open(), 0);
        m_batchPanel->StopUploadAt(2); // the device codes do not come
        m_guard->answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskUploadState, vbYes)
            .answerMsgBox(kUploadWrongReply, vbOK)
            .answerMsgBox(kAskUploadState, vbNo)
            .answerMsgBox(QString::fromUtf8("<上传设备定义数据>没有进行!"), vbOK);
        std::string code, text;
        EXPECT_EQ(UpDevice(1, 1, code, text), kResultWrongReply);
        EXPECT_TRUE(code.empty());

        m_batchPanel->StopUploadAt(0);
        m_guard->answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskUploadState, vbYes)
            .answerMsgBox(kUploadDone, vbOK);
        EXPECT_EQ(UpDevice(1, 1, code, text), 0);
        EXPECT_EQ(code, "0a020140");
        EXPECT_EQ(Close(), 0);
    }

    TEST_F(ComBatchTest, FormulaAndKeyReadOrders)
    {
        ASSERT_EQ(Open(), 0);
        LONG result = -1;
        const comlite::ComBstr formula = comlite::ComBstr::FromUtf8("01010103=0201010300");
        const comlite::ComBstr key = comlite::ComBstr::FromUtf8("0*020140");
        m_control->DownFormula(kController, 1, 0, formula.Get(), &result);
        m_control->DownManualKey(kController, 1, 1, 2, key.Get(), &result);
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        ASSERT_EQ(Close(), 0);

        // Formulas: success is told inside the loop; the read follows.
        ASSERT_EQ(Open(), 0);
        m_guard->answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskUploadState, vbYes)
            .answerMsgBox(kUploadDone, vbOK);
        BSTR text = nullptr;
        m_control->UpFormula(kController, 0, 0, &text, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(comlite::Utf8FromBstr(text), "01010103=0201010300");
        comlite::SysFreeString(text);
        EXPECT_EQ(Close(), 0);

        // Keys, on a fresh object: success is told after the loop.
        m_control = Create();
        ASSERT_EQ(Open(), 0);
        m_guard->answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskUploadState, vbYes)
            .answerMsgBox(kUploadDone, vbOK);
        text = nullptr;
        m_control->UpManualKey(kController, 1, 1, 2, &text, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(comlite::Utf8FromBstr(text), "0*020140");
        comlite::SysFreeString(text);
        EXPECT_EQ(Close(), 0);
    }

    // A telephone/broadcast key goes to the panel as one position byte, (group - 1) * 90 + key: a key
    // whose position passes 255 is refused and never reaches the cache, so it cannot overwrite the key
    // its low 8 bits name.
    TEST_F(ComBatchTest, BroadcastKeyBeyondThePositionByteIsRefused)
    {
        struct Case {
            BYTE group;
            BYTE key;
            const char* code;
            LONG result;
            const char* slot; // where the panel holds it, or nullptr
        };
        const Case cases[] = {
            { 1, 4, "00000512", kResultSuccess, "001-004" },
            { 3, 80, "00000412", kResultInvalidParameter, nullptr }, // 260: low bits name key 1-4
            { 3, 76, "00000612", kResultInvalidParameter, nullptr }, // 256: low bits name key 0
            { 3, 75, "00000712", kResultSuccess, "001-255" }, // the highest position
        };
        ASSERT_EQ(Open(), 0);
        for (const Case& c : cases) {
            LONG result = -1;
            const comlite::ComBstr device = comlite::ComBstr::FromUtf8(c.code);
            m_control->DownBroadKey(kController, 1, c.group, c.key, device.Get(), &result);
            EXPECT_EQ(result, c.result) << int { c.group } << "/" << int { c.key };
        }
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kAskCheckState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        ASSERT_EQ(Close(), 0);
        EXPECT_EQ(m_panel.Store().Count("telBroadKeys"), 2);
        for (const Case& c : cases) {
            if (!c.slot)
                continue;
            const QString stored
                = m_panel.Store().Get("telBroadKeys", QString::fromLatin1(c.slot)).toString();
            EXPECT_TRUE(stored.contains(QString::fromLatin1(c.code), Qt::CaseInsensitive))
                << c.slot << ": " << stored.toStdString();
        }
    }

    // The telephone/broadcast records carry no sum: a key damaged on the line is stored as it came. So
    // a download that sent keys reads the panel back (after asking whether it is ready to be read) and
    // counts only when every key came back as sent; otherwise it is the download's failure, naming the
    // first key that differs, and a retry sends the whole set again.
    TEST_F(ComBatchTest, TelephoneAndBroadcastKeysAreReadBackBeforeTheDownloadCounts)
    {
        struct Case {
            const char* name;
            std::function<void(panelsim::DefinitionStore&)> damage; // empty: the keys arrived as sent
            const char* reason; // the failure's reason, or nullptr
        };
        const auto changeCode = [](const char* place) {
            return [place](panelsim::DefinitionStore& store) {
                QByteArray record = QByteArray::fromHex(store.Get("telBroadKeys", place).toString().toLatin1());
                record[4] = static_cast<char>(record[4] ^ 0x10);
                store.Set("telBroadKeys", place, QString::fromLatin1(record.toHex()));
            };
        };
        const Case cases[] = {
            { "as sent", {}, nullptr },
            { "code changed", changeCode("001-002"), "控制器中的<广播/电话分区定义>与下载的不同：消防广播 回路 1 盘 1 键 2" },
            { "key lost",
                [](panelsim::DefinitionStore& store) { store.Remove("telBroadKeys", "001-091"); },
                "控制器中的<广播/电话分区定义>与下载的不同：消防电话 回路 1 盘 2 键 1" },
            // The position byte damaged: the key landed at another place, its own lacks it.
            { "key moved",
                [](panelsim::DefinitionStore& store) {
                    QByteArray record
                        = QByteArray::fromHex(store.Get("telBroadKeys", "001-001").toString().toLatin1());
                    record[1] = 5;
                    store.Remove("telBroadKeys", "001-001");
                    store.Set("telBroadKeys", "001-005", QString::fromLatin1(record.toHex()));
                },
                "控制器中的<广播/电话分区定义>与下载的不同：消防广播 回路 1 盘 1 键 1" },
            { "two keys",
                [&changeCode](panelsim::DefinitionStore& store) {
                    changeCode("001-002")(store);
                    store.Remove("telBroadKeys", "001-091");
                },
                "控制器中的<广播/电话分区定义>与下载的不同：消防广播 回路 1 盘 1 键 2 等 2 处" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            m_control = Create();
            for (const char* section : { "devices", "telBroadKeys" })
                m_panel.Store().ClearSection(section);
            ASSERT_EQ(Open(), 0);
            DownDeviceAndKeys();
            const int shownBefore = static_cast<int>(m_guard->shown().size());
            m_guard->answerMsgBox(kAskDownload, vbYes)
                .answerMsgBox(kAskDownloadState, vbYes)
                .answerMsgBox(kAskCheckState, vbYes);
            if (c.damage) {
                OnceWhileShown(kAskCheckState, [&] { c.damage(m_panel.Store()); });
                m_guard->answerMsgBox(kDownloadFailedBecause + QString::fromUtf8(c.reason), vbOK)
                    .answerMsgBox(kAskDownload, vbYes)
                    .answerMsgBox(kAskDownloadState, vbYes)
                    .answerMsgBox(kAskCheckState, vbYes);
            }
            m_guard->answerMsgBox(kDownloadDone, vbOK);
            EXPECT_EQ(Close(), 0);
            m_guard->setWhileOpen({});
            EXPECT_EQ(m_guard->pendingAnswers(), 0u);
            EXPECT_EQ(m_guard->shownTexts().mid(shownBefore).count(kDownloadDone), 1);
            // The last download sent the whole set, the device included, and the panel holds it.
            EXPECT_EQ(m_batchPanel->RecordsTaken(), 4);
            EXPECT_EQ(StoredDevices(), 1u);
            const QJsonObject keys = StoredKeys();
            EXPECT_TRUE(keys.value("001-001").toString().startsWith("01010000011200"));
            EXPECT_TRUE(keys.value("001-002").toString().startsWith("01020000021200"));
            EXPECT_TRUE(keys.value("001-091").toString().startsWith("015b0000031401"));
            m_guard->clear();
        }
    }

    // Keys the check found wrong and the user then gave up on stay unsent: closing says so (8), and
    // they are offered again when the object goes.
    TEST_F(ComBatchTest, KeysFoundWrongAndGivenUpOnStayUnsent)
    {
        ASSERT_EQ(Open(), 0);
        DownDeviceAndKeys();
        OnceWhileShown(kAskCheckState, [this] { m_panel.Store().Remove("telBroadKeys", "001-001"); });
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kAskCheckState, vbYes)
            .answerMsgBox(kDownloadFailedBecause
                    + QString::fromUtf8("控制器中的<广播/电话分区定义>与下载的不同：消防广播 回路 1 盘 1 键 1"),
                vbOK)
            .answerMsgBox(kAskDownload, vbNo)
            .answerMsgBox(kDownloadNotDone, vbOK);
        EXPECT_EQ(Close(), kResultChangesUnsent);
        m_guard->setWhileOpen({});
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kAskCheckState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        m_control.Reset();
        EXPECT_EQ(StoredKeys().keys(), (QStringList { "001-001", "001-002", "001-091" }));
    }

    // Without the read-back the keys went out unconfirmed: the user declined it, or the panel's upload
    // has no telephone/broadcast section (its header is not of the 190-byte form). The download is
    // not called a success, closing reports it (9), and nothing stays unsent.
    TEST_F(ComBatchTest, KeysNotReadBackAreReportedUnchecked)
    {
        for (const bool declined : { true, false }) {
            SCOPED_TRACE(declined ? "declined" : "not carried");
            m_control = Create();
            if (!declined)
                m_panel.Store().Set("panel", "headerForm", 224);
            ASSERT_EQ(Open(), 0);
            DownDeviceAndKeys();
            m_guard->answerMsgBox(kAskDownload, vbYes)
                .answerMsgBox(kAskDownloadState, vbYes)
                .answerMsgBox(kAskCheckState, declined ? vbNo : vbYes);
            if (!declined)
                m_guard->answerMsgBox(kCheckNotCarried, vbOK);
            m_guard->answerMsgBox(kDownloadUnchecked, vbOK);
            EXPECT_EQ(Close(), kResultDownloadUnchecked);
            EXPECT_EQ(StoredKeys().size(), 3);
            m_control.Reset(); // nothing is offered again
            EXPECT_EQ(m_guard->pendingAnswers(), 0u);
        }
    }

    // A read-back that fails is told with its reason and asked for again; a download without telephone
    // or broadcast keys is not read back at all.
    TEST_F(ComBatchTest, AFailedReadBackIsAskedForAgain)
    {
        ASSERT_EQ(Open(), 0);
        DownDeviceAndKeys();
        m_batchPanel->StopUploadAt(2);
        OnceWhileShown(kCheckWrongReply, [this] { m_batchPanel->StopUploadAt(0); });
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kAskCheckState, vbYes)
            .answerMsgBox(kCheckWrongReply, vbOK)
            .answerMsgBox(kAskCheckState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        EXPECT_EQ(Close(), 0);

        m_guard->setWhileOpen({});
        ASSERT_EQ(Open(), 0);
        DownDevice(1, 2, "00000241", "手报");
        m_guard->answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        EXPECT_EQ(Close(), 0);
        EXPECT_EQ(StoredDevices(), 2u);
    }

} // namespace
} // namespace qelcom::testing
