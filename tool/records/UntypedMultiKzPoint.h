// A multi-line point that names a device (a code other than the free one) but holds no device type (0),
// as the user leaves a point of a panel the loop menu adds, or a point a stored 310 panel lacks, when he
// types its code and picks no type: the panel takes a type-0 point as a key without a device, so it could
// not be read back or compared. Such a point is never sent, and the failure line of its download says why.
#pragma once

#include <QString>

class ClsMultiKz;

class UntypedMultiKzPoint
{
public:
    static bool Is(const ClsMultiKz& point);
    // What a download's failure line of `point` adds after its text: why it was not sent; empty for a
    // point with a type or a free one.
    static QString DownloadNote(const ClsMultiKz& point);
};
