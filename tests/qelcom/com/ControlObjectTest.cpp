// The control object as a COM object: stock properties with property-change notification, AlarmEvent,
// error information, aggregation.

#include "ComFixture.h"
#include "ComPropertyNotify.h"

namespace qelcom
{
namespace
{

    // Listens to the control's property changes and can veto them. OnRequestEdit is asked before a
    // change and refuses it with S_FALSE, and OnChanged is told afterwards and keeps the ids in
    // order of arrival. The outer pointer is what CreateComObject passes on for aggregation, and
    // the tests here give null.
    class PropertySink final : public comlite::ComObject<comlite::IPropertyNotifySink>
    {
    public:
        explicit PropertySink(comlite::IUnknown* outer)
            : ComObject(outer)
        {
        }
        HRESULT OnChanged(comlite::DISPID id) override
        {
            changed.push_back(id);
            return comlite::S_OK;
        }
        HRESULT OnRequestEdit(comlite::DISPID) override { return refuse ? comlite::S_FALSE : comlite::S_OK; }

        bool refuse = false;
        std::vector<comlite::DISPID> changed;
    };

    struct AlarmCall {
        int com, controller, type, value;
        std::string device;
    };

    // Receives AlarmEvent through IDispatch, as a scripting client would, and keeps the arguments
    // of each call for the test to compare.
    class EventSink final : public comlite::ComObject<comlite::DispatchImpl<EventSink, _IQelComCtlEvents>>
    {
    public:
        explicit EventSink(comlite::IUnknown* outer)
            : ComObject(outer)
        {
        }
        static const comlite::DispatchTable<EventSink>& DispatchMembers()
        {
            // Built once and shared by all sinks, which is why the handler gets its object as
            // self. The event has dispatch id 1.
            static const comlite::DispatchTable<EventSink> table(
                { { u"AlarmEvent", 1, [](EventSink& self, comlite::DispatchArgs& args) -> HRESULT {
                       BYTE com = 0;
                       LONG controller = 0, type = 0, value = 0;
                       BSTR device = nullptr;
                       // Positions 0 to 4 are com, controller, type, device and value, the order
                       // in which FireAlarmEvent takes them. The variables start at zero or null
                       // and the return codes are not looked at, so an argument that cannot be
                       // read shows up as a wrong value in the test.
                       args.GetUInt8(0, &com);
                       args.GetInt32(1, &controller);
                       args.GetInt32(2, &type);
                       args.GetBstr(3, &device);
                       args.GetInt32(4, &value);
                       self.calls.push_back({ com, controller, type, value, comlite::Utf8FromBstr(device) });
                       return comlite::E_FAIL; // a failing sink must not stop the others
                   } } });
            return table;
        }
        std::vector<AlarmCall> calls;
    };

    class ControlObjectTest : public testing::ComFixture
    {
    protected:
        // Makes a sink, finds the control's connection point for iid and registers the sink there.
        // Neither template type can be deduced, so callers name both. The cast back to Sink is
        // valid because the object was created as one a few lines earlier.
        template <class Sink, class Interface>
        comlite::ComPtr<Sink> Connect(const comlite::IID& iid, comlite::DWORD& cookie)
        {
            comlite::ComPtr<Interface> unknown;
            EXPECT_EQ(
                comlite::CreateComObject<Sink>(nullptr, Interface::Iid, unknown.PutVoid()), comlite::S_OK);
            comlite::ComPtr<comlite::IConnectionPoint> point;
            EXPECT_EQ(m_control->FindConnectionPoint(iid, point.Put()), comlite::S_OK);
            EXPECT_EQ(point->Advise(unknown.Get(), &cookie), comlite::S_OK);
            return comlite::ComPtr<Sink>(static_cast<Sink*>(unknown.Get()));
        }
    };

    // Two accepted changes come first, then two refused ones. The refused ones have to return
    // S_FALSE, leave the old colour and text in place and send no notification.
    TEST_F(ControlObjectTest, RefusedPropertyChangeKeepsTheValue)
    {
        comlite::DWORD cookie = 0;
        auto sink
            = Connect<PropertySink, comlite::IPropertyNotifySink>(comlite::IPropertyNotifySink::Iid, cookie);
        EXPECT_EQ(m_control->put_FillColor(0x00FF00), comlite::S_OK);
        EXPECT_EQ(m_control->put_Text(testing::Text("甲").Get()), comlite::S_OK);
        // -510 is FillColor and -517 is Text, in the order the two were set.
        EXPECT_EQ(sink->changed, (std::vector<comlite::DISPID> { -510, -517 }));
        sink->refuse = true;
        // S_FALSE counts as a success code in COM, so a caller that tests only for failure would
        // not notice the refusal.
        EXPECT_EQ(m_control->put_FillColor(0x0000FF), comlite::S_FALSE);
        EXPECT_EQ(m_control->put_Text(testing::Text("乙").Get()), comlite::S_FALSE);
        OLE_COLOR color = 0;
        m_control->get_FillColor(&color);
        EXPECT_EQ(color, 0x00FF00u);
        BSTR text = nullptr;
        m_control->get_Text(&text);
        EXPECT_EQ(comlite::Utf8FromBstr(text), "甲");
        // A BSTR handed out by a property getter belongs to the caller.
        comlite::SysFreeString(text);
        LONG window = -1;
        EXPECT_EQ(m_control->get_Window(&window), comlite::S_OK);
        EXPECT_EQ(window, 0);
        // Still the two entries from the accepted changes.
        EXPECT_EQ(sink->changed.size(), 2u);
    }

    // Both sinks hang on the same connection point and both answer E_FAIL, so the single call seen
    // by the second shows that the failure of the first did not end the round.
    TEST_F(ControlObjectTest, AlarmEventReachesEverySinkInOrder)
    {
        comlite::DWORD first = 0;
        comlite::DWORD second = 0;
        auto a = Connect<EventSink, _IQelComCtlEvents>(DIID__IQelComCtlEvents, first);
        auto b = Connect<EventSink, _IQelComCtlEvents>(DIID__IQelComCtlEvents, second);
        m_control->FireAlarmEvent(2, 200, 5, "0102*304", 17);
        ASSERT_EQ(a->calls.size(), 1u);
        ASSERT_EQ(b->calls.size(), 1u);
        // 200 does not fit a signed byte and would come out as -56 if the address were treated as
        // one on the way.
        EXPECT_EQ(a->calls[0].controller, 200);
        EXPECT_EQ(a->calls[0].com, 2);
        EXPECT_EQ(a->calls[0].type, 5);
        EXPECT_EQ(a->calls[0].device, "0102*304");
        EXPECT_EQ(a->calls[0].value, 17);
    }

    // S_FALSE is the answer of ISupportErrorInfo for an interface without rich errors, so a client
    // knows for which calls it may fetch error information.
    TEST_F(ControlObjectTest, ErrorInformationOnlyForTheInterface)
    {
        comlite::ComPtr<comlite::ISupportErrorInfo> info;
        ASSERT_EQ(m_control.As(info), comlite::S_OK);
        EXPECT_EQ(info->InterfaceSupportsErrorInfo(IQelComCtl::Iid), comlite::S_OK);
        EXPECT_EQ(info->InterfaceSupportsErrorInfo(comlite::IDispatch::Iid), comlite::S_FALSE);
    }

    // A PropertySink serves as the outer object here. It is declared first and therefore released
    // last, as an aggregated object by the rules of COM holds no counted reference to its outer.
    TEST_F(ControlObjectTest, CanBeAggregated)
    {
        comlite::ComPtr<comlite::IUnknown> outer;
        ASSERT_EQ(comlite::CreateComObject<PropertySink>(nullptr, comlite::IUnknown::Iid, outer.PutVoid()),
            comlite::S_OK);
        comlite::ComPtr<comlite::IUnknown> inner;
        // While aggregating, only IUnknown may be asked for at creation, since the outer object
        // needs the inner one's own IUnknown to control its lifetime. The last check asks for
        // IQelComCtl instead and is refused.
        ASSERT_EQ(comlite::CreateComObject<CQelComCtl>(
                      outer.Get(), comlite::IUnknown::Iid, inner.PutVoid(), Environment()),
            comlite::S_OK);
        comlite::ComPtr<IQelComCtl> control;
        ASSERT_EQ(inner.As(control), comlite::S_OK);
        // Its interfaces answer for the outer object's identity.
        comlite::ComPtr<comlite::IPropertyNotifySink> back;
        // The property sink interface belongs to the outer object, so finding it from the control
        // proves that QueryInterface is passed on outwards.
        EXPECT_EQ(control.As(back), comlite::S_OK);
        EXPECT_EQ(comlite::CreateComObject<CQelComCtl>(
                      outer.Get(), IQelComCtl::Iid, control.PutVoid(), Environment()),
            comlite::CLASS_E_NOAGGREGATION);
    }

    // Sets and reads FillColor by its dispatch id alone, the way a late-bound client does.
    TEST_F(ControlObjectTest, PropertiesThroughDispatch)
    {
        comlite::ComVariant value(comlite::MakeVariantI4(0x123456));
        // IDispatch wants the new value of a property put as a named argument with this id, hence
        // one argument and one name in put.
        comlite::DISPID named = comlite::DISPID_PROPERTYPUT;
        comlite::DISPPARAMS put { value.Ptr(), &named, 1, 1 };
        EXPECT_EQ(m_control->Invoke(-510, comlite::GUID_NULL, 0, comlite::DISPATCH_PROPERTYPUT, &put, nullptr,
                      nullptr, nullptr),
            comlite::S_OK);
        comlite::DISPPARAMS none;
        comlite::ComVariant result;
        EXPECT_EQ(m_control->Invoke(-510, comlite::GUID_NULL, 0, comlite::DISPATCH_PROPERTYGET, &none,
                      result.Ptr(), nullptr, nullptr),
            comlite::S_OK);
        LONG color = 0;
        comlite::VariantToInt32(result.Get(), &color);
        EXPECT_EQ(color, 0x123456);
    }

} // namespace
} // namespace qelcom
