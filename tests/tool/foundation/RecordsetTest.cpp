/*
 * Drives a Recordset over a small SQLite table and checks its position, field reads, conversions
 * and write-back. The fixture fills the file through RunSql, which uses a connection of its own,
 * and then opens the connection "rs" that the tests pass to Open. Changes go in through SetField,
 * AddNew and Delete, and reach the file by Update or by moving to another row. Column and Scalar
 * read the file back over a separate read-only connection, so what they return has really been
 * committed and is not just held by the Recordset.
 */
#include "Recordset.h"

#include "SqlFixture.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class RecordsetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.path() + "/rs.db";
        RunSql(m_path,
            { "CREATE TABLE deviceinfo(ControllerID INTEGER, DeviceNumber TEXT, DeviceType INTEGER, "
              "Description TEXT, RegisteredFlag INTEGER DEFAULT 0)",
                // Rows stored out of key order: the stored order must come back.
                "INSERT INTO deviceinfo VALUES (1, '000123', 3, 'b', 1)",
                "INSERT INTO deviceinfo VALUES (1, '000001', 2, NULL, 0)",
                "INSERT INTO deviceinfo VALUES (1, '000777', 11, '', 0)",
                "CREATE TABLE other(ControllerID INTEGER, Name TEXT)", "INSERT INTO other VALUES (1, 'x')" });
        m_db = QSqlDatabase::addDatabase("QSQLITE", "rs");
        m_db.setDatabaseName(m_path);
        ASSERT_TRUE(m_db.open());
    }
    void TearDown() override
    {
        m_db.close();
        // Drops the fixture's own handle first, since the connection may not be removed while a
        // QSqlDatabase still refers to it.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("rs");
    }
    QStringList numbers()
    {
        QStringList out;
        // Reads by rowid, so a test sees the rows in the order they were inserted, with appended
        // rows last.
        for (const QVariant& v : Column(m_path, "SELECT DeviceNumber FROM deviceinfo ORDER BY rowid"))
            out << v.toString();
        return out;
    }

    QTemporaryDir m_dir;
    QString m_path;
    QSqlDatabase m_db;
};

TEST_F(RecordsetTest, EqualSortKeysComeInStoredOrder)
{
    // A descending index makes SQLite walk it backwards for an ascending sort: without a tie-break the
    // rows of equal keys would come in reverse stored order.
    RunSql(m_path,
        { "CREATE TABLE ties(k INTEGER, v TEXT)", "CREATE INDEX ix_ties ON ties(k DESC)",
            "INSERT INTO ties VALUES (2, 'c')", "INSERT INTO ties VALUES (1, 'a')",
            "INSERT INTO ties VALUES (1, 'b')", "INSERT INTO ties VALUES (2, 'd')" });
    // The letters in the order the rows must come. The index holds c, d, a, b, so walking it
    // backwards would give "badc" where "abcd" is wanted. A null order means that only the number
    // of rows is checked.
    const struct {
        const char* sql;
        const char* order;
    } cases[] = {
        { "select * from ties order by k", "abcd" }, { "select * from ties where k >= ? order by k", "abcd" },
        { "select * from ties order by k desc", "cdab" },
        { "select * from ties order by k limit 3", nullptr }, // LIMIT: sort keys left as written
    };
    for (const auto& c : cases) {
        Recordset rs;
        // Binds a value only where the statement has a placeholder; 0 lies below both keys, so the
        // condition keeps all four rows.
        const QVariantList params = QString(c.sql).contains('?') ? QVariantList { 0 } : QVariantList {};
        ASSERT_TRUE(rs.Open(m_db, c.sql, params)) << c.sql << rs.LastError().toStdString();
        QString got;
        for (int i = 0, n = rs.RecordCount(); i < n; ++i, rs.MoveNext())
            got += rs.Value("v").toString();
        if (c.order)
            EXPECT_EQ(got, c.order) << c.sql;
        else
            EXPECT_EQ(got.size(), 3) << c.sql;
    }
}

TEST_F(RecordsetTest, OpensOnTheFirstRowWithAnExactCountInStoredOrder)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo"));
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    EXPECT_EQ(rs.Value("DeviceNumber").toString(), "000123");
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.Value("DeviceNumber").toString(), "000001");
    ASSERT_TRUE(rs.MoveNext());
    // This third move goes from the last row onto the end and still succeeds; only a move that
    // starts at the end fails.
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.MoveNext()); // moving past the end fails
    EXPECT_FALSE(rs.SetField("Description", "x")); // and so does writing there
    EXPECT_FALSE(rs.Field("Description").has_value());
}

TEST_F(RecordsetTest, EmptyResultIsBofAndEof)
{
    Recordset rs;
    // No row has controller 9. With no rows, both ends are reported at once, so a loop on IsEOF
    // does not run at all.
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo where ControllerID = ?", { 9 }));
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(RecordsetTest, ForwardOnlyReadWalksEveryRowOnceAndIsReadOnly)
{
    Recordset rs;
    ASSERT_TRUE(rs.OpenForwardOnly(m_db, "select * from deviceinfo where ControllerID = ? order by rowid", { 1 }));
    // A forward-only read gives no count, so the loop below has to run on IsEOF and not on
    // RecordCount.
    EXPECT_EQ(rs.RecordCount(), -1);
    EXPECT_FALSE(rs.IsBOF());
    EXPECT_TRUE(rs.MoveFirst()); // still on the first row
    QStringList seen;
    QList<bool> nullDescriptions;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        // The row is appended to seen only afterwards, so on the first row this compares position
        // 1 with 0 + 1.
        EXPECT_EQ(rs.AbsolutePosition(), seen.size() + 1);
        seen << rs.Value("devicenumber").toString();
        // Column 3, counted from 0, is Description: 'b', NULL and '' in stored order, and only the
        // NULL may read as null.
        nullDescriptions << rs.FieldAt(3)->isNull();
    }
    EXPECT_EQ(seen, (QStringList { "000123", "000001", "000777" }));
    EXPECT_EQ(nullDescriptions, (QList<bool> { false, true, false }));
    EXPECT_FALSE(rs.MoveNext());
    EXPECT_FALSE(rs.Field("DeviceNumber").has_value());
    EXPECT_FALSE(rs.MoveFirst()); // it does not move back
    EXPECT_FALSE(rs.IsUpdatable());
    EXPECT_FALSE(rs.AddNew());

    // Opens the same object again after it was walked to its end; the new result starts afresh,
    // here with no rows.
    ASSERT_TRUE(rs.OpenForwardOnly(m_db, "select * from deviceinfo where ControllerID = ?", { 9 }));
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_FALSE(rs.OpenForwardOnly(m_db, "select * from nosuchtable"));
    EXPECT_FALSE(rs.LastError().isEmpty());
    // A failed open leaves the object closed, even though the open before it had succeeded.
    EXPECT_FALSE(rs.IsOpen());
}

TEST_F(RecordsetTest, FieldsByNameWithoutCaseAndNullDistinctFromEmpty)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo where DeviceType = ?", { 2 }));
    EXPECT_EQ(rs.Value("devicenumber").toString(), "000001");
    EXPECT_EQ(rs.Value("DEVICETYPE").toInt(), 2);
    ASSERT_TRUE(rs.Field("Description").has_value());
    EXPECT_TRUE(rs.Field("Description")->isNull());
    // An unknown column gives no value at all, while a NULL cell gives a value that is null;
    // callers can tell the two apart.
    EXPECT_FALSE(rs.Field("NoSuchColumn").has_value());
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo where DeviceType = ?", { 11 }));
    EXPECT_FALSE(rs.Field("Description")->isNull());
    EXPECT_EQ(rs.Field("Description")->toString(), "");
}

TEST_F(RecordsetTest, OutsideTextIsBoundNotConcatenated)
{
    Recordset rs;
    // Pasted between quotes, this text would make the condition true for every row and the count
    // 3. Bound, it is compared as one whole string and matches none.
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo where Description = ?", { "b' OR '1'='1" }));
    EXPECT_EQ(rs.RecordCount(), 0);
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo where Description = ?", { "b" }));
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(RecordsetTest, WritesAreConvertedToTheColumnType)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo"));
    // The refusal does not spoil the row: the writes that follow are accepted and Update saves
    // them.
    EXPECT_FALSE(rs.SetField("DeviceType", "abc")); // no number: refused
    EXPECT_TRUE(rs.SetField("DeviceType", "12"));
    EXPECT_TRUE(rs.SetField("RegisteredFlag", true));
    EXPECT_TRUE(rs.SetField("DeviceNumber", "000042")); // codes keep their leading zeros
    // An invalid QVariant is the way to store NULL; an empty QString is stored as empty text
    // instead.
    EXPECT_TRUE(rs.SetField("Description", QVariant()));
    ASSERT_TRUE(rs.Update());
    // Rowid 1 is the first row inserted, and the one Open stands on.
    EXPECT_EQ(Scalar(m_path, "SELECT DeviceType FROM deviceinfo WHERE rowid = 1").toInt(), 12);
    EXPECT_EQ(
        Scalar(m_path, "SELECT typeof(DeviceType) FROM deviceinfo WHERE rowid = 1").toString(), "integer");
    EXPECT_EQ(Scalar(m_path, "SELECT DeviceNumber FROM deviceinfo WHERE rowid = 1").toString(), "000042");
    EXPECT_EQ(Scalar(m_path, "SELECT RegisteredFlag FROM deviceinfo WHERE rowid = 1").toInt(), 1);
    EXPECT_TRUE(Scalar(m_path, "SELECT Description FROM deviceinfo WHERE rowid = 1").isNull());
}

TEST_F(RecordsetTest, AnEmptyTextIsStoredAsEmptyNotNull)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo"));
    // A default-constructed text is the records' "nothing entered": it must read back as "".
    ASSERT_TRUE(rs.SetField("Description", QString()));
    // This move saves row 1, and the Update further down saves row 2, so both ways of writing are
    // covered.
    ASSERT_TRUE(rs.MoveNext());
    // The same null string, wrapped by the caller this time; it must not be mistaken for the
    // invalid QVariant that stores NULL.
    ASSERT_TRUE(rs.SetField("Description", QVariant(QString())));
    ASSERT_TRUE(rs.Update());
    for (int rowid : { 1, 2 }) {
        const QVariant v
            = Scalar(m_path, QString("SELECT Description FROM deviceinfo WHERE rowid = %1").arg(rowid));
        EXPECT_FALSE(v.isNull()) << rowid;
        EXPECT_EQ(v.toString(), "") << rowid;
    }
    // A number column still refuses an empty text.
    EXPECT_FALSE(rs.SetField("DeviceType", QString()));
}

TEST_F(RecordsetTest, MovingOnSavesTheChangedRow)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo"));
    ASSERT_TRUE(rs.SetField("Description", "first"));
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.SetField("Description", "second"));
    ASSERT_TRUE(rs.AddNew()); // append saves the current row first
    ASSERT_TRUE(rs.SetField("DeviceNumber", "000900"));
    ASSERT_TRUE(rs.MoveFirst()); // and moving saves the new one
    // The query returns four rows by now; only the first two were given a new description.
    EXPECT_EQ(Column(m_path, "SELECT Description FROM deviceinfo ORDER BY rowid").mid(0, 2),
        (QVariantList { "first", "second" }));
    EXPECT_EQ(numbers(), (QStringList { "000123", "000001", "000777", "000900" }));
    // The column not written keeps its default.
    EXPECT_EQ(
        Scalar(m_path, "SELECT RegisteredFlag FROM deviceinfo WHERE DeviceNumber = '000900'").toInt(), 0);
    // The appended row counts as part of the open result, without opening it again.
    EXPECT_EQ(rs.RecordCount(), 4);
}

TEST_F(RecordsetTest, AddNewThenUpdateReadsTheDefaultsBack)
{
    Recordset rs;
    // Starts from an empty result, so the new row is the only one and becomes the current one.
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo where ControllerID = ?", { 5 }));
    EXPECT_EQ(rs.RecordCount(), 0);
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetField("ControllerID", 5));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(rs.RecordCount(), 1);
    // RegisteredFlag was never set here; its 0 comes from the column default, so Update must have
    // read the stored row back.
    EXPECT_EQ(rs.Value("RegisteredFlag").toInt(), 0);
    EXPECT_EQ(Scalar(m_path, "SELECT count(*) FROM deviceinfo WHERE ControllerID = 5").toInt(), 1);
}

TEST_F(RecordsetTest, AnUntouchedNewRowIsDroppedWhenMovingOn)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo"));
    // No field is set after this, so the move has nothing to insert, and the count returns to 3.
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.MoveFirst());
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(Scalar(m_path, "SELECT count(*) FROM deviceinfo").toInt(), 3);
}

TEST_F(RecordsetTest, DeleteRemovesTheCurrentRow)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo"));
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.Delete());
    // The count falls from 3 to 2 at once, but the position stays on the deleted row until the
    // next move.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_FALSE(rs.Field("DeviceNumber").has_value()); // the deleted row has no fields
    EXPECT_TRUE(rs.Update()); // nothing left to write
    EXPECT_FALSE(rs.Delete());
    // Leads to the row right after the deleted one; 000777 is not skipped although a row has gone.
    ASSERT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.Value("DeviceNumber").toString(), "000777");
    EXPECT_EQ(numbers(), (QStringList { "000123", "000777" }));
}

TEST_F(RecordsetTest, StoredOrderFollowsRowidNotKeys)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo where ControllerID = 1"));
    QStringList seen;
    // Moving leaves the count unchanged, so it can be asked for again on each pass.
    for (int i = 0; i < rs.RecordCount(); ++i) {
        seen << rs.Value("DeviceNumber").toString();
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (QStringList { "000123", "000001", "000777" }));
    // An explicit ORDER BY is honoured.
    ASSERT_TRUE(rs.Open(m_db, "select * from deviceinfo order by DeviceNumber"));
    // By number 000001 comes first, whereas in stored order it was 000123.
    EXPECT_EQ(rs.Value("DeviceNumber").toString(), "000001");
}

TEST_F(RecordsetTest, JoinsAreReadOnlyAndBadSqlFails)
{
    Recordset rs;
    ASSERT_TRUE(rs.Open(m_db, "select d.DeviceNumber, o.Name from deviceinfo d, other o"));
    // Three devices times one row in other gives three joined rows.
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.IsUpdatable());
    EXPECT_FALSE(rs.SetField("Name", "y"));
    // The recordset still holds the join at this point; the failing open must discard it and leave
    // an error text.
    EXPECT_FALSE(rs.Open(m_db, "select * from nosuchtable"));
    EXPECT_FALSE(rs.LastError().isEmpty());
    EXPECT_FALSE(rs.IsOpen());
}

} // namespace
