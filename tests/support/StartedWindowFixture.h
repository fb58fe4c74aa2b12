// A temporary program folder for a main window started as the program starts it: QELCFG_HOME there, a
// class registry of its own, a port map that sends COM1..COM9 to lines nobody serves, the device icons
// the build lays out (CopyIcons), a project database seeded with SQL (Seed), and dialogs through a
// scripted prompter. The test makes m_main; everything the window and the drivers leave in the module
// state is cleared afterwards (ReleaseRegistrations undoes what the test registered).
#pragma once

#include "AppInstance.h"
#include "ClsComm.h"
#include "ClsDatabase.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PrompterGuard.h"
#include "Recordset.h"
#include "SimProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StartedWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(SimProgramFolder::PointAt(m_dir.path()));
    }

    void TearDown() override
    {
        delete m_main;
        m_main = nullptr;
        ReleaseRegistrations();
        FrmMsgBox::Unload();
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController = nullptr;
        ModPublic::g_curLoop = nullptr;
        ModPublic::g_curNode = nullptr;
        ModPublic::g_curContainer.clear();
        ModPublic::g_colControllerTypes.Clear();
        ModPublic::g_bModified = ModPublic::g_bOperating = ModPublic::g_bSaving = ModPublic::g_bCancel
            = false;
        ModPublic::g_objComm.reset();
        ModPublic::ReleaseDatabase();
        AppInstance::ReleaseLock();
        qunsetenv("QELCFG_HOME");
        qunsetenv("QEL_COM_REGISTRY");
        qunsetenv("QELCOM_PORTS");
    }

    // Undoes the test's driver registrations and hooks (after the window has gone).
    virtual void ReleaseRegistrations() { }

    // Closes the main window as the program's end does and lets go of the project database, which
    // stays on disk for a restart.
    void CloseWindow()
    {
        delete m_main;
        m_main = nullptr;
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController = nullptr;
        ModPublic::g_curLoop = nullptr;
        ModPublic::g_curNode = nullptr;
        ModPublic::g_curContainer.clear();
        ModPublic::g_colControllerTypes.Clear();
        ModPublic::g_bModified = false;
        ModPublic::g_objComm.reset();
        ModPublic::ReleaseDatabase();
        AppInstance::ReleaseLock();
    }

    QString file(const char* relative) const
    {
        return m_dir.path() + QLatin1Char('/') + QString::fromUtf8(relative);
    }

    // The device icons of the built program folder, in Data/devico.
    void CopyIcons() { SimProgramFolder::CopyIcons(QStringLiteral(QEL_BUILT_PROGRAM_DIR), m_dir.path()); }

    // A project database with the given statements run on the new schema.
    void Seed(const QStringList& statements)
    {
        QDir().mkpath(file("Project"));
        ClsDatabase db(ClsDatabase::DefaultDatabasePath());
        ASSERT_TRUE(db.OpenDb());
        for (const QString& sql : statements) {
            QString error;
            ASSERT_TRUE(db.Execute(sql, {}, &error)) << sql.toStdString() << " " << error.toStdString();
        }
        db.CloseDb();
    }

    // The first column of the first row the statement selects on the project database ("(no row)" when
    // none).
    static QString Stored(const QString& sql)
    {
        Recordset rs;
        QString value = QStringLiteral("(no row)");
        if (ModPublic::g_objDatabase().OpenRecordSet(sql, rs) > 0 && !rs.FieldNames().empty())
            value = rs.Value(rs.FieldNames().front()).toString();
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return value;
    }

    QTemporaryDir m_dir;
    PrompterGuard m_prompter;
    FrmMain* m_main = nullptr;
};
