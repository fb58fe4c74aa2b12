// A text field of a record that a project holds many of (a device's code): a short Latin-1 text is
// kept inside the field itself, any other text in a QString of its own. 16 bytes either way, and no
// allocation for the usual code of a few digits. A null text stays null, an empty one empty.
#pragma once

#include <QString>
#include <cstdint>

class CompactText
{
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

    void Set(const QString& text);
    QString Get() const;

private:
    static constexpr int kInline = 14;
    enum class Kind : std::uint8_t { Null, Inline, Heap };

    QString* heap() const;
    void release();

    // Inline: the characters; Heap: the address of the QString (copied in, as the bytes may sit
    // anywhere).
    char m_bytes[kInline] = {};
    std::uint8_t m_size = 0;
    Kind m_kind = Kind::Null;
};
