// A project window on a temporary project database (ProjectWindowFixture) with every model driver
// registered, and a writer of older-format databases: a SQLite file holding the old tables, which the
// import reads through the same table-source interface as an Access file.
#pragma once

#include "ControllerDrivers.h"
#include "ModelDrivers.h"
#include "ProjectWindowFixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A SQLite file with tables of the older format; rows are given as value lists (QVariant() is Null).
class OldDatabase
{
public:
    // The counter gives each object its own connection name (old_db_1, then old_db_2), so several
    // old databases can be open at once without replacing each other's connection.
    explicit OldDatabase(const QString& path)
        : m_path(path)
        , m_name(QStringLiteral("old_db_") + QString::number(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~OldDatabase()
    {
        {
            // The inner scope destroys this handle before removeDatabase runs; Qt warns that the
            // connection is still in use if a handle outlives it. Passing false fetches the
            // connection without opening it again.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would share the connection name, and whichever object died first would remove the
    // connection under the other.
    OldDatabase(const OldDatabase&) = delete;
    OldDatabase& operator=(const OldDatabase&) = delete;

    QString path() const { return m_path; }

    void exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // Values go in by position, so the list must match the table's columns in number and order:
    // three values for Zone_information prepare "INSERT INTO Zone_information VALUES (?,?,?)". The
    // table name is spliced into the text because SQL placeholders cannot stand for identifiers.
    void insert(const QString& table, const QVariantList& values)
    {
        QStringList marks;
        for (int i = 0; i < values.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))));
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << table.toStdString() << ": " << q.lastError().text().toStdString();
    }

    // The old schema, every table empty but building_struct (one row).
    void createSchema()
    {
        // Plain CREATE TABLE fails on a table that exists, so call this once per file and before
        // controller() or device().
        exec("CREATE TABLE building_struct(ID INTEGER)");
        exec("INSERT INTO building_struct VALUES (1)");
        exec("CREATE TABLE conu_information(CONUID INTEGER, CONUName TEXT, CommuType INTEGER)");
        exec("CREATE TABLE Loop_Information(conuid INTEGER, LoopNo INTEGER)");
        // device() fills this table by position; a column added or moved here must be changed
        // there too.
        exec("CREATE TABLE device_information(conuid INTEGER, Loop INTEGER, onecode INTEGER, DeviceNumber TEXT, "
             "DeviceTypeID INTEGER, hTrayRoad INTEGER, hTrayNum INTEGER, hTrayCode INTEGER, ZoneNum INTEGER, "
             "Properties INTEGER, Description TEXT, RegisteredFlag INTEGER)");
        exec("CREATE TABLE Zone_information(CONUID INTEGER, zonename TEXT, BackColor INTEGER, ForeColor INTEGER, "
             "Description TEXT)");
        exec("CREATE TABLE equation(conuid INTEGER, Content TEXT, Type INTEGER)");
        exec("CREATE TABLE Hand_Control_Info(conuid INTEGER, onecode INTEGER, ZoneNum INTEGER, handctrlkey INTEGER, "
             "DeviceNumber TEXT, KeyType INTEGER, Description TEXT)");
        exec("CREATE TABLE repeater_info(conuid INTEGER, SerialNumber INTEGER, DeviceNumber TEXT, Description TEXT)");
        exec("CREATE TABLE Network_Node(conuid INTEGER, SerialNumber INTEGER, DeviceNumber TEXT, Description TEXT)");
    }
    // An old controller with `loops` rows in Loop_Information.
    void controller(int conuid, const QVariant& name, int commuType, int loops = 1)
    {
        insert("conu_information", { conuid, name, commuType });
        // Loop numbers start at 1: loops = 2 for controller 3 writes (3, 1) and (3, 2), while
        // loops = 0 leaves the controller without a loop.
        for (int l = 1; l <= loops; ++l)
            insert("Loop_Information", { conuid, l });
    }
    void device(int conuid, int loop, const QVariant& onecode, const QString& number, int type,
        const QVariant& properties, const QVariant& description, int zone = 0, int trayRoad = 0, int trayNum = 0,
        int trayCode = 0, const QVariant& registered = 1)
    {
        // Column order, not parameter order: zone comes before the three tray values in the
        // signature but after them in the table.
        insert("device_information",
            { conuid, loop, onecode, number, type, trayRoad, trayNum, trayCode, zone, properties, description,
                registered });
    }

private:
    // The static sits in an inline member function, so all source files including this header
    // share one count and names stay unique in the process.
    static int& counter()
    {
        static int n = 0;
        return n;
    }
    QString m_path;
    QString m_name;
};

// Old files live in a temporary directory of their own, while the query helpers look at the open
// project database, where the result of an import is checked.
class OldDatabaseTest : public ProjectWindowFixture
{
protected:
    void SetUp() override
    {
        ProjectWindowFixture::SetUp();
        ModelDrivers::RegisterAll();
        ASSERT_TRUE(m_oldDir.isValid());
    }

    // Only builds the path; the file appears once an OldDatabase opens it. A test with two old
    // databases needs two names.
    QString oldPath(const QString& name = QStringLiteral("old.db")) const { return m_oldDir.filePath(name); }

    // Rows of a query on the project database, each as a list of its columns.
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& params = {})
    {
        std::vector<QVariantList> out;
        QSqlQuery q(ModPublic::g_objDatabase().DbConnection());
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        // A failed query is recorded without ending the test, and the loop below then yields no
        // rows.
        EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out.push_back(row);
        }
        return out;
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {})
    {
        const auto r = rows(sql, params);
        // An invalid value means no row came back; count() turns that into 0.
        return r.empty() ? QVariant() : r.front().value(0);
    }
    int count(const QString& table)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }

    QTemporaryDir m_oldDir;
};
