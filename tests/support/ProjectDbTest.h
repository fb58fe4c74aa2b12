// The fixture of a test against a real project database file of its own: QELCFG_HOME points into a
// temporary folder while the test runs, the database is opened there with the device catalogue loaded,
// and the module's controllers, current and copied items and modified flag are cleared before and
// after. Run seeds rows; Rows, Count, Value and Column read what was stored.
#pragma once

#include "ClsDatabase.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "Recordset.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

class ProjectDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        FrmMsgBox::Unload();
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::LoadDeviceTypes();
        ClearModule();
    }
    void TearDown() override
    {
        ClearModule();
        ModPublic::ReleaseDatabase();
        FrmMsgBox::Unload();
        qunsetenv("QELCFG_HOME");
    }

    static void ClearModule()
    {
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_copiedLoop.reset();
        ModPublic::g_copiedLoopFamily.reset();
        ModPublic::g_bModified = false;
    }

    // Executes every statement (const char*, std::string or QString); the first that fails fails the
    // test and ends the run.
    template <typename Statements> static void Run(const Statements& statements)
    {
        for (const auto& statement : statements) {
            const QString sql = Sql(statement);
            QString error;
            ASSERT_TRUE(ModPublic::g_objDatabase().Execute(sql, {}, &error))
                << sql.toStdString() << " " << error.toStdString();
        }
    }
    template <typename T> static void Run(std::initializer_list<T> statements)
    {
        Run<std::initializer_list<T>>(statements);
    }

    // The rows `sql` selects.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs;
        const int n = ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return n;
    }
    // The rows of `table` that belong to controller `controllerId` (and meet `andWhere`, " and ...").
    static int Rows(const QString& table, int controllerId = 3, const QString& andWhere = QString())
    {
        return Count(QStringLiteral("select * from ") + table + QStringLiteral(" where controllerid = ?") + andWhere,
            { controllerId });
    }
    // The first column of the first row `sql` selects (invalid when none).
    static QVariant Value(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs;
        ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params);
        const QVariant v = rs.IsEOF() ? QVariant() : rs.FieldAt(0).value_or(QVariant());
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return v;
    }
    // `column` of the first row `sql` selects (invalid when none).
    static QVariant Column(const QString& sql, const QVariantList& params, const QString& column)
    {
        Recordset rs;
        ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params);
        const QVariant v = rs.IsEOF() ? QVariant() : rs.Value(column);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return v;
    }

    QTemporaryDir m_dir;

private:
    static QString Sql(const char* sql) { return QString::fromUtf8(sql); }
    static QString Sql(const std::string& sql) { return QString::fromStdString(sql); }
    static QString Sql(const QString& sql) { return sql; }
};
