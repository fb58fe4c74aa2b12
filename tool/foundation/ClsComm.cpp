#include "ClsComm.h"

#include "ComBstr.h"
#include "ComCreate.h"
#include "ComGuid.h"
#include "FrmMsgBox.h"
#include "IQelComCtl.h"
#include "ModPublic.h"
#include "PanelText.h"
#include "PanelTextFields.h"
#include "Prompter.h"

#include <initializer_list>
#include <limits>

using comlite::BSTR;
using comlite::BYTE;
using comlite::LONG;
using comlite::SHORT;

namespace
{

const QString kDownloadPrompt = QStringLiteral("此操作将改变控制器相关定义，是否下载？");
const QString kPortOpenFailed = QStringLiteral("串口打开失败，请检查！");
const QString kNoPortFound = QStringLiteral("没有可以使用的串口，请检查系统的硬件配置!");
const QString kNotRegistered = QStringLiteral("通讯服务程序没有注册，不能与控制器通讯!");
const QString kNoTestFor4600 = QStringLiteral("Qel4600不支持通讯测试!");
const QString kNoProtocolNB4600 = QStringLiteral("NB4600控制器没有通讯协议，不能与控制器通讯!");
const QString kChangesUnsent = QStringLiteral("下载没能进行!");
// The batch server's description of an address the panel does not define.
const QString kUndefinedDevice = QStringLiteral("未定义");
// A device code that names no device: the server binds no key to it.
const QString kNoDeviceCode = QStringLiteral("000000");
// A description the panel keeps only in part: the item, the stored text, the limit, what the panel holds.
const QString kDescriptionCut
    = QStringLiteral("下载截短: %1：描述“%2”超出控制器能保存的%3，控制器中只有“%4”");
const QString kLimitBytes = QStringLiteral(" %1 个字节");
const QString kLimitCharacters = QStringLiteral(" %1 个字符");
// What the panels keep of a description, as the server fills the frames' fields: the batch family's
// records hold twenty bytes of the code page, the packed text of the other families seven characters.
constexpr int kBatchDescriptionBytes = static_cast<int>(qelcom::fields::kBatchDescriptionBytes);
constexpr int kPackedDescriptionCharacters = static_cast<int>(qelcom::fields::kPackedTextChars);

// The protocol codes of the 38400-baud batch family.
bool isBatchCode(int protocolCode)
{
    return protocolCode == 191 || protocolCode == 193 || protocolCode == 196;
}
const QString kDownloadUnchecked = QStringLiteral("下载的消防广播/消防电话没有核对，请用\"全部比较\"核对!");

// iParam of OpenQelCom: bits 8-15 choose the captions of the component's test dialog; 0 is Chinese.
constexpr qelcom::INT kChineseCaptions = 0;
// Controller address and protocol code of the start-up port probe.
constexpr BYTE kProbeAddress = 1;
constexpr BYTE kProbeProtocol = 50;
// A protocol code the component refuses (result 2): opened when a controller has no panel protocol,
// so that every later call fails at once instead of reaching the panel opened before.
constexpr BYTE kNoProtocol = 0;
// StartQuery kinds and its reserved argument.
constexpr BYTE kQueryStop = 0;
constexpr BYTE kQueryPoll = 2;
constexpr BYTE kQueryShowDialog = 3;
constexpr BYTE kQueryReserved = 1;

// Start value of an upload's result: what a component that runs no procedure leaves behind.
constexpr LONG kNotServed = 255;

constexpr int kType4600 = 190;
constexpr int kType4600New = 290;
constexpr int kType4600Batch = 193;
constexpr int kTypeNB4600 = 300;

bool isByte(long long v)
{
    return v >= 0 && v <= std::numeric_limits<BYTE>::max();
}

// Closes the link when it is open (its test stopped first), on `port`, the one it was opened on.
void closeOpenLink(ClsComm& comm, int port)
{
    if (comm.IsOpened()) {
        comm.StopTest();
        comm.StopComm(port);
    }
}
bool isShort(long long v)
{
    return v >= std::numeric_limits<SHORT>::min() && v <= std::numeric_limits<SHORT>::max();
}
// True when every number a call takes as 8 bits fits.
bool allBytes(std::initializer_list<long long> values)
{
    for (const long long v : values)
        if (!isByte(v))
            return false;
    return true;
}
BYTE toByte(int v)
{
    return static_cast<BYTE>(v);
}

// One component call: its result starts at `start` and is kept in `last`; the result.
template <class Call> long callComponent(long& last, Call call, LONG start = ClsComm::kResultOk)
{
    LONG result = start;
    call(&result);
    last = result;
    return result;
}

comlite::ComBstr toBstr(const QString& s)
{
    return comlite::ComBstr(std::u16string_view(
        reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())));
}

QString fromBstr(BSTR b)
{
    const std::u16string_view v = comlite::BstrView(b);
    return QString::fromUtf16(v.data(), static_cast<qsizetype>(v.size()));
}

// An output text: empty on the way in unless seeded; frees whatever the component left.
class OutText
{
public:
    OutText() = default;
    explicit OutText(const QString& seed)
        : m_value(toBstr(seed).Detach())
        , m_seed(m_value)
    {
    }
    ~OutText()
    {
        if (m_value != m_seed)
            comlite::SysFreeString(m_seed); // the component wrote a new text over ours
        comlite::SysFreeString(m_value);
    }
    OutText(const OutText&) = delete;
    OutText& operator=(const OutText&) = delete;
    BSTR* Put() { return &m_value; }
    QString Text() const { return fromBstr(m_value); }

private:
    BSTR m_value = nullptr;
    BSTR m_seed = nullptr;
};

} // namespace

ClsComm::ClsComm()
{
    void* object = nullptr;
    const comlite::HRESULT hr
        = comlite::CoCreateInstance(qelcom::CLSID_QelComCtl, nullptr, qelcom::IID_IQelComCtl, &object);
    if (comlite::SUCCEEDED(hr) && object) {
        m_component = static_cast<qelcom::IQelComCtl*>(object);
    } else {
        m_creationError = QStringLiteral("The communication component QelComCtl cannot be created (0x%1).")
                              .arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0'));
    }
    ModPublic::g_strDownloadPrompt = kDownloadPrompt;
}

ClsComm::~ClsComm()
{
    if (m_component)
        m_component->Release();
}

void ClsComm::SetCurrentControllerSource(std::function<std::shared_ptr<PanelLinkTarget>()> source)
{
    m_currentSource = std::move(source);
}

std::shared_ptr<PanelLinkTarget> ClsComm::currentController() const
{
    return m_currentSource ? m_currentSource() : nullptr;
}

int ClsComm::ProtocolCode(int controllerType)
{
    switch (controllerType) {
    case 190:
    case 290:
        return 191;
    case 193:
        return 193; // the batch family of the 38400-baud panels
    case 20:
    case 220:
        return 20;
    case 50:
    case 250:
        return 50;
    case 150:
    case 255:
        return 150;
    case kTypeNB4600:
        return -1;
    default:
        return isByte(controllerType) ? controllerType : -1;
    }
}

QString ClsComm::KeptDescription(int protocolCode, const QString& description)
{
    const QString text = PanelText::WithoutPadding(description);
    if (isBatchCode(protocolCode))
        return PanelText::WithoutPadding(PanelText::CutToBytes(text, kBatchDescriptionBytes));
    return PanelText::WithoutPadding(text.left(kPackedDescriptionCharacters));
}

void ClsComm::reportCutDescription(const QString& item, const QString& description) const
{
    if (!m_controller)
        return;
    const int code = ProtocolCode(m_controller->PanelControllerType());
    const QString kept = KeptDescription(code, description);
    if (kept == PanelText::WithoutPadding(description))
        return;
    const QString limit = isBatchCode(code) ? kLimitBytes.arg(kBatchDescriptionBytes)
                                            : kLimitCharacters.arg(kPackedDescriptionCharacters);
    FrmMsgBox::WriteLine(kDescriptionCut.arg(item, description, limit, kept));
}

bool ClsComm::CheckResult(long code)
{
    if (code == kResultOk)
        return true;
    if (code == kResultPortUnusable)
        prompter::MsgBox(kPortOpenFailed, prompter::vbOKOnly);
    return false;
}

void ClsComm::markBDownload(long code)
{
    if (code != kResultInvalidParameter || !m_controller)
        return;
    const int type = m_controller->PanelControllerType();
    if (type == kType4600 || type == kType4600Batch)
        m_controller->MarkBDownload();
}

// ---- Link operations ----------------------------------------------------------------------------

bool ClsComm::GetActiveCom(int port)
{
    if (!m_component || !isByte(port))
        return false;
    LONG result = kResultOk;
    m_component->OpenQelCom(
        static_cast<BYTE>(port), kProbeAddress, kProbeProtocol, kChineseCaptions, &result);
    const bool opened = result == kResultOk;
    LONG closeResult = 0;
    m_component->CloseQelCom(static_cast<BYTE>(port), &closeResult);
    m_lastResult = result;
    return opened;
}

QString ClsComm::NotRegisteredText()
{
    return kNotRegistered;
}

bool ClsComm::StartComm(int port, std::shared_ptr<PanelLinkTarget> myController)
{
    // A controller without a panel protocol cannot be reached whatever the machine has: its own line
    // comes first, not the missing component or port.
    if (myController && myController->PanelControllerType() == kTypeNB4600) {
        FrmMsgBox::WriteLine(kNoProtocolNB4600);
        // Whatever follows, the link opened before for another controller does not stay open.
        closeOpenLink(*this, m_port);
        if (m_component && isByte(port)) {
            m_port = port;
            m_controller = std::move(myController);
            openWithoutProtocol();
        }
        return false;
    }
    // Without the component no port can be probed either: say what is really missing, not the ports.
    if (!m_component) {
        prompter::MsgBox(kNotRegistered, prompter::vbOKOnly);
        return false;
    }
    if (!ModPublic::g_bComFound) {
        prompter::MsgBox(kNoPortFound, prompter::vbOKOnly);
        return false;
    }
    if (!myController || !isByte(port))
        return false;
    // The link opened before is closed on the port it was opened on, before the new one is named.
    closeOpenLink(*this, m_port);
    m_port = port;
    m_controller = std::move(myController);
    const int type = m_controller->PanelControllerType();
    const int code = ProtocolCode(type);
    const int address = m_controller->PanelAddress();
    if (code < 0 || !isByte(address)) {
        openWithoutProtocol();
        return false;
    }
    LONG result = kResultOk;
    m_component->OpenQelCom(static_cast<BYTE>(m_port), static_cast<BYTE>(address), static_cast<BYTE>(code),
        kChineseCaptions, &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::IsBatchFamily(int controllerType)
{
    return isBatchCode(ProtocolCode(controllerType));
}

bool ClsComm::FormulaOfDigitCodes(int controllerType)
{
    constexpr int kDigitFormulaCode = 20;
    return ProtocolCode(controllerType) == kDigitFormulaCode;
}

BatchPanelHoldings* ClsComm::openHoldings()
{
    if (!m_controller || !IsBatchFamily(m_controller->PanelControllerType()))
        return nullptr;
    return &m_holdings[m_controller->PanelAddress()];
}

const BatchPanelHoldings* ClsComm::Holdings(int controllerAddress) const
{
    const auto at = m_holdings.find(controllerAddress);
    return at == m_holdings.end() ? nullptr : &at->second;
}

void ClsComm::openWithoutProtocol()
{
    // The server opened with a protocol code it refuses: every later call fails at once instead of
    // reaching the panel opened before.
    closeOpenLink(*this, m_port);
    LONG result = kResultOk;
    m_component->OpenQelCom(static_cast<BYTE>(m_port), 0, kNoProtocol, kChineseCaptions, &result);
    m_lastResult = result;
}

void ClsComm::StopComm(int port)
{
    if (!m_component || !isByte(port))
        return;
    LONG result = 0;
    m_component->CloseQelCom(static_cast<BYTE>(port), &result);
    m_lastResult = result;
    // The batch went out with the close, unless the server says it stayed unsent.
    if (BatchPanelHoldings* held = openHoldings())
        held->LinkClosed(result != kResultChangesUnsent);
    // Changed definitions held for a batch download were not sent: the user must know.
    if (result == kResultChangesUnsent)
        FrmMsgBox::WriteLine(kChangesUnsent);
    else if (result == kResultDownloadUnchecked)
        FrmMsgBox::WriteLine(kDownloadUnchecked);
}

bool ClsComm::IsOpened()
{
    if (!m_component)
        return false;
    LONG result = 0;
    m_component->IsOpened(&result);
    return result == 1;
}

bool ClsComm::GetControllerInfo(std::int16_t& vMachineType, std::int16_t& vLinkageFlag,
    std::int16_t& vTotalBranch, std::int16_t& vTotalLoop, std::int16_t& vTotalDev,
    std::int16_t& vTotalRepeater, std::int16_t& vTotalNode, std::int16_t& vTotalEquNormal,
    std::int16_t& vTotalEquGas, std::int16_t& vTotalMulKz)
{
    if (!m_component || !m_controller || !isByte(m_controller->PanelAddress()))
        return false;
    SHORT v[10] = {};
    LONG result = kResultOk;
    m_component->GetSystemData(static_cast<BYTE>(m_controller->PanelAddress()), &v[0], &v[1], &v[2], &v[3],
        &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &result);
    m_lastResult = result;
    if (!CheckResult(result))
        return false;
    vMachineType = v[0];
    vLinkageFlag = v[1];
    vTotalBranch = v[2];
    vTotalLoop = v[3];
    vTotalDev = v[4];
    vTotalRepeater = v[5];
    vTotalNode = v[6];
    vTotalEquNormal = v[7];
    vTotalEquGas = v[8];
    vTotalMulKz = v[9];
    return true;
}

void ClsComm::StartTest()
{
    const std::shared_ptr<PanelLinkTarget> current = currentController();
    if (!current || !m_component)
        return;
    const int type = current->PanelControllerType();
    // The batch-link families answer no poll: every 4600 type, 193 included, says so instead.
    if (type == kType4600 || type == kType4600New || type == kType4600Batch) {
        FrmMsgBox::WriteLine(kNoTestFor4600);
        return;
    }
    const int address = current->PanelAddress();
    if (!isByte(address))
        return;
    LONG result = 0;
    m_component->StartQuery(static_cast<BYTE>(address), kQueryShowDialog, kQueryReserved, &result);
    m_component->StartQuery(static_cast<BYTE>(address), kQueryPoll, kQueryReserved, &result);
    m_lastResult = result;
    CheckResult(result);
}

void ClsComm::StopTest()
{
    const std::shared_ptr<PanelLinkTarget> current = currentController();
    if (!current || !m_component || !isByte(current->PanelAddress()))
        return;
    LONG result = 0;
    m_component->StartQuery(static_cast<BYTE>(current->PanelAddress()), kQueryStop, kQueryReserved, &result);
    m_lastResult = result;
    CheckResult(result);
}

// ---- Record operations ------------------------------------------------------------------------
// Each result starts as 0: the component leaves it untouched where it runs no procedure (a clear of
// kind 1 for a family without one is no failure).

bool ClsComm::DownloadChinese(int cntid, const QString& strcontent)
{
    if (!m_component || !allBytes({ cntid }))
        return false;
    const comlite::ComBstr text = toBstr(strcontent);
    return CheckResult(callComponent(
        m_lastResult, [&](LONG* r) { m_component->DownChineseWord(toByte(cntid), text.Get(), r); }));
}

bool ClsComm::DownloadDevice(int nControlroID, int nloop, int nAddress, const QString& strDevice,
    const QString& strDescription, int nProp, int nTrayRoad, int nTrayNo, int nTrayCode)
{
    if (!m_component || !allBytes({ nControlroID, nloop, nAddress, nProp, nTrayRoad, nTrayNo, nTrayCode }))
        return false;
    const comlite::ComBstr device = toBstr(strDevice);
    const comlite::ComBstr description = toBstr(strDescription);
    if (!CheckResult(callComponent(m_lastResult, [&](LONG* r) {
            m_component->DownDevice(toByte(nControlroID), toByte(nloop), toByte(nAddress), device.Get(),
                description.Get(), toByte(nProp), toByte(nTrayRoad), toByte(nTrayNo), toByte(nTrayCode), r);
        })))
        return false;
    // The server also gives the device's hand key its code.
    if (BatchPanelHoldings* held = openHoldings()) {
        held->DeviceDownloaded(nloop, nAddress);
        if (nTrayRoad != 0 && nTrayNo != 0 && nTrayCode != 0 && !strDevice.startsWith(kNoDeviceCode))
            held->KeyDownloaded(nTrayRoad, nTrayNo);
    }
    reportCutDescription(
        QStringLiteral("设备 %1（回路 %2 地址 %3）").arg(strDevice.left(6)).arg(nloop).arg(nAddress),
        strDescription);
    return true;
}

bool ClsComm::UploadDevice(int nControlroID, int nloop, int nAddress, QString& strDevice,
    QString& strDescription, std::uint8_t& Prop, std::uint8_t& trayroad, std::uint8_t& TrayNo,
    std::uint8_t& traycode)
{
    if (!m_component || !allBytes({ nControlroID, nloop, nAddress }))
        return false;
    OutText device;
    OutText description;
    SHORT prop = 0;
    SHORT road = 0;
    SHORT no = 0;
    SHORT code = 0;
    const long result = callComponent(m_lastResult, [&](LONG* r) {
        m_component->UpDevice(toByte(nControlroID), toByte(nloop), toByte(nAddress), device.Put(),
            description.Put(), &prop, &road, &no, &code, r);
    });
    markBDownload(result);
    if (!CheckResult(result))
        return false;
    // The four values arrive as 16-bit numbers; one that does not fit 8 bits is a bad reply.
    if (!allBytes({ prop, road, no, code }))
        return false;
    strDevice = device.Text();
    strDescription = PanelText::WithoutPadding(description.Text());
    if (BatchPanelHoldings* held = openHoldings())
        held->DeviceRead(nloop, nAddress, strDescription != kUndefinedDevice);
    Prop = static_cast<std::uint8_t>(prop);
    trayroad = static_cast<std::uint8_t>(road);
    TrayNo = static_cast<std::uint8_t>(no);
    traycode = static_cast<std::uint8_t>(code);
    return true;
}

bool ClsComm::DownloadFormula(int nControlroID, int nDFType, int nFormulaType, const QString& strFormula)
{
    if (!m_component || !allBytes({ nControlroID, nDFType, nFormulaType }))
        return false;
    const comlite::ComBstr formula = toBstr(strFormula);
    if (!CheckResult(callComponent(m_lastResult, [&](LONG* r) {
            m_component->DownFormula(
                toByte(nControlroID), toByte(nDFType), toByte(nFormulaType), formula.Get(), r);
        })))
        return false;
    if (BatchPanelHoldings* held = openHoldings())
        held->FormulaDownloaded(nDFType);
    return true;
}

bool ClsComm::UploadFormula(int nControlroID, int nDFType, int nIndex, QString& strFormula)
{
    if (!m_component || !allBytes({ nControlroID, nDFType }) || !isShort(nIndex))
        return false;
    OutText formula;
    // The component leaves the result as it was for codes it does not serve: starting from a failure
    // keeps an upload that never happened from passing for an empty formula.
    const long result = callComponent(
        m_lastResult,
        [&](LONG* r) {
            m_component->UpFormula(
                toByte(nControlroID), toByte(nDFType), static_cast<SHORT>(nIndex), formula.Put(), r);
        },
        kNotServed);
    markBDownload(result);
    // The batch server answers an index past the formulas the panel holds with "invalid parameter".
    BatchPanelHoldings* held = openHoldings();
    if (held && (result == kResultOk || result == kResultInvalidParameter))
        held->FormulaRead(nIndex + 1, result == kResultOk);
    if (!CheckResult(result))
        return false;
    strFormula = formula.Text();
    return true;
}

bool ClsComm::DownloadManualKey(
    int nController, int nloop, int nKeyGroup, int nKeyAddress, const QString& strDeviceID)
{
    if (!m_component || !allBytes({ nController, nloop, nKeyGroup, nKeyAddress }))
        return false;
    const comlite::ComBstr id = toBstr(strDeviceID);
    if (!CheckResult(callComponent(m_lastResult, [&](LONG* r) {
            m_component->DownManualKey(
                toByte(nController), toByte(nloop), toByte(nKeyGroup), toByte(nKeyAddress), id.Get(), r);
        })))
        return false;
    BatchPanelHoldings* held = openHoldings();
    if (held && nloop != 0 && nKeyGroup != 0 && nKeyAddress != 0)
        held->KeyDownloaded(nloop, nKeyGroup);
    return true;
}

bool ClsComm::UploadManualKey(
    int nControllerID, int nloop, int nKeyGroup, int nKeyAddress, QString& strDeviceID)
{
    if (!m_component || !allBytes({ nControllerID, nloop, nKeyGroup, nKeyAddress }))
        return false;
    OutText id;
    const long result = callComponent(m_lastResult, [&](LONG* r) {
        m_component->UpManualKey(
            toByte(nControllerID), toByte(nloop), toByte(nKeyGroup), toByte(nKeyAddress), id.Put(), r);
    });
    markBDownload(result);
    if (!CheckResult(result))
        return false;
    strDeviceID = id.Text();
    return true;
}

// Repeaters and network nodes: an address, a device text and a description.
bool ClsComm::DownloadAddressed(
    AddressedDown down, int controller, int address, const QString& strDevice, const QString& strDescription)
{
    if (!m_component || !allBytes({ controller, address }))
        return false;
    const comlite::ComBstr device = toBstr(strDevice);
    const comlite::ComBstr description = toBstr(strDescription);
    if (!CheckResult(callComponent(m_lastResult, [&](LONG* r) {
            (m_component->*down)(toByte(controller), toByte(address), device.Get(), description.Get(), r);
        })))
        return false;
    const QString kind
        = down == &qelcom::IQelComCtl::DownRepeater ? QStringLiteral("显示盘 ") : QStringLiteral("网络节点 ");
    reportCutDescription(kind + QString::number(address), strDescription);
    return true;
}

bool ClsComm::UploadAddressed(
    AddressedUp up, int controller, int address, QString& strDevice, QString& strDescription)
{
    if (!m_component || !allBytes({ controller, address }))
        return false;
    OutText device;
    OutText description;
    const long result = callComponent(m_lastResult, [&](LONG* r) {
        (m_component->*up)(toByte(controller), toByte(address), device.Put(), description.Put(), r);
    });
    if (!CheckResult(result))
        return false;
    strDevice = device.Text();
    strDescription = PanelText::WithoutPadding(description.Text());
    return true;
}

bool ClsComm::DownloadRepeater(
    int nControlorID, int nAddress, const QString& strDevice, const QString& strDesption)
{
    return DownloadAddressed(
        &qelcom::IQelComCtl::DownRepeater, nControlorID, nAddress, strDevice, strDesption);
}

bool ClsComm::UploadRepeater(int nControlorID, int nAddress, QString& strDevice, QString& strDesption)
{
    return UploadAddressed(&qelcom::IQelComCtl::UpRepeater, nControlorID, nAddress, strDevice, strDesption);
}

bool ClsComm::DownloadNetNode(
    int nControlorID, int nAddress, const QString& strDevice, const QString& strDesption)
{
    return DownloadAddressed(&qelcom::IQelComCtl::DownNode, nControlorID, nAddress, strDevice, strDesption);
}

bool ClsComm::UploadNetNode(int nControlorID, int nAddress, QString& strDevice, QString& strDesption)
{
    return UploadAddressed(&qelcom::IQelComCtl::UpNode, nControlorID, nAddress, strDevice, strDesption);
}

bool ClsComm::ClearDefinition(int cntid, int nType)
{
    if (!m_component || !allBytes({ cntid, nType }))
        return false;
    // The component leaves the result as it was for the kinds and codes it does not clear: starting
    // from a failure keeps a clear that never happened from passing for one that did.
    return CheckResult(callComponent(
        m_lastResult, [&](LONG* r) { m_component->ClearDefinition(toByte(cntid), toByte(nType), r); },
        kNotServed));
}

bool ClsComm::DownTitle(int cntid, const QString& strtitle)
{
    if (!m_component || !allBytes({ cntid }))
        return false;
    const comlite::ComBstr title = toBstr(strtitle);
    return CheckResult(
        callComponent(m_lastResult, [&](LONG* r) { m_component->DownTitle(toByte(cntid), title.Get(), r); }));
}

bool ClsComm::UploadRunRecord(int nIndex, int nType, QString& nrecordtype, QString& strOccurtime,
    QString& strDeviceNum, QString& strDesption)
{
    if (!m_component || !isShort(nIndex) || !allBytes({ nType }))
        return false;
    OutText type;
    OutText time;
    OutText device;
    OutText description;
    // A record kind the component does not serve leaves the result as it was: starting from a failure
    // keeps it from passing for four empty texts.
    const long result = callComponent(
        m_lastResult,
        [&](LONG* r) {
            m_component->UpRunRecord(static_cast<qelcom::INT>(nIndex), toByte(nType), type.Put(), time.Put(),
                device.Put(), description.Put(), r);
        },
        kNotServed);
    if (!CheckResult(result))
        return false;
    nrecordtype = type.Text();
    strOccurtime = time.Text();
    strDeviceNum = device.Text();
    strDesption = description.Text();
    return true;
}

bool ClsComm::UploadMultikz(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, std::uint8_t& Prop,
    QString& pbstrDevice, QString& strDescription)
{
    if (!m_component || !allBytes({ nIndex, nloop, nKeyGroup, nKeyAddress }))
        return false;
    // The caller's texts go in and come back with whatever the component left in them.
    OutText device(pbstrDevice);
    OutText description(strDescription);
    SHORT prop = 0;
    const long result = callComponent(m_lastResult, [&](LONG* r) {
        m_component->UpMultiKz(toByte(nIndex), toByte(nloop), toByte(nKeyGroup), toByte(nKeyAddress), &prop,
            device.Put(), description.Put(), r);
    });
    pbstrDevice = device.Text();
    strDescription = PanelText::WithoutPadding(description.Text());
    if (!CheckResult(result) || !isByte(prop))
        return false;
    Prop = static_cast<std::uint8_t>(prop);
    return true;
}

bool ClsComm::DownMultiKz(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, int nProp,
    const QString& pbstrDevice, const QString& strDescription)
{
    if (!m_component || !allBytes({ nIndex, nloop, nKeyGroup, nKeyAddress, nProp }))
        return false;
    const comlite::ComBstr device = toBstr(pbstrDevice);
    const comlite::ComBstr description = toBstr(strDescription);
    if (!CheckResult(callComponent(m_lastResult, [&](LONG* r) {
            m_component->DownMultiKz(toByte(nIndex), toByte(nloop), toByte(nKeyGroup), toByte(nKeyAddress),
                toByte(nProp), device.Get(), description.Get(), r);
        })))
        return false;
    BatchPanelHoldings* held = openHoldings();
    if (held && nloop != 0 && nKeyGroup != 0 && nKeyAddress != 0)
        held->PointDownloaded(nloop, nKeyGroup);
    reportCutDescription(QStringLiteral("多线制 %1（回路 %2 盘 %3 点 %4）")
                             .arg(pbstrDevice.left(6))
                             .arg(nloop)
                             .arg(nKeyGroup)
                             .arg(nKeyAddress),
        strDescription);
    return true;
}

bool ClsComm::UploadBroadCast(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, QString& pbstrDevice)
{
    if (!m_component || !allBytes({ nIndex, nloop, nKeyGroup, nKeyAddress }))
        return false;
    OutText device(pbstrDevice);
    const long result = callComponent(m_lastResult, [&](LONG* r) {
        m_component->UpBroadKey(
            toByte(nIndex), toByte(nloop), toByte(nKeyGroup), toByte(nKeyAddress), device.Put(), r);
    });
    pbstrDevice = device.Text();
    return CheckResult(result);
}

// Broadcast and telephone keys: a key and the device text it switches.
bool ClsComm::DownloadKey(
    KeyDown down, int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice)
{
    if (!m_component || !allBytes({ nIndex, nloop, nKeyGroup, nKeyAddress }))
        return false;
    const comlite::ComBstr device = toBstr(pbstrDevice);
    return CheckResult(callComponent(m_lastResult, [&](LONG* r) {
        (m_component->*down)(
            toByte(nIndex), toByte(nloop), toByte(nKeyGroup), toByte(nKeyAddress), device.Get(), r);
    }));
}

bool ClsComm::DownBroadCast(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice)
{
    return DownloadKey(&qelcom::IQelComCtl::DownBroadKey, nIndex, nloop, nKeyGroup, nKeyAddress, pbstrDevice);
}

bool ClsComm::DownTelephone(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice)
{
    return DownloadKey(&qelcom::IQelComCtl::DownTelKey, nIndex, nloop, nKeyGroup, nKeyAddress, pbstrDevice);
}
