// The questions before the first read of a batch-family cache and before the batch download at close.

#include "ComFixture.h"

namespace qelcom
{
namespace
{

    using prompter::vbNo;
    using prompter::vbOK;
    using prompter::vbYes;

    // Scripts the answers to the message boxes, calls the control, and compares its result with
    // the calls that reached the batch family double, as noted in m_log. A first read leads
    // through the upload questions, and a close with changed entries through the download
    // questions. Answers are queued in the order in which the boxes appear, and a pending count of
    // zero shows that each was used. The double's own answer, kBatchMark, marks a read that got
    // through to the family.
    const QString kAskUpload = "系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?";
    const QString kAskState = "控制器是否已处于<上传设备定义数据>状态?";
    const QString kUploadDone = "<上传设备定义数据>成功!";
    const QString kUploadNotDone = "<上传设备定义数据>没有进行!";
    // The reason at the end follows the result code: a timeout here, a wrong reply in the download
    // text below. A test that scripts another failure needs a text with that reason.
    const QString kUploadFailedTimeout
        = "<上传设备定义数据>失败,按<确定>重试, 原因：应答超时(请检查通讯线路)";
    const QString kAskDownload = "是否将数据下载到控制器中?";
    const QString kAskDownloadState = "控制器是否处于<下载设备定义数据>状态?";
    const QString kDownloadDone = "<下载设备定义数据>成功!";
    const QString kDownloadNotDone = "<下载设备定义数据>没有进行!";
    const QString kDownloadFailedWrongReply = "<下载设备定义数据>失败,按<确定>重试, 原因：应答错误";

    class BatchPromptsTest : public testing::ComFixture
    {
    protected:
        // The log is emptied after the open, so the tests compare only the calls they cause
        // themselves. A failed open ends the setup fatally, and GoogleTest then skips the test
        // body.
        void SetUp() override
        {
            ComFixture::SetUp();
            ASSERT_EQ(Open(196, 3), kResultSuccess);
            m_log.calls.clear();
        }
        // The result starts at -1 so that a call which never sets it cannot pass for an answer.
        // The strings handed out belong to the caller and are freed here; only the result is
        // compared.
        LONG UpDevice()
        {
            BSTR device = nullptr;
            BSTR description = nullptr;
            SHORT s[4] = {};
            LONG result = -1;
            m_control->UpDevice(3, 1, 1, &device, &description, s, s + 1, s + 2, s + 3, &result);
            comlite::SysFreeString(device);
            comlite::SysFreeString(description);
            return result;
        }
        LONG UpManualKey()
        {
            BSTR device = nullptr;
            LONG result = -1;
            m_control->UpManualKey(3, 1, 1, 1, &device, &result);
            comlite::SysFreeString(device);
            return result;
        }
        LONG UpFormula()
        {
            BSTR formula = nullptr;
            LONG result = -1;
            m_control->UpFormula(3, 0, 1, &formula, &result);
            comlite::SysFreeString(formula);
            return result;
        }
    };

    TEST_F(BatchPromptsTest, DecliningTheUploadAnswersTimeout)
    {
        // A No to the first question ends the read at once: the notice is shown, the family is
        // never called, and the caller sees a timeout.
        m_prompter.answerMsgBox(kAskUpload, vbNo).answerMsgBox(kUploadNotDone, vbOK);
        EXPECT_EQ(UpDevice(), kResultTimeout);
        EXPECT_TRUE(m_log.calls.empty());
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
        EXPECT_EQ(m_prompter.shown().front().buttons, prompter::vbYesNo);
    }

    TEST_F(BatchPromptsTest, SuccessfulUploadIsReadAndLaterReadsAskNothing)
    {
        m_prompter.answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskState, vbYes)
            .answerMsgBox(kUploadDone, vbOK);
        EXPECT_EQ(UpDevice(), testing::kBatchMark);
        // The upload has to come first, as the read is answered from what it brought in.
        EXPECT_EQ(m_log.calls, (std::vector<std::string> { "batch:BatchUpload:3", "batch:UpDevice" }));
        m_log.calls.clear();
        // The other kinds of read rely on the same upload, so a key read and a formula read go
        // straight to the family.
        EXPECT_EQ(UpManualKey(), testing::kBatchMark);
        EXPECT_EQ(UpFormula(), testing::kBatchMark);
        EXPECT_EQ(m_log.calls, (std::vector<std::string> { "batch:UpManualKey", "batch:UpFormula" }));
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }

    TEST_F(BatchPromptsTest, FailedUploadIsOfferedAgainUntilTheUserStops)
    {
        // Only one upload is scripted, and it fails. After the failure box the flow goes back to
        // the state question, not to the first one; the No there ends it, so the log holds one
        // upload and no read.
        m_batch->uploadResults = { kResultTimeout };
        m_prompter.answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskState, vbYes)
            .answerMsgBox(kUploadFailedTimeout, vbOK)
            .answerMsgBox(kAskState, vbNo)
            .answerMsgBox(kUploadNotDone, vbOK);
        EXPECT_EQ(UpDevice(), kResultTimeout);
        EXPECT_EQ(m_log.calls, std::vector<std::string> { "batch:BatchUpload:3" });
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }

    TEST_F(BatchPromptsTest, KeyReadsShowSuccessAfterTheLoop)
    {
        m_prompter.answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskState, vbYes)
            .answerMsgBox(kUploadDone, vbOK);
        EXPECT_EQ(UpManualKey(), testing::kBatchMark);
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }

    TEST_F(BatchPromptsTest, KeyReadWithoutTheUploadedMarkAsksTheFirstQuestionAgain)
    {
        // The upload succeeds, but the double leaves the cache unmarked, so no success box appears
        // and the first question returns. A No then ends the questions without a notice, and the
        // key read still goes to the family, where a device read would answer a timeout.
        m_batch->markUploaded = false;
        m_prompter.answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskState, vbYes)
            .answerMsgBox(kAskUpload, vbNo);
        EXPECT_EQ(UpManualKey(), testing::kBatchMark);
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }

    TEST_F(BatchPromptsTest, FormulaReadDeclinedAtTheStateQuestion)
    {
        // A No to the state question shows the notice and starts the formula read over from the
        // first question. It takes a second No there to end it, whereas a device read stops after
        // the first notice.
        m_prompter.answerMsgBox(kAskUpload, vbYes)
            .answerMsgBox(kAskState, vbNo)
            .answerMsgBox(kUploadNotDone, vbOK)
            .answerMsgBox(kAskUpload, vbNo)
            .answerMsgBox(kUploadNotDone, vbOK);
        EXPECT_EQ(UpFormula(), kResultTimeout);
        EXPECT_TRUE(m_log.calls.empty());
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }

    TEST_F(BatchPromptsTest, CodesWithoutDefinitionsReadTheSystemDataWithoutQuestions)
    {
        // Opens controller 3 again with another code, in place of the 196 from the setup. For this
        // one the system data is read without any box.
        Open(195, 3);
        SHORT s[10] = {};
        LONG result = -1;
        m_control->GetSystemData(
            3, s, s + 1, s + 2, s + 3, s + 4, s + 5, s + 6, s + 7, s + 8, s + 9, &result);
        EXPECT_EQ(result, testing::kBatchMark);
        EXPECT_TRUE(m_prompter.shown().empty());
    }

    TEST_F(BatchPromptsTest, CloseOffersTheDownloadOfChangedEntries)
    {
        m_batch->AddChange(3);
        // The first try fails and the second succeeds. Unlike the upload, a failed download goes
        // back to its first question, so both questions are queued twice.
        m_batch->downloadResults = { kResultWrongReply, kResultSuccess };
        m_prompter.answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadFailedWrongReply, vbOK)
            .answerMsgBox(kAskDownload, vbYes)
            .answerMsgBox(kAskDownloadState, vbYes)
            .answerMsgBox(kDownloadDone, vbOK);
        LONG result = -1;
        m_batch->markUploaded = true;
        // The second try went through: nothing is left unsent.
        EXPECT_EQ(m_control->CloseQelCom(1, &result), kResultSuccess);
        EXPECT_EQ(
            m_log.calls, (std::vector<std::string> { "batch:BatchDownload:3", "batch:BatchDownload:3" }));
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
        m_batch->FindOrCreateCache(3).Formulas().clear(); // nothing left to offer when the object goes
    }

    TEST_F(BatchPromptsTest, DeclinedDownloadIsReportedNotLost)
    {
        m_batch->AddChange(3);
        m_prompter.answerMsgBox(kAskDownload, vbNo).answerMsgBox(kDownloadNotDone, vbOK);
        LONG result = -1;
        // The close goes through even though the changes stay unsent; the result only reports
        // them.
        EXPECT_EQ(m_control->CloseQelCom(1, &result), kResultChangesUnsent);
        EXPECT_TRUE(m_log.calls.empty());
        // Starts at 1, so the 0 checked below must have been written by the call.
        LONG opened = 1;
        m_control->IsOpened(&opened);
        EXPECT_EQ(opened, 0);
        // The declined change is still in the cache, and releasing the object would offer it again
        // with no answer queued.
        m_batch->FindOrCreateCache(3).Formulas().clear();
    }

    TEST_F(BatchPromptsTest, CloseWithoutChangesAsksNothing)
    {
        LONG result = -1;
        EXPECT_EQ(m_control->CloseQelCom(1, &result), kResultSuccess);
        EXPECT_TRUE(m_prompter.shown().empty());
    }

    TEST_F(BatchPromptsTest, ReleasingTheObjectOffersTheDownloadOnceMore)
    {
        m_batch->AddChange(3);
        m_prompter.answerMsgBox(kAskDownload, vbNo).answerMsgBox(kDownloadNotDone, vbOK);
        LONG result = -1;
        m_control->CloseQelCom(1, &result);
        // Declining at close keeps the change, so the release asks the same question and needs its
        // own pair of answers.
        m_prompter.answerMsgBox(kAskDownload, vbNo).answerMsgBox(kDownloadNotDone, vbOK);
        // Counted after the close, so that only an open made by the release adds to it.
        const std::size_t opensBefore = m_openedComs.size();
        // Dropping the reference runs the object's teardown, and with it the offer, so the checks
        // have to follow; m_control is empty from here on.
        m_control.Reset();
        EXPECT_EQ(m_openedComs.size(), opensBefore + 1); // opened again for the offer
        EXPECT_EQ(m_prompter.pendingAnswers(), 0u);
    }

} // namespace
} // namespace qelcom
