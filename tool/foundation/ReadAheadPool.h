// Runs read-only jobs over one database file on worker threads while the caller goes on: each worker
// opens a read-only connection of its own (a connection serves only the thread that opened it) and
// takes the jobs in the order given. Wait(i) blocks until job i has run. The destructor lets running
// jobs finish, starts no others, and closes the connections.
// A job must touch nothing but its connection and what it owns: the caller reads its results only
// after Wait has answered true for it.
#pragma once

#include <QString>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QSqlDatabase;

class ReadAheadPool
{
public:
    using Job = std::function<void(const QSqlDatabase&)>;

    // Starts up to `threads` workers (at least one, never more than there are jobs); each opens its
    // SQLite connection with `connectOptions`, which must make it read-only.
    ReadAheadPool(const QString& databaseFile, const QString& connectOptions, std::vector<Job> jobs, unsigned threads);
    ~ReadAheadPool();
    ReadAheadPool(const ReadAheadPool&) = delete;
    ReadAheadPool& operator=(const ReadAheadPool&) = delete;

    // Blocks until job `index` is over: true when it ran, false when it could not (its worker's
    // connection did not open, or the index is out of range).
    bool Wait(std::size_t index);

    // The workers a pool starts for `jobs` jobs: one per processor the process may run on, at most 8.
    static unsigned DefaultThreads(std::size_t jobs);

private:
    enum class JobState { Pending, Running, Done, NotRun };

    void work(int worker);
    // The next pending job for a worker, or the number of jobs when none is left.
    std::size_t take();
    void finish(std::size_t index, JobState state);

    QString m_file;
    QString m_options;
    std::vector<Job> m_jobs;
    std::vector<JobState> m_states;
    std::size_t m_next = 0;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_workers;
};
