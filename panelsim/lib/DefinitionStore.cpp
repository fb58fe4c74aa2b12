/*
 * Keeps the panel's definitions as one JSON object of sections and moves it to and from a file.
 * Missing sections read as empty objects, so lookups and counts need no existence check, and each
 * edit raises the revision, by which a change can be noticed.
 */
#include "DefinitionStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace panelsim
{

QJsonValue DefinitionStore::Get(const QString& section, const QString& key) const
{
    return m_root.value(section).toObject().value(key);
}

void DefinitionStore::Set(const QString& section, const QString& key, const QJsonValue& value)
{
    // toObject gives a copy, so the edited section has to be inserted back into the root.
    QJsonObject entries = m_root.value(section).toObject();
    entries.insert(key, value);
    m_root.insert(section, entries);
    ++m_revision;
}

void DefinitionStore::Remove(const QString& section, const QString& key)
{
    QJsonObject entries = m_root.value(section).toObject();
    entries.remove(key);
    m_root.insert(section, entries);
    ++m_revision;
}

void DefinitionStore::ClearSection(const QString& section)
{
    m_root.remove(section);
    ++m_revision;
}

int DefinitionStore::Count(const QString& section) const
{
    return static_cast<int>(m_root.value(section).toObject().size());
}

bool DefinitionStore::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    m_root = document.object();
    return true;
}

bool DefinitionStore::Dump(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(m_root).toJson(QJsonDocument::Indented));
    // Write errors surface here too: after a failed write, commit returns false and leaves the old
    // file in place.
    return file.commit();
}

} // namespace panelsim
