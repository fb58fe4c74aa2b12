/*
 * Keeps short Latin-1 text in the field's own bytes and other text in a heap QString whose address
 * those bytes hold; m_kind tells which.
 */
#include "CompactText.h"

#include <cstring>

void CompactText::Set(const QString& text)
{
    release();
    // A null text leaves the kind Null, while an empty one becomes Inline with size 0, so Get
    // returns each as it was.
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
        m_kind = Kind::Inline;
        return;
    }
    auto* copy = new QString(text);
    std::memcpy(m_bytes, &copy, sizeof copy);
    m_kind = Kind::Heap;
}

QString CompactText::Get() const
{
    switch (m_kind) {
    case Kind::Inline:
        return QString::fromLatin1(m_bytes, m_size);
    case Kind::Heap:
        return *heap();
    case Kind::Null:
        break;
    }
    return QString();
}

QString* CompactText::heap() const
{
    QString* text = nullptr;
    std::memcpy(&text, m_bytes, sizeof text);
    return text;
}

void CompactText::release()
{
    if (m_kind == Kind::Heap)
        delete heap();
    // Without this reset the next release would delete the same string again.
    m_kind = Kind::Null;
    m_size = 0;
}
