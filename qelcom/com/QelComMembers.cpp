/*
 * Describes the control's operations as data, so that code can list them, look one up by name and
 * tell its inputs from its outputs without naming the method at compile time. One list, built on
 * first use, holds a name, a DISPID and the ordered parameters of each operation; the lookup
 * searches that list, and the methods of an entry classify its parameters. The compiler does not
 * compare the list with IQelComCtl, so a changed signature must be repeated here by hand.
 */
#include "QelComMembers.h"

#include "IQelComCtl.h"

namespace qelcom
{

namespace
{

    // Short names that keep the rows of the table readable. A leading O marks a value the
    // operation writes for the caller.
    constexpr ParamKind B = ParamKind::Byte;
    constexpr ParamKind S = ParamKind::Short;
    constexpr ParamKind I = ParamKind::Int;
    constexpr ParamKind T = ParamKind::Text;
    constexpr ParamKind OS = ParamKind::OutShort;
    constexpr ParamKind OL = ParamKind::OutLong;
    constexpr ParamKind OT = ParamKind::OutText;
    // Kept apart from OL although both are LONG pointers in the interface. UpLDDeviceCurrent has
    // one of each, and only the kind tells its value from its result code.
    constexpr ParamKind R = ParamKind::Result;

} // namespace

// Names the input kinds one by one, so a kind added later counts as an output until it is listed
// here. The index is not checked and must be below params.size().
bool MemberInfo::IsInput(std::size_t index) const
{
    const ParamKind kind = params[index].kind;
    return kind == ParamKind::Byte || kind == ParamKind::Short || kind == ParamKind::Int
        || kind == ParamKind::Text;
}

// Counts afresh on each call: 4 of the 5 parameters for OpenQelCom, 1 of 12 for GetSystemData, 0
// of 1 for IsOpened. Every row of the table puts its inputs first, so this count is also the
// position of the first output; a new row should keep that order.
std::size_t MemberInfo::InputCount() const
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < params.size(); ++i)
        count += IsInput(i) ? 1 : 0;
    return count;
}

// Lists the operations in the order of the interface, each ending in its result parameter. The
// stock properties FillColor, Window and Text are not among them, so this list is shorter than the
// dispatch table. Parameter names are spelled as in the interface, and each kind must agree with
// the C++ type there: B for BYTE, S for SHORT, OT for a BSTR pointer.
const std::vector<MemberInfo>& QelComOperations()
{
    // Filled once, on the first call, and constant afterwards. Because the vector never grows or
    // moves its elements, references and pointers to entries stay valid until the program ends.
    static const std::vector<MemberInfo> members {
        { "ResetController", dispid::ResetController, { { "ControllerID", B }, { "pResult", R } } },
        { "OpenQelCom", dispid::OpenQelCom,
            { { "nCom", B }, { "ControllerID", B }, { "nProtocol", B }, { "iParam", I }, { "pResult", R } } },
        { "SetDeviceState", dispid::SetDeviceState,
            { { "bstrDevice", T }, { "chState", B }, { "pResult", R } } },
        { "ClearController", dispid::ClearController, { { "nControllerID", B }, { "pResult", R } } },
        { "SetControllerState", dispid::SetControllerState,
            { { "nControllerID", B }, { "bCanAuto", B }, { "bCanManual", B }, { "bCanSpurt", B },
                { "pResult", R } } },
        { "SetControllerTime", dispid::SetControllerTime,
            { { "nControllerID", B }, { "Year", B }, { "Month", B }, { "Day", B }, { "Hour", B },
                { "Minute", B }, { "pResult", R } } },
        { "DownChineseWord", dispid::DownChineseWord,
            { { "nControllerID", B }, { "bstrWord", T }, { "pResult", R } } },
        { "DownFormula", dispid::DownFormula,
            { { "nControllerID", B }, { "nType", B }, { "nFormulaType", B }, { "bstrFormula", T },
                { "pResult", R } } },
        { "DownDevice", dispid::DownDevice,
            { { "nControllerID", B }, { "nLoop", B }, { "nAddress", B }, { "bstrDevice", T },
                { "bstrDescription", T }, { "nProp", B }, { "nTrayRoad", B }, { "nTrayNo", B },
                { "nTrayCode", B }, { "pResult", R } } },
        { "GetSystemData", dispid::GetSystemData,
            { { "nControllerID", B }, { "pMachineType", OS }, { "pLinkageFlag", OS }, { "pTotalBranch", OS },
                { "pTotalLoop", OS }, { "pTotalDev", OS }, { "pTotalRepeater", OS }, { "pTotalNode", OS },
                { "pTotalEquNormal", OS }, { "pTotalEquGas", OS }, { "pTotalMulKz", OS },
                { "pResult", R } } },
        { "UpDevice", dispid::UpDevice,
            { { "nControllerID", B }, { "nLoop", B }, { "nAddress", B }, { "pbstrDevice", OT },
                { "pbstrDescription", OT }, { "pProp", OS }, { "pTrayRoad", OS }, { "pTrayNo", OS },
                { "pTrayCode", OS }, { "pResult", R } } },
        { "UpFormula", dispid::UpFormula,
            { { "nControllerID", B }, { "nFormulaType", B }, { "nIndex", S }, { "pbstrFormula", OT },
                { "pResult", R } } },
        { "CloseQelCom", dispid::CloseQelCom, { { "nCom", B }, { "pResult", R } } },
        { "StartQuery", dispid::StartQuery,
            { { "nControllerID", B }, { "nType", B }, { "Reserved", B }, { "pResult", R } } },
        { "IsOpened", dispid::IsOpened, { { "pResult", R } } },
        { "DownRepeater", dispid::DownRepeater,
            { { "nControllerID", B }, { "nAddress", B }, { "bstrDevice", T }, { "bstrDesption", T },
                { "pResult", R } } },
        { "UpRepeater", dispid::UpRepeater,
            { { "nControllerID", B }, { "nAddress", B }, { "pbstrDevice", OT }, { "pbstrDesption", OT },
                { "pResult", R } } },
        { "DownNode", dispid::DownNode,
            { { "nControllerID", B }, { "nAddress", B }, { "bstrDevice", T }, { "bstrDesption", T },
                { "pResult", R } } },
        { "UpNode", dispid::UpNode,
            { { "nControllerID", B }, { "nAddress", B }, { "bstrDevice", OT }, { "bstrDesption", OT },
                { "pResult", R } } },
        { "MuteController", dispid::MuteController, { { "nControllerID", B }, { "pResult", R } } },
        { "DownManualKey", dispid::DownManualKey,
            { { "nControllerID", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B },
                { "bstrDeviceID", T }, { "pResult", R } } },
        { "UpManualKey", dispid::UpManualKey,
            { { "nControllerID", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B },
                { "pbstrDeviceID", OT }, { "pResult", R } } },
        { "DownZone", dispid::DownZone,
            { { "nControllerID", B }, { "nZoneNo", S }, { "bstrDescription", T }, { "pResult", R } } },
        { "UpZone", dispid::UpZone,
            { { "nControllerID", B }, { "nZoneNo", S }, { "pbstrDescription", OT }, { "pResult", R } } },
        { "ClearDefinition", dispid::ClearDefinition,
            { { "nControllerID", B }, { "nType", B }, { "pResult", R } } },
        { "DownTitle", dispid::DownTitle, { { "nControllerID", B }, { "bstrTitle", T }, { "lResult", R } } },
        { "UpRunRecord", dispid::UpRunRecord,
            { { "nIndex", I }, { "nType", B }, { "pRecordType", OT }, { "pbstrOccurTime", OT },
                { "pbstrDeviceID", OT }, { "pbstrDescription", OT }, { "plResult", R } } },
        { "SetControllerDelay", dispid::SetControllerDelay,
            { { "nControllerID", B }, { "nDelayTime", B }, { "pResult", R } } },
        { "UpLDDeviceCurrent", dispid::UpLDDeviceCurrent,
            { { "nControllerID", B }, { "nLoop", B }, { "nAddress", B }, { "lCurrent", OL },
                { "pResult", R } } },
        { "UpMultiKz", dispid::UpMultiKz,
            { { "nControllerID", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B },
                { "pProp", OS }, { "pbstrDeviceID", OT }, { "pbstrDescription", OT }, { "pResult", R } } },
        { "DownMultiKz", dispid::DownMultiKz,
            { { "nController", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B }, { "nProp", B },
                { "bstrDeviceID", T }, { "bstrDescription", T }, { "pResult", R } } },
        { "DownTelKey", dispid::DownTelKey,
            { { "nController", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B },
                { "bstrDeviceID", T }, { "pResult", R } } },
        { "DownBroadKey", dispid::DownBroadKey,
            { { "nController", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B },
                { "bstrDeviceID", T }, { "pResult", R } } },
        { "UpTelKey", dispid::UpTelKey,
            { { "nControllerID", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B },
                { "pbstrDeviceID", OT }, { "pResult", R } } },
        { "UpBroadKey", dispid::UpBroadKey,
            { { "nControllerID", B }, { "nLoop", B }, { "nKeyGroup", B }, { "nKeyAddress", B },
                { "pbstrDeviceID", OT }, { "pResult", R } } },
    };
    return members;
}

// Compares the full name with case, so "OpenQelCom" is found and "openqelcom" is not. The returned
// pointer refers to an entry of the shared list, and the caller must not delete it.
const MemberInfo* FindOperation(std::string_view name)
{
    // The loop variable has to be a reference: with a copy, the address returned below would point
    // at an object that is gone once the function returns.
    for (const MemberInfo& member : QelComOperations())
        if (name == member.name)
            return &member;
    // Reached for an unknown or empty name and also for the stock properties, so a caller must
    // test for null before using the entry.
    return nullptr;
}

} // namespace qelcom
