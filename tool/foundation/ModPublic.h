// Shared state and small routines of the configuration tool: text filling and masking, free numbers
// for controllers, zones and loops, the busy cursor, the operation-running and cancel protocol, the
// documents folder, the stored serial port and the device-type catalogues. Everything runs on the
// user-interface thread; only the start-up read-ahead of the controllers' items reads the catalogues
// from worker threads, while nothing changes them.
#pragma once

#include "ClsCopyPaste.h"
#include "ClsDevType.h"
#include "Collection.h"

#include <QEventLoop>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>

class ClsComm;
class ClsDatabase;
// Defined by the record and main-window layers.
class ClsControlInfo;
class ClsLoopInfo;
class ClsNodeType;

namespace ModPublic
{

// ---- Module state -----------------------------------------------------------------------------

extern bool g_bOperating; // a pane command, check or controller deletion is running
extern bool g_bComFound; // at least one of COM1..COM9 opened in the start-up probe
extern bool g_bCancel; // the user asked to cancel the running operation
extern bool g_bSaving; // a controller save of the 740, 4600 or TS4600 drivers is running
extern std::uint8_t g_nComPort; // current serial port 1..9
extern QString g_curContainer; // kind of detail pane shown last
extern std::shared_ptr<ClsNodeType> g_curNode;
extern std::int16_t g_nDevListLoopIndex;
extern std::int16_t g_nDevListZoneIndex;
extern bool g_bModified; // definitions changed since start-up
extern bool g_bClearHandKeys;
extern std::unique_ptr<ClsComm> g_objComm; // the panel-link client (main window creates it)
extern std::shared_ptr<ClsLoopInfo> g_curLoop;
extern std::shared_ptr<ClsControlInfo> g_curController;
extern Collection<std::shared_ptr<ClsControlInfo>> g_colControllers;
extern ClsCopyPaste g_objCopyPaste;
extern Collection<std::shared_ptr<ClsDevType>> g_colDevTypes; // types 0-99 under "key" & type
extern Collection<std::shared_ptr<ClsDevType>>
    g_colDevTypesHigh; // types 100-199 under "key" & (type mod 100)
extern Collection<std::shared_ptr<ClsDevType>> g_colDevTypesGas; // types 201-299 under "key" & type
extern Collection<QString> g_colControllerTypes; // type code -> type text under "key" & code
extern bool g_bSortToggle;
extern Collection<std::shared_ptr<ClsLoopInfo>> g_colCloneLoops;
extern std::shared_ptr<ClsLoopInfo> g_copiedLoop;
// The controller class (family) the copied loop was copied from, kept at the copy: the controller may be
// deleted, and its record number taken by another, before the paste.
extern std::optional<std::type_index> g_copiedLoopFamily;
extern QString g_strDownloadPrompt;
extern bool g_bHandKeyPick;

// The project database object, created on first use; ReleaseDatabase closes and releases it.
ClsDatabase& g_objDatabase();
void ReleaseDatabase();

// ---- Texts ------------------------------------------------------------------------------------

// Fills `s` to `length` with copies of the first character of `fill`, in front (side 1) or behind;
// a longer `s` gives `length` fill characters; an empty `fill` gives "".
QString PadString(const QString& s, const QString& fill, int length, int side);
// `s` filled in front with `fill` to `length`; a text of `length` characters or more is kept whole (what
// an edit of a longer stored text left of it).
QString PadFrontKeepLonger(const QString& s, QChar fill, int length);
// Cuts `s` to the length of `templ`, or pads it in front with `fill` to that length.
QString FitString(const QString& templ, const QString& fill, const QString& s);
QString TruncateString(const QString& s, int n);
// Every character but 0-9, "&" and "#" replaced by "*".
QString MaskNonDigits(const QString& s);
// True when every character is 0-9 (the empty text too).
bool IsAllDigits(const QString& s);
// Upper-cases `code` in place; true when every character is one of "0123456789SG*&#" and no "*"
// stands in position 9 or later.
bool IsValidEquationCode(QString& code);

// ---- Numbers ----------------------------------------------------------------------------------

// Lowest of [low, high] that `taken` does not hold; high + 1 when all are taken.
template <typename Taken> int FirstFreeNumber(int low, int high, Taken taken)
{
    for (int n = low; n <= high; ++n)
        if (!taken(n))
            return n;
    return high + 1;
}

namespace detail
{
    template <typename V> long long AsNumber(const V& v)
    {
        if constexpr (std::is_same_v<std::decay_t<V>, QVariant>)
            return v.toLongLong();
        else
            return static_cast<long long>(v);
    }
    template <typename Coll, typename Proj> bool Holds(const Coll& items, Proj number, int n)
    {
        for (const auto& item : items)
            if (AsNumber(number(item)) == n)
                return true;
        return false;
    }
} // namespace detail

constexpr int kMaxControllerID = 255;
constexpr int kMaxZoneNumber = 999;
constexpr int kMaxLoopNumber = 255;
constexpr int kLastListedLoopNumber = 99;

// Lowest zone number from `start` to 999 that no zone has; 1000 when none; `start` when >= 1000.
template <typename Coll, typename Proj> int FirstFreeZoneNumber(const Coll& zones, int start, Proj number)
{
    if (start > kMaxZoneNumber)
        return start;
    return FirstFreeNumber(start, kMaxZoneNumber, [&](int n) { return detail::Holds(zones, number, n); });
}
// Walking from the last zone to the first, the position of the first zone whose number is lower
// than `zoneNumber`; 1 when none is lower or the collection is empty.
template <typename Coll, typename Proj> int ZoneInsertIndex(const Coll& zones, int zoneNumber, Proj number)
{
    for (int i = zones.Count(); i >= 1; --i)
        if (detail::AsNumber(number(*zones.Item(i))) < zoneNumber)
            return i;
    return 1;
}
// Lowest loop number 1..255 that no loop has (256 when all are taken), but 100 is given as 99: the
// loop dialog lists 1..99 only.
template <typename Coll, typename Proj> int FirstFreeLoopNumber(const Coll& loops, Proj number)
{
    const int n = FirstFreeNumber(1, kMaxLoopNumber, [&](int k) { return detail::Holds(loops, number, k); });
    return n == kLastListedLoopNumber + 1 ? kLastListedLoopNumber : n;
}

// ---- Grid ------------------------------------------------------------------------------------

// True when a text is one of the relation marks "=", "=x", "==", "==x" (blanks around it ignored).
bool IsRelationMark(const QString& cellText);

namespace detail
{
    inline QString CellText(const QString& s)
    {
        return s;
    }
    inline QString CellText(const std::optional<QString>& s)
    {
        return s.value_or(QString());
    }
} // namespace detail

// True when a cell of `row` in the columns 1 .. col-1 (below the grid's column count) holds a
// relation mark. `Grid` offers Cols() and TextMatrix(row, col).
template <typename Grid> bool HasRelationMark(const Grid& grid, int row, int col)
{
    for (int c = 1; c < col && c < grid.Cols(); ++c)
        if (IsRelationMark(detail::CellText(grid.TextMatrix(row, c))))
            return true;
    return false;
}

// ---- Busy, running and cancel ------------------------------------------------------------------

// The hourglass over the whole application while `on`, the default pointer afterwards.
void SetBusyCursor(bool on);
// Hands the event loop a turn unless one was handed by this routine less than a twentieth of a second
// ago: a long run of short steps (start-up loading controller after controller) stays responsive and
// shows its progress without repainting after every step. Nothing while a transaction is open (see
// DoEvents).
void PacedDoEvents();
// Hands the event loop one turn, except while a transaction of the project database is open: a click, a
// key or a timer handled then could start a command that writes into the save still running, or close
// the connection under it. What the save shows meanwhile is painted without the event loop.
void DoEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
// When an operation runs: writes "正在进行操作，请等候..." to the message window and answers true.
bool IsOperationRunning();
// The common end of a cancelled command: clears g_bCancel, resets the main window's progress display
// and writes "这个操作将被取消" to the message window.
void EndCancelledOperation();
// The main window installs the reset of its progress bar and status text.
void SetProgressResetter(std::function<void()> reset);

// ---- Files, folders, settings ---------------------------------------------------------------

// The user's documents folder, where the file dialogs start; the program folder when it does not exist (with
// a message box when it cannot be found at all).
QString GetMyDocumentsPath();
extern const QString kNoDocumentsFolder; // the text of that message box
// The program folder (QELCFG_HOME, else the executable's folder) as text, without a trailing separator.
QString ProgramFolder();

// The stored serial port: "Port" of section "Com" of ComPort.ini, default 1. A value that is not a
// number from 0 to 255 gives the default.
std::uint8_t ReadComPort();
// Stores the port; answers false when the file cannot be written.
bool WriteComPort(std::uint8_t port);
QString ComPortIniPath();

// ---- Device-type catalogues -------------------------------------------------------------------

// Runs the five upgrades, then rebuilds g_colDevTypes and g_colDevTypesHigh from the table DeviceType.
void LoadDeviceTypes();

} // namespace ModPublic
