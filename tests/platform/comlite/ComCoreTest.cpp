// Identifiers, BSTR, VARIANT, objects, dispatch and connection points, within one process.

#include "Comlite.h"

#include <gtest/gtest.h>
#include <unordered_set>

using namespace comlite;

namespace
{

// ---- GUID ------------------------------------------------------------------------------------

TEST(ComGuid, ParsesAnyCaseAndFormatsUpperCase)
{
    // The first three groups are integers and the last eight bytes follow the order of the text.
    const GUID expected { 0x00020400, 0x0000, 0x0000, { 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46 } };
    for (const char* text :
        { "{00020400-0000-0000-C000-000000000046}", "{00020400-0000-0000-c000-000000000046}" }) {
        GUID g;
        EXPECT_EQ(GuidFromString(text, &g), S_OK) << text;
        EXPECT_EQ(g, expected) << text;
    }
    // The result is dereferenced without a check, which is valid only because the literal is well
    // formed.
    const GUID mixed = *ParseGuid("{6a0C2f52-1B7e-4c39-9E0d-5b3A2e81C401}");
    EXPECT_EQ(GuidToString(mixed), "{6A0C2F52-1B7E-4C39-9E0D-5B3A2E81C401}");
    EXPECT_EQ(ParseGuid(GuidToString(mixed)), mixed);
    EXPECT_EQ(IDispatch::Iid, expected);
}

TEST(ComGuid, MalformedTextIsRefused)
{
    const char* cases[] = {
        "",
        "00020400-0000-0000-C000-000000000046", // no braces
        "{00020400-0000-0000-C000-000000000046", // no closing brace
        "{00020400-0000-0000-C000-0000000000461}", // too long
        "{00020400-0000-0000-C000-00000000004}", // too short
        "{0002040G-0000-0000-C000-000000000046}", // not hex
        "{00020400+0000-0000-C000-000000000046}", // wrong separator
        "{000204000-000-0000-C000-000000000046}", // dash misplaced
        " {00020400-0000-0000-C000-000000000046}", // surrounding space
        "{00020400-0000-0000-C000-00000000 046}", // inner space
        "(00020400-0000-0000-C000-000000000046)", // wrong brackets
    };
    for (const char* text : cases) {
        // Starts as a real identifier so that the GUID_NULL check proves a failed parse clears the
        // output instead of leaving the old value.
        GUID g = IDispatch::Iid;
        EXPECT_EQ(GuidFromString(text, &g), CO_E_CLASSSTRING) << text;
        EXPECT_EQ(g, GUID_NULL) << text;
    }
    EXPECT_EQ(GuidFromString("{00020400-0000-0000-C000-000000000046}", nullptr), E_POINTER);
}

TEST(ComGuid, ComparesAndHashes)
{
    const GUID a = *ParseGuid("{00000000-0000-0000-0000-000000000001}");
    const GUID b = *ParseGuid("{00000000-0000-0000-0000-000000000002}");
    EXPECT_LT(a, b);
    EXPECT_NE(a, b);
    // The value a is listed twice, so five entries give a set of four. This needs equal GUIDs to
    // hash equally.
    std::unordered_set<GUID> set { a, b, IUnknown::Iid, IDispatch::Iid, a };
    EXPECT_EQ(set.size(), 4u);
    EXPECT_TRUE(set.contains(IDispatch::Iid));
}

// ---- BSTR ------------------------------------------------------------------------------------

TEST(ComBstr, LengthsIncludingEmbeddedNul)
{
    // The explicit length carries the text past its embedded NUL: four characters of two bytes
    // each give a byte length of 8.
    const char16_t withNul[] = { u'a', u'\0', u'b', u'c' };
    BSTR text = SysAllocStringLen(withNul, 4);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 4u);
    EXPECT_EQ(SysStringByteLen(text), 8u);
    EXPECT_EQ(BstrView(text), std::u16string_view(withNul, 4));
    EXPECT_EQ(text[4], u'\0'); // terminated after the last character
    SysFreeString(text);

    // A null source with a length yields that many NUL characters, not a null BSTR.
    BSTR zeros = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(SysStringLen(zeros), 3u);
    EXPECT_EQ(BstrView(zeros), std::u16string_view(u"\0\0\0", 3));
    SysFreeString(zeros);

    // An empty source still allocates, so the result is a non-null string of length 0. Only a null
    // source gives a null BSTR, as the next test shows.
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    // Counting stops at the first NUL for a plain C string.
    BSTR cut = SysAllocString(static_cast<const OLECHAR*>(u"ab\0cd"));
    EXPECT_EQ(SysStringLen(cut), 2u);
    SysFreeString(cut);
}

// Every function here that reads a BSTR must treat null as length 0, and freeing null must do
// nothing.
TEST(ComBstr, NullIsTheEmptyString)
{
    EXPECT_EQ(SysAllocString(static_cast<const OLECHAR*>(nullptr)), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_TRUE(BstrView(nullptr).empty());
    EXPECT_EQ(Utf8FromBstr(nullptr), "");
    SysFreeString(nullptr);
}

TEST(ComBstr, Utf8Conversions)
{
    // Eleven characters, punctuation included, take one UTF-16 unit each, although each needs
    // three bytes in UTF-8.
    const std::string chinese = "串口打开失败，请检查！";
    ComBstr text = ComBstr::FromUtf8(chinese);
    EXPECT_EQ(text.Length(), 11u);
    EXPECT_EQ(text.ToUtf8(), chinese);

    // Length counts UTF-16 units, so this single character is a surrogate pair and reports 2.
    ComBstr astral = ComBstr::FromUtf8("\xF0\x9F\x94\xA5"); // one character outside the BMP
    EXPECT_EQ(astral.Length(), 2u);
    EXPECT_EQ(astral.ToUtf8(), "\xF0\x9F\x94\xA5");

    struct Case {
        const char* utf8;
        std::u16string expected;
    };
    // The number of U+FFFD differs by kind of error: a sequence cut off by the end of the text
    // gives one for each byte left, while an overlong form or an encoded surrogate gives one for
    // the whole sequence. In "\xE4x" the x is kept.
    const Case malformed[] = {
        { "a\xFF"
          "b",
            u"a\uFFFDb" }, // invalid lead byte
        { "a\xE4\xB8", u"a\uFFFD\uFFFD" }, // truncated sequence at the end
        { "\xC0\xAF", u"\uFFFD" }, // overlong form
        { "\xED\xA0\x80", u"\uFFFD" }, // encoded surrogate
        { "\xE4x", u"\uFFFDx" }, // missing continuation
    };
    for (const auto& c : malformed)
        EXPECT_EQ(ComBstr::FromUtf8(c.utf8).View(), c.expected) << c.utf8;
    // An unpaired surrogate has no UTF-8 form, so it comes out as EF BF BD, which is U+FFFD.
    const char16_t lone[] = { u'x', 0xD800 };
    ComBstr loneSurrogate(std::u16string_view(lone, 2));
    EXPECT_EQ(loneSurrogate.ToUtf8(), "x\xEF\xBF\xBD");
}

TEST(ComBstr, HolderOwnsOneString)
{
    ComBstr a(u"abc");
    // Copying allocates a second string, so each holder can free its own. The move below transfers
    // the pointer and leaves the source null.
    ComBstr b = a;
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_EQ(b.View(), u"abc");
    ComBstr c = std::move(a);
    EXPECT_EQ(a.Get(), nullptr);
    EXPECT_EQ(c.View(), u"abc");
    *c.Put() = SysAllocString(u"xy");
    EXPECT_EQ(c.View(), u"xy");
    // Detach passes ownership to the caller, so the holder becomes null and the string must be
    // freed by hand.
    BSTR detached = c.Detach();
    EXPECT_EQ(c.Get(), nullptr);
    SysFreeString(detached);
}

// ---- Objects -----------------------------------------------------------------------------------

class IAlpha : public IUnknown
{
public:
    // CAlphaBeta lists only IAlpha2 and IBeta, yet a query for this identifier succeeds on it,
    // because a base of a listed interface is answered too.
    static constexpr IID Iid = GuidLiteral("{11111111-0000-0000-0000-000000000001}");
    using BaseInterface = IUnknown;
    virtual int Alpha() = 0;

protected:
    // Protected, so code holding an interface pointer cannot delete the object and has to end its
    // use through Release.
    ~IAlpha() = default;
};

class IAlpha2 : public IAlpha
{
public:
    static constexpr IID Iid = GuidLiteral("{11111111-0000-0000-0000-000000000002}");
    using BaseInterface = IAlpha;
    virtual int Alpha2() = 0;

protected:
    ~IAlpha2() = default;
};

class IBeta : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{11111111-0000-0000-0000-000000000003}");
    using BaseInterface = IUnknown;
    virtual int Beta() = 0;

protected:
    ~IBeta() = default;
};

// The test object behind most cases below. Each method returns its own number, so a test can tell
// which implementation a pointer reached.
class CAlphaBeta final : public ComObject<IAlpha2, IBeta>
{
public:
    // The destroyed pointer is borrowed, not owned: the flag must outlive the object, since the
    // destructor writes to it. The construct value becomes the answer of FinalConstruct.
    CAlphaBeta(IUnknown* outer, bool* destroyed = nullptr, HRESULT construct = S_OK)
        : ComObject(outer)
        , m_destroyed(destroyed)
        , m_construct(construct)
    {
    }
    ~CAlphaBeta() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    int Alpha() override { return 1; }
    int Alpha2() override { return 2; }
    int Beta() override { return 3; }

protected:
    // A failure code here makes CreateComObject fail with the same code and destroy the new
    // object, which CreationRules checks with E_UNEXPECTED.
    HRESULT FinalConstruct() override { return m_construct; }

private:
    bool* m_destroyed;
    HRESULT m_construct;
};

class CLoner final : public ComObject<IBeta>
{
public:
    // Makes CreateComObject refuse any non-null outer with CLASS_E_NOAGGREGATION, even when
    // IUnknown is requested.
    static constexpr bool kAggregatable = false;
    explicit CLoner(IUnknown* outer)
        : ComObject(outer)
    {
    }
    int Beta() override { return 4; }
};

// An outer object that aggregates a CAlphaBeta and answers IBeta itself.
class COuter final : public ComObject<IBeta>
{
public:
    explicit COuter(IUnknown* outer)
        : ComObject(outer)
    {
    }
    int Beta() override { return 30; }
    // Holds the inner object's own IUnknown, whose count belongs to the inner object. A pointer to
    // another inner interface would count on this object and keep it alive in a cycle.
    ComPtr<IUnknown> inner;

protected:
    HRESULT FinalConstruct() override
    {
        // Aggregation is only allowed when asking for IUnknown. Returning the result directly lets
        // a failed inner creation fail the outer one too.
        return CreateComObject<CAlphaBeta>(ControllingUnknown(), IUnknown::Iid, inner.PutVoid());
    }
    void* FindInterface(const IID& iid) override
    {
        // The outer's own interfaces come first. Both objects implement IBeta, and this order is
        // what makes callers get 30 instead of 3.
        if (void* own = ComObject::FindInterface(iid))
            return own;
        // Ask the inner object; its interfaces count references on this object. The reference the
        // inner QueryInterface adds (on this object) is the one handed out.
        void* found = nullptr;
        if (SUCCEEDED(inner->QueryInterface(iid, &found))) {
            // Takes back the count that the inner QueryInterface put on this object, so the lookup
            // itself leaves no net reference behind. Without it the outer object would never reach
            // zero.
            Release();
            return found;
        }
        return nullptr;
    }
};

TEST(ComObject, ReferenceCountingAndInterfaces)
{
    // Tests compare with a starting value instead of zero, so locks held elsewhere in the process
    // do not disturb them.
    const long locksBefore = ModuleLockCount();
    bool destroyed = false;
    ComPtr<IAlpha2> alpha2;
    // Arguments after the output pointer go to the constructor behind the outer pointer, here the
    // destroyed flag.
    ASSERT_EQ(CreateComObject<CAlphaBeta>(nullptr, IAlpha2::Iid, alpha2.PutVoid(), &destroyed), S_OK);
    EXPECT_EQ(ModuleLockCount(), locksBefore + 1);
    EXPECT_EQ(ModuleCanUnloadNow(), S_FALSE);

    ComPtr<IAlpha> alpha; // a base interface of a listed one
    ASSERT_EQ(alpha2.As(alpha), S_OK);
    EXPECT_EQ(alpha->Alpha(), 1);
    ComPtr<IBeta> beta;
    ASSERT_EQ(alpha.As(beta), S_OK);
    EXPECT_EQ(beta->Beta(), 3);

    // One identity from every interface.
    ComPtr<IUnknown> id1;
    ComPtr<IUnknown> id2;
    ASSERT_EQ(alpha.As(id1), S_OK);
    ASSERT_EQ(beta.As(id2), S_OK);
    // COM identity rule: a query for IUnknown must give the same pointer whichever interface it
    // starts from, so comparing these pointers tells whether two interfaces belong to one object.
    EXPECT_EQ(id1, id2);

    ComPtr<IDispatch> none;
    EXPECT_EQ(alpha.As(none), E_NOINTERFACE);
    EXPECT_FALSE(none);
    EXPECT_EQ(alpha->QueryInterface(IBeta::Iid, nullptr), E_POINTER);

    // 4 references now (alpha2, alpha, beta, id1/id2 share the identity: +2).
    EXPECT_EQ(alpha->AddRef(), 6u);
    EXPECT_EQ(alpha->Release(), 5u);
    alpha2.Reset();
    alpha.Reset();
    beta.Reset();
    id1.Reset();
    // At this point id2 is the last holder, so the object must still exist. Its reset runs the
    // destructor and gives back the module lock.
    EXPECT_FALSE(destroyed);
    id2.Reset();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ModuleLockCount(), locksBefore);
}

TEST(ComObject, CreationRules)
{
    const long locksBefore = ModuleLockCount();
    ComPtr<IUnknown> outer;
    // Serves only as a non-null controlling object for the cases below; its own interfaces are not
    // used.
    ASSERT_EQ(CreateComObject<CLoner>(nullptr, IUnknown::Iid, outer.PutVoid()), S_OK);

    struct Case {
        const char* name;
        IUnknown* outer;
        IID iid;
        HRESULT expected;
    };
    const Case cases[] = {
        { "aggregation asking for another interface", outer.Get(), IAlpha::Iid, CLASS_E_NOAGGREGATION },
        { "aggregation asking for IUnknown", outer.Get(), IUnknown::Iid, S_OK },
        { "plain object, unknown interface", nullptr, IDispatch::Iid, E_NOINTERFACE },
    };
    for (const auto& c : cases) {
        void* p = outer.Get(); // any non-null value: a failure must clear it
        EXPECT_EQ(CreateComObject<CAlphaBeta>(c.outer, c.iid, &p), c.expected) << c.name;
        if (SUCCEEDED(c.expected)) {
            // For the aggregated case this pointer is the inner object's own IUnknown, so one
            // Release destroys the inner object and leaves outer untouched.
            static_cast<IUnknown*>(p)->Release();
        } else {
            EXPECT_EQ(p, nullptr) << c.name;
        }
    }
    void* p = nullptr;
    EXPECT_EQ(CreateComObject<CLoner>(outer.Get(), IUnknown::Iid, &p), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CreateComObject<CAlphaBeta>(nullptr, IUnknown::Iid, nullptr), E_POINTER);

    bool destroyed = false;
    // The constructor runs, FinalConstruct then fails, and the object must already be gone when
    // the call returns. The flag proves this, since no pointer comes back.
    EXPECT_EQ(CreateComObject<CAlphaBeta>(nullptr, IAlpha::Iid, &p, &destroyed, E_UNEXPECTED), E_UNEXPECTED);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(p, nullptr);
    outer.Reset();
    EXPECT_EQ(ModuleLockCount(), locksBefore);
}

TEST(ComObject, AggregatedObjectDelegatesIdentityToOuter)
{
    const long locksBefore = ModuleLockCount();
    ComPtr<IBeta> outerBeta;
    ASSERT_EQ(CreateComObject<COuter>(nullptr, IBeta::Iid, outerBeta.PutVoid()), S_OK);
    EXPECT_EQ(outerBeta->Beta(), 30); // the outer's own IBeta wins

    ComPtr<IAlpha> alpha; // answered by the inner object
    // COuter has no IAlpha, so its FindInterface falls through to the inner object, whose Alpha
    // returns 1.
    ASSERT_EQ(outerBeta.As(alpha), S_OK);
    EXPECT_EQ(alpha->Alpha(), 1);
    // QueryInterface on the inner object's interface reaches the outer object's interfaces.
    ComPtr<IBeta> beta;
    // The inner object has an IBeta that returns 3. Getting 30 shows that the query went to the
    // outer object instead of being answered locally.
    ASSERT_EQ(alpha.As(beta), S_OK);
    EXPECT_EQ(beta->Beta(), 30);
    ComPtr<IUnknown> idFromInner;
    ComPtr<IUnknown> idFromOuter;
    ASSERT_EQ(alpha.As(idFromInner), S_OK);
    ASSERT_EQ(outerBeta.As(idFromOuter), S_OK);
    EXPECT_EQ(idFromInner, idFromOuter);

    alpha.Reset();
    beta.Reset();
    idFromInner.Reset();
    idFromOuter.Reset();
    // Drops the last count on the outer object, whose inner member then releases the inner one.
    // The lock count only returns to its start if both are destroyed.
    outerBeta.Reset();
    EXPECT_EQ(ModuleLockCount(), locksBefore);
}

// ---- VARIANT ---------------------------------------------------------------------------------

TEST(ComVariant, ClearReleasesWhatItOwns)
{
    bool destroyed = false;
    IUnknown* object = nullptr;
    // A raw pointer is used so that the single reference from creation can be handed to the
    // variant below without another AddRef.
    ASSERT_EQ(
        CreateComObject<CAlphaBeta>(nullptr, IUnknown::Iid, reinterpret_cast<void**>(&object), &destroyed),
        S_OK);
    VARIANT v;
    v.vt = VT_UNKNOWN;
    v.punkVal = object;
    VARIANT copy;
    // Copying an interface variant adds a reference, so clearing the first one leaves the object
    // alive and clearing the copy destroys it.
    ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_TRUE(destroyed);

    VARIANT text = MakeVariantBstr(u"abc");
    VARIANT textCopy;
    ASSERT_EQ(VariantCopy(&textCopy, &text), S_OK);
    // A string has no reference count, so the copy must own a separate allocation; a shared
    // pointer would be freed twice by the two clears below.
    EXPECT_NE(textCopy.bstrVal, text.bstrVal);
    EXPECT_EQ(BstrView(textCopy.bstrVal), u"abc");
    VariantClear(&text);
    VariantClear(&textCopy);

    // A by-reference value is not the variant's to free.
    BSTR target = SysAllocString(u"kept");
    // The variant stores only the address of target, so clearing it leaves the string intact and
    // the test still has to free it.
    VARIANT ref = MakeVariantRef(&target);
    EXPECT_EQ(VariantClear(&ref), S_OK);
    EXPECT_EQ(BstrView(target), u"kept");
    SysFreeString(target);

    VARIANT bad;
    // An unknown type tag must be reported, because VariantClear cannot tell what such a value
    // would own.
    bad.vt = 0x0FFE;
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(ComVariant, NumbersConvertWithinRange)
{
    SHORT shortTarget = -2;
    // The byte field is compared only when asByte is a success code; in the failing rows its 0 is
    // a filler.
    struct Case {
        const char* name;
        VARIANT value;
        HRESULT asByte;
        BYTE byte;
        HRESULT asShort;
    };
    VARIANT text = MakeVariantBstr(u"1");
    // A true BOOL is stored as -1, which fits a SHORT but not a BYTE. 40000 exceeds both, since a
    // SHORT ends at 32767. The by-reference row is read through its pointer, giving -2. Strings
    // and empty values are refused instead of parsed.
    const Case cases[] = {
        { "I4 200", MakeVariantI4(200), S_OK, 200, S_OK },
        { "I4 256", MakeVariantI4(256), DISP_E_OVERFLOW, 0, S_OK },
        { "I4 -1", MakeVariantI4(-1), DISP_E_OVERFLOW, 0, S_OK },
        { "I4 40000", MakeVariantI4(40000), DISP_E_OVERFLOW, 0, DISP_E_OVERFLOW },
        { "UI1 255", MakeVariantUI1(255), S_OK, 255, S_OK },
        { "I2 by reference", MakeVariantRef(&shortTarget), DISP_E_OVERFLOW, 0, S_OK },
        { "BOOL true", MakeVariantBool(true), DISP_E_OVERFLOW, 0, S_OK },
        { "BSTR", text, DISP_E_TYPEMISMATCH, 0, DISP_E_TYPEMISMATCH },
        { "EMPTY", VARIANT(), DISP_E_TYPEMISMATCH, 0, DISP_E_TYPEMISMATCH },
    };
    for (const auto& c : cases) {
        BYTE b = 0;
        SHORT s = 0;
        EXPECT_EQ(VariantToUInt8(c.value, &b), c.asByte) << c.name;
        if (SUCCEEDED(c.asByte)) {
            EXPECT_EQ(b, c.byte) << c.name;
        }
        EXPECT_EQ(VariantToInt16(c.value, &s), c.asShort) << c.name;
    }
    SHORT s = 0;
    ASSERT_EQ(VariantToInt16(MakeVariantRef(&shortTarget), &s), S_OK);
    EXPECT_EQ(s, -2);
    VariantClear(&text);
}

// ---- Dispatch ----------------------------------------------------------------------------------

class CCounter final : public ComObject<DispatchImpl<CCounter>>
{
public:
    explicit CCounter(IUnknown* outer)
        : ComObject(outer)
    {
    }
    // Running sum that AddTo raises and Total reports. It is a LONG, so it can pass 255 although
    // each single amount must fit a byte.
    LONG total = 0;

    // The table is built on the first call and shared by all counters, so its handlers capture
    // nothing and receive the object as self. Names resolve to 7 and 8, the numbers callers pass
    // to Invoke.
    static const DispatchTable<CCounter>& DispatchMembers()
    {
        static const DispatchTable<CCounter> table({
            { u"AddTo", 7,
                [](CCounter& self, DispatchArgs& args) {
                    // Arguments are indexed in call order, amount first and output second. Each
                    // step runs only if the one before succeeded, so the first error is the one
                    // returned.
                    BYTE amount = 0;
                    LONG* result = nullptr;
                    HRESULT hr = args.ExpectCount(2);
                    if (SUCCEEDED(hr))
                        hr = args.GetUInt8(0, &amount);
                    if (SUCCEEDED(hr))
                        hr = args.OutInt32(1, &result);
                    if (FAILED(hr))
                        return hr;
                    // Reached only after every check has passed, so a rejected call changes
                    // neither the sum nor the caller's output.
                    self.total += amount;
                    *result = self.total;
                    return S_OK;
                } },
            { u"Total", 8,
                [](CCounter& self, DispatchArgs& args) {
                    args.SetResult(MakeVariantI4(self.total));
                    return args.ExpectCount(0);
                } },
        });
        return table;
    }
};

TEST(ComDispatch, NamesAreFoundWithoutRegardToCase)
{
    ComPtr<IDispatch> counter;
    ASSERT_EQ(CreateComObject<CCounter>(nullptr, IDispatch::Iid, counter.PutVoid()), S_OK);
    const OLECHAR* names[] = { u"addto", u"TOTAL", u"Missing" };
    DISPID ids[3] = { 0, 0, 0 };
    EXPECT_EQ(counter->GetIDsOfNames(GUID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), S_OK);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 8);
    // One unknown name fails the whole call, but the output is still filled: known names keep
    // their numbers and the missing one gets DISPID_UNKNOWN.
    EXPECT_EQ(counter->GetIDsOfNames(GUID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    // Starts at 1 so that reading 0 proves the call wrote it.
    UINT count = 1;
    EXPECT_EQ(counter->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
}

TEST(ComDispatch, InvokeChecksArguments)
{
    ComPtr<IDispatch> counter;
    ASSERT_EQ(CreateComObject<CCounter>(nullptr, IDispatch::Iid, counter.PutVoid()), S_OK);
    LONG out = 0;
    SHORT wrongKind = 0;
    VARIANT good[] = { MakeVariantI4(5), MakeVariantRef(&out) };
    EXPECT_EQ(InvokeMethod(counter.Get(), 7, good), S_OK);
    EXPECT_EQ(out, 5);
    // Adds 250 to the earlier 5, giving 255. The first call passed its amount as I4 and this one
    // as UI1; both are accepted because the value fits a byte.
    VARIANT again[] = { MakeVariantUI1(250), MakeVariantRef(&out) };
    EXPECT_EQ(InvokeMethod(counter.Get(), 7, again), S_OK);
    EXPECT_EQ(out, 255);

    ComVariant result;
    EXPECT_EQ(InvokeMethod(counter.Get(), 8, {}, result.Ptr()), S_OK);
    EXPECT_EQ(result.Get().vt, VT_I4);
    EXPECT_EQ(result.Get().lVal, 255);

    struct Case {
        const char* name;
        std::vector<VARIANT> args;
        HRESULT expected;
        UINT argErr; // position in reverse order
    };
    // In a two-argument call the amount has reversed position 1 and the output position 0. The 99
    // in the first row is the starting value of argErr, showing that a wrong count names no
    // argument.
    const Case cases[] = {
        { "too few", { MakeVariantI4(1) }, DISP_E_BADPARAMCOUNT, 99 },
        { "byte overflow", { MakeVariantI4(300), MakeVariantRef(&out) }, DISP_E_OVERFLOW, 1 },
        { "output not by reference", { MakeVariantI4(1), MakeVariantI4(0) }, DISP_E_TYPEMISMATCH, 0 },
        { "output of another kind", { MakeVariantI4(1), MakeVariantRef(&wrongKind) }, DISP_E_TYPEMISMATCH,
            0 },
    };
    for (const auto& c : cases) {
        // Invoke expects the last argument first, so the table's call order is turned round here.
        // InvokeMethod takes its arguments in call order.
        std::vector<VARIANT> reversed(c.args.rbegin(), c.args.rend());
        DISPPARAMS params;
        params.rgvarg = reversed.data();
        params.cArgs = static_cast<UINT>(reversed.size());
        UINT argErr = 99;
        EXPECT_EQ(
            counter->Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argErr), c.expected)
            << c.name;
        EXPECT_EQ(argErr, c.argErr) << c.name;
    }
    EXPECT_EQ(out, 255); // no failed call wrote its output

    EXPECT_EQ(InvokeMethod(counter.Get(), 99, {}), DISP_E_MEMBERNOTFOUND);
    DISPID named = 0;
    DISPPARAMS withNames;
    // This array is in call order, the wrong way round for Invoke, and would end in a type
    // mismatch if it reached AddTo. Getting DISP_E_NONAMEDARGS shows that named arguments are
    // refused first.
    withNames.rgvarg = good;
    withNames.cArgs = 2;
    withNames.rgdispidNamedArgs = &named;
    withNames.cNamedArgs = 1;
    EXPECT_EQ(counter->Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &withNames, nullptr, nullptr, nullptr),
        DISP_E_NONAMEDARGS);
    EXPECT_EQ(
        counter->Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_INVALIDARG);
}

// ---- Connection points -----------------------------------------------------------------------

class IPing : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{11111111-0000-0000-0000-000000000010}");
    using BaseInterface = IUnknown;
    virtual void Ping(int value) = 0;

protected:
    ~IPing() = default;
};

// An event source with two connection points. The members are constructed before the constructor
// body runs, so they are ready when it registers them with the container.
class CSource final : public ComObject<ConnectionPointContainer>
{
public:
    explicit CSource(IUnknown* outer)
        : ComObject(outer)
    {
        AddConnectionPoint(pings);
        AddConnectionPoint(notify);
    }
    // The 2 is the highest number of simultaneous connections; a third Advise gets
    // CONNECT_E_ADVISELIMIT.
    ConnectionPoint pings { *this, IPing::Iid, 2 };
    ConnectionPoint notify { *this, IPropertyNotifySink::Iid };
};

// Records every call in order, so a test can check which events arrived. Its answer to an edit
// request is fixed at construction: S_OK agrees, S_FALSE refuses.
class CSink final : public ComObject<IPing, IPropertyNotifySink>
{
public:
    explicit CSink(IUnknown* outer, HRESULT editAnswer = S_OK)
        : ComObject(outer)
        , m_editAnswer(editAnswer)
    {
    }
    std::vector<int> received;
    std::vector<DISPID> changed;
    void Ping(int value) override { received.push_back(value); }
    HRESULT OnChanged(DISPID id) override
    {
        changed.push_back(id);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return m_editAnswer; }

private:
    HRESULT m_editAnswer;
};

// Creates a T through its interface I and holds it as T.
template <class T, class I, class... Args> ComPtr<T> Make(Args... args)
{
    // EXPECT is used because ASSERT macros need a function returning void.
    void* p = nullptr;
    EXPECT_EQ(CreateComObject<T>(nullptr, I::Iid, &p, args...), S_OK);
    return ComPtr<T>::Attach(static_cast<T*>(static_cast<I*>(p)));
}

TEST(ComConnectionPoint, AdviseUnadviseAndLimits)
{
    // The source is held through its container interface.
    ComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(CreateComObject<CSource>(nullptr, IConnectionPointContainer::Iid, container.PutVoid()), S_OK);
    // A plain reference that keeps nothing alive. It may be used only while container or point
    // still holds the source.
    CSource& source = static_cast<CSource&>(*container);
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(IPing::Iid, point.Put()), S_OK);
    // The failed lookup also empties point, which is why it has to be fetched again below.
    EXPECT_EQ(container->FindConnectionPoint(IDispatch::Iid, point.Put()), CONNECT_E_NOCONNECTION);
    EXPECT_FALSE(point);
    ASSERT_EQ(container->FindConnectionPoint(IPing::Iid, point.Put()), S_OK);
    std::vector<ComPtr<IConnectionPoint>> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    EXPECT_EQ(points.size(), 2u);

    ComPtr<CSink> sinkA = Make<CSink, IPing>();
    ComPtr<CSink> sinkB = Make<CSink, IPing>();
    ComPtr<IUnknown> sinkC;
    ASSERT_EQ(CreateComObject<CAlphaBeta>(nullptr, IUnknown::Iid, sinkC.PutVoid()), S_OK);

    DWORD cookieA = 0;
    DWORD cookieB = 0;
    DWORD cookieC = 0;
    EXPECT_EQ(point->Advise(sinkC.Get(), &cookieC), CONNECT_E_CANNOTCONNECT); // not an IPing
    EXPECT_EQ(point->Advise(nullptr, &cookieC), E_POINTER);
    // CSink inherits IUnknown through two interfaces, so a direct conversion to IUnknown would be
    // ambiguous. The cast picks one path.
    ASSERT_EQ(point->Advise(static_cast<IPing*>(sinkA.Get()), &cookieA), S_OK);
    ASSERT_EQ(point->Advise(static_cast<IPing*>(sinkB.Get()), &cookieB), S_OK);
    EXPECT_NE(cookieA, 0u);
    EXPECT_NE(cookieA, cookieB);
    // The limit counts connections: two are in place, so this third one is refused although its
    // sink is already known.
    EXPECT_EQ(point->Advise(static_cast<IPing*>(sinkA.Get()), &cookieC), CONNECT_E_ADVISELIMIT);

    for (const auto& sink : source.pings.Sinks<IPing>())
        sink->Ping(7);
    std::vector<ConnectionData> connections;
    ASSERT_EQ(point->EnumConnections(&connections), S_OK);
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_EQ(connections[0].cookie, cookieA);
    EXPECT_EQ(connections[1].cookie, cookieB);
    connections.clear();

    // A cookie is valid for one Unadvise. Using it again gives the same error as a number that was
    // never issued.
    EXPECT_EQ(point->Unadvise(cookieA), S_OK);
    EXPECT_EQ(point->Unadvise(cookieA), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(12345), CONNECT_E_NOCONNECTION);
    for (const auto& sink : source.pings.Sinks<IPing>())
        sink->Ping(8);
    // Sink A was disconnected between the two rounds, so it has only the 7, while B has both
    // values.
    EXPECT_EQ(sinkA->received, std::vector<int> { 7 });
    EXPECT_EQ(sinkB->received, (std::vector<int> { 7, 8 }));

    // The point keeps its container alive; the container frees its sinks when it goes.
    container.Reset();
    // These entries also refer to the source's connection points, so they must go before point can
    // be its last holder.
    points.clear();
    ComPtr<IConnectionPointContainer> back;
    ASSERT_EQ(point->GetConnectionPointContainer(back.Put()), S_OK);
    IID iid;
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IPing::Iid);
    back.Reset();
    // Taken while point alone keeps the source alive. Releasing it must lower the count by exactly
    // one, for the source, because the test's own pointers still hold both sinks.
    const long locksWithSource = ModuleLockCount();
    point.Reset();
    EXPECT_EQ(ModuleLockCount(), locksWithSource - 1);
}

TEST(ComConnectionPoint, PropertyNotifySinkMayRefuseAnEdit)
{
    ComPtr<CSource> source = Make<CSource, IConnectionPointContainer>();
    ComPtr<CSink> agrees = Make<CSink, IPing>(S_OK);
    ComPtr<CSink> refuses = Make<CSink, IPing>(S_FALSE);
    EXPECT_EQ(FireOnRequestEdit(source->notify, 42), S_OK); // nobody connected
    DWORD a = 0;
    DWORD r = 0;
    // The sink is passed as an IPing although this point serves IPropertyNotifySink, so Advise has
    // to query it for the interface it needs.
    ASSERT_EQ(source->notify.Advise(static_cast<IPing*>(agrees.Get()), &a), S_OK);
    EXPECT_EQ(FireOnRequestEdit(source->notify, 42), S_OK);
    ASSERT_EQ(source->notify.Advise(static_cast<IPing*>(refuses.Get()), &r), S_OK);
    // One refusal is enough: the first sink agrees, the second answers S_FALSE, and the combined
    // result is S_FALSE.
    EXPECT_EQ(FireOnRequestEdit(source->notify, 42), S_FALSE);
    // A change notice cannot be refused, so it reaches both sinks, including the one that declined
    // the edit.
    FireOnChanged(source->notify, 42);
    EXPECT_EQ(agrees->changed, std::vector<DISPID> { 42 });
    EXPECT_EQ(refuses->changed, std::vector<DISPID> { 42 });
}

TEST(ComErrorInfo, AnswersForTheListedInterfacesOnly)
{
    // The template list states which interfaces report errors and is separate from what the object
    // implements: CReporter has no Alpha method, yet IAlpha gets S_OK. An unlisted interface gets
    // S_FALSE, which is still a success code.
    class CReporter final : public ComObject<SupportErrorInfoImpl<IAlpha, IDispatch>>
    {
    public:
        explicit CReporter(IUnknown* outer)
            : ComObject(outer)
        {
        }
    };
    ComPtr<ISupportErrorInfo> info;
    ASSERT_EQ(CreateComObject<CReporter>(nullptr, ISupportErrorInfo::Iid, info.PutVoid()), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IAlpha::Iid), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IDispatch::Iid), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IBeta::Iid), S_FALSE);
}

TEST(ComTypes, CodesHaveNamesAndSigns)
{
    // S_FALSE is a positive value, so SUCCEEDED accepts it. Code that needs a real yes must
    // compare with S_OK.
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_EQ(HResultName(REGDB_E_CLASSNOTREG), "REGDB_E_CLASSNOTREG");
    // A code without a known name is shown as 0x and eight upper-case hex digits, so it can still
    // be looked up.
    EXPECT_EQ(HResultName(MakeHResult(0x8BADF00Du)), "0x8BADF00D");
}

} // namespace
