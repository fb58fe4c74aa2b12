// A project database in a temporary program folder, opened as the module's database with the device
// types loaded, and a main window constructed on it (not started); dialogs go through a scripted
// prompter. Everything the window and the drivers leave in the module state is cleared afterwards.
// The driver tests build their controllers on it: seed rows with Exec, then LoadController.
#pragma once

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsNodeType.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProgressBar.h"
#include "PrompterGuard.h"
#include "Recordset.h"
#include "StatusBar.h"
#include "TreeView.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class ProjectWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldHome = qgetenv("QELCFG_HOME");
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        QDir().mkpath(m_dir.path() + QStringLiteral("/Project"));
        FrmMsgBox::Unload();
        ModPublic::ReleaseDatabase();
        ASSERT_TRUE(ModPublic::g_objDatabase().OpenDb());
        ModPublic::LoadDeviceTypes();
        ResetFlags();
        m_main = new FrmMain;
    }

    void TearDown() override
    {
        delete m_main;
        m_main = nullptr;
        ReleaseController();
        ModPublic::g_colControllers.Clear();
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_curNode.reset();
        ResetFlags();
        ModPublic::ReleaseDatabase();
        FrmMsgBox::Unload();
        if (m_oldHome.isEmpty())
            qunsetenv("QELCFG_HOME");
        else
            qputenv("QELCFG_HOME", m_oldHome);
    }

    // Drops the test's own hold on its controller (after the window has gone, before the module state
    // is cleared).
    virtual void ReleaseController() { }

    static void ResetFlags()
    {
        ModPublic::g_bModified = false;
        ModPublic::g_bOperating = false;
        ModPublic::g_bSaving = false;
        ModPublic::g_bCancel = false;
    }

    // A "ROOT" node at the top of `tree`, with a ROOT tag when `tagged`.
    static void AddRoot(ui::TreeView& tree, bool tagged)
    {
        ui::TreeNode* root = tree.Add(QString(), ui::tvwLast, QStringLiteral("ROOT"), QStringLiteral("ROOT"));
        if (!tagged)
            return;
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QStringLiteral("ROOT"), nullptr, 0);
        root->Tag = tag;
    }

    // The progress bar and the status bar keep what they showed, for the tests to read.
    void RecordDisplayHistory()
    {
        m_main->ProgressBar->SetRecordHistory(true);
        m_main->StatusBar->SetRecordHistory(true);
    }

    static void Exec(const QString& sql, const QVariantList& params = {})
    {
        QString error;
        ASSERT_TRUE(ModPublic::g_objDatabase().Execute(sql, params, &error)) << error.toStdString();
    }
    // The number of rows `sql` selects.
    static int Count(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs;
        const int n = ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return n;
    }
    // `column` of the first row `sql` selects; invalid when it selects none.
    static QVariant Value(const QString& sql, const QString& column, const QVariantList& params = {})
    {
        Recordset rs;
        QVariant v;
        if (ModPublic::g_objDatabase().OpenRecordSet(sql, rs, params) > 0)
            v = rs.Value(column);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return v;
    }

    // The seeded controller `controllerId` loaded by a new `Driver` (tree nodes and list row included),
    // made the current controller; the message window and the flags start clean.
    template <typename Driver> static std::shared_ptr<Driver> LoadController(int controllerId)
    {
        auto driver = std::make_shared<Driver>();
        driver->SetControllerID(controllerId);
        driver->AddController();
        ModPublic::g_curController = driver;
        FrmMsgBox::Unload();
        ResetFlags();
        return driver;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    PrompterGuard m_prompter;
    FrmMain* m_main = nullptr;
};
