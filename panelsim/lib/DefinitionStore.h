#pragma once

// The definitions a simulated panel holds: sections of keyed entries, each entry a JSON value
// (devices, formulas, keys ... as the family panels lay them out). Loadable from and dumpable to a
// JSON file, so that tests can prepare a panel and read what a download left in it.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>

namespace panelsim
{

class DefinitionStore
{
public:
    // The entry, or an undefined value.
    QJsonValue Get(const QString& section, const QString& key) const;
    void Set(const QString& section, const QString& key, const QJsonValue& value);
    void Remove(const QString& section, const QString& key);
    void ClearSection(const QString& section);
    int Count(const QString& section) const;

    const QJsonObject& Root() const { return m_root; }
    void SetRoot(const QJsonObject& root)
    {
        m_root = root;
        ++m_revision;
    }
    // Counts the changes made through Set, Remove, ClearSection and SetRoot (Load is no change: the
    // content is what the file holds).
    std::uint64_t Revision() const { return m_revision; }

    // Replaces the content with the file's object; false (content unchanged) when the file cannot be
    // read or holds no JSON object.
    bool Load(const QString& path);
    // Writes the content as indented JSON to a temporary file renamed over `path`, so that a reader
    // never finds half a file; false when the file cannot be written.
    bool Dump(const QString& path) const;

private:
    QJsonObject m_root;
    std::uint64_t m_revision = 0;
};

} // namespace panelsim
