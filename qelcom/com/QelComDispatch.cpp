// The IDispatch side of the control object: every member of IQelComCtl by name and DISPID, its
// arguments read from the call's variants in their interface order.

#include "CQelComCtl.h"

#include <tuple>
#include <type_traits>

namespace qelcom
{

namespace
{

    using comlite::DispatchArgs;
    using comlite::UINT;

    // Chooses the variant reader for a parameter type. It has no general definition, so a member
    // with a parameter type not listed below fails to compile instead of being read wrongly.
    template <class T> struct ArgReader;

    template <> struct ArgReader<BYTE> {
        static HRESULT Read(DispatchArgs& args, UINT index, BYTE& value)
        {
            return args.GetUInt8(index, &value);
        }
    };
    template <> struct ArgReader<SHORT> {
        static HRESULT Read(DispatchArgs& args, UINT index, SHORT& value)
        {
            return args.GetInt16(index, &value);
        }
    };
    // Also serves the INT parameters, such as iParam of OpenQelCom: INT has no reader of its own,
    // so it has to remain the same type as LONG.
    template <> struct ArgReader<LONG> {
        static HRESULT Read(DispatchArgs& args, UINT index, LONG& value)
        {
            return args.GetInt32(index, &value);
        }
    };
    // Yields a borrowed pointer. Nothing in this code frees it, since an input text stays the
    // caller's.
    template <> struct ArgReader<BSTR> {
        static HRESULT Read(DispatchArgs& args, UINT index, BSTR& value)
        {
            return args.GetBstr(index, &value);
        }
    };
    // The pointer readers fetch the place to write to, not a value. The member writes through that
    // pointer itself, and CallMember has no step that copies outputs back.
    template <> struct ArgReader<SHORT*> {
        static HRESULT Read(DispatchArgs& args, UINT index, SHORT*& value)
        {
            return args.OutInt16(index, &value);
        }
    };
    // Used for pResult as well, so a late-bound caller passes the result code's variable as an
    // ordinary last argument.
    template <> struct ArgReader<LONG*> {
        static HRESULT Read(DispatchArgs& args, UINT index, LONG*& value)
        {
            return args.OutInt32(index, &value);
        }
    };
    template <> struct ArgReader<BSTR*> {
        static HRESULT Read(DispatchArgs& args, UINT index, BSTR*& value)
        {
            return args.OutBstr(index, &value);
        }
    };

    // Deduces the parameter types from the member pointer, reads one argument for each, and calls
    // the member only when all of them were read. A bad argument therefore ends the call before
    // the operation has started.
    template <class... P>
    HRESULT CallMember(CQelComCtl& self, HRESULT (CQelComCtl::*member)(P...), DispatchArgs& args)
    {
        // The count must match exactly and includes the outputs: OpenQelCom needs five arguments,
        // pResult among them.
        if (const HRESULT hr = args.ExpectCount(sizeof...(P)); comlite::FAILED(hr))
            return hr;
        // The braces start every value at zero or null. The tuple keeps the values alive until the
        // member has returned.
        std::tuple<std::decay_t<P>...> values {};
        HRESULT hr = comlite::S_OK;
        UINT index = 0;
        // A fold over the comma operator runs strictly left to right, which keeps index++ in step
        // with the parameters; function arguments would have no such fixed order. SetDeviceState
        // reads 0 as text, 1 as byte, 2 as LONG pointer. After a failure the remaining reads are
        // skipped and hr keeps the first error.
        std::apply(
            [&](auto&... value) {
                ((hr = comlite::SUCCEEDED(hr)
                         ? ArgReader<std::decay_t<decltype(value)>>::Read(args, index++, value)
                         : hr),
                    ...);
            },
            values);
        if (comlite::FAILED(hr))
            return hr;
        // Returns the member's HRESULT unchanged, so an operation that returns its result code
        // hands that code to the caller of Invoke too.
        return std::apply([&](auto&... value) { return (self.*member)(value...); }, values);
    }

    // Takes the member as a template argument, so each one becomes a plain function of the same
    // signature. That lets members with quite different parameters stand in one table.
    template <auto Member> HRESULT InvokeMember(CQelComCtl& self, DispatchArgs& args)
    {
        return CallMember(self, Member, args);
    }

    // An assignment by reference counts as a put as well. Any other flags mean a read: a caller
    // that sends method and get together, 1 + 2 = 3, shares no bit with 4 or 8.
    bool IsPut(const DispatchArgs& args)
    {
        return (args.Flags() & (comlite::DISPATCH_PROPERTYPUT | comlite::DISPATCH_PROPERTYPUTREF)) != 0;
    }

    HRESULT FillColorProperty(CQelComCtl& self, DispatchArgs& args)
    {
        if (IsPut(args)) {
            LONG value = 0;
            if (const HRESULT hr = args.ExpectCount(1); comlite::FAILED(hr))
                return hr;
            if (const HRESULT hr = args.GetInt32(0, &value); comlite::FAILED(hr))
                return hr;
            // The color travels as a signed 32-bit number and the cast keeps its bits: 0x80000005
            // arrives as -2147483643 and becomes 0x80000005 again. The read below casts the other
            // way.
            return self.put_FillColor(static_cast<OLE_COLOR>(value));
        }
        OLE_COLOR color = 0;
        const HRESULT hr = self.get_FillColor(&color);
        if (comlite::SUCCEEDED(hr))
            args.SetResult(comlite::MakeVariantI4(static_cast<LONG>(color)));
        return hr;
    }

    // Assignment passes the caller's string on as a borrowed pointer, while a read creates a new
    // string that goes out in the result.
    HRESULT TextProperty(CQelComCtl& self, DispatchArgs& args)
    {
        if (IsPut(args)) {
            BSTR value = nullptr;
            if (const HRESULT hr = args.ExpectCount(1); comlite::FAILED(hr))
                return hr;
            if (const HRESULT hr = args.GetBstr(0, &value); comlite::FAILED(hr))
                return hr;
            return self.put_Text(value);
        }
        BSTR text = nullptr;
        const HRESULT hr = self.get_Text(&text);
        if (comlite::SUCCEEDED(hr)) {
            // The string from get_Text is put into the result as it is and is not freed here;
            // freeing it would leave the result pointing at released memory. After a failure there
            // is no string to hand on.
            comlite::VARIANT result;
            result.vt = comlite::VT_BSTR;
            result.bstrVal = text;
            args.SetResult(result);
        }
        return hr;
    }

    HRESULT WindowProperty(CQelComCtl& self, DispatchArgs& args)
    {
        // Refused before the control is touched, with the same code an unknown member gives, as
        // the interface has no put_Window.
        if (IsPut(args))
            return comlite::DISP_E_MEMBERNOTFOUND;
        LONG window = 0;
        const HRESULT hr = self.get_Window(&window);
        if (comlite::SUCCEEDED(hr))
            args.SetResult(comlite::MakeVariantI4(window));
        return hr;
    }

} // namespace

// Joins name, number and handler for each member. A new operation needs a row here, a number in
// dispid and an entry in QelComOperations; without the row it can be called through the vtable
// only.
const comlite::DispatchTable<CQelComCtl>& CQelComCtl::DispatchMembers()
{
    // Built on the first call, in a way C++ makes safe between threads, and then shared by all
    // control objects. The rows hold no object; the handlers get it as their first argument.
    static const comlite::DispatchTable<CQelComCtl> table({
        { u"FillColor", dispid::FillColor, &FillColorProperty },
        { u"Window", dispid::Window, &WindowProperty },
        { u"Text", dispid::Text, &TextProperty },
        { u"ResetController", dispid::ResetController, &InvokeMember<&CQelComCtl::ResetController> },
        { u"OpenQelCom", dispid::OpenQelCom, &InvokeMember<&CQelComCtl::OpenQelCom> },
        { u"SetDeviceState", dispid::SetDeviceState, &InvokeMember<&CQelComCtl::SetDeviceState> },
        { u"ClearController", dispid::ClearController, &InvokeMember<&CQelComCtl::ClearController> },
        { u"SetControllerState", dispid::SetControllerState, &InvokeMember<&CQelComCtl::SetControllerState> },
        { u"SetControllerTime", dispid::SetControllerTime, &InvokeMember<&CQelComCtl::SetControllerTime> },
        { u"DownChineseWord", dispid::DownChineseWord, &InvokeMember<&CQelComCtl::DownChineseWord> },
        { u"DownFormula", dispid::DownFormula, &InvokeMember<&CQelComCtl::DownFormula> },
        { u"DownDevice", dispid::DownDevice, &InvokeMember<&CQelComCtl::DownDevice> },
        { u"GetSystemData", dispid::GetSystemData, &InvokeMember<&CQelComCtl::GetSystemData> },
        { u"UpDevice", dispid::UpDevice, &InvokeMember<&CQelComCtl::UpDevice> },
        { u"UpFormula", dispid::UpFormula, &InvokeMember<&CQelComCtl::UpFormula> },
        { u"CloseQelCom", dispid::CloseQelCom, &InvokeMember<&CQelComCtl::CloseQelCom> },
        { u"StartQuery", dispid::StartQuery, &InvokeMember<&CQelComCtl::StartQuery> },
        { u"IsOpened", dispid::IsOpened, &InvokeMember<&CQelComCtl::IsOpened> },
        { u"DownRepeater", dispid::DownRepeater, &InvokeMember<&CQelComCtl::DownRepeater> },
        { u"UpRepeater", dispid::UpRepeater, &InvokeMember<&CQelComCtl::UpRepeater> },
        { u"DownNode", dispid::DownNode, &InvokeMember<&CQelComCtl::DownNode> },
        { u"UpNode", dispid::UpNode, &InvokeMember<&CQelComCtl::UpNode> },
        { u"MuteController", dispid::MuteController, &InvokeMember<&CQelComCtl::MuteController> },
        { u"DownManualKey", dispid::DownManualKey, &InvokeMember<&CQelComCtl::DownManualKey> },
        { u"UpManualKey", dispid::UpManualKey, &InvokeMember<&CQelComCtl::UpManualKey> },
        { u"DownZone", dispid::DownZone, &InvokeMember<&CQelComCtl::DownZone> },
        { u"UpZone", dispid::UpZone, &InvokeMember<&CQelComCtl::UpZone> },
        { u"ClearDefinition", dispid::ClearDefinition, &InvokeMember<&CQelComCtl::ClearDefinition> },
        { u"DownTitle", dispid::DownTitle, &InvokeMember<&CQelComCtl::DownTitle> },
        { u"UpRunRecord", dispid::UpRunRecord, &InvokeMember<&CQelComCtl::UpRunRecord> },
        { u"SetControllerDelay", dispid::SetControllerDelay, &InvokeMember<&CQelComCtl::SetControllerDelay> },
        { u"UpLDDeviceCurrent", dispid::UpLDDeviceCurrent, &InvokeMember<&CQelComCtl::UpLDDeviceCurrent> },
        { u"UpMultiKz", dispid::UpMultiKz, &InvokeMember<&CQelComCtl::UpMultiKz> },
        { u"DownMultiKz", dispid::DownMultiKz, &InvokeMember<&CQelComCtl::DownMultiKz> },
        { u"DownTelKey", dispid::DownTelKey, &InvokeMember<&CQelComCtl::DownTelKey> },
        { u"DownBroadKey", dispid::DownBroadKey, &InvokeMember<&CQelComCtl::DownBroadKey> },
        { u"UpTelKey", dispid::UpTelKey, &InvokeMember<&CQelComCtl::UpTelKey> },
        { u"UpBroadKey", dispid::UpBroadKey, &InvokeMember<&CQelComCtl::UpBroadKey> },
    });
    return table;
}

} // namespace qelcom
