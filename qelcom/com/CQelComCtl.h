#pragma once

#include "BatchFamily.h"
#include "CCommTestDlg.h"
#include "CSerialLink.h"
#include "ComConnectionPoint.h"
#include "ComDispatch.h"
#include "ComErrorInfo.h"
#include "ComObject.h"
#include "FamilyProcedures.h"
#include "IQelComCtl.h"
#include "ProtocolCodes.h"
#include "ProtocolSession.h"
#include "QelComEnvironment.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace qelcom
{

// The control object of the communication server: owns the serial link of one controller, runs every
// panel operation through the procedure of the protocol family that the code given to OpenQelCom
// selects, keeps the batch family's definition caches, raises AlarmEvent through its connection point
// and holds the stock properties FillColor, Text and Window.
//
// Calls are accepted only on the thread that created the object; others get RPC_E_WRONG_THREAD.
class CQelComCtl final : public comlite::ComObject<comlite::DispatchImpl<CQelComCtl, IQelComCtl>,
                             comlite::ConnectionPointContainer, comlite::SupportErrorInfoImpl<IQelComCtl>>
{
public:
    static constexpr HRESULT RPC_E_WRONG_THREAD = comlite::MakeHResult(0x8001010Eu);

    explicit CQelComCtl(comlite::IUnknown* outer, QelComEnvironment environment = {});
    ~CQelComCtl() override;

    static const comlite::DispatchTable<CQelComCtl>& DispatchMembers();

    // IQelComCtl
    HRESULT put_FillColor(OLE_COLOR clr) override;
    HRESULT get_FillColor(OLE_COLOR* pclr) override;
    HRESULT get_Window(LONG* phwnd) override;
    HRESULT put_Text(BSTR strText) override;
    HRESULT get_Text(BSTR* pstrText) override;
    HRESULT ResetController(BYTE ControllerID, LONG* pResult) override;
    HRESULT OpenQelCom(BYTE nCom, BYTE ControllerID, BYTE nProtocol, INT iParam, LONG* pResult) override;
    HRESULT SetDeviceState(BSTR bstrDevice, BYTE chState, LONG* pResult) override;
    HRESULT ClearController(BYTE nControllerID, LONG* pResult) override;
    HRESULT SetControllerState(
        BYTE nControllerID, BYTE bCanAuto, BYTE bCanManual, BYTE bCanSpurt, LONG* pResult) override;
    HRESULT SetControllerTime(
        BYTE nControllerID, BYTE Year, BYTE Month, BYTE Day, BYTE Hour, BYTE Minute, LONG* pResult) override;
    HRESULT DownChineseWord(BYTE nControllerID, BSTR bstrWord, LONG* pResult) override;
    HRESULT DownFormula(
        BYTE nControllerID, BYTE nType, BYTE nFormulaType, BSTR bstrFormula, LONG* pResult) override;
    HRESULT DownDevice(BYTE nControllerID, BYTE nLoop, BYTE nAddress, BSTR bstrDevice, BSTR bstrDescription,
        BYTE nProp, BYTE nTrayRoad, BYTE nTrayNo, BYTE nTrayCode, LONG* pResult) override;
    HRESULT GetSystemData(BYTE nControllerID, SHORT* pMachineType, SHORT* pLinkageFlag, SHORT* pTotalBranch,
        SHORT* pTotalLoop, SHORT* pTotalDev, SHORT* pTotalRepeater, SHORT* pTotalNode, SHORT* pTotalEquNormal,
        SHORT* pTotalEquGas, SHORT* pTotalMulKz, LONG* pResult) override;
    HRESULT UpDevice(BYTE nControllerID, BYTE nLoop, BYTE nAddress, BSTR* pbstrDevice, BSTR* pbstrDescription,
        SHORT* pProp, SHORT* pTrayRoad, SHORT* pTrayNo, SHORT* pTrayCode, LONG* pResult) override;
    HRESULT UpFormula(
        BYTE nControllerID, BYTE nFormulaType, SHORT nIndex, BSTR* pbstrFormula, LONG* pResult) override;
    HRESULT CloseQelCom(BYTE nCom, LONG* pResult) override;
    HRESULT StartQuery(BYTE nControllerID, BYTE nType, BYTE Reserved, LONG* pResult) override;
    HRESULT IsOpened(LONG* pResult) override;
    HRESULT DownRepeater(
        BYTE nControllerID, BYTE nAddress, BSTR bstrDevice, BSTR bstrDesption, LONG* pResult) override;
    HRESULT UpRepeater(
        BYTE nControllerID, BYTE nAddress, BSTR* pbstrDevice, BSTR* pbstrDesption, LONG* pResult) override;
    HRESULT DownNode(
        BYTE nControllerID, BYTE nAddress, BSTR bstrDevice, BSTR bstrDesption, LONG* pResult) override;
    HRESULT UpNode(
        BYTE nControllerID, BYTE nAddress, BSTR* bstrDevice, BSTR* bstrDesption, LONG* pResult) override;
    HRESULT MuteController(BYTE nControllerID, LONG* pResult) override;
    HRESULT DownManualKey(BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID,
        LONG* pResult) override;
    HRESULT UpManualKey(BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID,
        LONG* pResult) override;
    HRESULT DownZone(BYTE nControllerID, SHORT nZoneNo, BSTR bstrDescription, LONG* pResult) override;
    HRESULT UpZone(BYTE nControllerID, SHORT nZoneNo, BSTR* pbstrDescription, LONG* pResult) override;
    HRESULT ClearDefinition(BYTE nControllerID, BYTE nType, LONG* pResult) override;
    HRESULT DownTitle(BYTE nControllerID, BSTR bstrTitle, LONG* lResult) override;
    HRESULT UpRunRecord(INT nIndex, BYTE nType, BSTR* pRecordType, BSTR* pbstrOccurTime, BSTR* pbstrDeviceID,
        BSTR* pbstrDescription, LONG* plResult) override;
    HRESULT SetControllerDelay(BYTE nControllerID, BYTE nDelayTime, LONG* pResult) override;
    HRESULT UpLDDeviceCurrent(
        BYTE nControllerID, BYTE nLoop, BYTE nAddress, LONG* lCurrent, LONG* pResult) override;
    HRESULT UpMultiKz(BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, SHORT* pProp,
        BSTR* pbstrDeviceID, BSTR* pbstrDescription, LONG* pResult) override;
    HRESULT DownMultiKz(BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BYTE nProp,
        BSTR bstrDeviceID, BSTR bstrDescription, LONG* pResult) override;
    HRESULT DownTelKey(BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID,
        LONG* pResult) override;
    HRESULT DownBroadKey(BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID,
        LONG* pResult) override;
    HRESULT UpTelKey(BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID,
        LONG* pResult) override;
    HRESULT UpBroadKey(BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID,
        LONG* pResult) override;

    // Raises AlarmEvent at every connected sink in connection order; sinks' failures are ignored.
    void FireAlarmEvent(
        uint8_t nCom, int nControllerID, int nEventType, const std::string& deviceGbk, int value);
    // The end of every operation: writes the collected data-stream log while the port is open; with
    // ProtocolCode 193 pauses 100 ms.
    void EndOperation();
    // One event poll of the open link's family (the test window's timer, StartQuery 1): nonzero when
    // the poll succeeded; 0 without traffic for the codes that have no poll (the batch family among them).
    long QueryOnce();
    // The result line of one event in the communication-test window of the open port (when there is one).
    void AddDialogLine(
        uint8_t nCom, int nControllerID, int nEventType, const std::string& deviceGbk, int value);
    // AddDialogLine as a sink for a protocol family's poll.
    ProtocolSession::AlarmSink DialogLineSink();
    // True while an interface call runs (its message boxes and pumps may let a timer tick in).
    bool OperationInProgress() const { return m_busyDepth > 0; }

    // Reply reading and sums for the transfer procedures.
    bool Receive(std::size_t count, uint32_t timeoutMs, int terminator);
    bool CheckReply(std::size_t first, std::size_t last) const;
    uint8_t FrameSum(std::size_t first, std::size_t last) const;

    void SetLogging(bool on) { m_link.SetLogging(on); }
    bool GetLogging() const { return m_link.Logging(); }

    const LinkValues& Values() const { return m_values; }
    LinkValues& MutableValues() { return m_values; }
    CSerialLink& Link() { return m_link; }
    BatchFamily& Batch() { return *m_batch; }
    const CCommTestDlg* TestDialog() const { return m_testDialog.get(); }
    CCommTestDlg* TestDialog() { return m_testDialog.get(); }

    // The stored text of the Text property (UTF-16).
    std::u16string TextValue() const;

private:
    // How the batch-upload prompts end (the three orders of the read operations).
    enum class PromptOrder { DeviceOrSystem, Formula, Keys };

    // One operation of the dispatch table.
    struct Frame {
        Operation operation;
        const char* logName = nullptr; // nullptr: no header
        const std::string* deviceText = nullptr; // checked as a device text when given
        PromptOrder promptOrder = PromptOrder::DeviceOrSystem;
        uint8_t cacheAddress = 0; // cache the prompts look at
        bool returnsZero = false;
        // A text argument holds a character the panels' code page cannot hold (it would go out as '?')
        // or a control character: a bad argument, and nothing is sent.
        bool unfitText = false;
        // A number or formula argument outside what the panels hold (the shared argument rules): a bad
        // argument, and nothing is sent.
        bool badArgument = false;
        // A read that no procedure serves for the code answers 255 while no port is open, instead of
        // leaving the caller's value (which would read as success although nothing was read).
        bool unservedWithoutPortFails = false;
    };
    using Procedure = std::function<long(FamilyProcedures& family, Route route)>;

    HRESULT Operate(const Frame& frame, LONG* pResult, const Procedure& procedure);
    // A read: `read` fills copies of the outputs, `deliver` hands them to the caller only when the
    // procedure succeeded.
    using ReadProcedure = std::function<long(FamilyProcedures& family)>;
    HRESULT OperateRead(
        const Frame& frame, LONG* pResult, const ReadProcedure& read, const std::function<void()>& deliver);
    // The frame of a read that a batch link answers from the cache of `cacheAddress` after its upload
    // prompts.
    static Frame CacheReadFrame(
        Operation operation, const char* logName, PromptOrder order, uint8_t cacheAddress);
    // The telephone and broadcast keys: the same frame and arguments, their own procedure.
    using KeyDownload = long (FamilyProcedures::*)(
        uint8_t id, uint8_t loop, uint8_t keyGroup, uint8_t keyAddress, const std::string& device);
    HRESULT DownTelBroad(Operation operation, const char* logName, KeyDownload download, BYTE nController,
        BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult);
    HRESULT UpTelBroad(Operation operation, const char* logName, BYTE nControllerID, BYTE nLoop,
        BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult);
    FamilyProcedures* FamilyFor(Route route);
    // Whether the family serving `operation` on the open link addresses a device on loop 0.
    bool AddressesLoopZero(Operation operation);
    long BatchUploadPrompts(PromptOrder order, uint8_t cacheAddress, const std::function<long()>& read);
    // How the read-back of a batch download's telephone/broadcast keys ended.
    enum class DownloadCheck { Agrees, Differs, Unchecked };
    // The read-back after a download that sent telephone/broadcast keys, with its questions; `reason`
    // receives the difference when the panel holds other keys than were sent.
    DownloadCheck CheckDownloadedKeys(uint8_t controllerAddress, QString& reason);
    bool OnOwnerThread() const { return std::this_thread::get_id() == m_owner; }
    void DestroyTestDialog();
    HRESULT PutProperty(comlite::DISPID id, const std::function<void()>& store);
    CommTestOwner TestDialogOwner();

    // Marks an interface call (or a poll) as running for as long as it lives.
    class BusyScope
    {
    public:
        explicit BusyScope(int& depth)
            : m_depth(depth)
        {
            ++m_depth;
        }
        ~BusyScope() { --m_depth; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        int& m_depth;
    };

    std::thread::id m_owner;
    timing::IClock& m_clock;
    serial::PortOpener m_openPort;
    CSerialLink m_link;
    LinkValues m_values;
    PollState m_poll;
    ProtocolSession m_session;
    std::unique_ptr<FamilyProcedures> m_sequenced;
    std::unique_ptr<FamilyProcedures> m_handshake;
    std::unique_ptr<BatchFamily> m_batch;
    std::unique_ptr<CCommTestDlg> m_testDialog;
    std::function<bool(CCommTestDlg&, uint8_t, CommTestOwner, int, uint8_t, int)> m_createTestDialog;
    comlite::ConnectionPoint m_eventPoint;
    comlite::ConnectionPoint m_propertyPoint;
    OLE_COLOR m_fillColor = 0;
    comlite::ComBstr m_text;
    bool m_dirty = false;
    int m_busyDepth = 0;
};

} // namespace qelcom
