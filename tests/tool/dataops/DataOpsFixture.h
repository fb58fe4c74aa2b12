// A project window on a temporary program folder that holds the definition template, with the 740
// driver registered and the trees rooted; files for the tests go into a folder of their own.
#pragma once

#include "ClsControlInfoEn740.h"
#include "ControllerDrivers.h"
#include "ProjectWindowFixture.h"

#include <QFile>

class DataOpsFixture : public ProjectWindowFixture
{
protected:
    void SetUp() override
    {
        ProjectWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoEn740::RegisterDriver();
        ASSERT_TRUE(QDir().mkpath(m_dir.path() + QStringLiteral("/data")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QEL_SOURCE_DIR "/data/define"), m_dir.path() + QStringLiteral("/data/define")));
        ASSERT_TRUE(m_files.isValid());
        AddRoot(*m_main->TVController, true);
        AddRoot(*m_main->TVZone, true);
    }

    QString File(const QString& name) const { return m_files.filePath(name); }

    QTemporaryDir m_files;
};
