/*
 * Bridges Qt strings to the conversions on standard strings: each function lends the caller's text
 * as a view and, where text comes back, copies it into a new Qt object.
 */
#include "GbkQt.h"

#include "Gbk.h"

namespace codepage
{

namespace
{
    // Borrows the QString's buffer, so the view holds only while that string lives unchanged.
    std::u16string_view View(const QString& text)
    {
        return { reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()) };
    }

    QString ToQString(const std::u16string& text)
    {
        return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
    }
} // namespace

QByteArray ToGbk(const QString& text, std::size_t* replaced)
{
    const std::string gbk = Utf16ToGbk(View(text), replaced);
    return QByteArray(gbk.data(), static_cast<qsizetype>(gbk.size()));
}

QString FromGbk(const QByteArray& gbk, std::size_t* replaced)
{
    return ToQString(
        GbkToUtf16(std::string_view(gbk.constData(), static_cast<std::size_t>(gbk.size())), replaced));
}

std::size_t GbkLength(const QString& text)
{
    // The view selects the UTF-16 overload; passing text itself would make this function call
    // itself.
    return GbkLength(View(text));
}

QString TruncateToGbk(const QString& text, std::size_t maxBytes)
{
    return ToQString(TruncateToGbk(View(text), maxBytes));
}

} // namespace codepage
