/*
 * Recognises a point of type 0 that is not held free, and words its download note.
 */
#include "UntypedMultiKzPoint.h"

#include "ClsMultiKz.h"
#include "EmptyAnswer.h"

bool UntypedMultiKzPoint::Is(const ClsMultiKz& point)
{
    return point.MultiKzType() == 0 && !EmptyAnswer::HeldFree(point);
}

QString UntypedMultiKzPoint::DownloadNote(const ClsMultiKz& point)
{
    return Is(point) ? QStringLiteral("（未选设备类型，未下载）") : QString();
}
