#include "ClsComm.h"

#include "ComBstr.h"
#include "ComCreate.h"
#include "ComGuid.h"
#include "FrmMsgBox.h"
#include "IQelComCtl.h"
#include "ModPublic.h"
#include "Prompter.h"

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
const QString kNoTestFor4600 = QStringLiteral("Qel4600不支持通讯测试!");
const QString kNoProtocolNB4600 = QStringLiteral("NB4600控制器没有通讯协议，不能与控制器通讯!");
const QString kChangesUnsent = QStringLiteral("下载没能进行!");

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
bool isShort(long long v)
{
    return v >= std::numeric_limits<SHORT>::min() && v <= std::numeric_limits<SHORT>::max();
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

bool ClsComm::StartComm(int port, std::shared_ptr<PanelLinkTarget> myController)
{
    if (!ModPublic::g_bComFound) {
        prompter::MsgBox(kNoPortFound, prompter::vbOKOnly);
        return false;
    }
    if (!myController || !m_component || !isByte(port))
        return false;
    m_port = port;
    m_controller = std::move(myController);
    if (IsOpened()) {
        StopTest();
        StopComm(m_port);
    }
    const int type = m_controller->PanelControllerType();
    const int code = ProtocolCode(type);
    const int address = m_controller->PanelAddress();
    LONG result = kResultOk;
    if (code < 0 || !isByte(address)) {
        if (type == kTypeNB4600)
            FrmMsgBox::WriteLine(kNoProtocolNB4600);
        m_component->OpenQelCom(static_cast<BYTE>(m_port), 0, kNoProtocol, kChineseCaptions, &result);
        m_lastResult = result;
        return false;
    }
    m_component->OpenQelCom(static_cast<BYTE>(m_port), static_cast<BYTE>(address), static_cast<BYTE>(code),
        kChineseCaptions, &result);
    m_lastResult = result;
    return CheckResult(result);
}

void ClsComm::StopComm(int port)
{
    if (!m_component || !isByte(port))
        return;
    LONG result = 0;
    m_component->CloseQelCom(static_cast<BYTE>(port), &result);
    m_lastResult = result;
    // Changed definitions held for a batch download were not sent: the user must know.
    if (result == kResultChangesUnsent)
        FrmMsgBox::WriteLine(kChangesUnsent);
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
    if (type == kType4600 || type == kType4600New) {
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
    if (!m_component || !isByte(cntid))
        return false;
    const comlite::ComBstr text = toBstr(strcontent);
    LONG result = kResultOk;
    m_component->DownChineseWord(static_cast<BYTE>(cntid), text.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::DownloadDevice(int nControlroID, int nloop, int nAddress, const QString& strDevice,
    const QString& strDescription, int nProp, int nTrayRoad, int nTrayNo, int nTrayCode)
{
    if (!m_component)
        return false;
    for (const int v : { nControlroID, nloop, nAddress, nProp, nTrayRoad, nTrayNo, nTrayCode })
        if (!isByte(v))
            return false;
    const comlite::ComBstr device = toBstr(strDevice);
    const comlite::ComBstr description = toBstr(strDescription);
    LONG result = kResultOk;
    m_component->DownDevice(static_cast<BYTE>(nControlroID), static_cast<BYTE>(nloop),
        static_cast<BYTE>(nAddress), device.Get(), description.Get(), static_cast<BYTE>(nProp),
        static_cast<BYTE>(nTrayRoad), static_cast<BYTE>(nTrayNo), static_cast<BYTE>(nTrayCode), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::UploadDevice(int nControlroID, int nloop, int nAddress, QString& strDevice,
    QString& strDescription, std::uint8_t& Prop, std::uint8_t& trayroad, std::uint8_t& TrayNo,
    std::uint8_t& traycode)
{
    if (!m_component || !isByte(nControlroID) || !isByte(nloop) || !isByte(nAddress))
        return false;
    OutText device;
    OutText description;
    SHORT prop = 0;
    SHORT road = 0;
    SHORT no = 0;
    SHORT code = 0;
    LONG result = kResultOk;
    m_component->UpDevice(static_cast<BYTE>(nControlroID), static_cast<BYTE>(nloop),
        static_cast<BYTE>(nAddress), device.Put(), description.Put(), &prop, &road, &no, &code, &result);
    m_lastResult = result;
    markBDownload(result);
    if (!CheckResult(result))
        return false;
    // The four values arrive as 16-bit numbers; one that does not fit 8 bits is a bad reply.
    if (!isByte(prop) || !isByte(road) || !isByte(no) || !isByte(code))
        return false;
    strDevice = device.Text();
    strDescription = description.Text();
    Prop = static_cast<std::uint8_t>(prop);
    trayroad = static_cast<std::uint8_t>(road);
    TrayNo = static_cast<std::uint8_t>(no);
    traycode = static_cast<std::uint8_t>(code);
    return true;
}

bool ClsComm::DownloadFormula(int nControlroID, int nDFType, int nFormulaType, const QString& strFormula)
{
    if (!m_component || !isByte(nControlroID) || !isByte(nDFType) || !isByte(nFormulaType))
        return false;
    const comlite::ComBstr formula = toBstr(strFormula);
    LONG result = kResultOk;
    m_component->DownFormula(static_cast<BYTE>(nControlroID), static_cast<BYTE>(nDFType),
        static_cast<BYTE>(nFormulaType), formula.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::UploadFormula(int nControlroID, int nDFType, int nIndex, QString& strFormula)
{
    if (!m_component || !isByte(nControlroID) || !isByte(nDFType) || !isShort(nIndex))
        return false;
    OutText formula;
    // The component leaves the result as it was for codes it does not serve: starting from a failure
    // keeps an upload that never happened from passing for an empty formula.
    LONG result = kNotServed;
    m_component->UpFormula(static_cast<BYTE>(nControlroID), static_cast<BYTE>(nDFType),
        static_cast<SHORT>(nIndex), formula.Put(), &result);
    m_lastResult = result;
    markBDownload(result);
    if (!CheckResult(result))
        return false;
    strFormula = formula.Text();
    return true;
}

bool ClsComm::DownloadManualKey(
    int nController, int nloop, int nKeyGroup, int nKeyAddress, const QString& strDeviceID)
{
    if (!m_component)
        return false;
    for (const int v : { nController, nloop, nKeyGroup, nKeyAddress })
        if (!isByte(v))
            return false;
    const comlite::ComBstr id = toBstr(strDeviceID);
    LONG result = kResultOk;
    m_component->DownManualKey(static_cast<BYTE>(nController), static_cast<BYTE>(nloop),
        static_cast<BYTE>(nKeyGroup), static_cast<BYTE>(nKeyAddress), id.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::UploadManualKey(
    int nControllerID, int nloop, int nKeyGroup, int nKeyAddress, QString& strDeviceID)
{
    if (!m_component)
        return false;
    for (const int v : { nControllerID, nloop, nKeyGroup, nKeyAddress })
        if (!isByte(v))
            return false;
    OutText id;
    LONG result = kResultOk;
    m_component->UpManualKey(static_cast<BYTE>(nControllerID), static_cast<BYTE>(nloop),
        static_cast<BYTE>(nKeyGroup), static_cast<BYTE>(nKeyAddress), id.Put(), &result);
    m_lastResult = result;
    markBDownload(result);
    if (!CheckResult(result))
        return false;
    strDeviceID = id.Text();
    return true;
}

bool ClsComm::DownloadRepeater(
    int nControlorID, int nAddress, const QString& strDevice, const QString& strDesption)
{
    if (!m_component || !isByte(nControlorID) || !isByte(nAddress))
        return false;
    const comlite::ComBstr device = toBstr(strDevice);
    const comlite::ComBstr description = toBstr(strDesption);
    LONG result = kResultOk;
    m_component->DownRepeater(static_cast<BYTE>(nControlorID), static_cast<BYTE>(nAddress), device.Get(),
        description.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::UploadRepeater(int nControlorID, int nAddress, QString& strDevice, QString& strDesption)
{
    if (!m_component || !isByte(nControlorID) || !isByte(nAddress))
        return false;
    OutText device;
    OutText description;
    LONG result = kResultOk;
    m_component->UpRepeater(static_cast<BYTE>(nControlorID), static_cast<BYTE>(nAddress), device.Put(),
        description.Put(), &result);
    m_lastResult = result;
    if (!CheckResult(result))
        return false;
    strDevice = device.Text();
    strDesption = description.Text();
    return true;
}

bool ClsComm::DownloadNetNode(
    int nControlorID, int nAddress, const QString& strDevice, const QString& strDesption)
{
    if (!m_component || !isByte(nControlorID) || !isByte(nAddress))
        return false;
    const comlite::ComBstr device = toBstr(strDevice);
    const comlite::ComBstr description = toBstr(strDesption);
    LONG result = kResultOk;
    m_component->DownNode(static_cast<BYTE>(nControlorID), static_cast<BYTE>(nAddress), device.Get(),
        description.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::UploadNetNode(int nControlorID, int nAddress, QString& strDevice, QString& strDesption)
{
    if (!m_component || !isByte(nControlorID) || !isByte(nAddress))
        return false;
    OutText device;
    OutText description;
    LONG result = kResultOk;
    m_component->UpNode(static_cast<BYTE>(nControlorID), static_cast<BYTE>(nAddress), device.Put(),
        description.Put(), &result);
    m_lastResult = result;
    if (!CheckResult(result))
        return false;
    strDevice = device.Text();
    strDesption = description.Text();
    return true;
}

bool ClsComm::ClearDefinition(int cntid, int nType)
{
    if (!m_component || !isByte(cntid) || !isByte(nType))
        return false;
    LONG result = kResultOk;
    m_component->ClearDefinition(static_cast<BYTE>(cntid), static_cast<BYTE>(nType), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::DownTitle(int cntid, const QString& strtitle)
{
    if (!m_component || !isByte(cntid))
        return false;
    const comlite::ComBstr title = toBstr(strtitle);
    LONG result = kResultOk;
    m_component->DownTitle(static_cast<BYTE>(cntid), title.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::UploadRunRecord(int nIndex, int nType, QString& nrecordtype, QString& strOccurtime,
    QString& strDeviceNum, QString& strDesption)
{
    if (!m_component || !isShort(nIndex) || !isByte(nType))
        return false;
    OutText type;
    OutText time;
    OutText device;
    OutText description;
    LONG result = kResultOk;
    m_component->UpRunRecord(static_cast<qelcom::INT>(nIndex), static_cast<BYTE>(nType), type.Put(),
        time.Put(), device.Put(), description.Put(), &result);
    m_lastResult = result;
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
    if (!m_component)
        return false;
    for (const int v : { nIndex, nloop, nKeyGroup, nKeyAddress })
        if (!isByte(v))
            return false;
    // The caller's texts go in and come back with whatever the component left in them.
    OutText device(pbstrDevice);
    OutText description(strDescription);
    SHORT prop = 0;
    LONG result = kResultOk;
    m_component->UpMultiKz(static_cast<BYTE>(nIndex), static_cast<BYTE>(nloop), static_cast<BYTE>(nKeyGroup),
        static_cast<BYTE>(nKeyAddress), &prop, device.Put(), description.Put(), &result);
    m_lastResult = result;
    pbstrDevice = device.Text();
    strDescription = description.Text();
    if (!CheckResult(result) || !isByte(prop))
        return false;
    Prop = static_cast<std::uint8_t>(prop);
    return true;
}

bool ClsComm::DownMultiKz(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, int nProp,
    const QString& pbstrDevice, const QString& strDescription)
{
    if (!m_component)
        return false;
    for (const int v : { nIndex, nloop, nKeyGroup, nKeyAddress, nProp })
        if (!isByte(v))
            return false;
    const comlite::ComBstr device = toBstr(pbstrDevice);
    const comlite::ComBstr description = toBstr(strDescription);
    LONG result = kResultOk;
    m_component->DownMultiKz(static_cast<BYTE>(nIndex), static_cast<BYTE>(nloop),
        static_cast<BYTE>(nKeyGroup), static_cast<BYTE>(nKeyAddress), static_cast<BYTE>(nProp), device.Get(),
        description.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::UploadBroadCast(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, QString& pbstrDevice)
{
    if (!m_component)
        return false;
    for (const int v : { nIndex, nloop, nKeyGroup, nKeyAddress })
        if (!isByte(v))
            return false;
    OutText device(pbstrDevice);
    LONG result = kResultOk;
    m_component->UpBroadKey(static_cast<BYTE>(nIndex), static_cast<BYTE>(nloop), static_cast<BYTE>(nKeyGroup),
        static_cast<BYTE>(nKeyAddress), device.Put(), &result);
    m_lastResult = result;
    pbstrDevice = device.Text();
    return CheckResult(result);
}

bool ClsComm::DownBroadCast(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice)
{
    if (!m_component)
        return false;
    for (const int v : { nIndex, nloop, nKeyGroup, nKeyAddress })
        if (!isByte(v))
            return false;
    const comlite::ComBstr device = toBstr(pbstrDevice);
    LONG result = kResultOk;
    m_component->DownBroadKey(static_cast<BYTE>(nIndex), static_cast<BYTE>(nloop),
        static_cast<BYTE>(nKeyGroup), static_cast<BYTE>(nKeyAddress), device.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}

bool ClsComm::DownTelephone(int nIndex, int nloop, int nKeyGroup, int nKeyAddress, const QString& pbstrDevice)
{
    if (!m_component)
        return false;
    for (const int v : { nIndex, nloop, nKeyGroup, nKeyAddress })
        if (!isByte(v))
            return false;
    const comlite::ComBstr device = toBstr(pbstrDevice);
    LONG result = kResultOk;
    m_component->DownTelKey(static_cast<BYTE>(nIndex), static_cast<BYTE>(nloop), static_cast<BYTE>(nKeyGroup),
        static_cast<BYTE>(nKeyAddress), device.Get(), &result);
    m_lastResult = result;
    return CheckResult(result);
}
