// A scripted stand-in for the communication component: it records every call, answers the result
// codes the test queued, and writes its outputs like the real one (outputs on success only; an
// opened port after OpenQelCom answered 0). Registered under the component's class identifier in a
// temporary class registry, it is what the client creates in the tests.
#include "ComBstr.h"
#include "ComClassFactory.h"
#include "ComDispatch.h"
#include "ComModule.h"
#include "ComObject.h"
#include "FakeQelComState.h"
#include "IQelComCtl.h"

#include <sstream>

using namespace comlite;
using qelcom::INT;
using qelcom::OLE_COLOR;

namespace
{

// The one state of this library. The control objects created here write to it and the test reads
// the same object, so a script set before or after the client creates its component takes effect
// alike.
FakeQelComState g_state;

// Takes the integer arguments of different widths. Going through long long makes a BYTE of 4
// appear as the digit 4 and not as a control character.
std::string arg(long long v)
{
    return std::to_string(v);
}
// Texts are logged as UTF-8, so a test can compare them with plain string literals, Chinese ones
// included.
std::string arg(BSTR b)
{
    return Utf8FromBstr(b);
}

// Builds the log text of one call from its input arguments, for example OpenQelCom(2,4,50,0).
// Tests compare these strings exactly, so a change of format or argument order here breaks their
// expectations.
template <typename... A> std::string call(const char* name, A... args)
{
    std::string s = std::string(name) + "(";
    // The fold below runs from left to right and clears this after the first argument, so commas
    // stand between arguments and not before the first.
    bool first = true;
    ((s += (first ? "" : ",") + arg(args), first = false), ...);
    return s + ")";
}

// The operations share one pattern: call() makes the log text from the inputs, finish() records it
// and writes the result code, and then the uploads fill their outputs when that code is 0. The
// outputs come last because they depend on what finish() left in the result argument.
class FakeQelComCtl final : public ComObject<qelcom::IQelComCtl>
{
public:
    explicit FakeQelComCtl(IUnknown* outer)
        : ComObject<qelcom::IQelComCtl>(outer)
    {
    }

    // IDispatch: not used by the client.
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    // Names cannot be resolved to dispatch identifiers here, so a late-bound caller stops at this
    // step; the operations are reached through the interface's own methods.
    HRESULT GetIDsOfNames(const IID&, const OLECHAR* const*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID, const IID&, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    // The property accessors bypass the log, so they do not shift the positions that tests read
    // from calls.
    HRESULT put_FillColor(OLE_COLOR) override { return S_OK; }
    HRESULT get_FillColor(OLE_COLOR* c) override
    {
        *c = 0;
        return S_OK;
    }
    HRESULT get_Window(LONG* w) override
    {
        *w = 0;
        return S_OK;
    }
    HRESULT put_Text(BSTR) override { return S_OK; }
    HRESULT get_Text(BSTR* t) override
    {
        *t = nullptr;
        return S_OK;
    }

    HRESULT ResetController(BYTE c, LONG* r) override
    {
        return finish("ResetController", call("ResetController", c), r);
    }
    HRESULT OpenQelCom(BYTE nCom, BYTE id, BYTE protocol, INT iParam, LONG* r) override
    {
        // The log text holds the port, the identifier, the protocol and the extra parameter in
        // that order; a test expects OpenQelCom(2,4,50,0) for port 2, address 4 and type 50.
        const HRESULT hr = finish("OpenQelCom", call("OpenQelCom", nCom, id, protocol, iParam), r);
        // Must follow finish(), which writes the code. A queued 10 leaves the port marked closed,
        // even if an earlier open had succeeded.
        g_state.opened = *r == 0;
        return hr;
    }
    HRESULT SetDeviceState(BSTR d, BYTE s, LONG* r) override
    {
        return finish("SetDeviceState", call("SetDeviceState", d, s), r);
    }
    HRESULT ClearController(BYTE c, LONG* r) override
    {
        return finish("ClearController", call("ClearController", c), r);
    }
    HRESULT SetControllerState(BYTE c, BYTE a, BYTE m, BYTE s, LONG* r) override
    {
        return finish("SetControllerState", call("SetControllerState", c, a, m, s), r);
    }
    HRESULT SetControllerTime(BYTE c, BYTE y, BYTE mo, BYTE d, BYTE h, BYTE mi, LONG* r) override
    {
        return finish("SetControllerTime", call("SetControllerTime", c, y, mo, d, h, mi), r);
    }
    HRESULT DownChineseWord(BYTE c, BSTR w, LONG* r) override
    {
        return finish("DownChineseWord", call("DownChineseWord", c, w), r);
    }
    HRESULT DownFormula(BYTE c, BYTE t, BYTE ft, BSTR f, LONG* r) override
    {
        return finish("DownFormula", call("DownFormula", c, t, ft, f), r);
    }
    HRESULT DownDevice(
        BYTE c, BYTE l, BYTE a, BSTR d, BSTR desc, BYTE p, BYTE tr, BYTE tn, BYTE tc, LONG* r) override
    {
        return finish("DownDevice", call("DownDevice", c, l, a, d, desc, p, tr, tn, tc), r);
    }
    HRESULT GetSystemData(BYTE c, SHORT* a, SHORT* b, SHORT* d, SHORT* e, SHORT* f, SHORT* g, SHORT* h,
        SHORT* i, SHORT* j, SHORT* k, LONG* r) override
    {
        const HRESULT hr = finish("GetSystemData", call("GetSystemData", c), r);
        // The decision rests on the result argument itself, not on the queue, so when leaveResult
        // is set for this operation the value the caller put there decides.
        if (*r == 0) {
            // Gathers the ten outputs in parameter order: with the default numbers the first gets
            // 1 and the last gets 10.
            SHORT* out[] = { a, b, d, e, f, g, h, i, j, k };
            for (int n = 0; n < 10; ++n)
                *out[n] = g_state.numbers[n];
        }
        return hr;
    }
    HRESULT UpDevice(BYTE c, BYTE l, BYTE a, BSTR* d, BSTR* desc, SHORT* p, SHORT* tr, SHORT* tn, SHORT* tc,
        LONG* r) override
    {
        // Output arguments are left out of the log text, since they hold nothing meaningful before
        // the call.
        const HRESULT hr = finish("UpDevice", call("UpDevice", c, l, a), r);
        if (*r == 0) {
            // The first pointer receives text1 and the second text2; the four numbers below come
            // from the start of the same array that GetSystemData uses.
            texts({ d, desc });
            *p = g_state.numbers[0];
            *tr = g_state.numbers[1];
            *tn = g_state.numbers[2];
            *tc = g_state.numbers[3];
        }
        return hr;
    }
    HRESULT UpFormula(BYTE c, BYTE ft, SHORT i, BSTR* f, LONG* r) override
    {
        const HRESULT hr = finish("UpFormula", call("UpFormula", c, ft, i), r);
        if (*r == 0)
            texts({ f });
        return hr;
    }
    HRESULT CloseQelCom(BYTE nCom, LONG* r) override
    {
        const HRESULT hr = finish("CloseQelCom", call("CloseQelCom", nCom), r);
        // The port counts as closed whatever code was answered, unlike the open, which depends on
        // it.
        g_state.opened = false;
        return hr;
    }
    HRESULT StartQuery(BYTE c, BYTE t, BYTE res, LONG* r) override
    {
        return finish("StartQuery", call("StartQuery", c, t, res), r);
    }
    HRESULT IsOpened(LONG* r) override
    {
        // Logged by hand without finish(), because the answer is 1 or 0 from the tracked port
        // state and not a result code. Queued results, leaveResult and whileWorking therefore have
        // no effect on this call.
        g_state.calls.push_back("IsOpened()");
        *r = g_state.opened ? 1 : 0;
        return S_OK;
    }
    HRESULT DownRepeater(BYTE c, BYTE a, BSTR d, BSTR desc, LONG* r) override
    {
        return finish("DownRepeater", call("DownRepeater", c, a, d, desc), r);
    }
    HRESULT UpRepeater(BYTE c, BYTE a, BSTR* d, BSTR* desc, LONG* r) override
    {
        const HRESULT hr = finish("UpRepeater", call("UpRepeater", c, a), r);
        if (*r == 0)
            texts({ d, desc });
        return hr;
    }
    HRESULT DownNode(BYTE c, BYTE a, BSTR d, BSTR desc, LONG* r) override
    {
        return finish("DownNode", call("DownNode", c, a, d, desc), r);
    }
    HRESULT UpNode(BYTE c, BYTE a, BSTR* d, BSTR* desc, LONG* r) override
    {
        const HRESULT hr = finish("UpNode", call("UpNode", c, a), r);
        if (*r == 0)
            texts({ d, desc });
        return hr;
    }
    HRESULT MuteController(BYTE c, LONG* r) override
    {
        return finish("MuteController", call("MuteController", c), r);
    }
    HRESULT DownManualKey(BYTE c, BYTE l, BYTE g, BYTE k, BSTR id, LONG* r) override
    {
        return finish("DownManualKey", call("DownManualKey", c, l, g, k, id), r);
    }
    HRESULT UpManualKey(BYTE c, BYTE l, BYTE g, BYTE k, BSTR* id, LONG* r) override
    {
        const HRESULT hr = finish("UpManualKey", call("UpManualKey", c, l, g, k), r);
        if (*r == 0)
            texts({ id });
        return hr;
    }
    HRESULT DownZone(BYTE c, SHORT z, BSTR d, LONG* r) override
    {
        return finish("DownZone", call("DownZone", c, z, d), r);
    }
    HRESULT UpZone(BYTE c, SHORT z, BSTR* d, LONG* r) override
    {
        const HRESULT hr = finish("UpZone", call("UpZone", c, z), r);
        if (*r == 0)
            texts({ d });
        return hr;
    }
    HRESULT ClearDefinition(BYTE c, BYTE t, LONG* r) override
    {
        return finish("ClearDefinition", call("ClearDefinition", c, t), r);
    }
    HRESULT DownTitle(BYTE c, BSTR t, LONG* r) override
    {
        return finish("DownTitle", call("DownTitle", c, t), r);
    }
    HRESULT UpRunRecord(INT i, BYTE t, BSTR* a, BSTR* b, BSTR* c, BSTR* d, LONG* r) override
    {
        const HRESULT hr = finish("UpRunRecord", call("UpRunRecord", i, t), r);
        // This upload uses the four scripted texts in order, text1 to text4.
        if (*r == 0)
            texts({ a, b, c, d });
        return hr;
    }
    HRESULT SetControllerDelay(BYTE c, BYTE d, LONG* r) override
    {
        return finish("SetControllerDelay", call("SetControllerDelay", c, d), r);
    }
    HRESULT UpLDDeviceCurrent(BYTE c, BYTE l, BYTE a, LONG* cur, LONG* r) override
    {
        *cur = -1;
        // The current is set to -1 beforehand whatever the outcome, and S_OK is returned even for
        // a scripted failure, so the code reaches the caller through the result argument alone.
        finish("UpLDDeviceCurrent", call("UpLDDeviceCurrent", c, l, a), r);
        return S_OK;
    }
    HRESULT UpMultiKz(BYTE c, BYTE l, BYTE g, BYTE k, SHORT* p, BSTR* d, BSTR* desc, LONG* r) override
    {
        const HRESULT hr = finish("UpMultiKz", call("UpMultiKz", c, l, g, k), r);
        // The texts and the number have separate conditions: with writeTextsAlways set, a failing
        // code still delivers both texts but leaves the number untouched.
        if (*r == 0 || g_state.writeTextsAlways)
            texts({ d, desc });
        if (*r == 0)
            *p = g_state.numbers[0];
        return hr;
    }
    HRESULT DownMultiKz(BYTE c, BYTE l, BYTE g, BYTE k, BYTE p, BSTR d, BSTR desc, LONG* r) override
    {
        return finish("DownMultiKz", call("DownMultiKz", c, l, g, k, p, d, desc), r);
    }
    HRESULT DownTelKey(BYTE c, BYTE l, BYTE g, BYTE k, BSTR d, LONG* r) override
    {
        // The scripted code is dropped from the return value here; a caller has to look at the
        // result argument to see a failure.
        finish("DownTelKey", call("DownTelKey", c, l, g, k, d), r);
        return S_OK;
    }
    HRESULT DownBroadKey(BYTE c, BYTE l, BYTE g, BYTE k, BSTR d, LONG* r) override
    {
        finish("DownBroadKey", call("DownBroadKey", c, l, g, k, d), r);
        return S_OK;
    }
    HRESULT UpTelKey(BYTE c, BYTE l, BYTE g, BYTE k, BSTR* d, LONG* r) override
    {
        finish("UpTelKey", call("UpTelKey", c, l, g, k), r);
        // Unlike UpBroadKey below, this upload does not look at writeTextsAlways, so a failing
        // code leaves the text alone.
        if (*r == 0)
            texts({ d });
        return S_OK;
    }
    HRESULT UpBroadKey(BYTE c, BYTE l, BYTE g, BYTE k, BSTR* d, LONG* r) override
    {
        finish("UpBroadKey", call("UpBroadKey", c, l, g, k), r);
        if (*r == 0 || g_state.writeTextsAlways)
            texts({ d });
        return S_OK;
    }

private:
    // Records the call and writes the scripted result.
    static HRESULT finish(const char* name, std::string text, LONG* result)
    {
        // Recorded before the callback runs, so the callback already finds this call at the end of
        // the log. The text is the function's own copy and stays valid if the callback clears the
        // log.
        g_state.calls.push_back(text);
        // Runs test code in the middle of the call. The result is looked up afterwards, so
        // whatever the callback queues or changes applies to this very call.
        if (g_state.whileWorking)
            g_state.whileWorking(text);
        // Returns the value the caller had in the argument and takes nothing from the queue, so a
        // queued code stays for a later call. Looking up an unlisted name adds it as false, which
        // changes nothing.
        if (g_state.leaveResult[name])
            return static_cast<HRESULT>(*result);
        long code = g_state.defaultResult;
        auto& queue = g_state.results[name];
        // Codes are used up one per call: with 0, 5, 0 queued, the second call fails, and the
        // fourth falls back to defaultResult.
        if (!queue.empty()) {
            code = queue.front();
            queue.pop_front();
        }
        *result = static_cast<LONG>(code);
        // The code doubles as the HRESULT. Positive codes such as 5 count as success under the COM
        // macros, so a caller has to compare the value itself.
        return static_cast<HRESULT>(code);
    }
    // Stores new texts in the out-parameters without freeing what they held, as the component does.
    static void texts(std::initializer_list<BSTR*> outs)
    {
        // There are four texts, so a caller may pass at most four outputs; they are filled in the
        // order listed.
        const std::u16string* values[] = { &g_state.text1, &g_state.text2, &g_state.text3, &g_state.text4 };
        int i = 0;
        // A fresh string is allocated for each output and belongs to the caller, who has to free
        // it.
        for (BSTR* out : outs)
            *out = SysAllocString(*values[i++]);
    }
};

const ServedClass kClasses[] = { { qelcom::CLSID_QelComCtl, &CreateClassFactory<FakeQelComCtl> } };

} // namespace

// The standard entry point through which a COM loader asks for the factory; the table above ties
// the component's identifier to this fake.
COMLITE_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid, void** ppv)
{
    return GetServedClassObject(kClasses, clsid, iid, ppv);
}

// The standard query whether the library may be unloaded. The shared state lives inside the
// library, which is why the test helper holds a handle of its own while it uses the pointer.
COMLITE_EXPORT HRESULT DllCanUnloadNow()
{
    return ModuleCanUnloadNow();
}

// The test helper finds this function by its exact name at run time, so a rename still builds but
// leaves the helper without a state and its ok() false. The pointer is not owned by the receiver
// and is valid while the library stays loaded.
COMLITE_EXPORT FakeQelComState* FakeQelCom_State()
{
    return &g_state;
}
