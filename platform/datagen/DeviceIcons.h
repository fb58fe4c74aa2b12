#pragma once

#include <QImage>
#include <QString>

namespace datagen
{

// Device-type icons Data/devico/NN.ico, numbered 1 to kDeviceIconCount without a gap (the
// tool loads them into its image list in order and stops at a gap). The device-type
// catalogue refers to icons 1 to 45.
constexpr int kDeviceIconCount = 45;
constexpr int kSmallIconSide = 16;
constexpr int kLargeIconSide = 32;

// The icon's file name: the number in two digits and ".ico" ("07.ico").
QString DeviceIconFileName(int number);

// Icon `number` drawn `side` pixels square: a shape of its own colour (nine colours, five
// shapes: every number has its own pair) with the number written on it.
QImage DrawDeviceIcon(int number, int side);

// Writes every icon file (16 and 32 pixel images) into `folder`, which must exist.
bool WriteDeviceIcons(const QString& folder, QString& error);

} // namespace datagen
