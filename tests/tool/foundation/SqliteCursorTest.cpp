#include "SqliteCursor.h"

#include "Recordset.h"
#include "SqlFixture.h"
#include "SqliteStatementCache.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

class SqliteCursorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.path() + "/cursor.db";
        RunSql(m_path,
            { "CREATE TABLE kinds(a, b TEXT, c INTEGER)", "INSERT INTO kinds VALUES (7, '甲', -5)",
                "INSERT INTO kinds VALUES (2.5, '', 9223372036854775807)",
                "INSERT INTO kinds VALUES (NULL, NULL, NULL)", "INSERT INTO kinds VALUES (x'00ff', '12', '013')",
                "INSERT INTO kinds VALUES ('x', 3, 1e3)", "CREATE TABLE other(ControllerID INTEGER, Name TEXT)",
                "INSERT INTO other VALUES (1, 'x')" });
        m_db = QSqlDatabase::addDatabase("QSQLITE", "cursor");
        m_db.setDatabaseName(m_path);
        ASSERT_TRUE(m_db.open());
    }
    void TearDown() override
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("cursor");
    }

    QTemporaryDir m_dir;
    QString m_path;
    QSqlDatabase m_db;
};

// A cell as a test prints it: its type name, whether it is null, and its text.
std::string Describe(const QVariant& v)
{
    return std::string(v.typeName() ? v.typeName() : "invalid") + (v.isNull() ? " null " : " ")
        + v.toString().toStdString();
}

// Every kind of stored value comes back as Qt's SQLite driver gives it through a Recordset, and the
// typed reads give the same numbers and texts.
TEST_F(SqliteCursorTest, GivesEveryKindOfValueAsTheRecordset)
{
    ASSERT_TRUE(SqliteCursor::Supports(m_db));
    Recordset rs;
    SqliteCursor cursor;
    ASSERT_TRUE(rs.Open(m_db, "select * from kinds where c <> ? or c is null", { 0 }));
    ASSERT_TRUE(cursor.Open(m_db, "select * from kinds where c <> ? or c is null order by rowid", { 0 }));
    EXPECT_EQ(cursor.Columns(), rs.FieldNames());
    int rows = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), cursor.Next(), ++rows) {
        ASSERT_TRUE(cursor.OnRow());
        for (int column = 0; column < 3; ++column) {
            const QVariant expected = *rs.FieldAt(column);
            EXPECT_EQ(Describe(cursor.Field(column)), Describe(expected)) << "row " << rows << " column " << column;
            const SqliteCursor::Kind kind = cursor.KindAt(column);
            EXPECT_EQ(kind == SqliteCursor::Kind::Null, expected.isNull());
            if (kind == SqliteCursor::Kind::Integer) {
                EXPECT_EQ(cursor.IntegerAt(column), expected.toLongLong());
            }
            if (kind == SqliteCursor::Kind::Text) {
                EXPECT_EQ(cursor.TextAt(column), expected.toString());
            }
        }
    }
    EXPECT_EQ(rows, 5);
    EXPECT_FALSE(cursor.OnRow());
    EXPECT_TRUE(cursor.Error().isEmpty());
}

TEST_F(SqliteCursorTest, RefusesWhatItCannotRunAndSaysWhy)
{
    SqliteCursor cursor;
    EXPECT_FALSE(cursor.Open(m_db, "select * from nosuchtable", {}));
    EXPECT_EQ(cursor.Error(), "no such table: nosuchtable");
    EXPECT_FALSE(cursor.OnRow());
    // A second statement behind the first is not run.
    EXPECT_FALSE(cursor.Open(m_db, "select * from other; delete from other", {}));
    EXPECT_FALSE(cursor.Error().isEmpty());
    EXPECT_EQ(Column(m_path, "SELECT count(*) FROM other").value(0).toInt(), 1);
    EXPECT_FALSE(cursor.Open(m_db, "select * from other where ControllerID = ?", {}));
    // Values from outside are bound, never part of the statement.
    ASSERT_TRUE(cursor.Open(m_db, "select Name from other where Name = ?", { "x' or '1'='1" }));
    EXPECT_FALSE(cursor.OnRow());
    ASSERT_TRUE(cursor.Open(m_db, "select Name from other where Name = ? and ControllerID = ?", { "x", 1 }));
    ASSERT_TRUE(cursor.OnRow());
    EXPECT_EQ(cursor.TextAt(0), "x");
    EXPECT_FALSE(cursor.Next());

    // A connection that is not open has no engine to read from.
    QSqlDatabase closed = QSqlDatabase::addDatabase("QSQLITE", "cursor-closed");
    EXPECT_FALSE(SqliteCursor::Supports(closed));
    EXPECT_FALSE(cursor.Open(closed, "select 1", {}));
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase("cursor-closed");
}

// Statements the engine holds prepared on the connection.
int PreparedStatements(const QSqlDatabase& db)
{
    sqlite3* handle = *static_cast<sqlite3* const*>(db.driver()->handle().constData());
    int count = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        ++count;
    return count;
}

// Under a statement cache a text is prepared once: the next cursor takes the statement with fresh
// bindings; cursors open together get one each; what is left when the cache goes is finalized, and
// a cursor that outlives its cache finalizes its own.
TEST_F(SqliteCursorTest, UnderAStatementCacheATextIsPreparedOnceAndBoundAfresh)
{
    const QString byController = QStringLiteral("select Name from other where ControllerID = ?");
    SqliteCursor outliving;
    {
        const SqliteStatementCache cache;
        for (const auto& [controller, name] : { std::pair { 1, "x" }, std::pair { 2, "" }, std::pair { 1, "x" } }) {
            SqliteCursor cursor;
            ASSERT_TRUE(cursor.Open(m_db, byController, { controller }));
            EXPECT_EQ(cursor.OnRow() ? cursor.TextAt(0) : QString(), QString::fromUtf8(name));
            EXPECT_EQ(cursor.Columns(), std::vector<QString> { "Name" });
        }
        EXPECT_EQ(cache.Idle(), 1);
        EXPECT_EQ(PreparedStatements(m_db), 1);

        // A wrong parameter count is refused with a kept statement too, and the next open works.
        SqliteCursor cursor;
        EXPECT_FALSE(cursor.Open(m_db, byController, {}));
        EXPECT_EQ(cursor.Error(), "Parameter count mismatch");
        {
            SqliteCursor first;
            SqliteCursor second;
            ASSERT_TRUE(first.Open(m_db, byController, { 1 }));
            ASSERT_TRUE(second.Open(m_db, byController, { 1 }));
            EXPECT_TRUE(first.OnRow() && second.OnRow());
        }
        EXPECT_EQ(cache.Idle(), 2);
        ASSERT_TRUE(outliving.Open(m_db, byController, { 1 }));
    }
    EXPECT_EQ(PreparedStatements(m_db), 1); // the outliving cursor's own
    outliving.Close();
    EXPECT_EQ(PreparedStatements(m_db), 0);
}

} // namespace
