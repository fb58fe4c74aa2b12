// The public sample Access files (beside the checkout, QEL_MDB_FIXTURES) and damaged copies of them:
// cut, or with single bytes changed at places found to break libmdb in a given way.
#pragma once

#include "AccessFileReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace damaged_access
{
// The path of a sample file; empty when the samples are not there.
inline QString Sample(const char* name)
{
#ifdef QEL_MDB_FIXTURES
    const QString path = QDir(QStringLiteral(QEL_MDB_FIXTURES)).filePath(QString::fromLatin1(name));
    return QFile::exists(path) ? path : QString();
#else
    Q_UNUSED(name);
    return {};
#endif
}

inline bool SamplesPresent()
{
    return !Sample("nwind.mdb").isEmpty() && !Sample("DateTestDatabase.mdb").isEmpty();
}

// A damaged copy of a sample file: its first `keep` bytes (all when negative), some bytes changed.
struct Damage {
    const char* name;
    const char* sample;
    qint64 keep;
    std::vector<std::pair<qint64, unsigned char>> changes;
};

// A byte of the Jet 4 sample on which libmdb never ends, and one on which it also takes ever more
// memory (about 50 MB a second) while it reads the catalogue.
inline const Damage kEndless { "endless", "DateTestDatabase.mdb", -1, { { 71076, 46 } } };
inline const Damage kGrowing { "growing", "DateTestDatabase.mdb", -1, { { 71052, 127 } } };

// A catalogue that names two tables alike ("Employees" read as "Customers").
inline const Damage kTwoTablesOneName { "two-tables-one-name", "nwind.mdb", -1,
    { { 1461549, 'C' }, { 1461550, 'u' }, { 1461551, 's' }, { 1461552, 't' }, { 1461553, 'o' },
        { 1461554, 'm' }, { 1461556, 'r' } } };

// Whether libmdb meets kEndless here as in the shipped program. A sanitizer build runs the reader with
// other heap contents (libmdb reads memory it never wrote on that file) and without the address-space
// limit, and there the file can come to an end.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kEndlessAsShipped = false;
#else
inline constexpr bool kEndlessAsShipped = true;
#endif

// A short time limit for the reader while it lives, so that a file on which libmdb never ends costs
// the test seconds; such a file meets it as it would the default.
class ShortReaderLimits
{
public:
    static constexpr int kMilliseconds = 3000;
    // The time a test allows for an answer: the limit and a margin for everything else.
    static constexpr int kAnswerMilliseconds = kMilliseconds + 2000;
    ShortReaderLimits()
    {
        AccessFileReader::SetLimits({ std::chrono::milliseconds(kMilliseconds), 512ULL << 20 });
    }
    ~ShortReaderLimits() { AccessFileReader::SetLimits(m_saved); }
    ShortReaderLimits(const ShortReaderLimits&) = delete;
    ShortReaderLimits& operator=(const ShortReaderLimits&) = delete;

private:
    AccessFileReader::Limits m_saved = AccessFileReader::CurrentLimits();
};

// Writes the damaged copy to `path`; false when the sample is missing or the file cannot be written.
inline bool Write(const Damage& d, const QString& path)
{
    QFile source(Sample(d.sample));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = source.readAll();
    if (d.keep >= 0)
        bytes.truncate(d.keep);
    for (const auto& [offset, value] : d.changes)
        bytes[offset] = static_cast<char>(value);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}
} // namespace damaged_access
