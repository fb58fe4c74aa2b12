/*
 * Copies an Access file into a SQLite file by running a separate reader process and turning the
 * way it ends into a Result. Copy checks the source and the program, starts the reader under the
 * current limits and waits for it: blocking, or in an event loop when a WaitingWith lives on this
 * thread. The exit status picks the error text, and a time-out or crash counts as damage. After a
 * success the target's own header tells the format. The limits and the program path belong to the
 * whole process, the waiter to one thread.
 */
#include "AccessFileReader.h"

#include "AccessReadStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <sys/resource.h>

namespace AccessFileReader
{
const QString kNotAccess = QStringLiteral("不是Access数据库文件");
const QString kUnreadable = QStringLiteral("不能读取文件：");
const QString kBadHeader = QStringLiteral("Access数据库文件的文件头已损坏或版本不能识别");
const QString kTruncated = QStringLiteral("Access数据库文件不完整，文件的后一部分已缺失");
const QString kBadCatalogue = QStringLiteral("Access数据库文件已损坏：不能读取表目录");
const QString kBadTable = QStringLiteral("Access数据库文件已损坏：不能读取表 %1");
const QString kDamaged
    = QStringLiteral("Access数据库文件已损坏：读取它的程序没有在限定的时间和内存内正常结束");
const QString kNoScratchFile = QStringLiteral("不能写入临时文件 %1");
const QString kNoReader = QStringLiteral("找不到读取Access数据库文件的程序 %1");
const QString kCancelled = QStringLiteral("读取已取消");

namespace
{
    const QString kReaderName = QStringLiteral("qel-mdbread");
    const char* const kProgramDirVariable = "QEL_PROGRAM_DIR";
    // Where the SQLite header keeps its user_version (4 bytes, big-endian).
    constexpr int kUserVersionOffset = 60;

    // A local static is built on first use, so the defaults are there even for a call made during
    // static initialisation.
    Limits& limits()
    {
        static Limits current;
        return current;
    }

    QString& programOverride()
    {
        static QString path;
        return path;
    }

    // Points into the innermost living WaitingWith of this thread and owns nothing; null makes
    // Copy block.
    thread_local const Waiter* currentWaiter = nullptr;

    enum class WaitEnd { Finished, TimedOut, Cancelled };

    // Waits for the running reader in an event loop, ticking the waiter, until the reader ends, its
    // time is up or the waiter cancels.
    WaitEnd waitServingEvents(QProcess& reader, std::chrono::milliseconds limit, const Waiter& waiter)
    {
        QEventLoop loop;
        // This value stands when the loop is ended from elsewhere, such as by the application
        // quitting; Copy then kills the reader as after a time-out.
        WaitEnd end = WaitEnd::TimedOut;
        QObject::connect(&reader, &QProcess::finished, &loop, [&] {
            end = WaitEnd::Finished;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.setInterval(kWaitTick);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            // Asked before the time is checked, so a cancel seen in the same tick as the time-out
            // is reported as a cancel.
            if (waiter.cancelled && waiter.cancelled()) {
                end = WaitEnd::Cancelled;
                loop.quit();
                return;
            }
            const std::chrono::milliseconds elapsed { clock.elapsed() };
            if (elapsed >= limit) {
                end = WaitEnd::TimedOut;
                loop.quit();
                return;
            }
            if (waiter.step)
                waiter.step(elapsed);
        });
        // The reader may have ended before the connection above was made, and its signal would
        // then never arrive. Without this check a finished copy would wait out the whole limit and
        // be called damaged.
        if (reader.state() == QProcess::NotRunning)
            return WaitEnd::Finished;
        tick.start();
        loop.exec();
        return end;
    }

    // Returns 0 when the header cannot be read; that is not kJet3, so Copy leaves jet3 false.
    int userVersion(const QString& sqliteFile)
    {
        QFile f(sqliteFile);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(kUserVersionOffset))
            return 0;
        const QByteArray bytes = f.read(4);
        if (bytes.size() != 4)
            return 0;
        int version = 0;
        // The cast keeps a byte above 0x7F from being sign-extended over the higher bytes. The
        // bytes 0, 0, 0, 3 give 3.
        for (const char b : bytes)
            version = (version << 8) | static_cast<unsigned char>(b);
        return version;
    }

    // `output` matters only for TableUnreadable, where it is the table's name. Usage and unknown
    // statuses fall to kDamaged.
    QString reasonFor(int status, const QString& output, const QString& target)
    {
        switch (status) {
        case access_read::NotAccess:
            return kNotAccess;
        case access_read::CannotOpen:
            return kBadHeader;
        case access_read::Truncated:
            return kTruncated;
        case access_read::CatalogUnreadable:
            return kBadCatalogue;
        case access_read::TableUnreadable:
            return kBadTable.arg(output);
        case access_read::WriteFailed:
            return kNoScratchFile.arg(QDir::toNativeSeparators(target));
        default:
            return kDamaged;
        }
    }
} // namespace

Limits CurrentLimits()
{
    return limits();
}

void SetLimits(const Limits& l)
{
    limits() = l;
}

QString Program()
{
    if (!programOverride().isEmpty())
        return programOverride();
    // A program started from outside the program folder (the scenario runner, a tool of the build) is
    // told where that folder is.
    const QString programDir = qEnvironmentVariable(kProgramDirVariable);
    if (!programDir.isEmpty())
        return programDir + QLatin1Char('/') + kReaderName;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + kReaderName;
}

void SetProgram(const QString& path)
{
    programOverride() = path;
}

WaitingWith::WaitingWith(Waiter waiter)
    : m_before(currentWaiter)
    , m_waiter(std::move(waiter))
{
    // Takes the address of the member, not of the moved-from parameter: the object must stay in
    // place while copies use it.
    currentWaiter = &m_waiter;
}

WaitingWith::~WaitingWith()
{
    // Nested objects must end in reverse order, on the thread that made them, or a pointer to a
    // dead waiter could come back.
    currentWaiter = m_before;
}

Result Copy(const QString& path, const QString& target, Content content)
{
    Result result;
    // Opened only to get the system's reason for a failure. This comes before the target is
    // removed, so an unreadable source leaves an existing target untouched.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        result.error = kUnreadable + source.errorString();
        return result;
    }
    source.close();
    QFile::remove(target);
    const QString program = Program();
    if (!QFileInfo(program).isExecutable()) {
        result.error = kNoReader.arg(QDir::toNativeSeparators(program));
        return result;
    }

    QProcess reader;
    reader.setProgram(program);
    QStringList arguments;
    if (content == Content::Catalogue)
        arguments << QString::fromLatin1(access_read::kCatalogOnly);
    // The option must come first: "--catalog", then the source, then the target.
    reader.setArguments(arguments << path << target);
    reader.setStandardInputFile(QProcess::nullDevice());
    // libmdb's notes (a damaged file can bring them without end) go nowhere: a full pipe would stop
    // the reader of a good file.
    reader.setStandardErrorFile(QProcess::nullDevice());
    const Limits l = limits();
    // Set in the reader before it starts: memory libmdb would take without end fails there. A
    // sanitizer build maps its shadow memory at start-up, far beyond any such limit: there the reader
    // runs with the time limit alone.
    reader.setChildProcessModifier([bytes = static_cast<rlim_t>(l.addressSpaceBytes)] {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // The soft and hard limits are equal, so the reader cannot raise its own limit again
        // without privileges.
        const rlimit space { bytes, bytes };
        ::setrlimit(RLIMIT_AS, &space);
#else
        (void)bytes;
#endif
        // A reader that crashes on a damaged file leaves no core file behind.
        const rlimit core { 0, 0 };
        ::setrlimit(RLIMIT_CORE, &core);
    });
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted()) {
        result.error = kNoReader.arg(QDir::toNativeSeparators(program));
        return result;
    }
    bool finished = false;
    bool cancelled = false;
    // Read once, so that running(true) and running(false) reach the same waiter.
    const Waiter* waiter = currentWaiter;
    if (waiter) {
        if (waiter->running)
            waiter->running(true);
        const WaitEnd end = waitServingEvents(reader, l.time, *waiter);
        finished = end == WaitEnd::Finished;
        cancelled = end == WaitEnd::Cancelled;
    } else {
        finished = reader.waitForFinished(static_cast<int>(l.time.count()));
    }
    if (!finished) {
        reader.kill();
        // Waits for the killed process to end, so that it no longer writes to the target when that
        // is removed below.
        reader.waitForFinished();
    }
    if (waiter && waiter->running)
        waiter->running(false);
    // Must come before the exit checks: the reader was killed, and they would report the cancel as
    // a damaged file.
    if (cancelled) {
        result.cancelled = true;
        result.error = kCancelled;
        QFile::remove(target);
        return result;
    }
    const QString output = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    if (!finished || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != access_read::Ok) {
        // The exit code means something only after a normal exit, so reasonFor is not asked after
        // a time-out or a crash.
        result.error = finished && reader.exitStatus() == QProcess::NormalExit
            ? reasonFor(reader.exitCode(), output, target)
            : kDamaged;
        QFile::remove(target);
        return result;
    }
    result.ok = true;
    result.jet3 = userVersion(target) == access_read::kJet3;
    return result;
}
} // namespace AccessFileReader
