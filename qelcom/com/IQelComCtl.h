/*
 * Fixes the binary contract between the communication server and its callers: the vtable slots
 * after those of IDispatch, and the numbers by which late-bound callers reach the same members. A
 * call comes either straight through a slot or through Invoke, whose dispatch table takes its
 * numbers from the dispid constants, and both ways end in the same method of the control class.
 * Slot order is declaration order, so adding, removing or moving a method in the middle makes
 * already compiled callers call the wrong one.
 */
#pragma once

// The interface of the communication server's control object: the three stock properties, then one
// operation per panel task. Every operation writes a result code into its last argument (see
// ResultCodes.h) and returns it as its HRESULT, except IsOpened, UpLDDeviceCurrent, DownTelKey,
// DownBroadKey, UpTelKey and UpBroadKey, which return 0. Input texts stay the caller's; output texts
// are new strings the caller frees; outputs are written only on success.

#include "ComDispatch.h"
#include "QelComIds.h"

#include <cstdint>

namespace qelcom
{

using comlite::BSTR;
using comlite::BYTE;
using comlite::HRESULT;
using comlite::LONG;
using comlite::SHORT;
using OLE_COLOR = comlite::DWORD;
using INT = std::int32_t;

// Dispatch identifiers of the members.
namespace dispid
{
    // The three negative numbers are the stock identifiers that OLE defines for these properties,
    // so a container can recognise them without knowing this interface.
    inline constexpr comlite::DISPID FillColor = -510;
    inline constexpr comlite::DISPID Window = -515;
    inline constexpr comlite::DISPID Text = -517;
    // The control's own members use positive numbers. Callers may have them compiled in or cached,
    // so a number must keep its member; 3, 17 and 18 are unassigned, and closing those gaps would
    // renumber the members after them.
    inline constexpr comlite::DISPID ResetController = 1;
    inline constexpr comlite::DISPID OpenQelCom = 2;
    inline constexpr comlite::DISPID SetDeviceState = 4;
    inline constexpr comlite::DISPID ClearController = 5;
    inline constexpr comlite::DISPID SetControllerState = 6;
    inline constexpr comlite::DISPID SetControllerTime = 7;
    inline constexpr comlite::DISPID DownChineseWord = 8;
    inline constexpr comlite::DISPID DownFormula = 9;
    inline constexpr comlite::DISPID DownDevice = 10;
    inline constexpr comlite::DISPID GetSystemData = 11;
    inline constexpr comlite::DISPID UpDevice = 12;
    inline constexpr comlite::DISPID UpFormula = 13;
    inline constexpr comlite::DISPID CloseQelCom = 14;
    inline constexpr comlite::DISPID StartQuery = 15;
    inline constexpr comlite::DISPID IsOpened = 16;
    inline constexpr comlite::DISPID DownRepeater = 19;
    inline constexpr comlite::DISPID UpRepeater = 20;
    inline constexpr comlite::DISPID DownNode = 21;
    inline constexpr comlite::DISPID UpNode = 22;
    inline constexpr comlite::DISPID MuteController = 23;
    inline constexpr comlite::DISPID DownManualKey = 24;
    inline constexpr comlite::DISPID UpManualKey = 25;
    inline constexpr comlite::DISPID DownZone = 26;
    inline constexpr comlite::DISPID UpZone = 27;
    inline constexpr comlite::DISPID ClearDefinition = 28;
    inline constexpr comlite::DISPID DownTitle = 29;
    inline constexpr comlite::DISPID UpRunRecord = 30;
    inline constexpr comlite::DISPID SetControllerDelay = 31;
    inline constexpr comlite::DISPID UpLDDeviceCurrent = 32;
    inline constexpr comlite::DISPID UpMultiKz = 33;
    inline constexpr comlite::DISPID DownMultiKz = 34;
    inline constexpr comlite::DISPID DownTelKey = 35;
    inline constexpr comlite::DISPID DownBroadKey = 36;
    inline constexpr comlite::DISPID UpTelKey = 37;
    inline constexpr comlite::DISPID UpBroadKey = 38;
    // Equal to ResetController's number without a clash, because a DISPID has meaning only within
    // its own interface.
    inline constexpr comlite::DISPID AlarmEvent = 1; // of _IQelComCtlEvents
} // namespace dispid

// The parameter lists serve late-bound calls too: the dispatch code deduces from them how many
// arguments to expect and how to read each one, so a changed type or order here changes both ways
// of calling.
class IQelComCtl : public comlite::IDispatch
{
public:
    static constexpr comlite::IID Iid = IID_IQelComCtl;
    using BaseInterface = comlite::IDispatch;

    virtual HRESULT put_FillColor(OLE_COLOR clr) = 0;
    virtual HRESULT get_FillColor(OLE_COLOR* pclr) = 0;
    // Read-only, with no put counterpart; the dispatch side refuses an attempt to assign it.
    virtual HRESULT get_Window(LONG* phwnd) = 0;
    virtual HRESULT put_Text(BSTR strText) = 0;
    virtual HRESULT get_Text(BSTR* pstrText) = 0;
    virtual HRESULT ResetController(BYTE ControllerID, LONG* pResult) = 0;
    virtual HRESULT OpenQelCom(BYTE nCom, BYTE ControllerID, BYTE nProtocol, INT iParam, LONG* pResult) = 0;
    // Takes no controller number, so the device text is the only argument that can say which
    // device is meant.
    virtual HRESULT SetDeviceState(BSTR bstrDevice, BYTE chState, LONG* pResult) = 0;
    virtual HRESULT ClearController(BYTE nControllerID, LONG* pResult) = 0;
    virtual HRESULT SetControllerState(
        BYTE nControllerID, BYTE bCanAuto, BYTE bCanManual, BYTE bCanSpurt, LONG* pResult)
        = 0;
    // Each part of the time is one byte, 0 to 255, so a full year such as 2024 cannot be passed,
    // and there is no argument for seconds.
    virtual HRESULT SetControllerTime(
        BYTE nControllerID, BYTE Year, BYTE Month, BYTE Day, BYTE Hour, BYTE Minute, LONG* pResult)
        = 0;
    virtual HRESULT DownChineseWord(BYTE nControllerID, BSTR bstrWord, LONG* pResult) = 0;
    virtual HRESULT DownFormula(
        BYTE nControllerID, BYTE nType, BYTE nFormulaType, BSTR bstrFormula, LONG* pResult)
        = 0;
    virtual HRESULT DownDevice(BYTE nControllerID, BYTE nLoop, BYTE nAddress, BSTR bstrDevice,
        BSTR bstrDescription, BYTE nProp, BYTE nTrayRoad, BYTE nTrayNo, BYTE nTrayCode, LONG* pResult)
        = 0;
    // Ten SHORT pointers stand in a row, so the compiler cannot notice two of them swapped; only
    // their position tells them apart.
    virtual HRESULT GetSystemData(BYTE nControllerID, SHORT* pMachineType, SHORT* pLinkageFlag,
        SHORT* pTotalBranch, SHORT* pTotalLoop, SHORT* pTotalDev, SHORT* pTotalRepeater, SHORT* pTotalNode,
        SHORT* pTotalEquNormal, SHORT* pTotalEquGas, SHORT* pTotalMulKz, LONG* pResult)
        = 0;
    // The counterpart of DownDevice. The numbers that go down as BYTE come back as SHORT, which
    // holds the whole byte range: 200 stays 200, where a signed byte would show -56.
    virtual HRESULT UpDevice(BYTE nControllerID, BYTE nLoop, BYTE nAddress, BSTR* pbstrDevice,
        BSTR* pbstrDescription, SHORT* pProp, SHORT* pTrayRoad, SHORT* pTrayNo, SHORT* pTrayCode,
        LONG* pResult)
        = 0;
    // Not a mirror of DownFormula: it picks one formula by nIndex and has no nType.
    virtual HRESULT UpFormula(
        BYTE nControllerID, BYTE nFormulaType, SHORT nIndex, BSTR* pbstrFormula, LONG* pResult)
        = 0;
    // Goes by the port number, as OpenQelCom's nCom does, not by a controller number, so a caller
    // has to remember both.
    virtual HRESULT CloseQelCom(BYTE nCom, LONG* pResult) = 0;
    virtual HRESULT StartQuery(BYTE nControllerID, BYTE nType, BYTE Reserved, LONG* pResult) = 0;
    // The returned HRESULT is 0 whatever the answer is, so testing it says nothing about an open
    // port; the answer is only in *pResult.
    virtual HRESULT IsOpened(LONG* pResult) = 0;
    virtual HRESULT DownRepeater(
        BYTE nControllerID, BYTE nAddress, BSTR bstrDevice, BSTR bstrDesption, LONG* pResult)
        = 0;
    virtual HRESULT UpRepeater(
        BYTE nControllerID, BYTE nAddress, BSTR* pbstrDevice, BSTR* pbstrDesption, LONG* pResult)
        = 0;
    virtual HRESULT DownNode(
        BYTE nControllerID, BYTE nAddress, BSTR bstrDevice, BSTR bstrDesption, LONG* pResult)
        = 0;
    // Both texts are outputs, although their names lack the pbstr prefix used in UpRepeater; on
    // success the caller has two strings to free.
    virtual HRESULT UpNode(
        BYTE nControllerID, BYTE nAddress, BSTR* bstrDevice, BSTR* bstrDesption, LONG* pResult)
        = 0;
    virtual HRESULT MuteController(BYTE nControllerID, LONG* pResult) = 0;
    virtual HRESULT DownManualKey(
        BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult)
        = 0;
    virtual HRESULT UpManualKey(
        BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult)
        = 0;
    // A zone number is a SHORT and so can pass 255, unlike the one-byte loop and address numbers.
    virtual HRESULT DownZone(BYTE nControllerID, SHORT nZoneNo, BSTR bstrDescription, LONG* pResult) = 0;
    virtual HRESULT UpZone(BYTE nControllerID, SHORT nZoneNo, BSTR* pbstrDescription, LONG* pResult) = 0;
    virtual HRESULT ClearDefinition(BYTE nControllerID, BYTE nType, LONG* pResult) = 0;
    virtual HRESULT DownTitle(BYTE nControllerID, BSTR bstrTitle, LONG* lResult) = 0;
    // Takes no controller number; a record is chosen by nIndex and nType alone. A success leaves
    // the caller four strings to free.
    virtual HRESULT UpRunRecord(INT nIndex, BYTE nType, BSTR* pRecordType, BSTR* pbstrOccurTime,
        BSTR* pbstrDeviceID, BSTR* pbstrDescription, LONG* plResult)
        = 0;
    virtual HRESULT SetControllerDelay(BYTE nControllerID, BYTE nDelayTime, LONG* pResult) = 0;
    // Ends in two LONG pointers, the value first and the result code last. Because the HRESULT is
    // 0, a failure shows only in *pResult, which must be tested before *lCurrent is used.
    virtual HRESULT UpLDDeviceCurrent(
        BYTE nControllerID, BYTE nLoop, BYTE nAddress, LONG* lCurrent, LONG* pResult)
        = 0;
    // The property comes before the two texts, here and in DownMultiKz, while the device pair puts
    // it after them.
    virtual HRESULT UpMultiKz(BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, SHORT* pProp,
        BSTR* pbstrDeviceID, BSTR* pbstrDescription, LONG* pResult)
        = 0;
    virtual HRESULT DownMultiKz(BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BYTE nProp,
        BSTR bstrDeviceID, BSTR bstrDescription, LONG* pResult)
        = 0;
    // This signature is the same as those of DownManualKey and DownBroadKey, so a mix-up between
    // them compiles without a warning.
    virtual HRESULT DownTelKey(
        BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult)
        = 0;
    virtual HRESULT DownBroadKey(
        BYTE nController, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR bstrDeviceID, LONG* pResult)
        = 0;
    virtual HRESULT UpTelKey(
        BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult)
        = 0;
    virtual HRESULT UpBroadKey(
        BYTE nControllerID, BYTE nLoop, BYTE nKeyGroup, BYTE nKeyAddress, BSTR* pbstrDeviceID, LONG* pResult)
        = 0;

protected:
    // Protected, so that deleting through an interface pointer does not compile and lifetime goes
    // through Release; not virtual, because a virtual destructor would add slots to the vtable.
    ~IQelComCtl() = default;
};

// The event interface: a dispatch interface whose one method AlarmEvent (DISPID 1) takes
// (byte nCom, int nControllerID, int nEventType, text bstrDeviceID, int Value).
class _IQelComCtlEvents : public comlite::IDispatch
{
public:
    // The class adds no methods, so its vtable is that of IDispatch, and a sink receives the event
    // through Invoke alone.
    static constexpr comlite::IID Iid = DIID__IQelComCtlEvents;
    using BaseInterface = comlite::IDispatch;

protected:
    ~_IQelComCtlEvents() = default;
};

} // namespace qelcom
