#pragma once

// ISupportErrorInfo: whether an interface of the object reports error information.

#include "ComUnknown.h"

namespace comlite
{

class ISupportErrorInfo : public IUnknown
{
public:
    static constexpr IID Iid = GuidLiteral("{DF0B3D60-548F-101B-8E65-08002B2BD119}");
    using BaseInterface = IUnknown;

    // S_OK when `iid` supports error information, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(const IID& iid) = 0;

protected:
    ~ISupportErrorInfo() = default;
};

// Answers S_OK for the listed interfaces and S_FALSE for any other.
template <class... Interfaces> class SupportErrorInfoImpl : public ISupportErrorInfo
{
public:
    using ImplementedInterface = ISupportErrorInfo;

    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override
    {
        return ((iid == Interfaces::Iid) || ...) ? S_OK : S_FALSE;
    }
};

} // namespace comlite
