#include "HandKeyDescription.h"

#include "ClsDevInfo.h"
#include "EditingFamily.h"

QString HandKeyDescription::FromDevice(const ClsDevInfo& device, const EditingFamily* family)
{
    const QString text = device.Description();
    if (!family)
        return text;
    const auto limit = family->textLimits.find(PaneKind::HandKeys);
    return limit == family->textLimits.end() ? text : limit->second.Cut(text);
}
