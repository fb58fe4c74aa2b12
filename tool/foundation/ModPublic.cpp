/*
 * Holds the program-wide state and the helpers around it: text padding and code checks, event
 * turns, cancelling, the COM-port setting and the device-type catalogues. The database is made on
 * first use through g_objDatabase, and LoadDeviceTypes reads it to rebuild the three catalogues
 * from scratch. Window events run through DoEvents or PacedDoEvents, both of which hold back while
 * a database transaction is open. Lines for the user go to FrmMsgBox, whose writing can itself run
 * events.
 */
#include "ModPublic.h"

#include "ClsComm.h"
#include "ClsDatabase.h"
#include "FrmMsgBox.h"
#include "IniFile.h"
#include "Prompter.h"
#include "ShellFolders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace ModPublic
{

bool g_bOperating = false;
bool g_bComFound = false;
bool g_bCancel = false;
bool g_bSaving = false;
std::uint8_t g_nComPort = 0;
QString g_curContainer;
std::shared_ptr<ClsNodeType> g_curNode;
std::int16_t g_nDevListLoopIndex = 0;
std::int16_t g_nDevListZoneIndex = 0;
bool g_bModified = false;
bool g_bClearHandKeys = false;
std::unique_ptr<ClsComm> g_objComm;
std::shared_ptr<ClsLoopInfo> g_curLoop;
std::shared_ptr<ClsControlInfo> g_curController;
Collection<std::shared_ptr<ClsControlInfo>> g_colControllers;
ClsCopyPaste g_objCopyPaste;
Collection<std::shared_ptr<ClsDevType>> g_colDevTypes;
Collection<std::shared_ptr<ClsDevType>> g_colDevTypesHigh;
Collection<std::shared_ptr<ClsDevType>> g_colDevTypesGas;
Collection<QString> g_colControllerTypes;
bool g_bSortToggle = false;
Collection<std::shared_ptr<ClsLoopInfo>> g_colCloneLoops;
std::shared_ptr<ClsLoopInfo> g_copiedLoop;
std::optional<std::type_index> g_copiedLoopFamily;
QString g_strDownloadPrompt;
bool g_bHandKeyPick = false;

namespace
{

    std::unique_ptr<ClsDatabase> s_database;
    std::function<void()> s_progressResetter;

    const QString kOperationRunning = QStringLiteral("正在进行操作，请等候...");
    const QString kOperationCancelled = QStringLiteral("这个操作将被取消");
    const QString kValidEquationChars = QStringLiteral("0123456789SG*&#");
    constexpr int kLastStarPosition = 8; // a "*" may stand in positions 1..8 of an equation code
    const QString kComPortFile = QStringLiteral("ComPort.ini");
    constexpr const char* kComSection = "Com";
    constexpr const char* kPortKey = "Port";
    constexpr std::uint8_t kDefaultComPort = 1;
    constexpr int kMaxPortNumber = 255;
    constexpr std::size_t kPortValueRoom = 256;

    // Catalogue entries that always exist.
    constexpr int kUndefinedType = 0;
    constexpr int kLastLowType = 99;
    constexpr int kFirstHighType = 100;
    constexpr int kLastHighType = 199;
    // The gas controller's types: 200 + the panel's code.
    constexpr int kFirstGasType = 201;
    constexpr int kLastGasType = 299;
    // A device holds its type in one byte: the gas codes it can hold are 1 to 55.
    constexpr int kLastHeldGasType = 255;
    constexpr int kGasTypeBase = 200;
    const QString kUndefinedName = QStringLiteral("未定义");

} // namespace

// Creates the database on the first call and again on the first call after ReleaseDatabase. A
// reference kept from before a release is dangling, so callers should fetch it anew.
ClsDatabase& g_objDatabase()
{
    if (!s_database) {
        s_database = std::make_unique<ClsDatabase>();
        // The connection must close while Qt's SQL layer still stands: when the application object
        // goes, not among the static destructors after it.
        static bool releasedWithTheApplication = false;
        // Registers the release once only, however often the database is made again;
        // qAddPostRoutine would otherwise queue a further call each time.
        if (!releasedWithTheApplication && QCoreApplication::instance()) {
            qAddPostRoutine(ReleaseDatabase);
            releasedWithTheApplication = true;
        }
    }
    return *s_database;
}

void ReleaseDatabase()
{
    s_database.reset();
}

// ---- Texts ------------------------------------------------------------------------------------

QString PadString(const QString& s, const QString& fill, int length, int side)
{
    if (fill.isEmpty() || length <= 0)
        return QString();
    const QChar f = fill.at(0);
    // A text that is too long is not cut but replaced by fill alone: "1234" padded with "0" to 3
    // gives "000". Callers that need the text kept use PadFrontKeepLonger or FitString.
    if (s.size() > length)
        return QString(length, f);
    const QString pad(length - s.size(), f);
    // Side 1 pads in front, any other value behind: "7" with "0" to 3 gives "007" or "700".
    return side == 1 ? pad + s : s + pad;
}

QString PadFrontKeepLonger(const QString& s, QChar fill, int length)
{
    return s.size() >= length ? s : QString(length - s.size(), fill) + s;
}

// Only the length of `templ` counts, not its characters. With a template of six and fill "0", "12"
// gives "000012" and "1234567" gives "123456". Cutting first keeps a longer text away from
// PadString, which would blank it.
QString FitString(const QString& templ, const QString& fill, const QString& s)
{
    const qsizetype width = templ.size();
    if (s.size() > width)
        return s.left(width);
    if (s.size() == width)
        return s;
    return PadString(s, fill, static_cast<int>(width), 1);
}

QString TruncateString(const QString& s, int n)
{
    // A negative `n` gives an empty text; passed on to left() as it is, it would return the whole
    // string.
    return s.size() > n ? s.left(std::max(n, 0)) : s;
}

// Works on a copy and keeps the length, so each character stays in its position: "12A&" gives
// "12*&". Only ASCII digits count as digits.
QString MaskNonDigits(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('&')
            && c != QLatin1Char('#'))
            c = QLatin1Char('*');
    return out;
}

// True for an empty text as well, so a caller that needs a value must test the length itself.
bool IsAllDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Upper-cases the caller's own string, even when the answer is false: "s1" passes and comes back
// as "S1". An empty code passes.
bool IsValidEquationCode(QString& code)
{
    code = code.toUpper();
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (!kValidEquationChars.contains(c))
            return false;
        // The index is zero-based and the limit one-based: a "*" at index 7 passes, one at index 8
        // is refused.
        if (c == QLatin1Char('*') && i + 1 > kLastStarPosition)
            return false;
    }
    return true;
}

bool IsRelationMark(const QString& cellText)
{
    const QString t = cellText.trimmed();
    return t == QLatin1String("=") || t == QLatin1String("=x") || t == QLatin1String("==")
        || t == QLatin1String("==x");
}

// ---- Busy, running and cancel ------------------------------------------------------------------

void SetBusyCursor(bool on)
{
    // Qt stacks override cursors. Switching on adds one only when none is set, and switching off
    // removes the whole stack, so nested calls are not counted: the first off ends the busy state
    // for everyone.
    if (on) {
        if (!QApplication::overrideCursor())
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
}

void PacedDoEvents()
{
    constexpr qint64 kIntervalMs = 50;
    static QElapsedTimer lastTurn;
    // The timer is shared by all callers and not valid before the first turn, so the first call
    // outside a transaction runs events at once. After that a call within 50 ms of the last turn
    // does nothing, which allows at most about 20 turns a second.
    if (ClsDatabase::AnyInTransaction() || (lastTurn.isValid() && lastTurn.elapsed() < kIntervalMs))
        return;
    QCoreApplication::processEvents();
    lastTurn.start();
}

void DoEvents(QEventLoop::ProcessEventsFlags flags)
{
    // Events could start handlers that use the database halfway through a transaction, so the turn
    // is dropped, not postponed. Callers cannot count on a repaint having happened.
    if (!ClsDatabase::AnyInTransaction())
        QCoreApplication::processEvents(flags);
}

// More than a query: when an operation runs, the user is told so in the message window. It suits
// the start of an action that must not overlap another, not repeated polling.
bool IsOperationRunning()
{
    if (!g_bOperating)
        return false;
    FrmMsgBox::WriteLine(kOperationRunning);
    return true;
}

void EndCancelledOperation()
{
    // The flag and the progress display are reset before the line is written, because writing it
    // may run window events, and their handlers should find the cancel already finished.
    // g_bOperating is left to the caller.
    g_bCancel = false;
    if (s_progressResetter)
        s_progressResetter();
    FrmMsgBox::WriteLine(kOperationCancelled);
}

// Holds one function at a time; a new one replaces the last and an empty one removes it. Whatever
// it captures must live until then.
void SetProgressResetter(std::function<void()> reset)
{
    s_progressResetter = std::move(reset);
}

// ---- Files, folders, settings ---------------------------------------------------------------

const QString kNoDocumentsFolder
    = QStringLiteral("找不到用户的文档文件夹（没有设置主目录），文件对话框将从程序文件夹开始。");

QString GetMyDocumentsPath()
{
    // The file dialogs start here. A folder that does not exist would leave the dialog in whatever
    // folder it showed last: the program folder stands in for it.
    const std::filesystem::path p = shell::DocumentsFolder();
    // Without any documents path the user is told on every call; a path that names no existing
    // folder falls back silently below.
    if (p.empty()) {
        prompter::MsgBox(kNoDocumentsFolder, prompter::vbOKOnly);
        return ProgramFolder();
    }
    const QString folder = QFile::decodeName(QByteArray::fromStdString(p.string()));
    return QFileInfo(folder).isDir() ? folder : ProgramFolder();
}

QString ProgramFolder()
{
    return QFile::decodeName(QByteArray::fromStdString(shell::ProgramFolder().string()));
}

QString ComPortIniPath()
{
    return ProgramFolder() + QLatin1Char('/') + kComPortFile;
}

std::uint8_t ReadComPort()
{
    const std::string value = ini::ReadString(
        kComSection, kPortKey, "1", kPortValueRoom, QFile::encodeName(ComPortIniPath()).toStdString());
    bool ok = false;
    const int port = QString::fromStdString(value).trimmed().toInt(&ok);
    // Text that is no number, or a number outside 0 to 255, gives port 1: "300" reads as 1, while
    // "0" is accepted as 0. The range test also keeps the narrowing below from wrapping.
    if (!ok || port < 0 || port > kMaxPortNumber)
        return kDefaultComPort;
    return static_cast<std::uint8_t>(port);
}

bool WriteComPort(std::uint8_t port)
{
    // to_string promotes the byte to an int, so port 3 is written as the digit "3", not as a
    // character code.
    return ini::WriteString(
        kComSection, kPortKey, std::to_string(port), QFile::encodeName(ComPortIniPath()).toStdString());
}

// ---- Device-type catalogues -------------------------------------------------------------------

void LoadDeviceTypes()
{
    ClsDatabase& db = g_objDatabase();
    db.ModifyDevTypeTable();
    db.AddMultiKzTable();
    db.AddBroadCastTable();
    db.AddPrinciple();
    db.AddContentAdd();

    // New collections replace the old ones, so a reload keeps no entry of the previous load.
    // Entries that other code still holds live on through their shared pointers.
    g_colDevTypes = Collection<std::shared_ptr<ClsDevType>>();
    g_colDevTypesHigh = Collection<std::shared_ptr<ClsDevType>>();
    g_colDevTypesGas = Collection<std::shared_ptr<ClsDevType>>();
    auto undefined = std::make_shared<ClsDevType>();
    undefined->mDeviceTypeID = kUndefinedType;
    undefined->mDeviceTypeName = kUndefinedName;
    g_colDevTypes.Add(undefined, NumberKey(kUndefinedType));

    std::map<int, std::shared_ptr<ClsDevType>> gasRows; // in type order
    Recordset rs;
    const int count = db.OpenRecordSet(QStringLiteral("select * from devicetype order by devicetypeid"), rs);
    for (int i = 0; i < count; ++i) {
        auto t = std::make_shared<ClsDevType>();
        t->mDeviceTypeID = static_cast<std::int16_t>(rs.Value(QStringLiteral("DeviceTypeID")).toInt());
        t->mDeviceTypeName = rs.Value(QStringLiteral("DeviceTypeName")).toString();
        t->mImageID = static_cast<std::int16_t>(rs.Value(QStringLiteral("ImageID")).toInt());
        t->mProcessType = static_cast<std::int16_t>(rs.Value(QStringLiteral("processtype")).toInt());
        t->mDeviceTypenewName = rs.Value(QStringLiteral("DeviceTypenewName")).toString();
        const int type = t->mDeviceTypeID;
        if (type >= kUndefinedType && type <= kLastLowType)
            g_colDevTypes.Add(t, NumberKey(type)); // type 0 keeps the first entry: the duplicate is refused
        else if (type >= kFirstHighType && type <= kLastHighType)
            g_colDevTypesHigh.Add(t, NumberKey(type % kFirstHighType));
        else if (type >= kFirstGasType && type <= kLastGasType)
            gasRows.emplace(type, t);
        rs.MoveNext();
    }
    db.CloseRecordSet(rs);
    // The gas controller's panel codes are the product line's device codes: a code the project's
    // catalogue holds no row of its own for (200 + code) is named and drawn as the same code of the
    // first catalogue, so that the gas controller's picker offers every code a device can hold.
    for (int type = kFirstGasType; type <= kLastHeldGasType; ++type) {
        if (gasRows.count(type) != 0)
            continue;
        // Type 213, for example, takes the entry with key 13. Where the first catalogue has none,
        // the gas type stays out of the picker.
        const std::shared_ptr<ClsDevType>* low = g_colDevTypes.Item(NumberKey(type - kGasTypeBase));
        if (!low || !*low)
            continue;
        // Copies the entry: changing the ID on the shared one would renumber it in the first
        // catalogue too.
        auto t = std::make_shared<ClsDevType>(**low);
        t->mDeviceTypeID = static_cast<std::int16_t>(type);
        gasRows.emplace(type, t);
    }
    for (const auto& [type, entry] : gasRows)
        g_colDevTypesGas.Add(entry, NumberKey(type));
    if (!g_colDevTypes.Contains(NumberKey(kLastLowType))) {
        auto last = std::make_shared<ClsDevType>();
        last->mDeviceTypeID = kLastLowType;
        last->mDeviceTypeName = kUndefinedName;
        last->mDeviceTypenewName = kUndefinedName;
        g_colDevTypes.Add(last, NumberKey(kLastLowType));
    }
}

} // namespace ModPublic
