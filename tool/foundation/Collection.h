// An ordered, 1-based collection of items with optional text keys, as the records and the module
// state keep their items: items stay in insertion order (or where `before`/`after` put them), a key
// finds its item, keys compare without regard to case, and every failure is an answer the caller
// sees (a duplicate or missing key, an index outside 1..Count()).
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

enum class CollectionError {
    None,
    DuplicateKey, // Add with a key that is already in the collection
    KeyNotFound, // a key that is not in the collection
    IndexOutOfRange, // an index outside 1..Count()
};

template <typename T> class Collection
{
    // A key is kept as its number when it is a number key ("key" and a plain decimal, as NumberKey
    // writes it, in any case), else as its text; the records' collections hold number keys only, so an
    // item costs no key text.
    enum class KeyKind : std::uint8_t { None, Number, Text };
    struct Entry {
        T value;
        std::int32_t number = 0;
        KeyKind kind = KeyKind::None;
    };
    using Entries = std::vector<Entry*>;

public:
    Collection() = default;
    Collection(const Collection& other) { *this = other; }
    Collection& operator=(const Collection& other)
    {
        if (this == &other)
            return *this;
        Clear();
        for (int i = 1; i <= other.Count(); ++i)
            Add(other.m_entries[i - 1]->value, other.KeyAt(i));
        return *this;
    }
    Collection(Collection&& other) noexcept { *this = std::move(other); }
    Collection& operator=(Collection&& other) noexcept
    {
        if (this == &other)
            return *this;
        m_entries = std::exchange(other.m_entries, {});
        m_byNumber = std::exchange(other.m_byNumber, {});
        m_byText = std::exchange(other.m_byText, {});
        m_spelling = std::exchange(other.m_spelling, {});
        m_blocks = std::exchange(other.m_blocks, {});
        m_free = std::exchange(other.m_free, {});
        m_blockUsed = std::exchange(other.m_blockUsed, 0);
        m_blockSize = std::exchange(other.m_blockSize, 0);
        m_room = std::exchange(other.m_room, 0);
        return *this;
    }

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // Makes room for `count` items in all, so that adding them takes no regrowth of the indexes.
    void Reserve(int count)
    {
        m_entries.reserve(static_cast<std::size_t>(std::max(count, 0)));
        m_byNumber.reserve(count);
        m_room = std::max(m_room, count - Count());
    }

    // Appends `item` under `key` (no key when empty).
    CollectionError Add(T item, const QString& key = QString())
    {
        return insertAt(m_entries.size(), std::move(item), key);
    }
    // The same as Add(item, NumberKey(number)), without writing the key.
    CollectionError AddNumbered(T item, std::int32_t number)
    {
        return insertEntry(m_entries.size(), std::move(item), number, QString());
    }
    // Inserts `item` before the item at `index` (1-based) or before the item of `beforeKey`.
    CollectionError AddBefore(T item, const QString& key, int index)
    {
        if (!validIndex(index))
            return CollectionError::IndexOutOfRange;
        return insertAt(static_cast<std::size_t>(index - 1), std::move(item), key);
    }
    CollectionError AddBefore(T item, const QString& key, const QString& beforeKey)
    {
        const std::optional<int> at = IndexOf(beforeKey);
        if (!at)
            return CollectionError::KeyNotFound;
        return AddBefore(std::move(item), key, *at);
    }
    // Inserts `item` after the item at `index` (1-based) or after the item of `afterKey`.
    CollectionError AddAfter(T item, const QString& key, int index)
    {
        if (!validIndex(index))
            return CollectionError::IndexOutOfRange;
        return insertAt(static_cast<std::size_t>(index), std::move(item), key);
    }
    CollectionError AddAfter(T item, const QString& key, const QString& afterKey)
    {
        const std::optional<int> at = IndexOf(afterKey);
        if (!at)
            return CollectionError::KeyNotFound;
        return AddAfter(std::move(item), key, *at);
    }

    // The item at `index` (1-based) or under `key`; nullptr when there is none.
    T* Item(int index) { return validIndex(index) ? &m_entries[index - 1]->value : nullptr; }
    const T* Item(int index) const { return validIndex(index) ? &m_entries[index - 1]->value : nullptr; }
    T* Item(const QString& key)
    {
        Entry* e = find(key);
        return e ? &e->value : nullptr;
    }
    const T* Item(const QString& key) const
    {
        const Entry* e = find(key);
        return e ? &e->value : nullptr;
    }

    bool Contains(const QString& key) const { return !key.isEmpty() && find(key) != nullptr; }

    // 1-based position of the item under `key`.
    std::optional<int> IndexOf(const QString& key) const
    {
        const Entry* e = find(key);
        if (!e)
            return std::nullopt;
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i] == e)
                return static_cast<int>(i + 1);
        return std::nullopt;
    }

    // The key the item at `index` was added with ("" for an unkeyed item or a bad index).
    QString KeyAt(int index) const
    {
        if (!validIndex(index))
            return QString();
        const Entry* e = m_entries[index - 1];
        switch (e->kind) {
        case KeyKind::None:
            return QString();
        case KeyKind::Number: {
            const auto spelled = m_spelling.constFind(e);
            return spelled != m_spelling.constEnd() ? *spelled : NumberKeyText(e->number);
        }
        case KeyKind::Text:
            return m_spelling.value(e);
        }
        return QString();
    }

    CollectionError Remove(int index)
    {
        if (!validIndex(index))
            return CollectionError::IndexOutOfRange;
        const auto it = m_entries.begin() + (index - 1);
        Entry* e = *it;
        if (e->kind == KeyKind::Number)
            m_byNumber.remove(e->number);
        else if (e->kind == KeyKind::Text)
            m_byText.remove(fold(m_spelling.value(e)));
        m_spelling.remove(e);
        m_entries.erase(it);
        releaseEntry(e);
        return CollectionError::None;
    }
    CollectionError Remove(const QString& key)
    {
        const std::optional<int> at = IndexOf(key);
        if (!at)
            return CollectionError::KeyNotFound;
        return Remove(*at);
    }

    void Clear()
    {
        m_byNumber.clear();
        m_byText.clear();
        m_spelling.clear();
        m_entries.clear();
        m_free.clear();
        m_blocks.clear();
        m_blockUsed = 0;
        m_blockSize = 0;
        m_room = 0;
    }

    // For-each in collection order over the items.
    class iterator
    {
    public:
        explicit iterator(typename Entries::iterator it)
            : m_it(it)
        {
        }
        T& operator*() const { return (*m_it)->value; }
        T* operator->() const { return &(*m_it)->value; }
        iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const iterator& o) const { return m_it != o.m_it; }

    private:
        typename Entries::iterator m_it;
    };
    class const_iterator
    {
    public:
        explicit const_iterator(typename Entries::const_iterator it)
            : m_it(it)
        {
        }
        const T& operator*() const { return (*m_it)->value; }
        const T* operator->() const { return &(*m_it)->value; }
        const_iterator& operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_it == o.m_it; }
        bool operator!=(const const_iterator& o) const { return m_it != o.m_it; }

    private:
        typename Entries::const_iterator m_it;
    };
    iterator begin() { return iterator(m_entries.begin()); }
    iterator end() { return iterator(m_entries.end()); }
    const_iterator begin() const { return const_iterator(m_entries.cbegin()); }
    const_iterator end() const { return const_iterator(m_entries.cend()); }

private:
    static QString fold(const QString& key) { return key.toCaseFolded(); }
    static QString NumberKeyText(std::int32_t number) { return QStringLiteral("key") + QString::number(number); }
    bool validIndex(int index) const { return index >= 1 && index <= Count(); }

    // The number of a number key: "key" in any case, then a plain decimal that fits 32 bits (an
    // optional minus, no leading zero). Keys that fold to that form count as it too, as the
    // comparison without regard to case sees them.
    static std::optional<std::int32_t> numberOf(const QString& key)
    {
        if (const std::optional<std::int32_t> n = asciiNumberOf(key))
            return n;
        for (const QChar c : key)
            if (c.unicode() >= 0x80)
                return asciiNumberOf(fold(key));
        return std::nullopt;
    }
    static std::optional<std::int32_t> asciiNumberOf(const QString& key)
    {
        constexpr int kPrefix = 3;
        constexpr int kMostDigits = 10;
        if (key.size() <= kPrefix || key.size() > kPrefix + 1 + kMostDigits
            || key.left(kPrefix).compare(QLatin1String("key"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const QStringView digits = QStringView(key).mid(kPrefix);
        const bool negative = digits.front() == QLatin1Char('-');
        const QStringView body = negative ? digits.mid(1) : digits;
        if (body.isEmpty() || (body.front() == QLatin1Char('0') && (body.size() > 1 || negative)))
            return std::nullopt;
        long long n = 0;
        for (const QChar c : body) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            n = n * 10 + (c.unicode() - u'0');
        }
        n = negative ? -n : n;
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(n);
    }

    Entry* find(const QString& key) const
    {
        if (key.isEmpty())
            return nullptr;
        if (const std::optional<std::int32_t> n = numberOf(key))
            return m_byNumber.value(*n, nullptr);
        return m_byText.value(fold(key), nullptr);
    }

    CollectionError insertAt(std::size_t pos, T item, const QString& key)
    {
        return insertEntry(pos, std::move(item), key.isEmpty() ? std::nullopt : numberOf(key), key);
    }
    // Inserts under `number` when given (`key` is its spelling, "" for NumberKey's), else under `key`.
    CollectionError insertEntry(std::size_t pos, T item, std::optional<std::int32_t> number, const QString& key)
    {
        if (number ? m_byNumber.contains(*number) : (!key.isEmpty() && m_byText.contains(fold(key))))
            return CollectionError::DuplicateKey;
        Entry* raw = newEntry(std::move(item));
        if (number) {
            raw->number = *number;
            raw->kind = KeyKind::Number;
        } else if (!key.isEmpty()) {
            raw->kind = KeyKind::Text;
        }
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(pos), raw);
        if (number) {
            m_byNumber.insert(*number, raw);
            if (!key.isEmpty() && key != NumberKeyText(*number))
                m_spelling.insert(raw, key);
        } else if (!key.isEmpty()) {
            m_byText.insert(fold(key), raw);
            m_spelling.insert(raw, key);
        }
        return CollectionError::None;
    }

    // Entries live in blocks the collection owns, many to an allocation, and keep their place while
    // their items are in the collection (the key indexes and callers' pointers rely on it); the order
    // is a vector of their addresses. A removed entry is reused.
    Entry* newEntry(T item)
    {
        constexpr int kFirstBlock = 4;
        constexpr int kLargestBlock = 1024;
        Entry* e = nullptr;
        if (!m_free.empty()) {
            e = m_free.back();
            m_free.pop_back();
        } else {
            if (m_blocks.empty() || m_blockUsed == m_blockSize) {
                // As many as were asked for, else as many as there are (capped): the entries grow as a
                // vector does, without moving.
                m_blockSize = m_room > 0 ? m_room : std::clamp(Count(), kFirstBlock, kLargestBlock);
                m_blocks.push_back(std::make_unique<Entry[]>(static_cast<std::size_t>(m_blockSize)));
                m_blockUsed = 0;
            }
            e = &m_blocks.back()[static_cast<std::size_t>(m_blockUsed++)];
            m_room = std::max(m_room - 1, 0);
        }
        e->value = std::move(item);
        return e;
    }
    void releaseEntry(Entry* e)
    {
        e->value = T();
        e->number = 0;
        e->kind = KeyKind::None;
        m_free.push_back(e);
    }

    Entries m_entries;
    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::vector<Entry*> m_free;
    int m_blockUsed = 0;
    int m_blockSize = 0;
    int m_room = 0; // entries asked for with Reserve and not yet taken
    QHash<std::int32_t, Entry*> m_byNumber;
    QHash<QString, Entry*> m_byText; // text keys, case-folded
    QHash<const Entry*, QString> m_spelling; // text keys, and number keys not spelled as NumberKey does
};

// The key of a numbered item: "key" followed by the number in plain decimal ("key12").
inline QString NumberKey(long long number)
{
    return QStringLiteral("key") + QString::number(number);
}
