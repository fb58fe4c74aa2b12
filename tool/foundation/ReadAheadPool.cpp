#include "ReadAheadPool.h"

#include "SqliteStatementCache.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>

namespace
{
// More workers than this gain nothing: the caller consumes the results one by one.
constexpr unsigned kMostThreads = 8;
// Page cache of a worker's connection, in KiB: its jobs read each row once, so a small cache does;
// the engine's default (2 MiB) per worker would only add to the memory the start-up takes.
constexpr int kWorkerCacheKiB = 256;

QString ConnectionName(int worker)
{
    static std::atomic<unsigned> made { 0 };
    return QStringLiteral("qel-read-ahead-%1-%2").arg(made.fetch_add(1)).arg(worker);
}
} // namespace

ReadAheadPool::ReadAheadPool(
    const QString& databaseFile, const QString& connectOptions, std::vector<Job> jobs, unsigned threads)
    : m_file(databaseFile)
    , m_options(connectOptions)
    , m_jobs(std::move(jobs))
    , m_states(m_jobs.size(), JobState::Pending)
{
    const std::size_t count = std::min<std::size_t>(std::max(threads, 1U), m_jobs.size());
    m_workers.reserve(count);
    for (std::size_t w = 0; w < count; ++w)
        m_workers.emplace_back([this, w] { work(static_cast<int>(w)); });
}

ReadAheadPool::~ReadAheadPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    for (std::thread& worker : m_workers)
        worker.join();
}

unsigned ReadAheadPool::DefaultThreads(std::size_t jobs)
{
    // As many as the processors this process may run on: the caller mostly waits for the results.
    const unsigned cores = static_cast<unsigned>(std::max(QThread::idealThreadCount(), 1));
    return static_cast<unsigned>(std::min<std::size_t>({ cores, kMostThreads, std::max<std::size_t>(jobs, 1) }));
}

bool ReadAheadPool::Wait(std::size_t index)
{
    std::unique_lock lock(m_mutex);
    if (index >= m_states.size())
        return false;
    m_changed.wait(lock, [&] {
        const JobState s = m_states[index];
        return s == JobState::Done || s == JobState::NotRun;
    });
    return m_states[index] == JobState::Done;
}

std::size_t ReadAheadPool::take()
{
    const std::lock_guard lock(m_mutex);
    if (m_stopping || m_next >= m_jobs.size())
        return m_jobs.size();
    m_states[m_next] = JobState::Running;
    return m_next++;
}

void ReadAheadPool::finish(std::size_t index, JobState state)
{
    {
        const std::lock_guard lock(m_mutex);
        m_states[index] = state;
    }
    m_changed.notify_all();
}

void ReadAheadPool::work(int worker)
{
    const QString name = ConnectionName(worker);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_file);
        db.setConnectOptions(m_options);
        const bool open = db.open();
        if (open)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kWorkerCacheKiB));
        {
            // The jobs run the same statements controller after controller: each is prepared once.
            const SqliteStatementCache statements;
            for (std::size_t job = take(); job < m_jobs.size(); job = take()) {
                if (open)
                    m_jobs[job](db);
                finish(job, open ? JobState::Done : JobState::NotRun);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
