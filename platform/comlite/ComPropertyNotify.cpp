/*
 * Asks or informs a connection point's property sinks one after another; the first refusal ends
 * the asking, so later sinks are not consulted.
 */
#include "ComPropertyNotify.h"

namespace comlite
{

HRESULT FireOnRequestEdit(const ConnectionPoint& point, DISPID id)
{
    for (const auto& sink : point.Sinks<IPropertyNotifySink>()) {
        if (sink->OnRequestEdit(id) == S_FALSE)
            return S_FALSE;
    }
    return S_OK;
}

void FireOnChanged(const ConnectionPoint& point, DISPID id)
{
    for (const auto& sink : point.Sinks<IPropertyNotifySink>())
        sink->OnChanged(id);
}

} // namespace comlite
