// The two table sources: the SQLite one on a written file, the Access one on public sample Access files
// (a Jet 3 file whose texts are decoded from code page 936, and a Jet 4 file).
#include "DamagedAccessFiles.h"
#include "GbkQt.h"
#include "MdbTableSource.h"
#include "OldDatabaseFixture.h"
#include "SqliteTableSource.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace
{
// The public sample Access files (empty when they are not beside the checkout).
QString MdbFixture(const char* name)
{
    return damaged_access::Sample(name);
}
} // namespace

TEST(SqliteTableSourceTest, ReadsColumnsRowsAndNullsInTableOrder)
{
    QTemporaryDir dir;
    OldDatabase old(dir.filePath("t.db"));
    old.exec("CREATE TABLE Zone_information(CONUID INTEGER, zonename TEXT, Description TEXT)");
    old.insert("Zone_information", { 2, "7", "一层" });
    old.insert("Zone_information", { 1, "3", QVariant() });

    SqliteTableSource source;
    QString error;
    ASSERT_TRUE(source.Open(old.path(), &error)) << error.toStdString();
    EXPECT_TRUE(source.HasTable("zone_INFORMATION"));
    const std::optional<LegacyTable> t = source.ReadTable("zone_information", &error);
    ASSERT_TRUE(t.has_value()) << error.toStdString();
    EXPECT_EQ(t->name, "Zone_information");
    EXPECT_EQ(t->columns, QStringList({ "CONUID", "zonename", "Description" }));
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_EQ(t->Value(0, "conuid").toInt(), 2);
    EXPECT_EQ(t->Value(0, "DESCRIPTION").toString(), "一层");
    EXPECT_FALSE(t->Value(1, "Description").isValid()) << "a Null comes back as no value";
    EXPECT_FALSE(t->Value(0, "NoSuchColumn").isValid());

    EXPECT_FALSE(source.ReadTable("equation", &error).has_value());
    EXPECT_EQ(error, "表 equation 不存在");
}

TEST(SqliteTableSourceTest, RefusesFilesThatAreNoSqliteDatabase)
{
    QTemporaryDir dir;
    QFile text(dir.filePath("notes.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some text, not a database at all");
    text.close();
    SqliteTableSource source;
    EXPECT_FALSE(source.Open(text.fileName()));
    EXPECT_FALSE(source.Open(dir.filePath("missing.db")));
}

TEST(MdbTableSourceTest, Jet3TextsAreDecodedFromCodePage936)
{
    const QString path = MdbFixture("nwind.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << "the sample Access files are not beside the checkout";
    MdbTableSource source;
    QString error;
    ASSERT_TRUE(source.Open(path, &error)) << error.toStdString();
    EXPECT_TRUE(source.IsJet3());
    // The file names one table "Ums" 0xE4 "tze" in its own (Western) code page; read as code page 936,
    // as the older Chinese databases need, 0xE4 0x74 is one Chinese character.
    const QString gbkName = codepage::FromGbk(QByteArray("Ums\xE4tze"));
    EXPECT_TRUE(source.TableNames().contains(gbkName)) << source.TableNames().join(",").toStdString();
    EXPECT_FALSE(source.TableNames().contains(QStringLiteral("Umsätze")));
    for (const QString& name : source.TableNames())
        EXPECT_FALSE(name.startsWith("MSys")) << "system tables are left out";

    const std::optional<LegacyTable> shippers = source.ReadTable("SHIPPERS", &error);
    ASSERT_TRUE(shippers.has_value()) << error.toStdString();
    EXPECT_EQ(shippers->name, "Shippers");
    ASSERT_GE(shippers->columns.size(), 2);
    ASSERT_EQ(shippers->rows.size(), 3u);
    // The key column is a number, the company name a text.
    EXPECT_EQ(shippers->rows[0].at(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(shippers->rows[0].at(0).toLongLong(), 1);
    EXPECT_EQ(shippers->rows[0].at(1).typeId(), QMetaType::QString);
    EXPECT_FALSE(shippers->rows[0].at(1).toString().isEmpty());

    // A Yes/No column reads as bools.
    const std::optional<LegacyTable> products = source.ReadTable("Products", &error);
    ASSERT_TRUE(products.has_value()) << error.toStdString();
    ASSERT_FALSE(products->rows.empty());
    EXPECT_EQ(products->Value(0, "Discontinued").typeId(), QMetaType::Bool);

    EXPECT_FALSE(source.ReadTable("building_struct", &error).has_value());
}

TEST(MdbTableSourceTest, Jet4FileIsReadAsUnicode)
{
    const QString path = MdbFixture("DateTestDatabase.mdb");
    if (path.isEmpty())
        GTEST_SKIP() << "the sample Access files are not beside the checkout";
    MdbTableSource source;
    QString error;
    ASSERT_TRUE(source.Open(path, &error)) << error.toStdString();
    EXPECT_FALSE(source.IsJet3());
    EXPECT_TRUE(source.HasTable("datetest"));
    const std::optional<LegacyTable> t = source.ReadTable("DateTest", &error);
    ASSERT_TRUE(t.has_value()) << error.toStdString();
    EXPECT_FALSE(t->columns.isEmpty());
    EXPECT_FALSE(t->rows.empty());
}

TEST(MdbTableSourceTest, RefusesFilesThatAreNoAccessDatabase)
{
    QTemporaryDir dir;
    OldDatabase old(dir.filePath("t.db"));
    old.exec("CREATE TABLE building_struct(ID INTEGER)");
    MdbTableSource source;
    QString error;
    EXPECT_FALSE(source.Open(old.path(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(source.Open(dir.filePath("missing.mdb"), &error));
}
