// A text field of a record that a project holds many of (a device's code and description), in `Size`
// bytes: a text that fits is kept inside the field itself (Latin-1 text one byte a character, any
// other two), a longer one in a QString of its own. No allocation for the
// usual code of a few digits or a description of a few words. A null text stays null, an empty one
// empty.
#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

template <std::size_t Size> class CompactText
{
    static_assert(Size >= 2 + sizeof(QString*) && Size - 2 <= 0xFF);

public:
    CompactText() = default;
    explicit CompactText(const QString& text) { Set(text); }
    ~CompactText() { release(); }
    CompactText(const CompactText& other) { Set(other.Get()); }
    CompactText& operator=(const CompactText& other)
    {
        if (this != &other)
            Set(other.Get());
        return *this;
    }
    // A move takes the other's text as it is kept (its string included) and leaves it null.
    CompactText(CompactText&& other) noexcept { take(other); }
    CompactText& operator=(CompactText&& other) noexcept
    {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    // Sets plain ASCII `text` when it fits inside the field; false (and nothing changed) otherwise.
    bool SetAscii(std::string_view text)
    {
        if (static_cast<qsizetype>(text.size()) > kInline)
            return false;
        for (const char c : text)
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        release();
        std::memcpy(m_bytes, text.data(), text.size());
        m_size = static_cast<std::uint8_t>(text.size());
        m_kind = Kind::Latin1;
        return true;
    }

    // Sets well-formed UTF-8 `text` when its characters fit inside the field, decoded as any UTF-8
    // decoder decodes it; false (and nothing changed) for a longer text or bytes that are not
    // well-formed UTF-8, which the caller decodes and sets.
    bool SetUtf8(std::string_view text)
    {
        if (SetAscii(text))
            return true;
        char16_t units[kInline];
        qsizetype size = 0;
        char16_t widest = 0;
        const auto* at = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char* const end = at + text.size();
        const auto continuation = [&end](const unsigned char* p) { return p < end && (*p & 0xC0) == 0x80; };
        while (at < end) {
            const unsigned char lead = *at;
            char32_t code = 0;
            int length = 1;
            if (lead < 0x80) {
                code = lead;
            } else if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
                code = lead & 0x1F;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                code = lead & 0x0F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                code = lead & 0x07;
            } else {
                return false;
            }
            for (int i = 1; i < length; ++i) {
                if (!continuation(at + i))
                    return false;
                code = (code << 6) | (at[i] & 0x3F);
            }
            // Overlong forms, surrogates and codes beyond U+10FFFF are not well-formed.
            if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
                || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
                return false;
            at += length;
            if (code >= 0x10000) {
                if (size + 2 > kInline)
                    return false;
                code -= 0x10000;
                units[size++] = static_cast<char16_t>(0xD800 + (code >> 10));
                units[size++] = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
                widest = 0xFFFF;
            } else {
                if (size + 1 > kInline)
                    return false;
                units[size++] = static_cast<char16_t>(code);
                widest = std::max(widest, static_cast<char16_t>(code));
            }
        }
        if (widest < 0x100) {
            release();
            for (qsizetype i = 0; i < size; ++i)
                m_bytes[i] = static_cast<char>(units[i]);
            m_kind = Kind::Latin1;
        } else if (size * 2 <= kInline) {
            release();
            std::memcpy(m_bytes, units, static_cast<std::size_t>(size) * 2);
            m_kind = Kind::Utf16;
        } else {
            return false;
        }
        m_size = static_cast<std::uint8_t>(size);
        return true;
    }

    void Set(const QString& text)
    {
        release();
        if (text.isNull())
            return;
        const qsizetype size = text.size();
        bool latin1 = size <= kInline;
        for (qsizetype i = 0; latin1 && i < size; ++i)
            latin1 = text.at(i).unicode() < 0x100;
        if (latin1) {
            for (qsizetype i = 0; i < size; ++i)
                m_bytes[i] = static_cast<char>(text.at(i).unicode());
            m_size = static_cast<std::uint8_t>(size);
            m_kind = Kind::Latin1;
        } else if (size * 2 <= kInline) {
            std::memcpy(m_bytes, text.utf16(), static_cast<std::size_t>(size) * 2);
            m_size = static_cast<std::uint8_t>(size);
            m_kind = Kind::Utf16;
        } else {
            auto* copy = new QString(text);
            std::memcpy(m_bytes, &copy, sizeof copy);
            m_kind = Kind::Heap;
        }
    }

    QString Get() const
    {
        switch (m_kind) {
        case Kind::Latin1:
            return QString::fromLatin1(m_bytes, m_size);
        case Kind::Utf16: {
            QString text(m_size, Qt::Uninitialized);
            std::memcpy(text.data(), m_bytes, static_cast<std::size_t>(m_size) * 2);
            return text;
        }
        case Kind::Heap:
            return *heap();
        case Kind::Null:
            break;
        }
        return QString();
    }

private:
    static constexpr qsizetype kInline = static_cast<qsizetype>(Size - 2);
    enum class Kind : std::uint8_t { Null, Latin1, Utf16, Heap };

    QString* heap() const
    {
        QString* text = nullptr;
        std::memcpy(&text, m_bytes, sizeof text);
        return text;
    }
    void release()
    {
        if (m_kind == Kind::Heap) {
            delete heap();
        }
        m_kind = Kind::Null;
        m_size = 0;
    }
    void take(CompactText& other)
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        m_size = other.m_size;
        m_kind = other.m_kind;
        other.m_kind = Kind::Null;
        other.m_size = 0;
    }

    // Latin1 and Utf16: the characters; Heap: the address of the QString (copied in, as the bytes may
    // sit anywhere).
    char m_bytes[Size - 2] = {};
    std::uint8_t m_size = 0;
    Kind m_kind = Kind::Null;
};
