#include "DefinitionStore.h"
#include "StateSaver.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace panelsim
{
namespace
{

    // The state file while the panel runs: a change is in the file once the line fell quiet after it,
    // or after the longest delay during a transfer that goes on; what was loaded is not written again.
    class StateSaverTest : public ::testing::Test
    {
    protected:
        QString Path() const { return m_dir.filePath(QStringLiteral("COM1.json")); }
        // The file's entry, or an undefined value (no file, or no such entry).
        QJsonValue InFile(const QString& section, const QString& key) const
        {
            QFile file(Path());
            if (!file.open(QIODevice::ReadOnly))
                return QJsonValue(QJsonValue::Undefined);
            return QJsonDocument::fromJson(file.readAll()).object().value(section).toObject().value(key);
        }

        QTemporaryDir m_dir;
        DefinitionStore m_store;
    };

    TEST_F(StateSaverTest, AChangeIsWrittenOnceTheLineIsQuiet)
    {
        StateSaver saver(m_store, Path());
        ASSERT_TRUE(saver.Tick(0));
        EXPECT_FALSE(QFile::exists(Path())); // nothing changed

        m_store.Set(QStringLiteral("devices"), QStringLiteral("01-07"), QStringLiteral("0701"));
        ASSERT_TRUE(saver.Tick(10));
        EXPECT_FALSE(QFile::exists(Path())); // the transfer may go on
        ASSERT_TRUE(saver.Tick(10 + StateSaver::kQuietMs));
        EXPECT_EQ(InFile(QStringLiteral("devices"), QStringLiteral("01-07")).toString(), QStringLiteral("0701"));

        m_store.Remove(QStringLiteral("devices"), QStringLiteral("01-07"));
        ASSERT_TRUE(saver.Tick(500));
        ASSERT_TRUE(saver.Tick(500 + StateSaver::kQuietMs));
        EXPECT_TRUE(InFile(QStringLiteral("devices"), QStringLiteral("01-07")).isUndefined());
    }

    TEST_F(StateSaverTest, ALongTransferIsWrittenAtTheLongestDelay)
    {
        StateSaver saver(m_store, Path());
        std::int64_t now = 0;
        for (int i = 0; now < StateSaver::kLongestDelayMs; ++i, now += 10) {
            m_store.Set(QStringLiteral("devices"), QString::number(i), i);
            ASSERT_TRUE(saver.Tick(now));
            ASSERT_FALSE(QFile::exists(Path())) << now;
        }
        m_store.Set(QStringLiteral("devices"), QStringLiteral("last"), 1);
        ASSERT_TRUE(saver.Tick(now));
        EXPECT_EQ(InFile(QStringLiteral("devices"), QStringLiteral("last")).toInt(), 1);
    }

    TEST_F(StateSaverTest, AFailedWriteIsReportedAndTriedAgain)
    {
        const QString folder = m_dir.filePath(QStringLiteral("later"));
        StateSaver saver(m_store, folder + QStringLiteral("/COM1.json"));
        m_store.ClearSection(QStringLiteral("devices"));
        ASSERT_TRUE(saver.Tick(0));
        EXPECT_FALSE(saver.Tick(StateSaver::kQuietMs));
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(saver.Tick(StateSaver::kQuietMs + 1));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/COM1.json")));
    }

} // namespace
} // namespace panelsim
