// Access files are read by the reader program in a process of its own. Damaged copies of the public
// sample files (cut, with single bytes changed, not an Access file at all) are refused with what is
// wrong with them, within the reader's time limit, and the program goes on to read the next file.
#include "AccessFileReader.h"

#include "AccessReaderProgram.h"
#include "DamagedAccessFiles.h"
#include "MdbTableSource.h"
#include "SqliteTableSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace
{
using damaged_access::Damage;
using damaged_access::Sample;

QByteArray randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes.append(static_cast<char>(generator() & 0xFF));
    return bytes;
}

class AccessFileReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!damaged_access::SamplesPresent())
            GTEST_SKIP() << "the sample Access files are not beside the checkout";
    }

    damaged_access::ShortReaderLimits m_limits;
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(AccessFileReaderTest, DamagedFilesAreRefusedInTimeWithWhatIsWrong)
{
    constexpr qint64 kJet3Page = 2048;
    constexpr qint64 kJet4Page = 4096;
    const struct {
        Damage damage;
        QString message;
    } cases[] = {
        // Cut at a page boundary, and in the middle of a page: libmdb alone reads what is left silently.
        { { "half", "nwind.mdb", 733 * kJet3Page, {} }, AccessFileReader::kTruncated },
        { { "cut-in-a-page", "nwind.mdb", 1000000, {} }, AccessFileReader::kTruncated },
        // The catalogue's rows are on pages past the end: libmdb reads no table at all.
        { { "no-catalogue-rows", "DateTestDatabase.mdb", 17 * kJet4Page, {} }, AccessFileReader::kTruncated },
        { { "page-past-the-end", "DateTestDatabase.mdb", -1, { { 94161, 85 } } },
            AccessFileReader::kTruncated },
        { { "catalogue", "DateTestDatabase.mdb", -1, { { 8788, 243 } } }, AccessFileReader::kBadCatalogue },
        { { "version", "DateTestDatabase.mdb", -1, { { 20, 178 } } }, AccessFileReader::kBadHeader },
        { damaged_access::kEndless, AccessFileReader::kDamaged },
        // The damage is named, not the temporary copy.
        { damaged_access::kTwoTablesOneName, AccessFileReader::kBadCatalogue },
    };
    for (const auto& [d, message] : cases) {
        SCOPED_TRACE(d.name);
        if (QByteArray(d.name) == damaged_access::kEndless.name && !damaged_access::kEndlessAsShipped)
            continue;
        const QString path = m_dir.filePath(QString::fromLatin1(d.name) + QStringLiteral(".mdb"));
        ASSERT_TRUE(damaged_access::Write(d, path));
        MdbTableSource source;
        QString error;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(source.Open(path, &error));
        EXPECT_LT(clock.elapsed(), damaged_access::ShortReaderLimits::kAnswerMilliseconds);
        EXPECT_EQ(error, message);
        EXPECT_TRUE(source.TableNames().isEmpty());
    }

    // Random bytes, and random bytes behind an Access signature.
    QByteArray junk = randomBytes(100000, 7);
    const QString junkPath = m_dir.filePath("junk.mdb");
    QFile junkFile(junkPath);
    ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
    junkFile.write(junk);
    junkFile.close();
    MdbTableSource source;
    QString error;
    EXPECT_FALSE(source.Open(junkPath, &error));
    EXPECT_EQ(error, AccessFileReader::kNotAccess);

    // After all that the samples read as ever, in the same process.
    ASSERT_TRUE(source.Open(Sample("nwind.mdb"), &error)) << error.toStdString();
    const std::optional<LegacyTable> orders = source.ReadTable("Orders", &error);
    ASSERT_TRUE(orders.has_value()) << error.toStdString();
    EXPECT_EQ(orders->rows.size(), 830u);
}

TEST_F(AccessFileReaderTest, TheAddressSpaceLimitStopsAReaderThatTakesEverMoreMemory)
{
    // A time limit far away: the reader ends at the memory limit, in a few seconds.
    AccessFileReader::SetLimits({ std::chrono::seconds(60), 128ULL << 20 });
    const QString path = m_dir.filePath("growing.mdb");
    ASSERT_TRUE(damaged_access::Write(damaged_access::kGrowing, path));
    QElapsedTimer clock;
    clock.start();
    const AccessFileReader::Result read = AccessFileReader::Copy(path, m_dir.filePath("a.db"));
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, AccessFileReader::kDamaged);
    EXPECT_FALSE(QFile::exists(m_dir.filePath("a.db")));
}

TEST_F(AccessFileReaderTest, WithoutTheReaderProgramNothingIsReadAndTheMessageSaysWhy)
{
    const QString saved = AccessFileReader::Program();
    AccessFileReader::SetProgram(m_dir.filePath("no-such-reader"));
    const AccessFileReader::Result read = AccessFileReader::Copy(Sample("nwind.mdb"), m_dir.filePath("a.db"));
    AccessFileReader::SetProgram(saved);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error,
        AccessFileReader::kNoReader.arg(QDir::toNativeSeparators(m_dir.filePath("no-such-reader"))));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("a.db")));
}

// A program started outside the program folder finds the reader in the folder QEL_PROGRAM_DIR names.
TEST_F(AccessFileReaderTest, TheReaderIsFoundInTheProgramFolderTheEnvironmentNames)
{
    const QString saved = AccessFileReader::Program();
    AccessFileReader::SetProgram(QString());
    const QByteArray before = qgetenv("QEL_PROGRAM_DIR");
    qputenv("QEL_PROGRAM_DIR", QByteArray(QEL_BUILT_PROGRAM_DIR));
    const QString found = AccessFileReader::Program();
    const AccessFileReader::Result read = AccessFileReader::Copy(Sample("nwind.mdb"), m_dir.filePath("a.db"));
    qunsetenv("QEL_PROGRAM_DIR");
    const QString beside = AccessFileReader::Program();
    if (!before.isNull())
        qputenv("QEL_PROGRAM_DIR", before);
    AccessFileReader::SetProgram(saved);
    EXPECT_EQ(found, QStringLiteral(QEL_BUILT_PROGRAM_DIR "/qel-mdbread"));
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(beside, QCoreApplication::applicationDirPath() + QStringLiteral("/qel-mdbread"));
}

TEST_F(AccessFileReaderTest, TheCatalogueAloneHasTheTablesAndColumnsWithoutRows)
{
    const QString copy = m_dir.filePath("catalogue.db");
    const AccessFileReader::Result read
        = AccessFileReader::Copy(Sample("nwind.mdb"), copy, AccessFileReader::Content::Catalogue);
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_TRUE(read.jet3);
    SqliteTableSource tables;
    QString error;
    ASSERT_TRUE(tables.Open(copy, &error)) << error.toStdString();
    const std::optional<LegacyTable> orders = tables.ReadTable("Orders", &error);
    ASSERT_TRUE(orders.has_value()) << error.toStdString();
    EXPECT_TRUE(orders->HasColumn("OrderID"));
    EXPECT_TRUE(orders->rows.empty());
}

// With a waiter the copy waits for the reader in an event loop, telling the waiter how long it has
// run: a cancel kills the reader and leaves no copy behind, a file the reader ends on gives what it
// gives without a waiter. Without the waiter (its scope ended) nothing more is told.
TEST_F(AccessFileReaderTest, AWaiterSeesTheReadGoOnAndItsCancelEndsIt)
{
    // A time limit far away: only the cancel ends the endless file in time.
    AccessFileReader::SetLimits({ std::chrono::seconds(60), 512ULL << 20 });
    const QString endless = m_dir.filePath("endless.mdb");
    const QString cut = m_dir.filePath("cut.mdb");
    ASSERT_TRUE(damaged_access::Write(damaged_access::kEndless, endless));
    ASSERT_TRUE(damaged_access::Write({ "cut", "nwind.mdb", 1000000, {} }, cut));
    const struct {
        const char* name;
        QString path;
        int cancelAtStep; // the waiter answers "cancelled" from this step on (0: never)
        bool ok;
        QString error;
    } cases[] = {
        { "sound", Sample("nwind.mdb"), 0, true, {} },
        { "cut", cut, 0, false, AccessFileReader::kTruncated },
        { "endless, cancelled", endless, 2, false, AccessFileReader::kCancelled },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path == endless && !damaged_access::kEndlessAsShipped)
            continue;
        std::vector<bool> running;
        std::vector<std::chrono::milliseconds> steps;
        AccessFileReader::Waiter waiter;
        waiter.running = [&](bool on) { running.push_back(on); };
        waiter.step = [&](std::chrono::milliseconds elapsed) { steps.push_back(elapsed); };
        waiter.cancelled
            = [&] { return c.cancelAtStep > 0 && static_cast<int>(steps.size()) >= c.cancelAtStep; };
        const QString copy = m_dir.filePath("copy.db");
        AccessFileReader::Result read;
        {
            const AccessFileReader::WaitingWith waiting(waiter);
            read = AccessFileReader::Copy(c.path, copy);
        }
        EXPECT_EQ(read.ok, c.ok) << read.error.toStdString();
        EXPECT_EQ(read.error, c.error);
        EXPECT_EQ(read.cancelled, c.error == AccessFileReader::kCancelled);
        EXPECT_EQ(QFile::exists(copy), c.ok);
        EXPECT_EQ(running, std::vector<bool>({ true, false }));
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
        if (c.cancelAtStep > 0) {
            EXPECT_EQ(static_cast<int>(steps.size()), c.cancelAtStep)
                << "the cancel is seen at the next tick";
        }

        // The scope has ended: the next copy tells nobody.
        const std::size_t told = running.size() + steps.size();
        EXPECT_TRUE(
            AccessFileReader::Copy(Sample("nwind.mdb"), copy, AccessFileReader::Content::Catalogue).ok);
        EXPECT_EQ(running.size() + steps.size(), told);
    }
}
