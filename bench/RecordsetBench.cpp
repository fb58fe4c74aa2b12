// Reads every device row of a large project database through the Recordset layer and compares the
// time with a plain sqlite3 read of the same rows in the same run. The project (64 controllers x 8
// loops x 242 devices, with zones, hand keys and equations; BenchProject) is generated in a temporary
// folder.
// Target: the layer costs at most 3 times the plain read.
#include "BenchProject.h"
#include "ClsDatabase.h"
#include "Recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{

constexpr int kRepetitions = 3;
constexpr double kTargetRatio = 3.0;

const char* const kDeviceColumns[]
    = { "ControllerID", "DeviceNumber", "DeviceType", "DeviceTypeName", "onecode", "LoopNumber", "ZoneNumber",
          "DevProperty", "Description", "trayroad", "traynum", "traycode", "RegisteredFlag", "ImageID" };

// The same through the layer: open the recordset, walk it by its row count, read each field by name.
long long layerRead(ClsDatabase& database, long long& rows)
{
    Recordset rs;
    const int count = database.OpenRecordSet(QStringLiteral("select * from deviceinfo"), rs);
    std::vector<QString> names;
    for (const char* n : kDeviceColumns)
        names.push_back(QString::fromLatin1(n));
    long long sum = 0;
    for (int r = 0; r < count; ++r) {
        for (const QString& n : names) {
            const QVariant v = rs.Value(n);
            if (v.typeId() == QMetaType::QString)
                sum += v.toString().size();
            else
                sum += v.toLongLong();
        }
        rs.MoveNext();
    }
    rows = count;
    database.CloseRecordSet(rs);
    return sum;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Project/QelFireSystem.db");
    ClsDatabase database(path);
    if (!database.OpenDb()) {
        std::fprintf(stderr, "cannot create the project database\n");
        return 1;
    }
    database.CloseDb();
    QElapsedTimer timer;
    timer.start();
    if (!BenchProject::Generate(path.toStdString()))
        return 1;
    std::printf("generated %d devices in %lld ms\n", BenchProject::kDevices,
        static_cast<long long>(timer.elapsed()));
    database.OpenDb();

    qint64 bestPlain = std::numeric_limits<qint64>::max();
    qint64 bestLayer = std::numeric_limits<qint64>::max();
    long long plainRows = 0;
    long long layerRows = 0;
    long long plainSum = 0;
    long long layerSum = 0;
    for (int i = 0; i < kRepetitions; ++i) {
        timer.restart();
        plainSum = BenchProject::PlainRead(path.toStdString(), plainRows);
        bestPlain = std::min(bestPlain, timer.nsecsElapsed());
        timer.restart();
        layerSum = layerRead(database, layerRows);
        bestLayer = std::min(bestLayer, timer.nsecsElapsed());
    }
    const double ratio = static_cast<double>(bestLayer) / static_cast<double>(std::max<qint64>(bestPlain, 1));
    std::printf("rows: plain %lld, recordset %lld (checksums %lld / %lld)\n", plainRows, layerRows, plainSum,
        layerSum);
    std::printf("plain sqlite3 read: %.1f ms\nrecordset read:     %.1f ms\nratio: %.2f (target <= %.1f) %s\n",
        bestPlain / 1e6, bestLayer / 1e6, ratio, kTargetRatio, ratio <= kTargetRatio ? "OK" : "OVER TARGET");
    return 0;
}
