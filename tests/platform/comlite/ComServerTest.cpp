// The layer end to end with the test server library: registration, creation by class identifier,
// calls, events, unloading, unregistration, the loader's errors and the registration tool.

#include "ComRegistry.h"
#include "TempFolder.h"
#include "TestServerInterface.h"

#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace testserver;

namespace
{

// Drives a real server library through the whole life of a class: registering it, creating objects
// by class identifier, calling them directly and by name, receiving events, aggregating and
// unloading. The fixture redirects the registry through environment variables, so the loader, the
// server and the separate registration tool all work on one temporary file. Tests ask the server's
// DllCanUnloadNow whether objects are still alive, which is why references are dropped in a set
// order before those checks. CEventSink and CAggregator are the client-side objects that the
// server calls back or is aggregated into.
const std::string kServerPath = TEST_SERVER_PATH;
const std::string kNoEntryPath = NO_ENTRY_SERVER_PATH;
const std::string kRegSvrPath = REGSVR_PATH;
const std::string kClsidKey = "CLSID\\" + GuidToString(CLSID_TestCalc);

// Points QEL_COM_REGISTRY (and the program folder) at a temporary folder for one test.
class ComServerTest : public ::testing::Test
{
protected:
    // Both variables are saved before either is changed, so TearDown can put back exactly what was
    // there.
    void SetUp() override
    {
        Save(ComRegistry::kPathVariable, m_savedRegistry);
        Save("QELCFG_HOME", m_savedHome);
        setenv(ComRegistry::kPathVariable, registryPath.c_str(), 1);
        setenv("QELCFG_HOME", temp.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // Lets go of server libraries that no longer have objects, so that one test's loaded
        // server does not carry over into the next.
        CoFreeUnusedLibraries();
        Restore(ComRegistry::kPathVariable, m_savedRegistry);
        Restore("QELCFG_HOME", m_savedHome);
    }

    // Reads the file afresh on each call, so it shows what the server or the tool wrote to disk.
    // It uses EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    ComRegistry LoadRegistry() const
    {
        ComRegistry reg(registryPath);
        EXPECT_EQ(reg.Load(), S_OK);
        return reg;
    }
    void WriteRegistry(const std::string& text) const { std::ofstream(registryPath) << text; }
    // Writes the smallest registration the loader needs, without running the server's own
    // registration code. Any earlier content of the file is lost.
    void RegisterClassAt(const std::string& clsid, const std::string& library) const
    {
        WriteRegistry("[CLSID\\" + clsid + "\\InprocServer32]\n@=" + library + "\n");
    }

    // The server's DllCanUnloadNow, through a handle of our own on the loaded library.
    static HRESULT ServerCanUnloadNow()
    {
        // If the loader already holds this library, dlopen returns the same loaded copy and only
        // raises its count, so the answer reflects the objects the test created. If it is not
        // loaded, a fresh copy with no objects answers.
        void* handle = dlopen(kServerPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return E_UNEXPECTED;
        auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle, "DllCanUnloadNow"));
        // Called before dlclose, since the function pointer may be dead once our handle is given
        // back.
        const HRESULT hr = canUnload ? canUnload() : E_UNEXPECTED;
        dlclose(handle);
        return hr;
    }

    TempFolder temp;
    // Built from temp, so it has to follow it in the class.
    std::string registryPath = temp.File("ComRegistry.ini");

private:
    using Saved = std::optional<std::string>;
    // The optional keeps an unset variable apart from one set to an empty string. The value is
    // copied because later setenv calls may invalidate what getenv returned.
    static void Save(const char* name, Saved& saved)
    {
        const char* value = std::getenv(name);
        saved = value ? Saved(value) : std::nullopt;
    }
    static void Restore(const char* name, const Saved& saved)
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    Saved m_savedRegistry;
    Saved m_savedHome;
};

TEST_F(ComServerTest, RegisterCreateCallReleaseUnregister)
{
    // The second argument selects the direction: false registers, true unregisters.
    ASSERT_EQ(CallServerRegistration(kServerPath, false), S_OK);
    {
        const ComRegistry reg = LoadRegistry();
        EXPECT_EQ(reg.GetValue(kClsidKey + "\\InprocServer32"), kServerPath);
        EXPECT_EQ(reg.GetValue(kClsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(reg.GetValue(kClsidKey + "\\ToolboxBitmap32"), kServerPath + ", 102");
        EXPECT_EQ(reg.GetValue(kClsidKey + "\\ProgID"), kProgId);
        EXPECT_TRUE(reg.KeyExists(kClsidKey + "\\Programmable"));
        EXPECT_EQ(reg.GetValue(std::string(kProgId) + "\\CLSID"), GuidToString(CLSID_TestCalc));
        EXPECT_EQ(reg.GetValue(std::string(kVersionIndependentProgId) + "\\CurVer"), kProgId);
    }
    // Registering twice gives the same registry.
    ASSERT_EQ(CallServerRegistration(kServerPath, false), S_OK);
    // The four are ProgID, Programmable, InprocServer32 and ToolboxBitmap32. A second registration
    // must neither add keys nor lose any.
    EXPECT_EQ(LoadRegistry().SubKeys(kClsidKey).size(), 4u);

    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
    ComPtr<ITestCalc> calc;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, calc), S_OK);
    // S_FALSE means the library must stay loaded. The live object behind calc is the only thing
    // that changed since the check before it.
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);

    LONG sum = 0;
    EXPECT_EQ(calc->Add(40, 2, &sum), S_OK);
    EXPECT_EQ(sum, 42);

    // A text with an embedded NUL comes back whole, in a string the caller frees.
    const char16_t raw[] = { u'设', u'\0', u'备' };
    // The length is given explicitly, because reading up to the first NUL would keep just one of
    // the three characters.
    ComBstr in(std::u16string_view(raw, 3));
    ComBstr out;
    LONG length = 0;
    EXPECT_EQ(calc->Echo(in.Get(), out.Put(), &length), S_OK);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(out.View(), in.View());
    // Different pointers show that Echo allocated a copy. Each ComBstr can then free its own
    // string.
    EXPECT_NE(out.Get(), in.Get());

    // The same calls by name through IDispatch.
    const OLECHAR* names[] = { u"ADD", u"echo", u"Pack" };
    DISPID ids[3] {};
    // Names are matched without regard to case: ADD and echo find the members listed as Add and
    // Echo.
    ASSERT_EQ(calc->GetIDsOfNames(GUID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), S_OK);
    EXPECT_EQ(ids[0], DISPID_Add);
    LONG byName = 0;
    // Arguments are listed in the order of the method's parameters. The 16-bit 3 is accepted where
    // a LONG is expected, giving -5 + 3 = -2, and the result comes back through the reference to
    // byName.
    const VARIANT addArgs[] = { MakeVariantI4(-5), MakeVariantI2(3), MakeVariantRef(&byName) };
    EXPECT_EQ(InvokeMethod(calc.Get(), ids[0], addArgs), S_OK);
    EXPECT_EQ(byName, -2);
    BSTR echoed = nullptr;
    LONG echoedLength = 0;
    VARIANT echoArgs[] = { MakeVariantBstr(u"abc"), MakeVariantRef(&echoed), MakeVariantRef(&echoedLength) };
    EXPECT_EQ(InvokeMethod(calc.Get(), ids[1], echoArgs), S_OK);
    EXPECT_EQ(BstrView(echoed), u"abc");
    EXPECT_EQ(echoedLength, 3);
    // The server allocated this string for the caller, and the variant only pointed at the
    // variable, so clearing the variants would not free it.
    SysFreeString(echoed);
    // Only the first argument owns a string. The other two refer to local variables.
    VariantClear(&echoArgs[0]);
    ComVariant packed;
    const VARIANT packArgs[] = { MakeVariantUI1(200), MakeVariantI2(-1) };
    EXPECT_EQ(InvokeMethod(calc.Get(), ids[2], packArgs, packed.Ptr()), S_OK);
    // 200 fills bits 16 to 23 and -1 becomes 0xFFFF in the low half, so the result is 13172735. A
    // sign-extended -1 would have overwritten the 200.
    EXPECT_EQ(packed.Get().lVal, (200 << 16) | 0xFFFF);
    const VARIANT tooWide[] = { MakeVariantI4(256), MakeVariantI2(0) };
    // 256 does not fit in a BYTE, so the conversion of the argument fails and Pack itself is not
    // called.
    EXPECT_EQ(InvokeMethod(calc.Get(), ids[2], tooWide), DISP_E_OVERFLOW);

    ComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(calc.As(errorInfo), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(ITestCalc::Iid), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IDispatch::Iid), S_FALSE);
    // This is another reference to the same object. Without this reset the unload check below
    // would still answer S_FALSE.
    errorInfo.Reset();

    calc.Reset();
    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
    // The object is gone by now, so the loader may drop the library before the class is
    // unregistered.
    CoFreeUnusedLibraries();

    ASSERT_EQ(CallServerRegistration(kServerPath, true), S_OK);
    const ComRegistry reg = LoadRegistry();
    EXPECT_FALSE(reg.KeyExists(kClsidKey));
    EXPECT_FALSE(reg.KeyExists(kProgId));
    EXPECT_FALSE(reg.KeyExists(kVersionIndependentProgId));
    EXPECT_TRUE(reg.KeyExists("CLSID")); // the shared root stays
    // Creation looks at the current registry, so a class that worked earlier in this test is now
    // unknown.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, calc), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(calc);
}

// An event sink of the test server's event interface (a dispatch interface) that also watches
// property changes and can refuse them.
class CEventSink final : public ComObject<DispatchImpl<CEventSink>, IPropertyNotifySink>
{
public:
    explicit CEventSink(IUnknown* outer)
        : ComObject(outer)
    {
    }
    // One received event. The text is held as a string of its own, because the sender clears its
    // arguments after the call returns.
    struct Fired {
        BYTE code;
        std::u16string text;
        LONG value;
    };
    std::vector<Fired> fired;
    // What the sink answers when asked whether a property may change: S_OK allows it, S_FALSE
    // refuses it.
    HRESULT editAnswer = S_OK;
    int changes = 0;

    HRESULT OnChanged(DISPID) override
    {
        ++changes;
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return editAnswer; }

    // Describes the members that can be called through IDispatch. The table is built on first use
    // and shared by all sinks.
    static const DispatchTable<CEventSink>& DispatchMembers()
    {
        static const DispatchTable<CEventSink> table({
            { u"Fired", DISPID_Fired,
                [](CEventSink& self, DispatchArgs& args) {
                    Fired f {};
                    // Borrowed from the arguments, so it is copied below and not freed here.
                    BSTR text = nullptr;
                    // Each step runs only if the one before succeeded, so a wrong count or type is
                    // returned to the sender and nothing is recorded.
                    HRESULT hr = args.ExpectCount(3);
                    if (SUCCEEDED(hr))
                        hr = args.GetUInt8(0, &f.code);
                    if (SUCCEEDED(hr))
                        hr = args.GetBstr(1, &text);
                    if (SUCCEEDED(hr))
                        hr = args.GetInt32(2, &f.value);
                    if (SUCCEEDED(hr)) {
                        f.text = BstrView(text);
                        self.fired.push_back(f);
                    }
                    return hr;
                } },
        });
        return table;
    }

protected:
    void* FindInterface(const IID& iid) override
    {
        // The event interface is answered by the dispatch implementation.
        if (iid == DIID_ITestCalcEvents)
            return static_cast<IDispatch*>(this);
        return ComObject::FindInterface(iid);
    }
};

TEST_F(ComServerTest, EventsAndPropertyNotificationsReachTheSinks)
{
    ASSERT_EQ(CallServerRegistration(kServerPath, false), S_OK);
    ComPtr<ITestCalc> calc;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, calc), S_OK);
    void* raw = nullptr;
    ASSERT_EQ(CreateComObject<CEventSink>(nullptr, IPropertyNotifySink::Iid, &raw), S_OK);
    // The void pointer holds an IPropertyNotifySink, so it must be cast back to that type first;
    // going straight to CEventSink would skip the base class offset. Attach takes over the
    // reference from creation without adding one.
    auto sink = ComPtr<CEventSink>::Attach(static_cast<CEventSink*>(static_cast<IPropertyNotifySink*>(raw)));

    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(calc.As(container), S_OK);
    ComPtr<IConnectionPoint> events;
    ComPtr<IConnectionPoint> notify;
    ASSERT_EQ(container->FindConnectionPoint(DIID_ITestCalcEvents, events.Put()), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(IPropertyNotifySink::Iid, notify.Put()), S_OK);
    DWORD eventCookie = 0;
    DWORD notifyCookie = 0;
    DWORD second = 0;
    // The sink has more than one interface base, so the cast chooses one path to IUnknown. The
    // connection point then asks the sink for the interface it needs.
    ASSERT_EQ(events->Advise(static_cast<IPropertyNotifySink*>(sink.Get()), &eventCookie), S_OK);
    ASSERT_EQ(notify->Advise(static_cast<IPropertyNotifySink*>(sink.Get()), &notifyCookie), S_OK);
    // The server creates this connection point with a limit of one sink.
    EXPECT_EQ(notify->Advise(static_cast<IPropertyNotifySink*>(sink.Get()), &second), CONNECT_E_ADVISELIMIT);

    ComBstr device(u"01020337");
    // 200 is above 127, so it would arrive as a negative number if the code were treated as signed
    // anywhere on the way.
    EXPECT_EQ(calc->RaiseEvent(200, device.Get(), -7), S_OK);
    ASSERT_EQ(sink->fired.size(), 1u);
    EXPECT_EQ(sink->fired[0].code, 200);
    EXPECT_EQ(sink->fired[0].text, u"01020337");
    EXPECT_EQ(sink->fired[0].value, -7);

    ComBstr first(u"first");
    EXPECT_EQ(calc->put_Text(first.Get()), S_OK);
    EXPECT_EQ(sink->changes, 1);
    // From here the sink refuses. put_Text must then return S_FALSE, keep the old text and send no
    // change notification, so the count stays at 1.
    sink->editAnswer = S_FALSE;
    ComBstr refused(u"refused");
    EXPECT_EQ(calc->put_Text(refused.Get()), S_FALSE);
    EXPECT_EQ(sink->changes, 1);
    ComBstr now;
    EXPECT_EQ(calc->get_Text(now.Put()), S_OK);
    EXPECT_EQ(now.View(), u"first");

    EXPECT_EQ(events->Unadvise(eventCookie), S_OK);
    EXPECT_EQ(calc->RaiseEvent(1, device.Get(), 0), S_OK);
    // Still one event: the second RaiseEvent succeeds although no sink is listening.
    EXPECT_EQ(sink->fired.size(), 1u);
    EXPECT_EQ(events->Unadvise(eventCookie), CONNECT_E_NOCONNECTION);

    // Releasing the object disconnects the remaining sink.
    events.Reset();
    // Everything obtained from the server is released before asking whether it can unload. The
    // notification sink is deliberately left connected.
    notify.Reset();
    container.Reset();
    calc.Reset();
    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

// An interface that only the outer object implements. It shows whose QueryInterface answered, and
// it serves as an interface the server does not support.
class IMarker : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C4A0}");
    using BaseInterface = IUnknown;

protected:
    // Not public, so nobody can delete an object through this interface. Its life ends through
    // Release.
    ~IMarker() = default;
};

// An outer object that aggregates the server's object and hands out its interfaces as its own.
class CAggregator final : public ComObject<IMarker>
{
public:
    explicit CAggregator(IUnknown* outer)
        : ComObject(outer)
    {
    }
    // The inner object's own IUnknown. Holding it keeps the inner object alive for as long as the
    // outer one.
    ComPtr<IUnknown> inner;
    // Kept for the test to inspect. The initial value remains if FinalConstruct never ran.
    HRESULT createResult = E_UNEXPECTED;

protected:
    // Passes itself as the outer object and asks for IUnknown, the only interface allowed at that
    // point. It succeeds even if creation failed, so the test can report the real code from
    // createResult.
    HRESULT FinalConstruct() override
    {
        createResult = CoCreateInstance(CLSID_TestCalc, ControllingUnknown(), IUnknown::Iid, inner.PutVoid());
        return S_OK;
    }
    // Own interfaces come first, so IUnknown and IMarker always resolve to the outer object.
    // Everything else is asked of the inner one. Its interfaces count references on the outer
    // object, so the successful query adds one here and Release takes it off again, leaving the
    // count unchanged by this function.
    void* FindInterface(const IID& iid) override
    {
        if (void* own = ComObject::FindInterface(iid))
            return own;
        void* found = nullptr;
        if (inner && SUCCEEDED(inner->QueryInterface(iid, &found))) {
            Release(); // the caller's reference is the one the inner object added on us
            return found;
        }
        return nullptr;
    }
};

TEST_F(ComServerTest, AggregationFollowsTheRules)
{
    ASSERT_EQ(CallServerRegistration(kServerPath, false), S_OK);
    ComPtr<IMarker> marker;
    ASSERT_EQ(CreateComObject<CAggregator>(nullptr, IMarker::Iid, marker.PutVoid()), S_OK);
    auto& aggregator = static_cast<CAggregator&>(*marker);
    ASSERT_EQ(aggregator.createResult, S_OK);

    // With an outer object only IUnknown may be asked for.
    void* p = marker.Get();
    // p starts out non-null so that the next check proves the failed call cleared it.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, marker.Get(), ITestCalc::Iid, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(p, nullptr);

    ComPtr<ITestCalc> calc;
    ASSERT_EQ(marker.As(calc), S_OK);
    LONG sum = 0;
    EXPECT_EQ(calc->Add(1, 2, &sum), S_OK);
    EXPECT_EQ(sum, 3);
    // The inner object's interfaces answer with the outer object's identity and interfaces.
    ComPtr<IMarker> back;
    ASSERT_EQ(calc.As(back), S_OK);
    // Going from the outer object to an inner interface and back must reach the same pointer.
    EXPECT_EQ(back, marker);
    ComPtr<IUnknown> id1;
    ComPtr<IUnknown> id2;
    ASSERT_EQ(calc.As(id1), S_OK);
    ASSERT_EQ(marker.As(id2), S_OK);
    // COM compares objects by their IUnknown pointer, so inner and outer must give the same one.
    EXPECT_EQ(id1, id2);

    id1.Reset();
    id2.Reset();
    back.Reset();
    calc.Reset();
    // Only marker is left, yet the server is still in use, because the outer object holds the
    // inner one. Releasing marker ends both.
    EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
    marker.Reset();
    EXPECT_EQ(ServerCanUnloadNow(), S_OK);
}

TEST_F(ComServerTest, CreationFailuresGiveDefinedCodes)
{
    const std::string clsid = GuidToString(CLSID_TestCalc);
    const std::string notALibrary = temp.File("not-a-library.so");
    std::ofstream(notALibrary) << "text";
    struct Case {
        const char* name;
        std::string registry;
        CLSID clsid;
        HRESULT expected;
    };
    const CLSID unknown = GuidLiteral("{00000000-1111-2222-3333-444444444444}");
    const Case cases[] = {
        { "empty registry", "", CLSID_TestCalc, REGDB_E_CLASSNOTREG },
        { "class without InprocServer32", "[" + kClsidKey + "]\n@=TestCalc Class\n", CLSID_TestCalc,
            REGDB_E_CLASSNOTREG },
        { "empty library path", "[" + kClsidKey + "\\InprocServer32]\n@=\n", CLSID_TestCalc,
            REGDB_E_CLASSNOTREG },
        { "missing library", "[" + kClsidKey + "\\InprocServer32]\n@=" + temp.File("gone.so") + "\n",
            CLSID_TestCalc, CO_E_DLLNOTFOUND },
        { "relative library path", "[" + kClsidKey + "\\InprocServer32]\n@=libc.so.6\n", CLSID_TestCalc,
            CO_E_DLLNOTFOUND },
        { "not a library", "[" + kClsidKey + "\\InprocServer32]\n@=" + notALibrary + "\n", CLSID_TestCalc,
            CO_E_DLLNOTFOUND },
        { "library without DllGetClassObject",
            "[" + kClsidKey + "\\InprocServer32]\n@=" + kNoEntryPath + "\n", CLSID_TestCalc,
            CO_E_ERRORINDLL },
        { "server that does not serve the class",
            "[CLSID\\" + GuidToString(unknown) + "\\InprocServer32]\n@=" + kServerPath + "\n", unknown,
            CLASS_E_CLASSNOTAVAILABLE },
        { "malformed registry file", "garbage\n", CLSID_TestCalc, REGDB_E_INVALIDVALUE },
    };
    for (const auto& c : cases) {
        WriteRegistry(c.registry);
        // Any non-null value will do: each failure must overwrite it with null.
        void* p = this;
        EXPECT_EQ(CoCreateInstance(c.clsid, nullptr, IUnknown::Iid, &p), c.expected) << c.name;
        EXPECT_EQ(p, nullptr) << c.name;
    }

    RegisterClassAt(clsid, kServerPath);
    void* p = this;
    // The class is created properly here and only the requested interface is missing, which gives
    // a different code from the loader's errors.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, IMarker::Iid, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, nullptr, IUnknown::Iid, nullptr), E_POINTER);
}

// Runs the registration tool with the test's registry; answers its exit code.
int RunRegSvr(const std::string& args)
{
    const std::string command = "'" + kRegSvrPath + "' " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ComServerTest, RegistrationToolReportsItsOutcome)
{
    struct Case {
        const char* name;
        std::string args;
        int exitCode;
        bool registeredAfter;
    };
    // The order matters: the second case removes what the first one registered, and the later ones
    // expect the class to stay absent. Exit code 1 stands for an operation that failed and 2 for a
    // wrong command line.
    const Case cases[] = {
        { "register", "'" + kServerPath + "'", 0, true },
        { "unregister", "-u '" + kServerPath + "'", 0, false },
        { "missing library", "'" + temp.File("gone.so") + "'", 1, false },
        { "library whose unregistration fails", "-u '" + kNoEntryPath + "'", 1, false },
        { "no library given", "", 2, false },
        { "unknown option", "-x '" + kServerPath + "'", 2, false },
        { "two libraries", "'" + kServerPath + "' '" + kServerPath + "'", 2, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunRegSvr(c.args), c.exitCode) << c.name;
        // The tool runs in another process, so its result is visible only by loading the file
        // again after each run.
        ComRegistry reg(registryPath);
        ASSERT_EQ(reg.Load(), S_OK) << c.name;
        EXPECT_EQ(reg.KeyExists(kClsidKey + "\\InprocServer32"), c.registeredAfter) << c.name;
    }
}

} // namespace
