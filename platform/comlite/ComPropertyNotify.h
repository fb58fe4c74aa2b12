#pragma once

// IPropertyNotifySink: how an object asks its container whether a property may change
// (OnRequestEdit: S_OK allows, S_FALSE refuses) and tells it that one has changed (OnChanged).

#include "ComConnectionPoint.h"

namespace comlite
{

class IPropertyNotifySink : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");
    using BaseInterface = IUnknown;

    virtual HRESULT OnChanged(DISPID id) = 0;
    virtual HRESULT OnRequestEdit(DISPID id) = 0;

protected:
    ~IPropertyNotifySink() = default;
};

// Asks every sink of `point` (a point for IPropertyNotifySink); S_FALSE as soon as one answers S_FALSE
// (the property must then keep its value), else S_OK. A sink's failure code counts as no objection.
HRESULT FireOnRequestEdit(const ConnectionPoint& point, DISPID id);
// Tells every sink of `point` that the property changed; sinks' answers are ignored.
void FireOnChanged(const ConnectionPoint& point, DISPID id);

} // namespace comlite
