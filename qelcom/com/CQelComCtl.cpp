/*
 * Turns the control's COM calls into protocol procedures on a serial link to a fire panel.
 * OpenQelCom stores port, controller, protocol and iParam in m_values, and from that protocol
 * RouteOf later picks which of three family objects (sequenced, handshake, batch) serves an
 * operation. Most operations describe themselves in a Frame and run through Operate or
 * OperateRead, which share the checks, log lines, prompts and end step. The batch family works on
 * a definition cache: BatchUploadPrompts has it filled before a read, and CloseQelCom offers its
 * changed entries for download. All families share one ProtocolSession, made of the link, m_values
 * and the poll state.
 */
#include "CQelComCtl.h"

#include "ArgumentRules.h"
#include "ComPropertyNotify.h"
#include "FrameChecks.h"
#include "Gbk.h"
#include "HandshakeFamily.h"
#include "Prompter.h"
#include "SequencedFrameFamily.h"
#include "ShellFolders.h"

#include <QString>

namespace qelcom
{

namespace
{

    using comlite::S_FALSE;
    using comlite::S_OK;

    // Waited after SetDeviceState when the sequenced family served it.
    constexpr uint32_t kDeviceStatePauseMs = 400;
    // Waited at the end of each operation while the protocol is kProtocolWithEndPause.
    constexpr uint32_t kBatch193PauseMs = 100;
    constexpr int kProtocolWithEndPause = 193;
    // The language sits in bits 8 to 15 of OpenQelCom's iParam: 0x0305 >> 8 is 3, and the mask
    // drops whatever lies above that byte.
    constexpr int kLanguageShift = 8;
    constexpr int kLanguageMask = 0xFF;
    // UpRunRecord's nType values; each one selects a different record list of the batch cache.
    constexpr uint8_t kRunRecordType = 0;
    constexpr uint8_t kAlarmRecordType = 1;
    constexpr uint8_t kOperationRecordType = 2;

    // StartQuery's nType values.
    constexpr uint8_t kQueryOff = 0;
    // One poll, after which repeated polling is left switched off, even if it was running before.
    constexpr uint8_t kQueryOnce = 1;
    constexpr uint8_t kQueryOn = 2;
    constexpr uint8_t kQueryShow = 3;
    constexpr uint8_t kQueryHide = 4;

    // The batch prompts.
    constexpr const char* kAskUpload = "系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?";
    // Asked before each upload attempt, and again after a failed one, since the user has to put
    // the panel into its upload state by hand.
    constexpr const char* kAskUploadState = "控制器是否已处于<上传设备定义数据>状态?";
    // Ends in a colon because the result text is appended to it; kDownloadFailed and kCheckFailed
    // are built up the same way.
    constexpr const char* kUploadFailed = "<上传设备定义数据>失败,按<确定>重试, 原因：";
    constexpr const char* kUploadDone = "<上传设备定义数据>成功!";
    constexpr const char* kUploadNotDone = "<上传设备定义数据>没有进行!";
    constexpr const char* kAskDownload = "是否将数据下载到控制器中?";
    constexpr const char* kAskDownloadState = "控制器是否处于<下载设备定义数据>状态?";
    constexpr const char* kDownloadFailed = "<下载设备定义数据>失败,按<确定>重试, 原因：";
    constexpr const char* kDownloadDone = "<下载设备定义数据>成功!";
    constexpr const char* kDownloadNotDone = "<下载设备定义数据>没有进行!";
    // The read-back of the telephone/broadcast keys after a download.
    constexpr const char* kAskCheckState = "<下载设备定义数据>已完成，需要回读<广播/电话分区定义>核对。"
                                           "控制器是否已处于<上传设备定义数据>状态?";
    // Shown when the read-back itself failed, which says nothing yet about the keys;
    // CheckDownloadedKeys then asks again.
    constexpr const char* kCheckFailed = "回读<广播/电话分区定义>失败,按<确定>重试, 原因：";
    // The read-back worked but held no telephone/broadcast section, so there is nothing to compare
    // and the download counts as unchecked.
    constexpr const char* kCheckNotCarried = "控制器上传的数据中没有<广播/电话分区定义>，不能核对!";
    constexpr const char* kDownloadUnchecked
        = "<下载设备定义数据>已完成，但<广播/电话分区定义>没有核对，请用<全部比较>核对!";
    constexpr const char* kKeysDiffer = "控制器中的<广播/电话分区定义>与下载的不同：";
    // Replaces the result text as the reason when BatchDownload reports success but the cache
    // still holds changed entries.
    constexpr const char* kPanelEndedEarly = "控制器没有接收全部的定义，<多线制定义>或<广播/电话分区定义>没有下载";

    // Any answer other than Yes counts as a refusal, which is what ends the retry loops built on
    // this function. The literals are decoded as UTF-8, so this source has to stay UTF-8.
    bool AskYes(const char* text)
    {
        return prompter::MsgBox(QString::fromUtf8(text), prompter::vbYesNo + prompter::vbQuestion)
            == prompter::vbYes;
    }

    // For messages put together from several parts; the overload below takes the fixed texts.
    void Tell(const QString& text)
    {
        prompter::MsgBox(text, prompter::vbOKOnly + prompter::vbInformation);
    }
    void Tell(const char* text)
    {
        Tell(QString::fromUtf8(text));
    }

    // Gives no sign of characters that GBK cannot hold. It serves the in-out values, which are
    // only compared and handed on; text bound for a panel goes through ToPanelText.
    std::string ToGbk(BSTR text)
    {
        return codepage::Utf16ToGbk(comlite::BstrView(text));
    }

    // A text argument on its way to a panel; `unfit` is set when it holds a character the code page
    // cannot hold or a control character (and is left as it was otherwise, so one flag gathers all
    // texts of an operation).
    std::string ToPanelText(BSTR text, bool& unfit)
    {
        // Counts the characters the conversion had to replace; one is enough to refuse the text,
        // since the panel would otherwise store something other than what the caller gave.
        std::size_t replaced = 0;
        std::string gbk = codepage::Utf16ToGbk(comlite::BstrView(text), &replaced);
        if (replaced != 0 || !ArgumentRules::IsPanelText(gbk))
            unfit = true;
        return gbk;
    }

    using KeyKind = ArgumentRules::KeyKind;

    // The string is newly allocated and belongs to whoever receives it, by the COM rule for output
    // strings.
    BSTR FromGbk(const std::string& gbk)
    {
        const std::u16string utf16 = codepage::GbkToUtf16(gbk);
        return comlite::SysAllocString(std::u16string_view(utf16));
    }

    // Output arguments: written only where the caller passed somewhere to write.
    void Put(SHORT* target, int16_t value)
    {
        // A null target means the caller does not want this value; that is no error.
        if (target)
            *target = value;
    }
    // The null test comes before the conversion, so no string is allocated that nobody would free.
    void Put(BSTR* target, const std::string& gbk)
    {
        if (target)
            *target = FromGbk(gbk);
    }

    // In-out arguments. A procedure fills only the outputs its reply carries and leaves the others as
    // they came in, so the outputs start from the caller's values: what the procedure does not write
    // reaches the caller unchanged.
    int16_t Current(const SHORT* source)
    {
        // A null source gives 0, so the procedure starts from a defined value even for an output
        // the caller left out.
        return source ? *source : int16_t { 0 };
    }
    std::string Current(const BSTR* source)
    {
        // A null source gives an empty text; the pointer is tested before the BSTR behind it is
        // read.
        return source ? ToGbk(*source) : std::string();
    }
    // A text output goes back only when the procedure changed it, so that the caller's string is neither
    // replaced by a copy of itself nor leaked.
    void PutChanged(BSTR* target, const std::string& before, const std::string& after)
    {
        // Both sides are compared as GBK. A text the procedure left alone therefore stays the
        // caller's own string, including characters that the trip through GBK would have lost.
        if (after != before)
            Put(target, after);
    }

    // Has the shape of environment.makeBatch, so the constructor can choose between the two in one
    // expression.
    std::unique_ptr<BatchFamily> DefaultBatch(ProtocolSession& s)
    {
        return std::make_unique<BatchFamily>(s);
    }

    // An empty folder in the environment means the program's own folder.
    std::filesystem::path LogFolderOf(const QelComEnvironment& environment)
    {
        return environment.logFolder.empty() ? shell::ProgramFolder() : environment.logFolder;
    }

    // The environment's opener takes precedence; without one, real COM ports are opened.
    serial::PortOpener OpenerOf(const QelComEnvironment& environment)
    {
        if (environment.openPort)
            return environment.openPort;
        return [](int com) { return serial::OpenComPort(com); };
    }

} // namespace

// The session refers to m_link, m_values and m_poll instead of holding its own, so what OpenQelCom
// writes there is what the families see. Its two callbacks let a family fire the alarm event and
// run the end step. The families are built last because they take the session, and each part of
// the environment that is left empty falls back to the real implementation.
CQelComCtl::CQelComCtl(comlite::IUnknown* outer, QelComEnvironment environment)
    : ComObject(outer)
    , m_owner(std::this_thread::get_id())
    , m_clock(environment.clock ? *environment.clock : timing::SystemClock())
    , m_openPort(OpenerOf(environment))
    , m_link(m_clock, m_openPort, LogFolderOf(environment), environment.localTime)
    , m_session { m_link, m_values, m_poll,
        [this](uint8_t com, int controller, int type, const std::string& device, int value) {
            FireAlarmEvent(com, controller, type, device, value);
        },
        [this] { EndOperation(); } }
    , m_eventPoint(*this, DIID__IQelComCtlEvents)
    , m_propertyPoint(*this, comlite::IPropertyNotifySink::Iid)
{
    // The polls' events also go to the communication-test window as result lines.
    if (environment.makeSequenced) {
        // A factory from the environment gets the session alone; the dialog line sink is passed
        // only to the default family.
        m_sequenced = environment.makeSequenced(m_session);
    } else {
        m_sequenced = std::make_unique<SequencedFrameFamily>(m_session, DialogLineSink());
    }
    if (environment.makeHandshake) {
        m_handshake = environment.makeHandshake(m_session);
    } else {
        HandshakeFamily::Options options;
        options.dialogLine = DialogLineSink();
        m_handshake = std::make_unique<HandshakeFamily>(m_session, std::move(options));
    }
    m_batch = (environment.makeBatch ? environment.makeBatch : DefaultBatch)(m_session);
    // Kept as a member because OpenQelCom needs it anew for each link, not just once here.
    m_createTestDialog = environment.createTestDialog;
    if (!m_createTestDialog) {
        m_createTestDialog = [](CCommTestDlg& dialog, uint8_t com, CommTestOwner owner, int iParam,
                                 uint8_t controller, int protocol) {
            return dialog.Create(com, std::move(owner), iParam, controller, protocol);
        };
    }
    // Registers both points so that a host can find them: one for the control's own events, one
    // for property change notices.
    AddConnectionPoint(m_eventPoint);
    AddConnectionPoint(m_propertyPoint);
}

// Closing is done through the public calls: OpenQelCom with the last parameters clears the cache's
// uploaded mark, and CloseQelCom then offers the changed entries for download with its usual
// prompts. So destroying the control can open message boxes and talk to the panel. CloseQelCom is
// left out when the port cannot be opened, since it would have no link to send over.
CQelComCtl::~CQelComCtl()
{
    // Changed cache entries of a batch-family panel are offered for download once more.
    if (IsBatchProtocol(m_values.protocol)) {
        // Reused for both calls; the second value is not looked at, as nobody is left to report it
        // to.
        LONG result = 0;
        OpenQelCom(m_values.com, m_values.controller, static_cast<BYTE>(m_values.protocol), m_values.iParam,
            &result);
        if (result == kResultSuccess)
            CloseQelCom(m_values.com, &result);
    }
    // Comes after the last offer to download, which still needs the caches. The test window goes
    // before the link is closed because its polls run over that link, and the sinks are released
    // last.
    m_batch->ClearCaches();
    DestroyTestDialog();
    m_link.Close();
    m_eventPoint.UnadviseAll();
    m_propertyPoint.UnadviseAll();
}

// --- Stock properties -------------------------------------------------------------------------

HRESULT CQelComCtl::PutProperty(comlite::DISPID id, const std::function<void()>& store)
{
    // The sinks are asked before anything is stored; a refusal returns S_FALSE and leaves the
    // value, m_dirty and the change notice untouched.
    if (comlite::FireOnRequestEdit(m_propertyPoint, id) == S_FALSE)
        return S_FALSE;
    // The value has to be in place before the change notice goes out, since a sink may read the
    // property from inside that notice.
    store();
    m_dirty = true;
    comlite::FireOnChanged(m_propertyPoint, id);
    return S_OK;
}

// Uses PutProperty, so a sink can veto the new colour and the call then returns S_FALSE.
HRESULT CQelComCtl::put_FillColor(OLE_COLOR clr)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    return PutProperty(dispid::FillColor, [&] { m_fillColor = clr; });
}

// Reads the stored value directly; no sink is asked or told.
HRESULT CQelComCtl::get_FillColor(OLE_COLOR* pclr)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pclr)
        return comlite::E_POINTER;
    *pclr = m_fillColor;
    return S_OK;
}

// Succeeds with a zero handle, so a host has to test the handle and not just the return code.
HRESULT CQelComCtl::get_Window(LONG* phwnd)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!phwnd)
        return comlite::E_POINTER;
    *phwnd = 0; // the control has no window of its own here
    return S_OK;
}

// The lambda runs inside PutProperty, before this method returns, so strText is still valid when
// it is read there.
HRESULT CQelComCtl::put_Text(BSTR strText)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    return PutProperty(dispid::Text, [&] { m_text = comlite::ComBstr(comlite::BstrView(strText)); });
}

// Gives out a copy, which the caller frees by the COM rule; m_text stays with the control.
HRESULT CQelComCtl::get_Text(BSTR* pstrText)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pstrText)
        return comlite::E_POINTER;
    *pstrText = m_text.Copy();
    return S_OK;
}

// Builds a new string, so the result stays valid when the Text property changes later.
std::u16string CQelComCtl::TextValue() const
{
    return std::u16string(m_text.View());
}

// --- The operation frame ----------------------------------------------------------------------

bool CQelComCtl::AddressesLoopZero(Operation operation)
{
    // The answer depends on the open protocol, as each family decides for itself whether loop 0
    // exists. Without a serving family the answer is false, and the slot check then runs with loop
    // zero not allowed.
    FamilyProcedures* family = FamilyFor(RouteOf(operation, m_values.protocol));
    return family != nullptr && family->AddressesLoopZero();
}

// The returned object stays owned by the control. Null comes back for NotSupported and Nothing, so
// a caller has to rule those two out or test the pointer.
FamilyProcedures* CQelComCtl::FamilyFor(Route route)
{
    switch (route) {
    case Route::Sequenced:
        return m_sequenced.get();
    case Route::Handshake:
        return m_handshake.get();
    // Both batch routes lead to the same object; they differ only in whether Operate puts the
    // upload prompts before the procedure.
    case Route::BatchCache:
    case Route::BatchWithPrompts:
        return m_batch.get();
    case Route::NotSupported:
    case Route::Nothing:
        break;
    }
    return nullptr;
}

// Runs one operation inside the shared frame. The order of the checks fixes the result: a bad
// argument gives kResultInvalidParameter even where the protocol does not serve the operation at
// all. On Route::Nothing no procedure runs and *pResult keeps what the caller put there. The
// return value is *pResult itself, not a COM code, unless the frame sets returnsZero.
HRESULT CQelComCtl::Operate(const Frame& frame, LONG* pResult, const Procedure& procedure)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pResult)
        return comlite::E_POINTER;
    // Held until the function returns, so the busy state also covers the batch prompts and the end
    // step.
    const BusyScope busy(m_busyDepth);
    if (frame.logName)
        m_link.LogOperation(frame.logName, false);

    // A null deviceText means that the operation has no device code to check.
    const bool badText = frame.deviceText && !ArgumentRules::IsDeviceText(*frame.deviceText);
    if (badText || frame.unfitText || frame.badArgument) {
        *pResult = kResultInvalidParameter;
    } else {
        // Decided at each call from the protocol of the last OpenQelCom, so the same operation can
        // go to another family after a reopen.
        const Route route = RouteOf(frame.operation, m_values.protocol);
        if (route == Route::NotSupported
            || (route == Route::Nothing && frame.unservedWithoutPortFails && !m_values.portOpen)) {
            *pResult = kResultNotSupported;
        } else if (route != Route::Nothing) {
            // The pointer cannot be null here: the two routes for which FamilyFor gives null were
            // sorted out above.
            FamilyProcedures& family = *FamilyFor(route);
            if (route == Route::BatchWithPrompts) {
                *pResult = BatchUploadPrompts(
                    frame.promptOrder, frame.cacheAddress, [&] { return procedure(family, route); });
            } else {
                *pResult = procedure(family, route);
            }
        }
    }
    // Also runs for refused and unserved operations, because the log entry was already begun and
    // has to be ended.
    EndOperation();
    return frame.returnsZero ? S_OK : *pResult;
}

// Wraps a read so that the caller's outputs are touched only on success. The procedure fills local
// values, and deliver copies them out once Operate has finished, end step included. On a wrong
// thread, a null result pointer or a refused argument the procedure does not run, ok stays false
// and the outputs keep their old contents.
HRESULT CQelComCtl::OperateRead(
    const Frame& frame, LONG* pResult, const ReadProcedure& read, const std::function<void()>& deliver)
{
    bool ok = false;
    const HRESULT hr = Operate(frame, pResult, [&](FamilyProcedures& f, Route) {
        const long r = read(f);
        // Remembered apart from the HRESULT, which can be S_OK for a failed read when the frame
        // sets returnsZero.
        ok = r == kResultSuccess;
        return r;
    });
    if (ok)
        deliver();
    return hr;
}

// Frame for a read that the batch cache may answer. cacheAddress names the cache whose uploaded
// mark decides whether prompts appear, and order selects how BatchUploadPrompts goes on after an
// upload attempt. Both matter only on Route::BatchWithPrompts.
CQelComCtl::Frame CQelComCtl::CacheReadFrame(
    Operation operation, const char* logName, PromptOrder order, uint8_t cacheAddress)
{
    Frame frame { operation, logName };
    frame.promptOrder = order;
    frame.cacheAddress = cacheAddress;
    return frame;
}

// The end step of an operation, also handed to the families through the session. The log is
// finished only while the port is open, but the pause for protocol 193 is made either way.
void CQelComCtl::EndOperation()
{
    if (m_values.portOpen)
        m_link.LogOperation({}, true);
    if (m_values.protocol == kProtocolWithEndPause)
        m_clock.Sleep(kBatch193PauseMs);
}

// --- Port opening, closing, polling and the batch prompts -----------------------------------------

HRESULT CQelComCtl::OpenQelCom(BYTE nCom, BYTE ControllerID, BYTE nProtocol, INT iParam, LONG* pResult)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pResult)
        return comlite::E_POINTER;
    m_values.com = nCom;
    m_values.controller = ControllerID;
    m_values.protocol = nProtocol;
    m_values.iParam = iParam;
    // No settings means that the protocol number is unknown; the call ends before any port is
    // touched.
    const std::optional<LinkSettings> settings = SettingsFor(nProtocol);
    if (!settings) {
        *pResult = kResultInvalidParameter;
        return *pResult;
    }
    // For example iParam 0x0201 gives language 2; the low byte plays no part here.
    m_values.language = static_cast<uint32_t>((iParam >> kLanguageShift) & kLanguageMask);
    // Event numbers seen over an earlier link say nothing about the new one, so the poll starts
    // with none seen.
    m_poll.lastEventNumber = PollState::kNoEventSeen;
    // An open link is closed first, so calling OpenQelCom twice replaces the link; the same port
    // could not be opened again while it is held.
    if (m_values.portOpen)
        m_link.Close();
    if (!m_link.Open(nCom, settings->baud, settings->parity, settings->dataBits, settings->stopBits,
            serial::kEventReceivedChar)) {
        m_values.portOpen = false;
        *pResult = kResultPortUnusable;
        return *pResult;
    }
    // What an earlier link read from the panel may no longer be what the panel holds: the first read
    // over this link fetches the panel again.
    if (IsBatchProtocol(nProtocol))
        m_batch->FindOrCreateCache(ControllerID).ClearUploaded();
    // The old window belongs to the previous link and polls through this control, so it goes
    // before its successor is created.
    DestroyTestDialog();
    // Held locally until it has been created: AddDialogLine finds no half-made window in
    // m_testDialog, and a failed one is destroyed on return.
    auto dialog = std::make_unique<CCommTestDlg>();
    if (!m_createTestDialog(*dialog, nCom, TestDialogOwner(), iParam, ControllerID, nProtocol)) {
        // Without its window the link is not usable: the port just opened is closed again.
        m_link.Close();
        m_values.portOpen = false;
        *pResult = kResultPortUnusable;
        return *pResult;
    }
    m_testDialog = std::move(dialog);
    // Set last, when both port and window exist, as the other operations take this mark to mean a
    // usable link.
    m_values.portOpen = true;
    *pResult = kResultSuccess;
    return *pResult;
}

// The callbacks hold a bare this pointer and read m_values at the time of the call, so the window
// follows later changes of timeout and language. It must not outlive the control, which the
// destructor ensures through DestroyTestDialog.
CommTestOwner CQelComCtl::TestDialogOwner()
{
    CommTestOwner owner;
    owner.queryOnce = [this] { return QueryOnce() != 0; };
    owner.receiveTimeout = [this] { return m_values.receiveTimeoutMs; };
    owner.setReceiveTimeout = [this](int ms) { m_values.receiveTimeoutMs = ms; };
    owner.getLogging = [this] { return GetLogging(); };
    owner.setLogging = [this](bool on) { SetLogging(on); };
    owner.language = [this] { return m_values.language; };
    owner.operationInProgress = [this] { return OperationInProgress(); };
    return owner;
}

// Polling is stopped before the window is released, so no poll starts from a window that is going
// away. Calling it without a window does nothing.
void CQelComCtl::DestroyTestDialog()
{
    if (m_testDialog)
        m_testDialog->SetPolling(false);
    m_testDialog.reset();
}

// Closes the link and, for a batch protocol, first offers the changed definitions for download.
// The port closes whether the download succeeded, failed or was declined; the result tells which.
// On a batch protocol whose port is not open, the call ends early with kResultInternalError and
// nothing is asked.
HRESULT CQelComCtl::CloseQelCom(BYTE /*nCom*/, LONG* pResult)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pResult)
        return comlite::E_POINTER;
    const BusyScope busy(m_busyDepth);
    bool unchecked = false;
    if (IsBatchProtocol(m_values.protocol)) {
        CDefinitionCache& cache = m_batch->FindOrCreateCache(m_values.controller);
        *pResult = kResultInvalidParameter;
        if (!m_values.portOpen) {
            *pResult = kResultInternalError;
            return *pResult;
        }
        // A cache uploaded over this link is not offered here. Its unsent entries are reported
        // below as kResultChangesUnsent, and a later open clears the mark, so that the next close
        // can offer them.
        if (cache.HasChanges() && !cache.Uploaded()) {
            // Each round needs both answers to be Yes; a No to either ends the retries with the
            // last result standing. If nothing was tried, that is the kResultInvalidParameter set
            // above, which leads to the message that no download took place.
            while (AskYes(kAskDownload) && AskYes(kAskDownloadState)) {
                *pResult = m_batch->BatchDownload(m_values.controller);
                // The telephone/broadcast keys went without a sum: the download counts once the panel
                // shows them as sent.
                QString reason = QString::fromUtf8(ResultText(*pResult));
                unchecked = false;
                // A batch the panel ended before it took every section the cache holds is no download:
                // what stayed is sent again by the next try, or reported as unsent when the port closes.
                if (*pResult == kResultSuccess && cache.HasChanges()) {
                    *pResult = kResultWrongReply;
                    reason = QString::fromUtf8(kPanelEndedEarly);
                }
                // Reached only when the panel took everything. The keys are read back just where
                // DownloadToCheck asks for it.
                if (*pResult == kResultSuccess && m_batch->DownloadToCheck(m_values.controller)) {
                    const DownloadCheck check = CheckDownloadedKeys(m_values.controller, reason);
                    // Keys that differ turn a successful transfer into a failed one. The download
                    // is undone first, so that the next round, or the unsent test below, does not
                    // start from a cache marked as sent.
                    if (check == DownloadCheck::Differs) {
                        m_batch->UndoDownload(m_values.controller);
                        *pResult = kResultWrongReply;
                    }
                    // An unchecked download still counts as done: the loop ends, but the message
                    // and the final result say that nobody compared the keys.
                    unchecked = check == DownloadCheck::Unchecked;
                }
                // Success ends the loop; everything else is told with its reason and asked again.
                if (*pResult == kResultSuccess) {
                    Tell(unchecked ? kDownloadUnchecked : kDownloadDone);
                    break;
                }
                Tell(QString::fromUtf8(kDownloadFailed) + reason);
            }
            if (*pResult != kResultSuccess)
                Tell(kDownloadNotDone);
        }
    }
    // Changed entries that stay unsent (declined, failed, or held back after an upload) are reported,
    // so that no download is lost silently.
    const bool unsent
        = IsBatchProtocol(m_values.protocol) && m_batch->FindOrCreateCache(m_values.controller).HasChanges();
    // Done here directly, because EndOperation skips the log once portOpen is false, as it is by
    // the time of the call below.
    m_link.LogOperation({}, true);
    // Both windows go before the port is closed, since the test window can still poll over it.
    DestroyTestDialog();
    m_batch->DestroyProgressDialog();
    if (m_values.portOpen)
        m_link.Close();
    m_values.portOpen = false;
    *pResult = unsent ? kResultChangesUnsent : unchecked ? kResultDownloadUnchecked : kResultSuccess;
    // With portOpen already false, only the pause for protocol 193 is left of the end step.
    EndOperation();
    return *pResult;
}

// Repeats the read-back until it gives an answer or the user declines. A failed read-back is
// neither agreement nor difference, so it only leads to the question again. reason is written only
// for Differs; in the other cases the caller's text stays.
CQelComCtl::DownloadCheck CQelComCtl::CheckDownloadedKeys(uint8_t controllerAddress, QString& reason)
{
    for (;;) {
        if (!AskYes(kAskCheckState))
            return DownloadCheck::Unchecked;
        // Three outcomes have to be kept apart: the transfer failed, it worked without a key
        // section, or it carried keys that can be compared.
        const BatchFamily::TelBroadCheck check = m_batch->CheckTelBroadKeys(controllerAddress);
        if (check.result != kResultSuccess) {
            Tell(QString::fromUtf8(kCheckFailed) + QString::fromUtf8(ResultText(check.result)));
            continue;
        }
        if (!check.carried) {
            Tell(kCheckNotCarried);
            return DownloadCheck::Unchecked;
        }
        if (check.differing.empty())
            return DownloadCheck::Agrees;
        const batch::TelBroadPlace& first = check.differing.front();
        // Names the first differing place and, if there are more, the total. With four differences
        // whose first is loop 1, group 2, key 3 of kind 0, the text names the broadcast key 1/2/3
        // and ends with the count 4, the first one included.
        reason = QString::fromUtf8(kKeysDiffer)
            + QString::fromUtf8(first.kind == 0 ? "消防广播" : "消防电话")
            + QStringLiteral(" 回路 %1 盘 %2 键 %3").arg(first.loop).arg(first.Group()).arg(first.Key());
        if (check.differing.size() > 1)
            reason += QStringLiteral(" 等 %1 处").arg(check.differing.size());
        return DownloadCheck::Differs;
    }
}

// Switches polling and the test window. Polling itself is run by the window, so without it only
// switching off can succeed. An nType outside the known values changes nothing and still gives
// kResultSuccess.
HRESULT CQelComCtl::StartQuery(BYTE /*nControllerID*/, BYTE nType, BYTE /*Reserved*/, LONG* pResult)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pResult)
        return comlite::E_POINTER;
    if (!m_values.portOpen || !m_testDialog) {
        // Without a port no poll can run, so switching polling off is done; every other kind has
        // nothing to act on.
        *pResult = nType == kQueryOff ? kResultSuccess : kResultInternalError;
        return *pResult;
    }
    switch (nType) {
    case kQueryOff:
        m_testDialog->SetPolling(false);
        break;
    case kQueryOnce:
        // The outcome of the poll is dropped: the call reports success even when the poll failed.
        QueryOnce();
        m_testDialog->SetPolling(false);
        break;
    case kQueryOn:
        m_testDialog->SetPolling(true);
        break;
    case kQueryShow:
        // Reset whenever the window is to be shown, not when it is hidden.
        m_poll.isolatedRecordHs = 0;
        m_testDialog->ShowDialog(true);
        break;
    case kQueryHide:
        m_testDialog->ShowDialog(false);
        break;
    default:
        break;
    }
    *pResult = kResultSuccess;
    return *pResult;
}

// The answer is in *pResult, 1 or 0; the return value only says whether the call was valid.
HRESULT CQelComCtl::IsOpened(LONG* pResult)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pResult)
        return comlite::E_POINTER;
    *pResult = m_values.portOpen ? 1 : 0;
    return S_OK;
}

// One poll for events, used by StartQuery and by the test window's callback, which takes any value
// but 0 as success. A closed port and the batch family give 0, as the batch family has no event
// poll here.
long CQelComCtl::QueryOnce()
{
    constexpr long kPollFailed = 0;
    if (!m_values.portOpen)
        return kPollFailed;
    const BusyScope busy(m_busyDepth);
    switch (FamilyOf(m_values.protocol)) {
    case Family::Sequenced:
        return m_sequenced->QueryEvents();
    case Family::Handshake:
        return m_handshake->QueryEvents();
    case Family::Batch:
    case Family::None:
        break;
    }
    return kPollFailed;
}

// Without a window the line is dropped, which is no error: polls can bring events while no window
// exists.
void CQelComCtl::AddDialogLine(
    uint8_t nCom, int nControllerID, int nEventType, const std::string& deviceGbk, int value)
{
    if (m_testDialog)
        m_testDialog->AddResultLine(nCom, nControllerID, nEventType, deviceGbk, value);
}

// The lambda looks for the window each time it is called. The constructor can therefore hand it to
// the families long before OpenQelCom creates a window, and it stays usable after the window has
// been replaced.
ProtocolSession::AlarmSink CQelComCtl::DialogLineSink()
{
    return [this](uint8_t com, int controller, int type, const std::string& device, int value) {
        AddDialogLine(com, controller, type, device, value);
    };
}

// Leads the user through an upload and then runs the read. Once the cache carries the uploaded
// mark, reads go straight through. The upload addresses the open link's controller while the mark
// tested belongs to cacheAddress, so the two are judged separately: r says how the transfer went,
// cache.Uploaded() whether this cache was filled. The three orders differ in which questions and
// messages follow an attempt.
long CQelComCtl::BatchUploadPrompts(
    PromptOrder order, uint8_t cacheAddress, const std::function<long()>& read)
{
    CDefinitionCache& cache = m_batch->FindOrCreateCache(cacheAddress);
    if (cache.Uploaded())
        return read();
    // Returned when the user declines before any upload was tried.
    long r = kResultTimeout;
    if (!AskYes(kAskUpload)) {
        Tell(kUploadNotDone);
        return r;
    }
    for (;;) {
        // A failed upload leads back to this question, so the user can retry as often as needed.
        // Answering No leaves the loop with the last result in r.
        while (AskYes(kAskUploadState)) {
            r = m_batch->BatchUpload(m_values.controller);
            if (r != kResultSuccess) {
                Tell(QString::fromUtf8(kUploadFailed) + QString::fromUtf8(ResultText(r)));
                continue;
            }
            // For the key reads the success message waits until the cache's mark has been checked
            // below.
            if (order != PromptOrder::Keys)
                Tell(kUploadDone);
            break;
        }
        switch (order) {
        // A failure ends the call at once, with no second offer. After a success the read runs,
        // unless the mark is still missing and the user agrees to another upload.
        case PromptOrder::DeviceOrSystem:
            if (r != kResultSuccess) {
                Tell(kUploadNotDone);
                return r;
            }
            if (cache.Uploaded() || !AskYes(kAskUpload))
                return read();
            // Inside the switch, continue goes on with the outer for loop, that is, with another
            // round of uploads; break would only leave the switch.
            continue;
        // Here a failed attempt is offered again as well. If that offer is declined, the test
        // below the switch decides by r whether the read still runs.
        case PromptOrder::Formula:
            if (r != kResultSuccess)
                Tell(kUploadNotDone);
            if (!cache.Uploaded() && AskYes(kAskUpload))
                continue;
            break;
        // The mark is tested before the result: with the mark set, the success message is shown
        // and no further upload is offered.
        case PromptOrder::Keys:
            if (cache.Uploaded()) {
                Tell(kUploadDone);
                break;
            }
            if (r != kResultSuccess)
                Tell(kUploadNotDone);
            if (AskYes(kAskUpload))
                continue;
            break;
        }
        // Reached by the formula and key orders only. A successful transfer is enough for the
        // read, even when the mark of this cache is still missing; the read then reports what it
        // finds.
        if (r == kResultSuccess)
            return read();
        Tell(kUploadNotDone);
        return r;
    }
}

// --- Events and link helpers --------------------------------------------------------------------

void CQelComCtl::FireAlarmEvent(
    uint8_t nCom, int nControllerID, int nEventType, const std::string& deviceGbk, int value)
{
    const std::u16string device = codepage::GbkToUtf16(deviceGbk);
    for (const auto& sink : m_eventPoint.Sinks<comlite::IDispatch>()) {
        // In the order of the event's parameters: port, controller, event type, device, value. The
        // array has to live until InvokeMethod returns, since the plain VARIANTs below are taken
        // from it.
        comlite::ComVariant args[] = { comlite::ComVariant(comlite::MakeVariantUI1(nCom)),
            comlite::ComVariant(comlite::MakeVariantI4(nControllerID)),
            comlite::ComVariant(comlite::MakeVariantI4(nEventType)),
            comlite::ComVariant(comlite::MakeVariantBstr(device)),
            comlite::ComVariant(comlite::MakeVariantI4(value)) };
        const comlite::VARIANT plain[]
            = { args[0].Get(), args[1].Get(), args[2].Get(), args[3].Get(), args[4].Get() };
        // Takes whatever a sink returns, so that it is released at the end of each pass; the value
        // is not used.
        comlite::ComVariant result;
        comlite::InvokeMethod(sink.Get(), dispid::AlarmEvent, plain, result.Ptr());
    }
}

bool CQelComCtl::Receive(std::size_t count, uint32_t timeoutMs, int terminator)
{
    return m_link.Receive(count, timeoutMs, terminator);
}

// Checks the bytes received, by the rule of the current protocol. The qualified name is needed:
// inside the class, plain CheckReply would find this member and not the free function.
bool CQelComCtl::CheckReply(std::size_t first, std::size_t last) const
{
    return qelcom::CheckReply(m_values.protocol, m_link.ReceiveBuffer(), first, last);
}

// Works on the send buffer, unlike CheckReply, which looks at the receive buffer.
uint8_t CQelComCtl::FrameSum(std::size_t first, std::size_t last) const
{
    return qelcom::FrameSum(m_link.SendBuffer(), first, last);
}

// --- The operations -----------------------------------------------------------------------------

HRESULT CQelComCtl::ResetController(BYTE /*ControllerID*/, LONG* pResult)
{
    // The controller comes from the last OpenQelCom; the method's own ControllerID is not used.
    return Operate(
        { Operation::ResetController, "ResetController" }, pResult, [&](FamilyProcedures& f, Route route) {
            // On the handshake route the poll's list mark is cleared after the reset whatever its
            // result was.
            const long r = f.ResetController(m_values.controller);
            if (route == Route::Handshake)
                m_poll.isolatedListMark = false;
            return r;
        });
}

// The interface has no controller argument here, so the one given to OpenQelCom is addressed.
HRESULT CQelComCtl::SetDeviceState(BSTR bstrDevice, BYTE chState, LONG* pResult)
{
    bool unfit = false;
    const std::string device = ToPanelText(bstrDevice, unfit);
    // The frame keeps a pointer to device, not a copy, so the string has to stay alive until
    // Operate returns. The other operations with a device code rely on the same.
    Frame frame { Operation::SetDeviceState, "SetDeviceState", &device };
    frame.unfitText = unfit;
    return Operate(frame, pResult, [&](FamilyProcedures& f, Route route) {
        const long r = f.SetDeviceState(m_values.controller, device, chState);
        // Waited after a failure too, and before the end step, while the operation still counts as
        // busy.
        if (route == Route::Sequenced)
            m_clock.Sleep(kDeviceStatePauseMs);
        return r;
    });
}

// Addresses the controller given in the call, which need not be the one named to OpenQelCom.
HRESULT CQelComCtl::ClearController(BYTE nControllerID, LONG* pResult)
{
    return Operate({ Operation::ClearController, "ClearController" }, pResult,
        [&](FamilyProcedures& f, Route) { return f.ClearController(nControllerID); });
}

// The three flags go to the family as they came; no range is checked here.
HRESULT CQelComCtl::SetControllerState(
    BYTE nControllerID, BYTE bCanAuto, BYTE bCanManual, BYTE bCanSpurt, LONG* pResult)
{
    return Operate(
        { Operation::SetControllerState, "SetControllerState" }, pResult, [&](FamilyProcedures& f, Route) {
            return f.SetControllerState(nControllerID, bCanAuto, bCanManual, bCanSpurt);
        });
}

// The time fields are passed on unchecked, so a range check, if there is one, is up to the family.
HRESULT CQelComCtl::SetControllerTime(
    BYTE nControllerID, BYTE Year, BYTE Month, BYTE Day, BYTE Hour, BYTE Minute, LONG* pResult)
{
    return Operate(
        { Operation::SetControllerTime, "SetControllerTime" }, pResult, [&](FamilyProcedures& f, Route) {
            return f.SetControllerTime(nControllerID, Year, Month, Day, Hour, Minute);
        });
}

HRESULT CQelComCtl::DownChineseWord(BYTE nControllerID, BSTR bstrWord, LONG* pResult)
{
    Frame frame { Operation::DownChineseWord, "DownChineseWord" };
    // The flag goes straight into the frame, so a text that does not fit is refused by Operate
    // before anything is sent.
    const std::string word = ToPanelText(bstrWord, frame.unfitText);
    return Operate(
        frame, pResult, [&](FamilyProcedures& f, Route) { return f.DownChineseWord(nControllerID, word); });
}

HRESULT CQelComCtl::DownFormula(
    BYTE nControllerID, BYTE nType, BYTE nFormulaType, BSTR bstrFormula, LONG* pResult)
{
    Frame frame { Operation::DownFormula, "DownFormula" };
    const std::string formula = ToPanelText(bstrFormula, frame.unfitText);
    // Checked against what the encoding of the family serving the open link carries.
    FamilyProcedures* family = FamilyFor(RouteOf(Operation::DownFormula, m_values.protocol));
    // Without a serving family the widest alphabet applies, and the call then ends as not
    // supported. A formula that fails even that test gives kResultInvalidParameter instead, since
    // Operate looks at the argument first.
    frame.badArgument
        = !ArgumentRules::IsFormula(formula, family ? family->FormulaAlphabet() : ArgumentRules::kAnyFamily);
    return Operate(frame, pResult, [&](FamilyProcedures& f, Route) {
        return f.DownFormula(nControllerID, nType, nFormulaType, formula);
    });
}

HRESULT CQelComCtl::DownDevice(BYTE nControllerID, BYTE nLoop, BYTE nAddress, BSTR bstrDevice,
    BSTR bstrDescription, BYTE nProp, BYTE nTrayRoad, BYTE nTrayNo, BYTE nTrayCode, LONG* pResult)
{
    // One flag serves both texts: an unfit description refuses the whole definition, even when the
    // device code is good.
    bool unfit = false;
    const std::string device = ToPanelText(bstrDevice, unfit);
    const std::string description = ToPanelText(bstrDescription, unfit);
    Frame frame { Operation::DownDevice, "DownDevice", &device };
    frame.unfitText = unfit;
    // Both the slot and the hand key bound to it have to pass. Whether loop 0 is a slot depends on
    // the family that serves the open protocol.
    frame.badArgument
        = !ArgumentRules::IsDeviceSlot(nLoop, nAddress, AddressesLoopZero(Operation::DownDevice))
        || !ArgumentRules::IsBoundKey(nTrayRoad, nTrayNo, nTrayCode);
    return Operate(frame, pResult, [&](FamilyProcedures& f, Route) {
        return f.DownDevice(
            nControllerID, nLoop, nAddress, device, description, nProp, nTrayRoad, nTrayNo, nTrayCode);
    });
}

HRESULT CQelComCtl::GetSystemData(BYTE nControllerID, SHORT* pMachineType, SHORT* pLinkageFlag,
    SHORT* pTotalBranch, SHORT* pTotalLoop, SHORT* pTotalDev, SHORT* pTotalRepeater, SHORT* pTotalNode,
    SHORT* pTotalEquNormal, SHORT* pTotalEquGas, SHORT* pTotalMulKz, LONG* pResult)
{
    // All ten values start from what the caller passed in. On success all are written back, so a
    // count that the reply does not carry returns unchanged.
    SystemData data;
    data.machineType = Current(pMachineType);
    data.linkageFlag = Current(pLinkageFlag);
    data.totalBranch = Current(pTotalBranch);
    data.totalLoop = Current(pTotalLoop);
    data.totalDev = Current(pTotalDev);
    data.totalRepeater = Current(pTotalRepeater);
    data.totalNode = Current(pTotalNode);
    data.totalEquNormal = Current(pTotalEquNormal);
    data.totalEquGas = Current(pTotalEquGas);
    data.totalMulKz = Current(pTotalMulKz);
    // The log name is GetSystemInfo, not the name of the method; look for that one in the log.
    const Frame frame = CacheReadFrame(
        Operation::GetSystemData, "GetSystemInfo", PromptOrder::DeviceOrSystem, nControllerID);
    return OperateRead(
        frame, pResult, [&](FamilyProcedures& f) { return f.GetSystemData(nControllerID, data); },
        [&] {
            Put(pMachineType, data.machineType);
            Put(pLinkageFlag, data.linkageFlag);
            Put(pTotalBranch, data.totalBranch);
            Put(pTotalLoop, data.totalLoop);
            Put(pTotalDev, data.totalDev);
            Put(pTotalRepeater, data.totalRepeater);
            Put(pTotalNode, data.totalNode);
            Put(pTotalEquNormal, data.totalEquNormal);
            Put(pTotalEquGas, data.totalEquGas);
            Put(pTotalMulKz, data.totalMulKz);
        });
}

HRESULT CQelComCtl::UpDevice(BYTE nControllerID, BYTE nLoop, BYTE nAddress, BSTR* pbstrDevice,
    BSTR* pbstrDescription, SHORT* pProp, SHORT* pTrayRoad, SHORT* pTrayNo, SHORT* pTrayCode, LONG* pResult)
{
    DeviceDefinition definition;
    definition.device = Current(pbstrDevice);
    definition.description = Current(pbstrDescription);
    definition.prop = Current(pProp);
    definition.trayRoad = Current(pTrayRoad);
    definition.trayNo = Current(pTrayNo);
    definition.trayCode = Current(pTrayCode);
    // Kept to tell afterwards which of the two texts the procedure changed; the numbers are simply
    // written back.
    const DeviceDefinition before = definition;
    Frame frame = CacheReadFrame(Operation::UpDevice, "UpDevice", PromptOrder::DeviceOrSystem, nControllerID);
    frame.badArgument = !ArgumentRules::IsDeviceSlot(nLoop, nAddress, AddressesLoopZero(Operation::UpDevice));
    return OperateRead(
        frame, pResult,
        [&](FamilyProcedures& f) { return f.UpDevice(nControllerID, nLoop, nAddress, definition); },
        [&] {
            PutChanged(pbstrDevice, before.device, definition.device);
            PutChanged(pbstrDescription, before.description, definition.description);
            Put(pProp, definition.prop);
            Put(pTrayRoad, definition.trayRoad);
            Put(pTrayNo, definition.trayNo);
            Put(pTrayCode, definition.trayCode);
        });
}

HRESULT CQelComCtl::UpFormula(
    BYTE nControllerID, BYTE nFormulaType, SHORT nIndex, BSTR* pbstrFormula, LONG* pResult)
{
    std::string formula;
    Frame frame = CacheReadFrame(Operation::UpFormula, "UpFormula", PromptOrder::Formula, nControllerID);
    // Where the protocol has nothing to run for this read, a closed port is reported as not
    // supported; with an open port *pResult is left as it was.
    frame.unservedWithoutPortFails = true;
    return OperateRead(
        frame, pResult,
        [&](FamilyProcedures& f) { return f.UpFormula(nControllerID, nFormulaType, nIndex, formula); },
        [&] { Put(pbstrFormula, formula); });
}

// Only the texts are checked here; the address goes to the family as given.
HRESULT CQelComCtl::DownRepeater(
    BYTE nControllerID, BYTE nAddress, BSTR bstrDevice, BSTR bstrDesption, LONG* pResult)
{
    bool unfit = false;
    const std::string device = ToPanelText(bstrDevice, unfit);
    const std::string description = ToPanelText(bstrDesption, unfit);
    Frame frame { Operation::DownRepeater, "DownRepeater", &device };
    frame.unfitText = unfit;
    return Operate(frame, pResult, [&](FamilyProcedures& f, Route) {
        return f.DownRepeater(nControllerID, nAddress, device, description);
    });
}

HRESULT CQelComCtl::UpRepeater(
    BYTE nControllerID, BYTE nAddress, BSTR* pbstrDevice, BSTR* pbstrDesption, LONG* pResult)
{
    // Starts from the caller's texts, so a reply carrying just one of the two leaves the other
    // string as it was.
    TextPair texts { Current(pbstrDevice), Current(pbstrDesption) };
    const TextPair before = texts;
    return OperateRead(
        { Operation::UpRepeater, "UpRepeater" }, pResult,
        [&](FamilyProcedures& f) { return f.UpRepeater(nControllerID, nAddress, texts); },
        [&] {
            PutChanged(pbstrDevice, before.device, texts.device);
            PutChanged(pbstrDesption, before.description, texts.description);
        });
}

// Follows the same steps as DownRepeater, but is routed as an operation of its own.
HRESULT CQelComCtl::DownNode(
    BYTE nControllerID, BYTE nAddress, BSTR bstrDevice, BSTR bstrDesption, LONG* pResult)
{
    bool unfit = false;
    const std::string device = ToPanelText(bstrDevice, unfit);
    const std::string description = ToPanelText(bstrDesption, unfit);
    Frame frame { Operation::DownNode, "DownNode", &device };
    frame.unfitText = unfit;
    return Operate(frame, pResult,
        [&](FamilyProcedures& f, Route) { return f.DownNode(nControllerID, nAddress, device, description); });
}

HRESULT CQelComCtl::UpNode(
    BYTE nControllerID, BYTE nAddress, BSTR* bstrDevice, BSTR* bstrDesption, LONG* pResult)
{
    // The copy in before decides on delivery: a text equal to it is not allocated anew.
    TextPair texts { Current(bstrDevice), Current(bstrDesption) };
    const TextPair before = texts;
    return OperateRead(
        { Operation::UpNode, "UpNode" }, pResult,
        [&](FamilyProcedures& f) { return f.UpNode(nControllerID, nAddress, texts); },
        [&] {
            PutChanged(bstrDevice, before.device, texts.device);
            PutChanged(bstrDesption, before.description, texts.description);
        });
}

// Has no argument to check, so only the route and the family decide the result.
HRESULT CQelComCtl::MuteController(BYTE nControllerID, LONG* pResult)
{
    return Operate({ Operation::MuteController, "MuteController" }, pResult,
        [&](FamilyProcedures& f, Route) { return f.MuteController(nControllerID); });
}

HRESULT CQelComCtl::DownManualKey(
    BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult)
{
    bool unfit = false;
    const std::string device = ToPanelText(bstrDeviceID, unfit);
    Frame frame { Operation::DownManualKey, "DownManualKey", &device };
    frame.unfitText = unfit;
    // The allowed key positions depend on the protocol as well as on the kind of key, so the same
    // position can pass under one protocol and fail under another.
    frame.badArgument
        = !ArgumentRules::IsKeyPosition(KeyKind::Manual, m_values.protocol, nLoop, nKeyGroup, nKeyAddress);
    return Operate(frame, pResult, [&](FamilyProcedures& f, Route) {
        return f.DownManualKey(nControllerID, nLoop, nKeyGroup, nKeyAddress, device);
    });
}

HRESULT CQelComCtl::UpManualKey(
    BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult)
{
    std::string device;
    // The prompts look at the cache of the link's controller, while the read itself gets
    // nControllerID. The multi-line and telephone/broadcast reads are set up the same way.
    Frame frame
        = CacheReadFrame(Operation::UpManualKey, "UpManualKey", PromptOrder::Keys, m_values.controller);
    frame.badArgument
        = !ArgumentRules::IsKeyPosition(KeyKind::Manual, m_values.protocol, nLoop, nKeyGroup, nKeyAddress);
    return OperateRead(
        frame, pResult,
        [&](FamilyProcedures& f) {
            return f.UpManualKey(nControllerID, nLoop, nKeyGroup, nKeyAddress, device);
        },
        [&] { Put(pbstrDeviceID, device); });
}

// The zone number is a SHORT and is passed on without a range check.
HRESULT CQelComCtl::DownZone(BYTE nControllerID, SHORT nZoneNo, BSTR bstrDescription, LONG* pResult)
{
    Frame frame { Operation::DownZone, "DownZone" };
    const std::string description = ToPanelText(bstrDescription, frame.unfitText);
    return Operate(frame, pResult,
        [&](FamilyProcedures& f, Route) { return f.DownZone(nControllerID, nZoneNo, description); });
}

HRESULT CQelComCtl::UpZone(BYTE nControllerID, SHORT nZoneNo, BSTR* pbstrDescription, LONG* pResult)
{
    // Starts empty, unlike the in-out reads: on success the output is replaced by whatever the
    // procedure put here, even an empty text.
    std::string description;
    return OperateRead(
        { Operation::UpZone, "UpZone" }, pResult,
        [&](FamilyProcedures& f) { return f.UpZone(nControllerID, nZoneNo, description); },
        [&] { Put(pbstrDescription, description); });
}

HRESULT CQelComCtl::ClearDefinition(BYTE nControllerID, BYTE nType, LONG* pResult)
{
    // RouteOf sees only the operation, so nType is turned into one of three operations; this lets
    // a protocol serve one kind and not another. 0 and 1 have their own, and 2, for example,
    // becomes ClearDefinitionOther, while the family still receives the 2.
    const Operation operation = nType == 0 ? Operation::ClearDefinition
        : nType == 1                       ? Operation::ClearDefinitionKind1
                                           : Operation::ClearDefinitionOther;
    return Operate({ operation, "ClearDefinition" }, pResult,
        [&](FamilyProcedures& f, Route) { return f.ClearDefinition(nControllerID, nType); });
}

HRESULT CQelComCtl::DownTitle(BYTE nControllerID, BSTR bstrTitle, LONG* lResult)
{
    Frame frame { Operation::DownTitle, "DownTitle" };
    const std::string title = ToPanelText(bstrTitle, frame.unfitText);
    return Operate(
        frame, lResult, [&](FamilyProcedures& f, Route) { return f.DownTitle(nControllerID, title); });
}

// Does the work of Operate by hand, because the records come from the batch object whatever the
// protocol is: there is no route and there are no upload prompts. The outputs are written only on
// success.
HRESULT CQelComCtl::UpRunRecord(INT nIndex, BYTE nType, BSTR* pRecordType, BSTR* pbstrOccurTime,
    BSTR* pbstrDeviceID, BSTR* pbstrDescription, LONG* plResult)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!plResult)
        return comlite::E_POINTER;
    const BusyScope busy(m_busyDepth);
    m_link.LogOperation("UpRunRecord", false);
    RunRecord record;
    long r = kResultNotSupported;
    bool ran = true;
    switch (nType) {
    case kRunRecordType:
        r = m_batch->UpRunRecordFromCache(nIndex, record);
        break;
    case kAlarmRecordType:
        r = m_batch->UpAlarmRecordFromCache(nIndex, record);
        break;
    case kOperationRecordType:
        r = m_batch->UpOperationRecordFromCache(nIndex, record);
        break;
    default:
        // An unknown nType leaves *plResult as the caller set it, and that value is also what is
        // returned.
        ran = false;
        break;
    }
    if (ran) {
        *plResult = r;
        if (r == kResultSuccess) {
            Put(pRecordType, record.recordType);
            Put(pbstrOccurTime, record.occurTime);
            Put(pbstrDeviceID, record.deviceId);
            Put(pbstrDescription, record.description);
        }
    }
    EndOperation();
    return *plResult;
}

HRESULT CQelComCtl::SetControllerDelay(BYTE nControllerID, BYTE nDelayTime, LONG* pResult)
{
    return Operate({ Operation::SetControllerDelay, "SetControllerDelay" }, pResult,
        [&](FamilyProcedures& f, Route) { return f.SetControllerDelay(nControllerID, nDelayTime); });
}

// Goes to the handshake object directly, whatever protocol is open, and so does without Operate.
// Both output pointers are required here. The return value is S_OK even when the read failed; the
// outcome is in *pResult alone.
HRESULT CQelComCtl::UpLDDeviceCurrent(
    BYTE nControllerID, BYTE nLoop, BYTE nAddress, LONG* lCurrent, LONG* pResult)
{
    if (!OnOwnerThread())
        return RPC_E_WRONG_THREAD;
    if (!pResult || !lCurrent)
        return comlite::E_POINTER;
    const BusyScope busy(m_busyDepth);
    // Its log lines go out with the next operation's end step.
    m_link.LogOperation("UpLDDeviceCurrent", false);
    // What the caller gets in lCurrent when the slot is refused and no request is made.
    long current = -1;
    // The current request carries loop and address as plain bytes under every code: loop 0 is 0x00.
    *pResult = ArgumentRules::IsDeviceSlot(nLoop, nAddress, true)
        ? m_handshake->ReadDeviceCurrent(nControllerID, nLoop, nAddress, current)
        : kResultInvalidParameter;
    *lCurrent = static_cast<LONG>(current);
    return S_OK;
}

HRESULT CQelComCtl::UpMultiKz(BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, SHORT* pProp,
    BSTR* pbstrDeviceID, BSTR* pbstrDescription, LONG* pResult)
{
    // Type and both texts start from the caller's values; the type is written back on each
    // success, the texts only when they changed.
    MultiKzPoint point { Current(pProp), Current(pbstrDeviceID), Current(pbstrDescription) };
    const MultiKzPoint before = point;
    Frame frame = CacheReadFrame(Operation::UpMultiKz, "UpMultiKz", PromptOrder::Keys, m_values.controller);
    frame.badArgument
        = !ArgumentRules::IsKeyPosition(KeyKind::MultiLine, m_values.protocol, nLoop, nKeyGroup, nKeyAddress);
    return OperateRead(
        frame, pResult,
        [&](FamilyProcedures& f) { return f.UpMultiKz(nControllerID, nLoop, nKeyGroup, nKeyAddress, point); },
        [&] {
            Put(pProp, point.prop);
            PutChanged(pbstrDeviceID, before.device, point.device);
            PutChanged(pbstrDescription, before.description, point.description);
        });
}

// Device code and description share one flag, so either of them can refuse the whole point.
HRESULT CQelComCtl::DownMultiKz(BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BYTE nProp,
    BSTR bstrDeviceID, BSTR bstrDescription, LONG* pResult)
{
    bool unfit = false;
    const std::string device = ToPanelText(bstrDeviceID, unfit);
    const std::string description = ToPanelText(bstrDescription, unfit);
    Frame frame { Operation::DownMultiKz, "DownMultiKz", &device };
    frame.unfitText = unfit;
    frame.badArgument
        = !ArgumentRules::IsKeyPosition(KeyKind::MultiLine, m_values.protocol, nLoop, nKeyGroup, nKeyAddress);
    return Operate(frame, pResult, [&](FamilyProcedures& f, Route) {
        return f.DownMultiKz(nController, nLoop, nKeyGroup, nKeyAddress, nProp, device, description);
    });
}

// Common body of DownTelKey and DownBroadKey, which differ in route, log name and the family
// procedure called. The call returns S_OK even for a refused key, so a caller has to look at
// *pResult.
HRESULT CQelComCtl::DownTelBroad(Operation operation, const char* logName, KeyDownload download,
    BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult)
{
    Frame frame { operation, logName };
    const std::string device = ToPanelText(bstrDeviceID, frame.unfitText);
    frame.deviceText = &device;
    frame.badArgument
        = !ArgumentRules::IsKeyPosition(KeyKind::TelBroad, m_values.protocol, nLoop, nKeyGroup, nKeyAddress);
    frame.returnsZero = true;
    return Operate(frame, pResult, [&](FamilyProcedures& f, Route) {
        // download points to a member of FamilyProcedures and is called on the family that the
        // route picked.
        return (f.*download)(nController, nLoop, nKeyGroup, nKeyAddress, device);
    });
}

// The log name is DownTel, shorter than the method's name.
HRESULT CQelComCtl::DownTelKey(
    BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult)
{
    return DownTelBroad(Operation::DownTelKey, "DownTel", &FamilyProcedures::DownTelKey, nController, nLoop,
        nKeyGroup, nKeyAddress, bstrDeviceID, pResult);
}

HRESULT CQelComCtl::DownBroadKey(
    BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult)
{
    return DownTelBroad(Operation::DownBroadKey, "DownBroad", &FamilyProcedures::DownBroadKey, nController,
        nLoop, nKeyGroup, nKeyAddress, bstrDeviceID, pResult);
}

// Common body of UpTelKey and UpBroadKey. Both end in the same UpTelBroadKey call with the same
// arguments, so the kind of key affects only the route and the log name, not what is looked up. As
// with the downloads, S_OK comes back even when the read failed.
HRESULT CQelComCtl::UpTelBroad(Operation operation, const char* logName, BYTE nControllerID, BYTE nLoop,
    BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult)
{
    std::string device;
    Frame frame = CacheReadFrame(operation, logName, PromptOrder::Keys, m_values.controller);
    frame.badArgument
        = !ArgumentRules::IsKeyPosition(KeyKind::TelBroad, m_values.protocol, nLoop, nKeyGroup, nKeyAddress);
    frame.returnsZero = true;
    return OperateRead(
        frame, pResult,
        [&](FamilyProcedures& f) {
            return f.UpTelBroadKey(nControllerID, nLoop, nKeyGroup, nKeyAddress, device);
        },
        [&] { Put(pbstrDeviceID, device); });
}

// Logged as UpTelBroad, whereas the broadcast read below is logged under its own name.
HRESULT CQelComCtl::UpTelKey(
    BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult)
{
    return UpTelBroad(Operation::UpTelKey, "UpTelBroad", nControllerID, nLoop, nKeyGroup, nKeyAddress,
        pbstrDeviceID, pResult);
}

HRESULT CQelComCtl::UpBroadKey(
    BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult)
{
    return UpTelBroad(Operation::UpBroadKey, "UpBroadKey", nControllerID, nLoop, nKeyGroup, nKeyAddress,
        pbstrDeviceID, pResult);
}

} // namespace qelcom
