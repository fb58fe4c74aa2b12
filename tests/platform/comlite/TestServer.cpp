// A small in-process server for the COM layer's tests: one class, TestCalc, dispatchable, with an event
// connection point and property-change notifications, and the four library entry points.

#include "TestServerInterface.h"

namespace testserver
{

namespace
{

    // Implements the test class and exports the functions through which a loader creates, unloads,
    // registers and unregisters it. Direct calls go straight to the interface methods, while calls
    // by name pass through a table to static functions that unpack the arguments and then call
    // those same methods. RaiseEvent and put_Text call out to sinks held by two connection points.
    // The class list feeds DllGetClassObject, and the registration table serves both registering
    // and unregistering.
    class CTestCalc final : public ComObject<DispatchImpl<CTestCalc, ITestCalc>, ConnectionPointContainer,
                                SupportErrorInfoImpl<ITestCalc>>
    {
    public:
        explicit CTestCalc(IUnknown* outer)
            : ComObject(outer)
        {
            // A connection point is found by clients only after it has been added here.
            AddConnectionPoint(m_events);
            AddConnectionPoint(m_propertyNotify);
        }

        HRESULT Add(LONG a, LONG b, LONG* sum) override
        {
            if (!sum)
                return E_POINTER;
            *sum = a + b;
            return S_OK;
        }

        // The length comes from the BSTR itself and not from a search for NUL, so a text with an
        // embedded NUL is copied whole. A null text counts as length 0. The caller owns the copy.
        HRESULT Echo(BSTR text, BSTR* copy, LONG* length) override
        {
            if (!copy || !length)
                return E_POINTER;
            *copy = SysAllocStringLen(text, SysStringLen(text));
            *length = static_cast<LONG>(SysStringLen(text));
            return S_OK;
        }

        // The casts to unsigned types keep the fields apart: 200 and -1 give 0x00C8FFFF. Without
        // the 16-bit cast, -1 would fill the upper half as well.
        HRESULT Pack(BYTE b, SHORT s, LONG* packed) override
        {
            if (!packed)
                return E_POINTER;
            *packed
                = static_cast<LONG>((static_cast<std::uint32_t>(b) << 16) | static_cast<std::uint16_t>(s));
            return S_OK;
        }

        // Each sink gets a freshly built set of arguments, cleared after its call. What a sink
        // returns is ignored, so one failing sink does not stop the others, and having no sink at
        // all is still S_OK.
        HRESULT RaiseEvent(BYTE code, BSTR text, LONG value) override
        {
            for (const auto& sink : m_events.Sinks<IDispatch>()) {
                VARIANT args[3]
                    = { MakeVariantUI1(code), MakeVariantBstr(BstrView(text)), MakeVariantI4(value) };
                ComVariant result;
                InvokeMethod(sink.Get(), DISPID_Fired, args, result.Ptr());
                for (auto& arg : args)
                    VariantClear(&arg);
            }
            return S_OK;
        }

        // Asks first, then stores, then notifies. A refusal leaves the text untouched, and a sink
        // that reads the text from its change notification already sees the new value.
        HRESULT put_Text(BSTR text) override
        {
            if (FireOnRequestEdit(m_propertyNotify, DISPID_Text) == S_FALSE)
                return S_FALSE;
            m_text = ComBstr(BstrView(text));
            FireOnChanged(m_propertyNotify, DISPID_Text);
            return S_OK;
        }

        // Hands out a copy that the caller must free, so the stored text stays with the object.
        HRESULT get_Text(BSTR* text) override
        {
            if (!text)
                return E_POINTER;
            *text = m_text.Copy();
            return S_OK;
        }

        // Lists what can be called by name. RaiseEvent and the Text accessors are absent and are
        // reached only through the interface.
        static const DispatchTable<CTestCalc>& DispatchMembers()
        {
            static const DispatchTable<CTestCalc> table({
                { u"Add", DISPID_Add, &InvokeAdd },
                { u"Echo", DISPID_Echo, &InvokeEcho },
                { u"Pack", DISPID_Pack, &InvokePack },
            });
            return table;
        }

    private:
        // Positions are those of the method's parameters, starting at 0. The sum goes into the
        // variable the caller passed by reference, so three arguments are required and no call
        // result is set.
        static HRESULT InvokeAdd(CTestCalc& self, DispatchArgs& args)
        {
            LONG a = 0;
            LONG b = 0;
            LONG* sum = nullptr;
            HRESULT hr = args.ExpectCount(3);
            if (SUCCEEDED(hr))
                hr = args.GetInt32(0, &a);
            if (SUCCEEDED(hr))
                hr = args.GetInt32(1, &b);
            if (SUCCEEDED(hr))
                hr = args.OutInt32(2, &sum);
            return SUCCEEDED(hr) ? self.Add(a, b, sum) : hr;
        }

        // The text stays owned by the arguments. The copy and the length are written straight into
        // the caller's variables.
        static HRESULT InvokeEcho(CTestCalc& self, DispatchArgs& args)
        {
            BSTR text = nullptr;
            BSTR* copy = nullptr;
            LONG* length = nullptr;
            HRESULT hr = args.ExpectCount(3);
            if (SUCCEEDED(hr))
                hr = args.GetBstr(0, &text);
            if (SUCCEEDED(hr))
                hr = args.OutBstr(1, &copy);
            if (SUCCEEDED(hr))
                hr = args.OutInt32(2, &length);
            return SUCCEEDED(hr) ? self.Echo(text, copy, length) : hr;
        }

        // Takes only two arguments, because the third parameter of Pack becomes the call's result.
        // Values out of range, such as 256 for the byte, fail during conversion before Pack runs.
        static HRESULT InvokePack(CTestCalc& self, DispatchArgs& args)
        {
            BYTE b = 0;
            SHORT s = 0;
            LONG packed = 0;
            HRESULT hr = args.ExpectCount(2);
            if (SUCCEEDED(hr))
                hr = args.GetUInt8(0, &b);
            if (SUCCEEDED(hr))
                hr = args.GetInt16(1, &s);
            if (SUCCEEDED(hr))
                hr = self.Pack(b, s, &packed);
            // The packed value is the call's result.
            if (SUCCEEDED(hr))
                args.SetResult(MakeVariantI4(packed));
            return hr;
        }

        ConnectionPoint m_events { *this, DIID_ITestCalcEvents };
        // The last argument limits this point to one sink, so a second Advise is refused.
        ConnectionPoint m_propertyNotify { *this, IPropertyNotifySink::Iid, 1 };
        ComBstr m_text;
    };

    // Pairs each class identifier with the function that makes its factory. A class not listed
    // here cannot be created from this library.
    const ServedClass kClasses[] = { { CLSID_TestCalc, &CreateClassFactory<CTestCalc> } };

    constexpr std::string_view kClsidKey = "CLSID\\{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}";
    // The class key clears its old subtree before writing, so it is listed ahead of its subkeys.
    // CLSID itself is shared with other servers and is kept on unregistering. %MODULE% stands for
    // the path of this library.
    const RegistryEntry kRegistration[] = {
        { "ComliteTest.TestCalc.1", "", "TestCalc Class" },
        { "ComliteTest.TestCalc.1\\CLSID", "", "{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}" },
        { "ComliteTest.TestCalc", "", "TestCalc Class" },
        { "ComliteTest.TestCalc\\CurVer", "", "ComliteTest.TestCalc.1" },
        { "CLSID", "", "", RegistryEntry::kKeyOnly | RegistryEntry::kKeepOnUnregister },
        { kClsidKey, "", "TestCalc Class", RegistryEntry::kRemoveBeforeWrite },
        { "CLSID\\{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}\\ProgID", "", "ComliteTest.TestCalc.1" },
        { "CLSID\\{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}\\Programmable", "", "",
            RegistryEntry::kKeyOnly | RegistryEntry::kRemoveBeforeWrite },
        { "CLSID\\{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}\\InprocServer32", "", "%MODULE%" },
        { "CLSID\\{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}\\InprocServer32", "ThreadingModel", "Apartment" },
        { "CLSID\\{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}\\ToolboxBitmap32", "", "%MODULE%, 102",
            RegistryEntry::kRemoveBeforeWrite },
    };

} // namespace

} // namespace testserver

using namespace testserver;

COMLITE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** ppv)
{
    // An identifier that is not in kClasses gives CLASS_E_CLASSNOTAVAILABLE.
    return GetServedClassObject(kClasses, clsid, iid, ppv);
}

// Answers S_FALSE while objects of this library are alive and S_OK once they are gone.
COMLITE_EXPORT HRESULT DllCanUnloadNow()
{
    return ModuleCanUnloadNow();
}

COMLITE_EXPORT HRESULT DllRegisterServer()
{
    // The address of a function inside this library identifies which loaded file to register, so
    // the path need not be known beforehand.
    return RegisterServer(kRegistration, ModulePath(reinterpret_cast<const void*>(&DllRegisterServer)));
}

COMLITE_EXPORT HRESULT DllUnregisterServer()
{
    // Needs no path, since the keys to remove are fixed by the table.
    return UnregisterServer(kRegistration);
}
