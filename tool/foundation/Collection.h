// An ordered, 1-based collection of items with optional text keys, as the records and the module
// state keep their items: items stay in insertion order (or where `before`/`after` put them), a key
// finds its item, keys compare without regard to case, and every failure is an answer the caller
// sees (a duplicate or missing key, an index outside 1..Count()).
#pragma once

#include <QHash>
#include <QString>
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
    struct Entry {
        QString key;
        T value;
    };
    using Entries = std::vector<std::unique_ptr<Entry>>;

public:
    Collection() = default;
    Collection(const Collection& other) { *this = other; }
    Collection& operator=(const Collection& other)
    {
        if (this == &other)
            return *this;
        Clear();
        for (const auto& e : other.m_entries)
            Add(e->value, e->key);
        return *this;
    }
    Collection(Collection&&) noexcept = default;
    Collection& operator=(Collection&&) noexcept = default;

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }

    // Appends `item` under `key` (no key when empty).
    CollectionError Add(T item, const QString& key = QString())
    {
        return insertAt(m_entries.size(), std::move(item), key);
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
        Entry* e = m_byKey.value(fold(key), nullptr);
        return e ? &e->value : nullptr;
    }
    const T* Item(const QString& key) const
    {
        Entry* e = m_byKey.value(fold(key), nullptr);
        return e ? &e->value : nullptr;
    }

    bool Contains(const QString& key) const { return !key.isEmpty() && m_byKey.contains(fold(key)); }

    // 1-based position of the item under `key`.
    std::optional<int> IndexOf(const QString& key) const
    {
        const Entry* e = m_byKey.value(fold(key), nullptr);
        if (!e)
            return std::nullopt;
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].get() == e)
                return static_cast<int>(i + 1);
        return std::nullopt;
    }

    // The key the item at `index` was added with ("" for an unkeyed item or a bad index).
    QString KeyAt(int index) const { return validIndex(index) ? m_entries[index - 1]->key : QString(); }

    CollectionError Remove(int index)
    {
        if (!validIndex(index))
            return CollectionError::IndexOutOfRange;
        const auto it = m_entries.begin() + (index - 1);
        if (!(*it)->key.isEmpty())
            m_byKey.remove(fold((*it)->key));
        m_entries.erase(it);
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
        m_byKey.clear();
        m_entries.clear();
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
    bool validIndex(int index) const { return index >= 1 && index <= Count(); }

    CollectionError insertAt(std::size_t pos, T item, const QString& key)
    {
        if (!key.isEmpty() && m_byKey.contains(fold(key)))
            return CollectionError::DuplicateKey;
        auto entry = std::make_unique<Entry>(Entry { key, std::move(item) });
        Entry* raw = entry.get();
        m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
        if (!key.isEmpty())
            m_byKey.insert(fold(key), raw);
        return CollectionError::None;
    }

    // Entries are heap nodes so that the key index stays valid while items move in the vector.
    Entries m_entries;
    QHash<QString, Entry*> m_byKey;
};

// The key of a numbered item: "key" followed by the number in plain decimal ("key12").
inline QString NumberKey(long long number)
{
    return QStringLiteral("key") + QString::number(number);
}
