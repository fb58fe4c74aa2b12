// The one way the program reads an Access (.mdb) file: the reader program qel-mdbread, beside the
// executable, copies the file's user tables into a SQLite file, in a process of its own with a limit on
// its time and address space. libmdb can loop with ever more memory or crash on a damaged file; then
// the reader is stopped, the file is called damaged and the program goes on. The Access file is only
// ever read.
#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace AccessFileReader
{
enum class Content {
    Tables, // every user table with its rows
    Catalogue, // the user tables and their columns, without rows
};

struct Result {
    bool ok = false;
    QString error; // what is wrong with the file, in Chinese, when !ok
    bool jet3 = false; // the file is of the Access 97 format (texts were decoded from code page 936)
    bool cancelled = false; // the waiter's cancel ended the reader (error is kCancelled)
};

// Copies the Access file `path` into a new SQLite file `target` (replaced when it exists; removed
// again when the copy fails): each user table under its own name, its columns in table order, Yes/No
// columns declared BOOLEAN.
Result Copy(const QString& path, const QString& target, Content content = Content::Tables);

// The reasons a copy fails, as Result::error gives them.
extern const QString kNotAccess; // "不是Access数据库文件"
extern const QString kUnreadable; // "不能读取文件：" + the system's reason
extern const QString kBadHeader; // "Access数据库文件的文件头已损坏或版本不能识别"
extern const QString kTruncated; // "Access数据库文件不完整，文件的后一部分已缺失"
extern const QString kBadCatalogue; // "Access数据库文件已损坏：不能读取表目录"
extern const QString kBadTable; // "Access数据库文件已损坏：不能读取表 %1"
extern const QString kDamaged; // a time-out, crash or memory limit of the reader: "Access数据库文件已损坏…"
extern const QString kNoScratchFile; // "不能写入临时文件 %1"
extern const QString kNoReader; // "找不到读取Access数据库文件的程序 %1"
extern const QString kCancelled; // "读取已取消"

struct Limits {
    std::chrono::milliseconds time { std::chrono::seconds(20) };
    unsigned long long addressSpaceBytes = 768ULL << 20;
};
// The limits of one copy; the defaults suit the project files of any size the earlier program wrote.
Limits CurrentLimits();
void SetLimits(const Limits& limits);
// How a copy waits for its reader. Without a waiter the calling thread blocks until the reader ends or
// its time is up. With one, the copy waits in an event loop, so that a window stays alive meanwhile:
// `running` is told when the wait starts (true) and when the reader has ended (false); `step` is told,
// every kWaitTick, how long the reader has run; `cancelled` is asked every kWaitTick, and when it
// answers true the reader is killed and the copy fails with kCancelled. Every member may be empty.
struct Waiter {
    std::function<void(bool running)> running;
    std::function<void(std::chrono::milliseconds elapsed)> step;
    std::function<bool()> cancelled;
};
inline constexpr std::chrono::milliseconds kWaitTick { 100 };

// Makes the copies of this thread wait with `waiter` while it lives; the waiter before it, or none,
// comes back after.
class WaitingWith
{
public:
    explicit WaitingWith(Waiter waiter);
    ~WaitingWith();
    WaitingWith(const WaitingWith&) = delete;
    WaitingWith& operator=(const WaitingWith&) = delete;

private:
    const Waiter* m_before;
    Waiter m_waiter;
};

// The reader program: qel-mdbread in the folder named by QEL_PROGRAM_DIR when that is set, else beside
// the executable, unless set otherwise (tests).
QString Program();
void SetProgram(const QString& path);
} // namespace AccessFileReader
