#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

namespace datagen
{

// An icon file holding each image as a 32-bit BGRA bitmap with its transparency mask, in the
// order given. Images must be 1..256 pixels wide and high; an empty result means one was not.
QByteArray EncodeIco(const std::vector<QImage>& images);

} // namespace datagen
