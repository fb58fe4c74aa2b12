/*
 * Cuts a device's text to what the family's hand-key pane holds; with no family or no limit entry
 * the text passes unchanged.
 */
#include "HandKeyDescription.h"

#include "ClsDevInfo.h"
#include "EditingFamily.h"

QString HandKeyDescription::FromDevice(const ClsDevInfo& device, const EditingFamily* family)
{
    return FromText(device.Description(), family);
}

QString HandKeyDescription::FromText(const QString& text, const EditingFamily* family)
{
    if (!family)
        return text;
    const auto limit = family->textLimits.find(PaneKind::HandKeys);
    return limit == family->textLimits.end() ? text : limit->second.Cut(text);
}
