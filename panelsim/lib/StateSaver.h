#pragma once

// Keeps a panel's state file up to date while the panel runs: after a change to the definitions the
// file is written once the line has been quiet for a moment, and at least once a second during a long
// transfer, so that whoever reads the file after a download finds what the panel accepted. Each write
// replaces the whole file at once (DefinitionStore::Dump).

#include <QString>
#include <cstdint>

namespace panelsim
{

class DefinitionStore;

class StateSaver
{
public:
    static constexpr std::int64_t kQuietMs = 50;
    static constexpr std::int64_t kLongestDelayMs = 1000;

    // The store's present content counts as written (loaded from the file, or nothing to keep yet).
    StateSaver(const DefinitionStore& store, QString path);

    // After each turn of the line, with a steadily rising time in milliseconds: writes when it is
    // time. False when a write failed (it is tried again on the next turn).
    bool Tick(std::int64_t nowMs);
    // Writes now when the content changed since the last write; false when the write failed.
    bool Flush();

private:
    const DefinitionStore& m_store;
    QString m_path;
    std::uint64_t m_written;
    std::uint64_t m_seen;
    std::int64_t m_lastChangeMs = 0;
    std::int64_t m_firstChangeMs = -1; // the first change not yet written; -1: none
};

} // namespace panelsim
