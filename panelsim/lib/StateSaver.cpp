/*
 * Compares the store's revision with the one last written and dumps the store once changes pause
 * or have waited too long; a failed dump leaves m_written alone, so the next tick retries.
 */
#include "StateSaver.h"

#include "DefinitionStore.h"

#include <utility>

namespace panelsim
{

StateSaver::StateSaver(const DefinitionStore& store, QString path)
    : m_store(store)
    , m_path(std::move(path))
    , m_written(store.Revision())
    , m_seen(store.Revision())
{
}

bool StateSaver::Tick(std::int64_t nowMs)
{
    const std::uint64_t revision = m_store.Revision();
    if (revision == m_written)
        return true;
    if (revision != m_seen) {
        m_seen = revision;
        m_lastChangeMs = nowMs;
        if (m_firstChangeMs < 0)
            m_firstChangeMs = nowMs;
    }
    // With changes every 40 ms from time 0 the quiet test keeps failing, and the write comes at
    // 1000.
    if (nowMs - m_lastChangeMs < kQuietMs && nowMs - m_firstChangeMs < kLongestDelayMs)
        return true;
    return Flush();
}

bool StateSaver::Flush()
{
    const std::uint64_t revision = m_store.Revision();
    if (revision == m_written)
        return true;
    if (!m_store.Dump(m_path))
        return false;
    m_written = revision;
    m_seen = revision;
    m_firstChangeMs = -1;
    return true;
}

} // namespace panelsim
