#pragma once

// QString / QByteArray forms of the GBK conversions in Gbk.h (same rules: '?' for a character
// GBK cannot hold, U+FFFD for an invalid GBK byte, counts through *replaced).

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace codepage
{

QByteArray ToGbk(const QString& text, std::size_t* replaced = nullptr);
QString FromGbk(const QByteArray& gbk, std::size_t* replaced = nullptr);
std::size_t GbkLength(const QString& text);
QString TruncateToGbk(const QString& text, std::size_t maxBytes);

} // namespace codepage
