// The panel-link client: owns the one object of the communication component (QelComCtl, created by
// its class identifier), opens the link at the start of a transfer command and closes it at the end,
// derives the protocol code from the controller type, and makes exactly one component call per
// operation, turning the result code the component writes into true or false:
//  - 0 is success; 10 (port unusable) also shows "串口打开失败，请检查！"; any other code is false;
//  - numbers the component takes as 8 bits (controller address, loop, address, key, panel, kind) are
//    checked first: a value outside 0..255 fails that operation and sends nothing;
//  - outputs are written on success only (the texts of UploadMultikz and UploadBroadCast hold what
//    the component left in them);
//  - the descriptions a panel sends back (devices, multi-line points, repeaters, network nodes) come
//    without the padding of the panel's fixed-width field (PanelText::WithoutPadding), for every family.
//  - on a link to a batch-family panel, what the calls and the close tell of the slots the panel holds
//    is noted per controller address (Holdings), for the downloads to name what the panel keeps.
// The client does not retry, wait, test the cancel flag or touch the database.
#pragma once

#include "BatchPanelHoldings.h"
#include "IQelComCtl.h"
#include "PanelLinkTarget.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class ClsComm
{
public:
    // Result codes the client tells apart.
    static constexpr long kResultOk = 0;
    static constexpr long kResultInvalidParameter = 2;
    static constexpr long kResultPortUnusable = 10;
    // Closing the port left changed definitions of a batch-family panel unsent.
    static constexpr long kResultChangesUnsent = 8;
    // Closing the port sent them, but the panel's broadcast and telephone keys were not read back.
    static constexpr long kResultDownloadUnchecked = 9;

    // Creates the component object (CreationError() tells why when it could not be created; every
    // operation then answers false) and sets g_strDownloadPrompt.
    ClsComm();
    // Releases the component without closing its port.
    ~ClsComm();
    ClsComm(const ClsComm&) = delete;
    ClsComm& operator=(const ClsComm&) = delete;

    bool IsAvailable() const { return m_component != nullptr; }
    QString CreationError() const { return m_creationError; }
    // The line that says the component is not registered: StartComm's refusal without it, and the
    // start-up's message-window line.
    static QString NotRegisteredText();

    // Where StartTest and StopTest find the current controller (the main window installs
    // g_curController); without a source they do nothing.
    void SetCurrentControllerSource(std::function<std::shared_ptr<PanelLinkTarget>()> source);

    // The protocol code StartComm opens a controller of this type with; -1 for a type without a panel
    // protocol (300, or a code that does not fit 8 bits).
    static int ProtocolCode(int controllerType);
    // True for a controller type served by the batch transfer of the 38400-baud panels.
    static bool IsBatchFamily(int controllerType);
    // True for a controller type whose panel takes an equation's device codes as hexadecimal digits
    // ("*" and "&" among them): its formula has no group or special terms (codes holding "G" or "S").
    static bool FormulaOfDigitCodes(int controllerType);
    // What a panel linked with this protocol code keeps of a description it is sent: twenty bytes of the
    // code page in the batch family's records, seven characters in the packed form of the others (a
    // Chinese character, a letter or a sign each take one of the seven places). Trailing blanks are the
    // field's padding and are not kept as text.
    static QString KeptDescription(int protocolCode, const QString& description);

    // ---- Link operations ----
    bool GetActiveCom(int port);
    // Opens the link to the controller. Refuses with a message box when the component could not be
    // created ("通讯服务程序没有注册，不能与控制器通讯!") or when the start-up probe found no port.
    bool StartComm(int port, std::shared_ptr<PanelLinkTarget> myController);
    // Closes the link; when the component answers that changed definitions stayed unsent (8), writes
    // "下载没能进行!" to the message window; when they went out unconfirmed (9), says so.
    void StopComm(int port);
    bool IsOpened();
    bool GetControllerInfo(std::int16_t& vMachineType, std::int16_t& vLinkageFlag, std::int16_t& vTotalBranch,
        std::int16_t& vTotalLoop, std::int16_t& vTotalDev, std::int16_t& vTotalRepeater,
        std::int16_t& vTotalNode, std::int16_t& vTotalEquNormal, std::int16_t& vTotalEquGas,
        std::int16_t& vTotalMulKz);
    void StartTest();
    void StopTest();

    // ---- Record operations ----
    bool DownloadChinese(int cntid, const QString& strcontent);
    bool DownloadDevice(int nControlroID, int nloop, int nAddress, const QString& strDevice,
        const QString& strDescription, int nProp, int nTrayRoad, int nTrayNo, int nTrayCode);
    bool UploadDevice(int nControlroID, int nloop, int nAddress, QString& strDevice, QString& strDescription,
        std::uint8_t& Prop, std::uint8_t& trayroad, std::uint8_t& TrayNo, std::uint8_t& traycode);
    bool DownloadFormula(int nControlroID, int nDFType, int nFormulaType, const QString& strFormula);
    bool UploadFormula(int nControlroID, int nDFType, int nIndex, QString& strFormula);
    bool DownloadManualKey(
        int nController, int nloop, int nKeyGroup, int nKeyAddress, const QString& strDeviceID);
    bool UploadManualKey(int nControllerID, int nloop, int nKeyGroup, int nKeyAddress, QString& strDeviceID);
    bool DownloadRepeater(
        int nControlorID, int nAddress, const QString& strDevice, const QString& strDesption);
    bool UploadRepeater(int nControlorID, int nAddress, QString& strDevice, QString& strDesption);
    bool DownloadNetNode(
        int nControlorID, int nAddress, const QString& strDevice, const QString& strDesption);
    bool UploadNetNode(int nControlorID, int nAddress, QString& strDevice, QString& strDesption);
    bool ClearDefinition(int cntid, int nType);
    bool DownTitle(int cntid, const QString& strtitle);
    bool UploadRunRecord(int nIndex, int nType, QString& nrecordtype, QString& strOccurtime,
        QString& strDeviceNum, QString& strDesption);
    bool UploadMultikz(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, std::uint8_t& Prop,
        QString& pbstrDevice, QString& strDescription);
    bool DownMultiKz(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, int nProp,
        const QString& pbstrDevice, const QString& strDescription);
    bool UploadBroadCast(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, QString& pbstrDevice);
    bool DownBroadCast(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice);
    bool DownTelephone(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice);

    // What the batch-family panel of this controller address is known to hold from this run's transfers
    // with it (nothing known: null).
    const BatchPanelHoldings* Holdings(int controllerAddress) const;

    // The raw result code of the last component call.
    long LastResult() const { return m_lastResult; }
    // The remembered port and controller of the last StartComm that passed its checks.
    int RememberedPort() const { return m_port; }
    std::shared_ptr<PanelLinkTarget> RememberedController() const { return m_controller; }

private:
    // The component calls that differ only in the operation they make.
    using AddressedDown = qelcom::HRESULT (qelcom::IQelComCtl::*)(
        qelcom::BYTE, qelcom::BYTE, qelcom::BSTR, qelcom::BSTR, qelcom::LONG*);
    using AddressedUp = qelcom::HRESULT (qelcom::IQelComCtl::*)(
        qelcom::BYTE, qelcom::BYTE, qelcom::BSTR*, qelcom::BSTR*, qelcom::LONG*);
    using KeyDown = qelcom::HRESULT (qelcom::IQelComCtl::*)(
        qelcom::BYTE, qelcom::BYTE, qelcom::BYTE, qelcom::BYTE, qelcom::BSTR, qelcom::LONG*);

    bool DownloadAddressed(AddressedDown down, int controller, int address, const QString& strDevice,
        const QString& strDescription);
    bool UploadAddressed(
        AddressedUp up, int controller, int address, QString& strDevice, QString& strDescription);
    bool DownloadKey(
        KeyDown down, int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice);
    bool CheckResult(long code);
    // After a description went out: when the panel keeps less of it than the project holds, one line in
    // the message window names the item, the stored text and what the panel received.
    void reportCutDescription(const QString& item, const QString& description) const;
    void markBDownload(long code);
    // Opens the server on m_port with a protocol code it refuses, after closing what was open.
    void openWithoutProtocol();
    std::shared_ptr<PanelLinkTarget> currentController() const;
    // The holdings of the opened controller when its link is of the batch family, else null.
    BatchPanelHoldings* openHoldings();

    qelcom::IQelComCtl* m_component = nullptr;
    QString m_creationError;
    int m_port = 0;
    std::shared_ptr<PanelLinkTarget> m_controller;
    std::function<std::shared_ptr<PanelLinkTarget>()> m_currentSource;
    long m_lastResult = 0;
    std::map<int, BatchPanelHoldings> m_holdings; // by controller address, as the server keeps its caches
};
