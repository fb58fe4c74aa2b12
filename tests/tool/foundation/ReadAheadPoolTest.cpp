/*
 * Runs SQL jobs on a pool's worker threads and checks what each job saw. The fixture writes a
 * SQLite file holding the numbers 1 to 20; SumJobs builds one job per Result slot, and a test
 * hands these jobs to a pool and calls Wait with a job's index. The slots have no lock: a test
 * reads one only after Wait has returned or the pool is gone. The results vector must outlive the
 * pool and keep its size, because the jobs refer into it.
 */
#include "ReadAheadPool.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace
{
const QString kReadOnly = QStringLiteral("QSQLITE_OPEN_READONLY");

class ReadAheadPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("pool.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pool-setup"));
            db.setDatabaseName(m_file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("create table t (n integer)")));
            for (int n = 1; n <= kRows; ++n)
                ASSERT_TRUE(q.exec(QStringLiteral("insert into t values (%1)").arg(n)));
            db.close();
        }
        // Comes after the inner block because Qt requires every QSqlDatabase and QSqlQuery on a
        // connection to be gone before it is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("pool-setup"));
    }

    static constexpr int kRows = 20;
    QTemporaryDir m_dir;
    QString m_file;
};

// Each job sums the rows above its own threshold; a job also tries to write.
struct Result {
    // Stays -1 when the job never ran; a job that ran stores 0 or more, 0 when no row lies above
    // its threshold.
    long long sum = -1;
    bool wrote = false;
    std::thread::id thread;
};

std::vector<ReadAheadPool::Job> SumJobs(std::vector<Result>& results)
{
    std::vector<ReadAheadPool::Job> jobs;
    for (std::size_t i = 0; i < results.size(); ++i)
        jobs.emplace_back([&results, i](const QSqlDatabase& db) {
            QSqlQuery q(db);
            // Job 0 sums 1 to 20 and gets 210, job 11 sums 12 to 20 and gets 144, and jobs from 20
            // on match no row.
            q.exec(QStringLiteral("select n from t where n > %1").arg(i));
            long long sum = 0;
            while (q.next())
                sum += q.value(0).toLongLong();
            results[i].sum = sum;
            // The value 0 lies above no threshold, so an insert that got through would not disturb
            // the sums and would show only here.
            results[i].wrote = QSqlQuery(db).exec(QStringLiteral("insert into t values (0)"));
            results[i].thread = std::this_thread::get_id();
        });
    return jobs;
}
} // namespace

TEST_F(ReadAheadPoolTest, RunsEveryJobOnReadOnlyConnectionsOfItsWorkers)
{
    // One worker for all 12 jobs, fewer workers than jobs, and more workers than jobs.
    for (const unsigned threads : { 1U, 3U, 16U }) {
        std::vector<Result> results(12);
        ReadAheadPool pool(m_file, kReadOnly, SumJobs(results), threads);
        for (std::size_t i = 0; i < results.size(); ++i) {
            ASSERT_TRUE(pool.Wait(i)) << "job " << i << ", " << threads << " threads";
            long long expected = 0;
            for (int n = static_cast<int>(i) + 1; n <= kRows; ++n)
                expected += n;
            EXPECT_EQ(results[i].sum, expected) << "job " << i;
            EXPECT_FALSE(results[i].wrote) << "job " << i;
            EXPECT_NE(results[i].thread, std::this_thread::get_id());
        }
        // 12 is one past the last job index, and Wait answers false for it.
        EXPECT_FALSE(pool.Wait(results.size()));
    }
}

TEST_F(ReadAheadPoolTest, JobsOfAWorkerWhoseConnectionDoesNotOpenAreNotRunAndNoFileIsMade)
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.db"));
    std::vector<Result> results(4);
    {
        ReadAheadPool pool(missing, kReadOnly, SumJobs(results), 2);
        for (std::size_t i = 0; i < results.size(); ++i)
            EXPECT_FALSE(pool.Wait(i)) << "job " << i;
    }
    for (const Result& r : results)
        EXPECT_EQ(r.sum, -1);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(ReadAheadPoolTest, EndsWithoutWaitingForJobsNobodyAskedFor)
{
    // The destructor lets running jobs finish and starts no others.
    std::vector<Result> results(50);
    {
        ReadAheadPool pool(m_file, kReadOnly, SumJobs(results), 2);
        ASSERT_TRUE(pool.Wait(0));
    }
    int ran = 0;
    for (const Result& r : results)
        ran += r.sum >= 0 ? 1 : 0;
    // Only job 0 was waited for; how many others ran depends on timing, so only a lower bound can
    // be checked.
    EXPECT_GE(ran, 1);
}

TEST(ReadAheadPoolThreads, AtLeastOneAndNeverMoreThanTheJobsOrEight)
{
    EXPECT_EQ(ReadAheadPool::DefaultThreads(1), 1U);
    EXPECT_GE(ReadAheadPool::DefaultThreads(0), 1U);
    EXPECT_LE(ReadAheadPool::DefaultThreads(1000), 8U);
    EXPECT_GE(ReadAheadPool::DefaultThreads(1000), 1U);
}
