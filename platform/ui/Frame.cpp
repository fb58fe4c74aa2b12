/*
 * Hands caption and parent to the group box, adding nothing.
 */
#include "Frame.h"

namespace ui
{

Frame::Frame(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
}

} // namespace ui
