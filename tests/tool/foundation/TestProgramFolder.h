// A temporary program folder for one test: QELCFG_HOME and QEL_COM_REGISTRY point into it while the
// object lives, and the previous values come back afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// Redirects two environment variables, which the whole process shares, for as long as the object
// lives. The constructor reads the old values before its body overwrites them, and the destructor
// restores them before its members, the folder among them, are destroyed. Nested objects must
// therefore end in reverse order of creation.
class TestProgramFolder
{
public:
    TestProgramFolder()
        : m_oldHome(qgetenv("QELCFG_HOME"))
        , m_oldRegistry(qgetenv("QEL_COM_REGISTRY"))
        , m_hadHome(qEnvironmentVariableIsSet("QELCFG_HOME"))
        , m_hadRegistry(qEnvironmentVariableIsSet("QEL_COM_REGISTRY"))
    {
        qputenv("QELCFG_HOME", m_dir.path().toLocal8Bit());
        qputenv("QEL_COM_REGISTRY", registryPath().toLocal8Bit());
    }
    ~TestProgramFolder()
    {
        restore("QELCFG_HOME", m_hadHome, m_oldHome);
        restore("QEL_COM_REGISTRY", m_hadRegistry, m_oldRegistry);
    }
    TestProgramFolder(const TestProgramFolder&) = delete;
    TestProgramFolder& operator=(const TestProgramFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    // Only builds the path; the file itself is not created.
    QString registryPath() const { return file(QStringLiteral("ComRegistry.ini")); }
    bool mkdir(const QString& relative) const { return QDir().mkpath(file(relative)); }

private:
    static void restore(const char* name, bool had, const QByteArray& value)
    {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldRegistry;
    // An unset variable and an empty one both read as empty bytes; this flag decides between
    // setting and unsetting.
    bool m_hadHome;
    bool m_hadRegistry;
};
