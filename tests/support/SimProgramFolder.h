// The program folder a test or a benchmark starts the main window in, as the program would find it:
// QELCFG_HOME, a class registry of its own and a port map sending COM1..COM9 to lines nobody serves
// (a panel started later takes its port's line over), all in one folder; and the device icons and the
// workbook template of the built program folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace SimProgramFolder
{
constexpr int kMappedPorts = 9;

// Points the program at `home` and maps every port to an unserved line there. False when the port
// map cannot be written.
inline bool PointAt(const QString& home)
{
    const QString ports = home + QStringLiteral("/QelComPorts.ini");
    qputenv("QELCFG_HOME", home.toLocal8Bit());
    qputenv("QEL_COM_REGISTRY", (home + QStringLiteral("/ComRegistry.ini")).toLocal8Bit());
    qputenv("QELCOM_PORTS", ports.toLocal8Bit());
    QFile file(ports);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "[Ports]\r\n";
    for (int n = 1; n <= kMappedPorts; ++n)
        text += QStringLiteral("COM%1=sim:%2/none-COM%1.sock\r\n").arg(n).arg(home).toUtf8();
    return file.write(text) == text.size();
}

// Copies the device icons of the program folder `programDir` into `home`/Data/devico; false when
// there were none to copy.
inline bool CopyIcons(const QString& programDir, const QString& home)
{
    const QDir source(programDir + QStringLiteral("/Data/devico"));
    QDir().mkpath(home + QStringLiteral("/Data/devico"));
    const QStringList names = source.entryList({ QStringLiteral("*.ico") }, QDir::Files);
    for (const QString& name : names)
        QFile::copy(source.filePath(name), home + QStringLiteral("/Data/devico/") + name);
    return !names.isEmpty();
}

// Copies the 16 x 16 font file Hzk16 of `programDir` into `home`; false when there is none.
inline bool CopyFont(const QString& programDir, const QString& home)
{
    return QFile::copy(programDir + QStringLiteral("/Hzk16"), home + QStringLiteral("/Hzk16"));
}

// Copies the definition workbook's template (data/define) of `programDir` into `home`; false when
// there is none.
inline bool CopyTemplate(const QString& programDir, const QString& home)
{
    QDir().mkpath(home + QStringLiteral("/data"));
    return QFile::copy(programDir + QStringLiteral("/data/define"), home + QStringLiteral("/data/define"));
}
} // namespace SimProgramFolder
