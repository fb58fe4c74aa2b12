#include "SongTi.h"

#include <QStringList>

namespace ui
{
QFont SongTi(qreal points)
{
    QFont font;
    // Tried in order; each of these has half-width glyphs half as wide as its CJK ones.
    font.setFamilies({ QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
        QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Unifont") });
    font.setPointSizeF(points);
    return font;
}
} // namespace ui
