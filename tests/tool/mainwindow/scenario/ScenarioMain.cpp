// qelcfg-scenario SCRIPT: runs a scenario script against the real main window (offscreen by default).
// Exit 0 when every step passed, 1 naming the line of the first failure, 2 on a usage error.
#include "ScenarioRunner.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#ifndef QEL_BUILT_PROGRAM_DIR
#define QEL_BUILT_PROGRAM_DIR ""
#endif

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qelcfg-scenario SCRIPT\n");
        return 2;
    }
    QFile script(QString::fromLocal8Bit(argv[1]));
    if (!script.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qelcfg-scenario: cannot read %s\n", argv[1]);
        return 2;
    }
    const QStringList lines = QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'));
    const QString programDir = qEnvironmentVariableIsSet("QEL_PROGRAM_DIR")
        ? qEnvironmentVariable("QEL_PROGRAM_DIR")
        : QStringLiteral(QEL_BUILT_PROGRAM_DIR);
    // The program's helpers (the Access file reader) are found in the program folder, not beside the
    // runner.
    qputenv("QEL_PROGRAM_DIR", QFile::encodeName(programDir));
    bool ok = false;
    QString error;
    {
        ScenarioRunner runner(programDir, QFileInfo(script.fileName()).absolutePath());
        ok = runner.Run(lines);
        error = runner.Error();
    }
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.toUtf8().constData());
        return 1;
    }
    std::printf("%s: passed\n", argv[1]);
    return 0;
}
