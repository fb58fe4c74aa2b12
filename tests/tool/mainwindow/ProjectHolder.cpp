// Another program on a project: opens the project file of the program folder named by the first argument
// as the program's start-up does, and keeps it open. When the file named by the second argument appears,
// the project is open; the test that started it ends it. A project it may not open ends it at once with
// exit code 1 and the message the user would read on standard output.
#include "ClsDatabase.h"

#include <QApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 3)
        return 2;
    qputenv("QELCFG_HOME", argv[1]);
    QApplication app(argc, argv);
    ClsDatabase db;
    QString problem;
    if (!db.OpenProject(&problem)) {
        std::fputs(problem.toUtf8().constData(), stdout);
        return 1;
    }
    QFile ready(QString::fromLocal8Bit(argv[2]));
    if (!ready.open(QIODevice::WriteOnly))
        return 3;
    ready.close();
    for (;;)
        QThread::sleep(1);
}
