#pragma once

// The transfer procedures of one protocol family, one per interface operation. Texts are GBK bytes.
// Output structures are filled by a procedure that succeeds; the control object hands them to the
// caller only on success. A family serves the variants of an operation by the session's ProtocolCode
// (for example the device download of code 20 and that of code 25). Every procedure a family does not
// provide answers through Unsupported, which gives 255.

#include "ArgumentRules.h"
#include "ProtocolSession.h"
#include "ResultCodes.h"

#include <cstdint>
#include <string>

namespace qelcom
{

struct SystemData {
    int16_t machineType = 0;
    int16_t linkageFlag = 0;
    int16_t totalBranch = 0;
    int16_t totalLoop = 0;
    int16_t totalDev = 0;
    int16_t totalRepeater = 0;
    int16_t totalNode = 0;
    int16_t totalEquNormal = 0;
    int16_t totalEquGas = 0;
    int16_t totalMulKz = 0;
};

struct DeviceDefinition {
    std::string device;
    std::string description;
    int16_t prop = 0;
    int16_t trayRoad = 0;
    int16_t trayNo = 0;
    int16_t trayCode = 0;
};

struct TextPair {
    std::string device;
    std::string description;
};

struct MultiKzPoint {
    int16_t prop = 0;
    std::string device;
    std::string description;
};

struct RunRecord {
    std::string recordType;
    std::string occurTime;
    std::string deviceId;
    std::string description;
};

class FamilyProcedures
{
public:
    explicit FamilyProcedures(ProtocolSession& session)
        : m_session(session)
    {
    }
    virtual ~FamilyProcedures() = default;

    FamilyProcedures(const FamilyProcedures&) = delete;
    FamilyProcedures& operator=(const FamilyProcedures&) = delete;

    // The formula characters the family's encoding carries under the session's protocol code; the
    // control object refuses a formula holding any other before the procedure runs.
    virtual ArgumentRules::FormulaCharacters FormulaAlphabet() { return ArgumentRules::kAnyFamily; }
    // Whether the family's device frames and requests under the session's protocol code address a
    // device on loop 0; where they do not, the control object refuses loop 0.
    virtual bool AddressesLoopZero() { return false; }

    virtual long ResetController(uint8_t /*id*/) { return Unsupported("ResetController"); }
    virtual long SetDeviceState(uint8_t /*id*/, const std::string& /*device*/, uint8_t /*state*/)
    {
        return Unsupported("SetDeviceState");
    }
    virtual long ClearController(uint8_t /*id*/) { return Unsupported("ClearController"); }
    virtual long SetControllerState(
        uint8_t /*id*/, uint8_t /*canAuto*/, uint8_t /*canManual*/, uint8_t /*canSpurt*/)
    {
        return Unsupported("SetControllerState");
    }
    virtual long SetControllerTime(uint8_t /*id*/, uint8_t /*year*/, uint8_t /*month*/, uint8_t /*day*/,
        uint8_t /*hour*/, uint8_t /*minute*/)
    {
        return Unsupported("SetControllerTime");
    }
    virtual long DownChineseWord(uint8_t /*id*/, const std::string& /*word*/)
    {
        return Unsupported("DownChineseWord");
    }
    virtual long DownFormula(
        uint8_t /*id*/, uint8_t /*type*/, uint8_t /*formulaType*/, const std::string& /*formula*/)
    {
        return Unsupported("DownFormula");
    }
    virtual long DownDevice(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*address*/,
        const std::string& /*device*/, const std::string& /*description*/, uint8_t /*prop*/,
        uint8_t /*trayRoad*/, uint8_t /*trayNo*/, uint8_t /*trayCode*/)
    {
        return Unsupported("DownDevice");
    }
    virtual long GetSystemData(uint8_t /*id*/, SystemData& /*out*/) { return Unsupported("GetSystemData"); }
    virtual long UpDevice(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*address*/, DeviceDefinition& /*out*/)
    {
        return Unsupported("UpDevice");
    }
    virtual long UpFormula(
        uint8_t /*id*/, uint8_t /*formulaType*/, int16_t /*index*/, std::string& /*formula*/)
    {
        return Unsupported("UpFormula");
    }
    virtual long DownRepeater(uint8_t /*id*/, uint8_t /*address*/, const std::string& /*device*/,
        const std::string& /*description*/)
    {
        return Unsupported("DownRepeater");
    }
    virtual long UpRepeater(uint8_t /*id*/, uint8_t /*address*/, TextPair& /*out*/)
    {
        return Unsupported("UpRepeater");
    }
    virtual long DownNode(uint8_t /*id*/, uint8_t /*address*/, const std::string& /*device*/,
        const std::string& /*description*/)
    {
        return Unsupported("DownNode");
    }
    virtual long UpNode(uint8_t /*id*/, uint8_t /*address*/, TextPair& /*out*/)
    {
        return Unsupported("UpNode");
    }
    virtual long MuteController(uint8_t /*id*/) { return Unsupported("MuteController"); }
    virtual long DownManualKey(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*keyGroup*/, uint8_t /*keyAddress*/,
        const std::string& /*device*/)
    {
        return Unsupported("DownManualKey");
    }
    virtual long UpManualKey(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*keyGroup*/, uint8_t /*keyAddress*/,
        std::string& /*device*/)
    {
        return Unsupported("UpManualKey");
    }
    virtual long DownZone(uint8_t /*id*/, int16_t /*zone*/, const std::string& /*description*/)
    {
        return Unsupported("DownZone");
    }
    virtual long UpZone(uint8_t /*id*/, int16_t /*zone*/, std::string& /*description*/)
    {
        return Unsupported("UpZone");
    }
    // nType 0 clears the definitions; nType 1 the second kind (code 25).
    virtual long ClearDefinition(uint8_t /*id*/, uint8_t /*type*/) { return Unsupported("ClearDefinition"); }
    virtual long DownTitle(uint8_t /*id*/, const std::string& /*title*/) { return Unsupported("DownTitle"); }
    virtual long SetControllerDelay(uint8_t /*id*/, uint8_t /*delay*/)
    {
        return Unsupported("SetControllerDelay");
    }
    virtual long UpMultiKz(
        uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*keyGroup*/, uint8_t /*keyAddress*/, MultiKzPoint& /*out*/)
    {
        return Unsupported("UpMultiKz");
    }
    virtual long DownMultiKz(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*keyGroup*/, uint8_t /*keyAddress*/,
        uint8_t /*prop*/, const std::string& /*device*/, const std::string& /*description*/)
    {
        return Unsupported("DownMultiKz");
    }
    virtual long DownTelKey(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*keyGroup*/, uint8_t /*keyAddress*/,
        const std::string& /*device*/)
    {
        return Unsupported("DownTelKey");
    }
    virtual long DownBroadKey(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*keyGroup*/, uint8_t /*keyAddress*/,
        const std::string& /*device*/)
    {
        return Unsupported("DownBroadKey");
    }
    // The device bound to a telephone or broadcast key (one procedure serves both operations).
    virtual long UpTelBroadKey(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*keyGroup*/, uint8_t /*keyAddress*/,
        std::string& /*device*/)
    {
        return Unsupported("UpTelBroadKey");
    }
    // One device's current reading; `current` is -1 after a failure.
    virtual long ReadDeviceCurrent(uint8_t /*id*/, uint8_t /*loop*/, uint8_t /*address*/, long& current)
    {
        current = -1;
        return Unsupported("ReadDeviceCurrent");
    }
    // One event poll (the test dialog's timer, StartQuery 1).
    virtual long QueryEvents() { return Unsupported("QueryEvents"); }

protected:
    // What a procedure the family does not provide answers. A test double overrides it to record the call.
    virtual long Unsupported(const char* /*operation*/) { return kResultNotSupported; }

    ProtocolSession& Session() { return m_session; }

private:
    ProtocolSession& m_session;
};

} // namespace qelcom
