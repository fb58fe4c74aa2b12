#pragma once

// The interface of the small server library the COM layer is tested with: a dual interface with a few
// methods carrying the argument kinds the real server carries (8/16/32-bit numbers, texts in and out,
// a result out), a text property guarded by property-change notifications, and an event interface.

#include "Comlite.h"

namespace testserver
{

using namespace comlite;

constexpr CLSID CLSID_TestCalc = GuidLiteral("{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}");
constexpr IID DIID_ITestCalcEvents = GuidLiteral("{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C402}");
constexpr const char* kProgId = "ComliteTest.TestCalc.1";
constexpr const char* kVersionIndependentProgId = "ComliteTest.TestCalc";

// DISPIDs of ITestCalc.
constexpr DISPID DISPID_Add = 1;
constexpr DISPID DISPID_Echo = 2;
constexpr DISPID DISPID_Pack = 3;
constexpr DISPID DISPID_RaiseEvent = 4;
constexpr DISPID DISPID_Text = 5;
// DISPID of the event's one method.
constexpr DISPID DISPID_Fired = 1;

class ITestCalc : public IDispatch
{
public:
    static constexpr IID Iid = GuidLiteral("{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C403}");
    using BaseInterface = IDispatch;

    // *sum = a + b.
    virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
    // *copy = a new copy of text (embedded NULs kept); *length = its character count.
    virtual HRESULT Echo(BSTR text, BSTR* copy, LONG* length) = 0;
    // *packed = (b << 16) | the 16 bits of s.
    virtual HRESULT Pack(BYTE b, SHORT s, LONG* packed) = 0;
    // Raises Fired(code, text, value) on every connected event sink.
    virtual HRESULT RaiseEvent(BYTE code, BSTR text, LONG value) = 0;
    // S_FALSE and no change when a property-notify sink refuses the edit.
    virtual HRESULT put_Text(BSTR text) = 0;
    virtual HRESULT get_Text(BSTR* text) = 0;

protected:
    ~ITestCalc() = default;
};

} // namespace testserver
