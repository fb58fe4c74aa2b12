// Starts a save on the project file named by the first argument and stops in its middle: when the file
// named by the second argument appears, the engine has written its journal and part of the new rows
// into the project file. The test that started it kills it there, as a power cut would.
#include "ClsDatabase.h"

#include <QApplication>
#include <QFile>
#include <QThread>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    ClsDatabase db(QString::fromLocal8Bit(argv[1]));
    // A small page cache: the engine writes changed pages into the file before the commit, as it does in
    // the save of a large controller.
    if (!db.OpenDb() || !db.Execute(QStringLiteral("PRAGMA cache_size = 8")) || !db.BeginTrans())
        return 3;
    if (!db.Execute(QStringLiteral("DELETE FROM deviceinfo WHERE ControllerID = 1")))
        return 4;
    constexpr int kRows = 5000;
    for (int i = 0; i < kRows; ++i)
        if (!db.Execute(QStringLiteral("INSERT INTO deviceinfo (ControllerID, DeviceNumber, DeviceType, onecode, "
                                       "LoopNumber, ZoneNumber, Description) VALUES (1, ?, 3, ?, 1, 1, ?)"),
                { QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), i,
                    QStringLiteral("中断的保存 %1 ").arg(i).repeated(4) }))
            return 5;
    QFile ready(QString::fromLocal8Bit(argv[2]));
    if (!ready.open(QIODevice::WriteOnly))
        return 6;
    ready.close();
    for (;;)
        QThread::sleep(1);
}
