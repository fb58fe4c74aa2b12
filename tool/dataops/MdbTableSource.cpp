/*
 * Reads an Access file by way of a SQLite copy: Open has AccessFileReader write the copy into a
 * temporary folder, and the table calls then pass to a SqliteTableSource on it. That source is
 * kept only once every step has succeeded, so after a failed Open there are no tables and each
 * read reports a missing one.
 */
#include "MdbTableSource.h"

#include "AccessFileReader.h"

#include <QFile>

namespace
{
// The signatures of an Access file, at offset 4.
const QByteArray kJetSignature("Standard Jet DB");
const QByteArray kAceSignature("Standard ACE DB");
constexpr int kSignatureOffset = 4;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

MdbTableSource::MdbTableSource() = default;

// The copy's connection is closed before its folder goes.
MdbTableSource::~MdbTableSource()
{
    m_copy.reset();
}

bool MdbTableSource::IsAccessFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Both signatures are 15 bytes long, so 4 + 15 = 19 bytes cover either; a shorter file leaves
    // a shorter piece that matches neither.
    const QByteArray head = f.read(kSignatureOffset + kJetSignature.size());
    const QByteArray signature = head.mid(kSignatureOffset);
    return signature == kJetSignature || signature == kAceSignature;
}

bool MdbTableSource::IsJet3() const
{
    return m_copy && m_jet3;
}

bool MdbTableSource::Open(const QString& path, QString* error)
{
    // The old copy is closed first, because replacing m_folder deletes the directory its file lies
    // in.
    m_copy.reset();
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        setError(error, AccessFileReader::kNoScratchFile.arg(m_folder->path()));
        return false;
    }
    const QString copy = m_folder->filePath(QStringLiteral("access.db"));
    const AccessFileReader::Result read = AccessFileReader::Copy(path, copy);
    if (!read.ok) {
        setError(error, read.error);
        return false;
    }
    auto source = std::make_unique<SqliteTableSource>();
    if (!source->Open(copy, error))
        return false;
    m_copy = std::move(source);
    m_jet3 = read.jet3;
    return true;
}

QStringList MdbTableSource::TableNames() const
{
    return m_copy ? m_copy->TableNames() : QStringList();
}

std::optional<LegacyTable> MdbTableSource::ReadTable(const QString& name, QString* error) const
{
    if (!m_copy) {
        setError(error, QStringLiteral("表 %1 不存在").arg(name));
        return std::nullopt;
    }
    return m_copy->ReadTable(name, error);
}
