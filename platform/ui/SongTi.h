// The forms' font, "宋体": a CJK font whose half-width letters, digits and blanks are half as wide as
// its Chinese characters, so captions padded with blanks and codes laid out for it keep their widths.
// Where "宋体" itself is not installed, the nearest font of that kind stands in.
#pragma once

#include <QFont>

namespace ui
{
QFont SongTi(qreal points);
} // namespace ui
