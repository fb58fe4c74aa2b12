#include "LegacyDbImport.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsEquationInfoFamily.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"
#include "ControllerDrivers.h"
#include "EquationText.h"
#include "FamilyRecords.h"
#include "FrmDataOperator.h"
#include "ExchangeFamily.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "ImportedCell.h"
#include "ImportedLoop.h"
#include "LegacyTableSource.h"
#include "MdbTableSource.h"
#include "ModPublic.h"
#include "NewControllerNumbers.h"
#include "PanelKeys.h"
#include "PanelContext.h"
#include "Prompter.h"
#include "SqliteTableSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

const QString LegacyDbImport::kTitle = QStringLiteral("提示");
const QString LegacyDbImport::kNoFileName = QStringLiteral("请选择要导入的数据库文件名称");
const QString LegacyDbImport::kFileMissing = QStringLiteral("要导入的数据库文件不存在");
const QString LegacyDbImport::kNotOlderDatabase = QStringLiteral("不能导入2.0版以后的数据库，请重新输入旧版数据库");
const QString LegacyDbImport::kUnreadable = QStringLiteral("不能读取要导入的数据库文件 %1：%2");
const QString LegacyDbImport::kFailedPrefix = QStringLiteral("导入旧版数据库时发生错误，错误原因为：");
const QString LegacyDbImport::kSucceededPrefix = QStringLiteral("导入成功，共用时：");
const QString LegacyDbImport::kWithErrorsPrefix = QStringLiteral("导入完成，但部分数据导入出错，共用时：");
const QString LegacyDbImport::kNothingImportedPrefix
    = QStringLiteral("导入完成，但旧数据库中的控制器都没有回路，没有导入任何控制器，共用时：");
const QString LegacyDbImport::kNoControllersPrefix
    = QStringLiteral("导入完成，但旧数据库中没有控制器，没有导入任何控制器，共用时：");
const QString LegacyDbImport::kCancelledPrefix
    = QStringLiteral("导入已取消，取消时正在导入的控制器没有加入项目，共用时：");
const QString LegacyDbImport::kSecondsSuffix = QStringLiteral("秒");
const QString LegacyDbImport::kOpenFilter = QStringLiteral("Access (*.mdb)|*.mdb");

namespace
{
// Tables of the older format.
const QString kMarkerTable = QStringLiteral("building_struct");
const QString kControllerTable = QStringLiteral("conu_information");
const QString kLoopTable = QStringLiteral("Loop_Information");
const QString kDeviceTable = QStringLiteral("device_information");
const QString kZoneTable = QStringLiteral("Zone_information");
const QString kEquationTable = QStringLiteral("equation");
const QString kHandKeyTable = QStringLiteral("Hand_Control_Info");
const QString kRepeaterTable = QStringLiteral("repeater_info");
const QString kNetNodeTable = QStringLiteral("Network_Node");

// Readers' texts.
const QString kDeviceProgress = QStringLiteral("导入设备定义:(");
const QString kDeviceFailure = QStringLiteral("导入设备定义出错，出错原因:");
const QString kZoneFailure = QStringLiteral("导入分区定义出错，出错原因:");
const QString kEquationProgress = QStringLiteral("导入联动公式定义:(");
const QString kEquationFailure = QStringLiteral("导入联动公式出错，出错原因:");
const QString kHandKeyProgress = QStringLiteral("导入手动键定义:(");
const QString kHandKeyFailure = QStringLiteral("导入手动键定义出错，出错原因:");
const QString kRepeaterProgress = QStringLiteral("导入显示盘定义:(");
const QString kRepeaterFailure = QStringLiteral("导入显示盘定义出错，出错原因:");
const QString kNetNodeProgress = QStringLiteral("导入网络节点定义:(");
const QString kNetNodeFailure = QStringLiteral("导入网络节点定义出错，出错原因:");

constexpr int kRepeaters = 64;
constexpr int kNetNodes = 32;
constexpr int kProgressEvery = 10;
constexpr int kFirstPropertyRuleType = 11; // types from 11 on take the property by the second rule
constexpr int kHandKeyPanelLimit = 5; // hand-key rows with onecode 5 or more are skipped
constexpr int kNormalEquationType = 1; // `Type` of a normal equation in the old table
constexpr int kDefaultDeviceType = 3;
constexpr int kDefaultKeyType = 2;
constexpr int kFirstPanelKeyType = 0; // keys of the panel a first loop gets, as the loop menu adds it
constexpr int kPropertyForZero = 6; // types 0-10: a stored 0 becomes 6
constexpr int kPropertyZeroHigh = 2; // types from 11: a stored 0 becomes 2, anything else 1
constexpr int kPropertyOtherHigh = 1;
constexpr int kMaxLoopNumber = 99; // as the workbook import and the loop dialog take it

// A failure inside the import; the reader that meets it decides whether it ends the reader or the
// whole import.
struct ImportError {
    QString reason;
};

enum class Family { F310, F740, F4600 };

Family FamilyOf(int type)
{
    if (type == ClsControlInfo::kType310 || type == ClsControlInfo::kType310New)
        return Family::F310;
    if (type == ClsControlInfo::kType4600 || type == ClsControlInfo::kType4600Batch
        || type == ClsControlInfo::kType4600New)
        return Family::F4600;
    return Family::F740;
}

// ---- value conversions (the column's name goes into the reason)

[[noreturn]] void Fail(const QString& reason)
{
    throw ImportError { reason };
}

QString Shown(const QVariant& v)
{
    return v.toString();
}

// A number from a cell: numbers as they are, texts of digits read as numbers; Null and anything else fail.
double Number(const QVariant& v, const QString& column)
{
    if (!v.isValid() || v.isNull())
        Fail(QStringLiteral("%1 没有值").arg(column));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        Fail(QStringLiteral("%1 的值“%2”不是数字").arg(column, Shown(v)));
    return d;
}

template <typename T> T Integer(const QVariant& v, const QString& column)
{
    // Rounded to the nearest integer, halves to the even one.
    const double r = std::nearbyint(Number(v, column));
    if (r < static_cast<double>(std::numeric_limits<T>::min())
        || r > static_cast<double>(std::numeric_limits<T>::max()))
        Fail(QStringLiteral("%1 的值 %2 超出范围").arg(column, Shown(v)));
    return static_cast<T>(r);
}

std::int16_t Int16(const QVariant& v, const QString& column)
{
    return Integer<std::int16_t>(v, column);
}

std::int32_t Int32(const QVariant& v, const QString& column)
{
    return Integer<std::int32_t>(v, column);
}

QString Text(const QVariant& v, const QString& column)
{
    if (!v.isValid() || v.isNull())
        Fail(QStringLiteral("%1 没有值").arg(column));
    return v.toString();
}

// The device code of a device or hand-key row as its text.
QString CodeText(const QVariant& v)
{
    return Text(v, QStringLiteral("DeviceNumber")).trimmed();
}

// A device's code (`keyPattern`: a hand key's code) as the code editors take it. An empty one, or the
// eight zeros earlier versions stored, is the free code, which binds nothing; any other code the editors
// refuse is stored as the free code, named in the message window after `what`.
QString CodeOrFree(const QString& code, bool keyPattern, const QString& what)
{
    QString line;
    const QString kept = ImportedCell::KeptCode(code, keyPattern, what, line);
    if (!line.isEmpty())
        FrmMsgBox::WriteLine(line);
    return kept;
}

bool Flag(const QVariant& v, const QString& column)
{
    if (!v.isValid() || v.isNull())
        Fail(QStringLiteral("%1 没有值").arg(column));
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return Number(v, column) != 0;
}

bool IsNull(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Whether a cell holds the number n (a row whose cell is Null or no number is not selected).
bool Holds(const QVariant& v, int n)
{
    if (IsNull(v))
        return false;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    return ok && d == n;
}

// A sort key of a cell: Null first, then numbers in order, then texts.
struct SortKey {
    int rank = 0;
    double number = 0;
    QString text;
    bool operator<(const SortKey& o) const
    {
        if (rank != o.rank)
            return rank < o.rank;
        if (rank == 1)
            return number < o.number;
        return text < o.text;
    }
};

SortKey KeyOf(const QVariant& v)
{
    if (IsNull(v))
        return { 0, 0, {} };
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (ok)
        return { 1, d, {} };
    return { 2, 0, v.toString() };
}

// One old controller being turned into a new one: the family's driver, filled apart from the project.
struct Staged {
    std::shared_ptr<ClsControlInfo> controller;
    Family family = Family::F740;
    const FamilyRecords* records = nullptr;
};

// The limits the family's editors and its workbook import hold: an old value outside them is stored
// as the nearest one they allow, with a line in the message window.
const ExchangeFamily& LimitsOf(Family family)
{
    switch (family) {
    case Family::F310:
        return ExchangeFamily::Of(ExchangeFamily::Option::F310);
    case Family::F740:
        return ExchangeFamily::Of(ExchangeFamily::Option::F7400);
    case Family::F4600:
        break;
    }
    return ExchangeFamily::Of(ExchangeFamily::Option::F4600);
}

// `text` as a panel takes it: without the characters no panel takes (control characters, characters
// outside the panels' code page), cut to `length` characters (0: any length). Each change is named in
// the message window after `what`.
QString Fitted(const QString& text, int length, const QString& what)
{
    QString line;
    const QString kept = ExchangeFamily::KeptPanelText(text, what + QStringLiteral("的描述"), line);
    if (!line.isEmpty())
        FrmMsgBox::WriteLine(line);
    if (length <= 0 || kept.size() <= length)
        return kept;
    const QString cut = kept.left(length);
    FrmMsgBox::WriteLine(
        ExchangeFamily::CutDescriptionLine(what, kept, ExchangeFamily::LimitInWords(length), cut));
    return cut;
}

// A device's description as the family's panel holds it (so many characters, or so many bytes of the
// panel's code page); a cut one is named in the message window after `what`.
QString FittedDeviceDescription(const QString& text, const ExchangeFamily& family, const QString& what)
{
    const QString kept = Fitted(text, 0, what);
    const QString cut = family.KeptDeviceDescription(kept);
    if (cut != kept)
        FrmMsgBox::WriteLine(
            ExchangeFamily::CutDescriptionLine(what, kept, family.DeviceDescriptionLimit(), cut));
    return cut;
}

// A repeater's or network node's number as its code box takes it: its digits, as many as the box
// holds; without a digit the free code, as a new entry holds it. A changed one is named in the message
// window after `what`; an empty one is taken as the free code without a line, as an empty device code.
QString PeripheralNumber(const QString& number, const QString& what)
{
    if (number.isEmpty())
        return ClsKeyInfo::kNoDeviceNumber;
    QString digits;
    for (const QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    digits = digits.isEmpty() ? ClsKeyInfo::kNoDeviceNumber : ExchangeFamily::KeptPeripheralNumber(digits);
    if (digits != number)
        FrmMsgBox::WriteLine(ExchangeFamily::PeripheralNumberLine(what, number, digits));
    return digits;
}

// A whole 16-bit number in a cell (a number, or a text of one); nullopt for anything else.
std::optional<std::int16_t> Whole16(const QVariant& v)
{
    if (IsNull(v) || v.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::nearbyint(d) != d || d < std::numeric_limits<std::int16_t>::min()
        || d > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(d);
}

enum class ReaderEnd { Done, Reported, Cancelled };

// The work of one import: the source, the frame, the controllers made so far.
class Session
{
public:
    Session(const LegacyTableSource& source, const LegacyDbImport::RunFrame& frame)
        : m_source(source)
        , m_frame(frame)
    {
    }

    // Reads the old controllers one by one; each one read whole enters the project (AddController),
    // kept in memory and marked new for the next save. Throws ImportError for a failure that ends the
    // import (the controller being read is left out); false when cancelled (the same).
    bool Read();

    bool HadReaderErrors() const { return m_readerErrors; }
    // The controllers read whole and entered into the project.
    int ControllersEntered() const { return m_entered; }
    // The controllers the old database holds.
    int ControllersFound() const { return m_found; }

private:
    const LegacyTable& table(const QString& name);
    std::vector<std::size_t> rowsOf(const LegacyTable& t, const QString& conuidColumn, int conuid) const;
    void sortRows(const LegacyTable& t, std::vector<std::size_t>& rows, const QStringList& columns) const;

    bool cancelled() const { return m_frame.cancelRequested && m_frame.cancelRequested(); }
    void showProgress(bool shown) const
    {
        if (m_frame.showProgress)
            m_frame.showProgress(shown);
    }
    void progress(const QString& text, int count) const;
    // Ends a reader with its own message.
    ReaderEnd report(const QString& failure, const QString& reason);

    Staged stage(int commuType, const QString& oldName);
    void enter(Staged& s);
    std::shared_ptr<ClsLoopInfo> makeLoop(Staged& s, int loopNumber, int zoneNumber);
    std::shared_ptr<KeyPanel> makePanel(Staged& s, ClsLoopInfo& loop, int panelNumber, int devtype);

    // Names the device rows whose controller number no controller can have (one line each).
    void reportOrphanDevices();
    ReaderEnd readDevices(Staged& s, int conuid);
    ReaderEnd readZones(Staged& s, int conuid);
    ReaderEnd readEquations(Staged& s, int conuid);
    ReaderEnd readHandKeys(Staged& s, int conuid);
    ReaderEnd readPeripherals(Staged& s, int conuid, bool repeaters);

    const LegacyTableSource& m_source;
    const LegacyDbImport::RunFrame& m_frame;
    std::map<QString, std::optional<LegacyTable>> m_tables;
    std::map<QString, QString> m_tableErrors;
    std::optional<NewControllerNumbers> m_numbers;
    bool m_readerErrors = false;
    int m_entered = 0;
    int m_found = 0;
};

const LegacyTable& Session::table(const QString& name)
{
    auto found = m_tables.find(name);
    if (found == m_tables.end()) {
        QString error;
        std::optional<LegacyTable> t = m_source.ReadTable(name, &error);
        found = m_tables.emplace(name, std::move(t)).first;
        m_tableErrors[name] = error;
    }
    if (!found->second)
        Fail(m_tableErrors[name].isEmpty() ? QStringLiteral("不能读取表 %1").arg(name) : m_tableErrors[name]);
    return *found->second;
}

std::vector<std::size_t> Session::rowsOf(const LegacyTable& t, const QString& conuidColumn, int conuid) const
{
    if (!t.HasColumn(conuidColumn))
        Fail(QStringLiteral("表 %1 没有列 %2").arg(t.name, conuidColumn));
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < t.rows.size(); ++i)
        if (Holds(t.Value(i, conuidColumn), conuid))
            rows.push_back(i);
    return rows;
}

void Session::sortRows(const LegacyTable& t, std::vector<std::size_t>& rows, const QStringList& columns) const
{
    for (const QString& c : columns)
        if (!t.HasColumn(c))
            Fail(QStringLiteral("表 %1 没有列 %2").arg(t.name, c));
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        for (const QString& c : columns) {
            const SortKey ka = KeyOf(t.Value(a, c));
            const SortKey kb = KeyOf(t.Value(b, c));
            if (ka < kb)
                return true;
            if (kb < ka)
                return false;
        }
        return false;
    });
}

void Session::progress(const QString& text, int count) const
{
    if (count % kProgressEvery != 1)
        return;
    if (m_frame.progressStep)
        m_frame.progressStep(text, count);
    else
        QCoreApplication::processEvents();
}

ReaderEnd Session::report(const QString& failure, const QString& reason)
{
    showProgress(false);
    m_readerErrors = true;
    prompter::MsgBox(failure + reason, prompter::vbOKOnly);
    return ReaderEnd::Reported;
}

// ---- the new controller

Staged Session::stage(int commuType, const QString& oldName)
{
    struct Model {
        int type;
        const char* typeText;
    };
    Model model {};
    if (commuType == 6)
        model = { ClsControlInfo::kType310, "QEL310CH" };
    else if (commuType == 7)
        model = { ClsControlInfo::kType7400, "QEL7400CH" };
    else if (commuType == 11 || commuType == 4)
        model = { ClsControlInfo::kType740, "QEL740CH" };
    else if (commuType == 12)
        model = { ClsControlInfo::kType4600, "QEL4600CH" };
    else
        Fail(QStringLiteral("控制器的通讯类型 CommuType %1 不能识别").arg(commuType));

    // The record number takes over no stored rows; the panel address is one no controller, loaded or
    // stored, has, and the name follows it.
    const int number = m_numbers->RecordNumber();
    const int address = m_numbers->Address();
    if (number > ModPublic::kMaxControllerID || address > ModPublic::kMaxControllerID)
        Fail(QStringLiteral("系统最大控制器数为255，没有空闲的控制器编号"));
    const QString name
        = NewControllerNumbers::Name(address, oldName.isEmpty() ? QString::fromLatin1(model.typeText) : oldName);

    Staged s;
    s.family = FamilyOf(model.type);
    s.records = &FamilyRecords::ForType(model.type);
    s.controller = ControllerDrivers::Create(model.type);
    if (!s.controller)
        Fail(QStringLiteral("控制器类型 %1 没有驱动").arg(model.type));
    ClsControlInfo& c = *s.controller;
    c.ID = address;
    c.SetControllerID(number);
    c.SetControllerName(name);
    c.SetControllerType(model.type);
    c.SetDescription(name);
    c.SetStartZone(0);
    c.SetModifyFlag(RecordState::kNew);
    // The family's own new controller (zone 0; the 310: loop 1, its keys, repeaters and nodes), which
    // the readers then fill.
    c.AddNewControllerItems();
    return s;
}

// A controller read whole joins the project as a new one: its driver registers it, adds its nodes
// and list row and makes it current; the next save of the project writes it.
void Session::enter(Staged& s)
{
    ModPublic::g_bModified = true;
    s.controller->AddController();
    ModPublic::g_curController = s.controller;
}

std::shared_ptr<ClsLoopInfo> Session::makeLoop(Staged& s, int loopNumber, int zoneNumber)
{
    ClsControlInfo& c = *s.controller;
    // The loop as the family makes it (its slots, the device type of a short loop), its devices in the
    // zone of the row that made it.
    const std::shared_ptr<ClsLoopInfo> loop = ImportedLoop::Make(*s.records, c, loopNumber);
    for (const std::shared_ptr<ClsDevInfo>& device : loop->Devices())
        device->SetZoneNumber(zoneNumber);
    c.loops().Add(loop, NumberKey(loopNumber));
    // The first loop of a new 740 or 4600 controller gets its first hand-key panel, as a loop added in
    // the tree does.
    if (s.records->handKeys == FamilyRecords::HandKeyStorage::PanelsPerLoop && c.loops().Count() == 1)
        makePanel(s, *loop, 1, kFirstPanelKeyType);
    return loop;
}

std::shared_ptr<KeyPanel> Session::makePanel(Staged& s, ClsLoopInfo& loop, int panelNumber, int devtype)
{
    const std::shared_ptr<KeyPanel> panel
        = s.records->NewHandKeyPanel(s.controller->ControllerID(), loop.LoopNumber(), panelNumber, devtype);
    loop.handkeys().Add(panel);
    return panel;
}

// ---- readers

void Session::reportOrphanDevices()
{
    if (!m_source.HasTable(kDeviceTable))
        return;
    const LegacyTable& t = table(kDeviceTable);
    if (!t.HasColumn(QStringLiteral("conuid")))
        return;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const QVariant conuid = t.Value(r, QStringLiteral("conuid"));
        if (!Whole16(conuid))
            FrmMsgBox::WriteLine(QStringLiteral("旧版数据库设备表第") + QString::number(r + 1)
                + QStringLiteral("行的控制器号“") + Shown(conuid) + QStringLiteral("”不是有效的控制器号，这一行没有导入"));
    }
}

ReaderEnd Session::readDevices(Staged& s, int conuid)
{
    ClsControlInfo& c = *s.controller;
    showProgress(true);
    // Failures up to the first catalogue look-up end this reader; later ones end the import.
    bool trapping = true;
    try {
        const LegacyTable& t = table(kDeviceTable);
        std::vector<std::size_t> rows = rowsOf(t, QStringLiteral("conuid"), conuid);
        sortRows(t, rows, { QStringLiteral("Loop"), QStringLiteral("onecode") });
        const ExchangeFamily& limits = LimitsOf(s.family);
        int counter = 0;
        int lastLoop = 0;
        std::shared_ptr<ClsLoopInfo> loop;
        for (const std::size_t r : rows) {
            if (cancelled()) {
                showProgress(false);
                return ReaderEnd::Cancelled;
            }
            const QVariant loopCell = t.Value(r, QStringLiteral("Loop"));
            const QVariant onecodeCell = t.Value(r, QStringLiteral("onecode"));
            const std::optional<std::int16_t> loopValue = Whole16(loopCell);
            const std::optional<std::int16_t> onecodeValue = Whole16(onecodeCell);
            // A row no loop or slot holds is named and passed over; the rows after it are read.
            const auto passOver = [&](const QString& what, const QVariant& cell, const QString& problem) {
                FrmMsgBox::WriteLine(QStringLiteral("控制器") + c.ControllerName() + QStringLiteral("：旧版数据库设备表第")
                    + QString::number(r + 1) + QStringLiteral("行的") + what + QStringLiteral("“") + Shown(cell)
                    + QStringLiteral("”") + problem + QStringLiteral("，这一行没有导入"));
            };
            const QString outOfRange = QStringLiteral("超出范围(1-%1)");
            if (loopValue && *loopValue == 0) {
                // Rows of loop 0 hold no device.
            } else if (!loopValue) {
                passOver(QStringLiteral("回路号"), loopCell, QStringLiteral("不是数字"));
            } else if (*loopValue < 1 || *loopValue > kMaxLoopNumber) {
                passOver(QStringLiteral("回路号"), loopCell, outOfRange.arg(kMaxLoopNumber));
            } else if (!onecodeValue) {
                passOver(QStringLiteral("一次码"), onecodeCell, QStringLiteral("不是数字"));
            } else if (*onecodeValue < 1 || *onecodeValue > s.records->SlotsPerLoop(*loopValue)) {
                passOver(QStringLiteral("一次码"), onecodeCell, outOfRange.arg(s.records->SlotsPerLoop(*loopValue)));
            } else {
                const std::int16_t loopNumber = *loopValue;
                const std::int16_t onecode = *onecodeValue;
                const QString where = QStringLiteral("控制器") + c.ControllerName() + QStringLiteral("的设备（回路 ")
                    + QString::number(loopNumber) + QStringLiteral("，一次码 ") + QString::number(onecode)
                    + QStringLiteral("）");
                const QString code = CodeText(t.Value(r, QStringLiteral("DeviceNumber")));
                std::int16_t type = Int16(t.Value(r, QStringLiteral("DeviceTypeID")), QStringLiteral("DeviceTypeID"));
                // A loop that takes one type only (the 4600's 63-66) holds its device at that type.
                if (const int held = s.records->HeldDeviceType(loopNumber, type); held != type) {
                    FrmMsgBox::WriteLine(ExchangeFamily::HeldTypeLine(where, loopNumber, type, held));
                    type = static_cast<std::int16_t>(held);
                }
                const std::int16_t trayRoad = Int16(t.Value(r, QStringLiteral("hTrayRoad")), QStringLiteral("hTrayRoad"));
                const std::int16_t trayNum = Int16(t.Value(r, QStringLiteral("hTrayNum")), QStringLiteral("hTrayNum"));
                const std::int16_t trayCode = Int16(t.Value(r, QStringLiteral("hTrayCode")), QStringLiteral("hTrayCode"));
                const std::int16_t zone = Int16(t.Value(r, QStringLiteral("ZoneNum")), QStringLiteral("ZoneNum"));

                std::shared_ptr<ClsDevType> entry = ClsDevInfo::CatalogueEntry(type);
                if (!entry) {
                    type = 0;
                    entry = ClsDevInfo::CatalogueEntry(0);
                }
                trapping = false;
                const QString typeName = entry ? entry->mDeviceTypeName : QString();

                const QVariant stored = t.Value(r, QStringLiteral("Properties"));
                std::int16_t property = 0;
                if (type < kFirstPropertyRuleType) {
                    property = Int16(stored, QStringLiteral("Properties"));
                    if (property == 0)
                        property = kPropertyForZero;
                } else {
                    property = (!IsNull(stored) && Number(stored, QStringLiteral("Properties")) == 0)
                        ? kPropertyZeroHigh
                        : kPropertyOtherHigh;
                }
                if (property < 0 || property > limits.maxDeviceProperty) {
                    const std::int16_t nearest
                        = static_cast<std::int16_t>(std::clamp<int>(property, 0, limits.maxDeviceProperty));
                    FrmMsgBox::WriteLine(where + QStringLiteral("的属性 ") + QString::number(property)
                        + QStringLiteral(" 超出范围(0-") + QString::number(limits.maxDeviceProperty)
                        + QStringLiteral(")，已改为 ") + QString::number(nearest));
                    property = nearest;
                }
                const QString description = FittedDeviceDescription(
                    Text(t.Value(r, QStringLiteral("Description")), QStringLiteral("Description")).trimmed(), limits,
                    where);
                const bool registered = Flag(t.Value(r, QStringLiteral("RegisteredFlag")), QStringLiteral("RegisteredFlag"));

                if (loopNumber != lastLoop || !loop) {
                    const std::shared_ptr<ClsLoopInfo>* found = c.loops().Item(NumberKey(loopNumber));
                    loop = found ? *found : makeLoop(s, loopNumber, zone);
                    lastLoop = loopNumber;
                }
                const std::shared_ptr<ClsDevInfo>* slot = loop->Devices().Item(NumberKey(onecode));
                if (!slot || !*slot)
                    Fail(QStringLiteral("回路 %1 没有一次码为 %2 的设备").arg(loopNumber).arg(onecode));
                ClsDevInfo& d = **slot;
                d.SetDeviceNumber(CodeOrFree(code, false, where));
                d.SetDeviceType(type);
                d.SetDeviceTypeName(typeName);
                d.SetDevProperty(property);
                d.SetDescription(description);
                d.SetRegisteredFlag(registered);
                d.SetZoneNumber(zone);
                // A device that takes no hand key (the 4600's loops 63-66) is left free, with a line.
                const bool namesAKey = trayRoad != 0 || trayNum != 0 || trayCode != 0;
                const bool keyless = !HandKeyBinding::LoopTakesKeys(c.ControllerType(), loopNumber);
                if (keyless && namesAKey)
                    FrmMsgBox::WriteLine(where + QStringLiteral("绑定的手动键（回路") + QString::number(trayRoad)
                        + QStringLiteral("手动盘") + QString::number(trayNum) + QStringLiteral("键")
                        + QString::number(trayCode) + QStringLiteral("）没有导入，这个回路的设备不绑定手动键"));
                d.Settrayroad(keyless ? 0 : trayRoad);
                d.Settraynum(keyless ? 0 : trayNum);
                d.Settraycode(keyless ? 0 : trayCode);
            }
            progress(kDeviceProgress, ++counter);
        }
    } catch (const ImportError& e) {
        if (!trapping) {
            showProgress(false);
            throw;
        }
        return report(kDeviceFailure, e.reason);
    }
    showProgress(false);
    return ReaderEnd::Done;
}

ReaderEnd Session::readZones(Staged& s, int conuid)
{
    ClsControlInfo& c = *s.controller;
    try {
        const LegacyTable& t = table(kZoneTable);
        for (const std::size_t r : rowsOf(t, QStringLiteral("CONUID"), conuid)) {
            const std::int16_t number = Int16(t.Value(r, QStringLiteral("zonename")), QStringLiteral("zonename"));
            const std::int32_t back = Int32(t.Value(r, QStringLiteral("BackColor")), QStringLiteral("BackColor"));
            const std::int32_t fore = Int32(t.Value(r, QStringLiteral("ForeColor")), QStringLiteral("ForeColor"));
            const QString description
                = Fitted(Text(t.Value(r, QStringLiteral("Description")), QStringLiteral("Description")),
                    LimitsOf(s.family).zoneDescriptionLength,
                    QStringLiteral("控制器") + c.ControllerName() + QStringLiteral("的分区 ") + QString::number(number));
            if (const std::shared_ptr<ClsZoneInfo>* existing = c.zones().Item(NumberKey(number));
                existing && *existing) {
                // Zone 0 of the new controller, or a number the old table repeats: the old row's
                // colours and text go to the zone the controller has, and the reader goes on.
                (*existing)->SetBackColor(back);
                (*existing)->SetForeColor(fore);
                (*existing)->SetDescription(description);
                FrmMsgBox::WriteLine(QStringLiteral("控制器") + c.ControllerName() + QStringLiteral("的分区 ")
                    + QString::number(number) + QStringLiteral(" 已经存在，已用旧版数据库中的颜色和描述更新"));
                continue;
            }
            const std::shared_ptr<ClsZoneInfo> zone = s.records->newZone();
            zone->SetZoneNumber(number);
            zone->SetControllerID(c.ControllerID());
            zone->SetForeColor(fore);
            zone->SetBackColor(back);
            zone->SetDescription(description);
            c.zones().Add(zone, NumberKey(number));
            QCoreApplication::processEvents();
        }
    } catch (const ImportError& e) {
        return report(kZoneFailure, e.reason);
    }
    return ReaderEnd::Done;
}

// The old equation notation in the plain text of the panels.
QString PlainEquation(const QString& old)
{
    QString t = old.trimmed().toLower();
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char('a'), QLatin1Char('*'));
    t.replace(QLatin1Char('c'), QLatin1Char('&'));
    t.replace(QLatin1Char('|'), QLatin1Char('x'));
    t.replace(QStringLiteral("!="), QStringLiteral("=x"));
    t.replace(QStringLiteral("!-"), QStringLiteral("==x"));
    // Every "-" left is a lone one: those of "!-" are gone already.
    t.replace(QStringLiteral("-"), QStringLiteral("=="));
    return t;
}

// The digits of the number in front of an equation's content, as the family's records write it.
int NumberDigits(const ClsEquationInfo& equation)
{
    const auto* family = dynamic_cast<const ClsEquationInfoFamily*>(&equation);
    return family ? family->Family().numberDigits : EquationFamily().numberDigits;
}

ReaderEnd Session::readEquations(Staged& s, int conuid)
{
    ClsControlInfo& c = *s.controller;
    showProgress(true);
    try {
        const LegacyTable& t = table(kEquationTable);
        const std::vector<std::size_t> rows = rowsOf(t, QStringLiteral("conuid"), conuid);
        const int type = c.ControllerType();
        const bool is740 = s.family == Family::F740;
        int i = 0;
        for (const std::size_t r : rows) {
            if (cancelled()) {
                showProgress(false);
                return ReaderEnd::Cancelled;
            }
            ++i;
            // A Content without a value is an empty text, named by its row as a blank one is.
            const QString column = QStringLiteral("Content");
            const QVariant content = t.Value(r, column);
            const QString plain
                = t.HasColumn(column) && IsNull(content) ? QString() : PlainEquation(Text(content, column));
            if (plain.isEmpty())
                Fail(QStringLiteral("第 %1 条联动公式的内容为空").arg(i));
            // A text no panel holds is named and left out, as the workbook import refuses it, and the next
            // equation takes the next number. Every text that passes lays out to a content.
            if (!EquationText::IsWellFormed(plain)) {
                FrmMsgBox::WriteLine(QStringLiteral("控制器") + c.ControllerName() + QStringLiteral("的第 ")
                    + QString::number(i) + QStringLiteral(" 条联动公式“") + plain + QStringLiteral("”无效，没有导入"));
                progress(kEquationProgress, i);
                continue;
            }
            std::shared_ptr<ClsEquationInfo> equation = ClsEquationInfo::CreateForControllerType(type);
            bool gas = false;
            if (is740) {
                const QVariant kind = t.Value(r, QStringLiteral("Type"));
                gas = IsNull(kind) || Number(kind, QStringLiteral("Type")) != kNormalEquationType;
                c.SetEquations(gas ? c.GasEquationsRef() : c.NormalEquationsRef());
            }
            EquationList& list = c.Equations();
            equation->SetModifyFlag(RecordState::kNew);
            equation->SetControllerID(c.ControllerID());
            const int id = list.Count() + 1;
            // The number is written in front of the content in the digits the family's records read
            // back (GetRealContent drops that many): a list cannot hold more equations than those count.
            const int width = NumberDigits(*equation);
            if (id > ImportedCell::HighestNumber(width))
                Fail(QStringLiteral("第 %1 条联动公式超出了编号的范围(1-%2)").arg(i).arg(ImportedCell::HighestNumber(width)));
            equation->SetEquationID(id);
            const QString laidOut = equation->GetContentFromRealContent(plain);
            equation->SetContent(
                QString::number(id).rightJustified(width, QLatin1Char('0')) + QLatin1Char('\t') + laidOut);
            // The gas list is stored with its own equation type.
            if (is740)
                equation->SetEquationType(gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation);
            list.Add(equation, NumberKey(id));
            progress(kEquationProgress, i);
        }
    } catch (const ImportError& e) {
        return report(kEquationFailure, e.reason);
    }
    showProgress(false);
    return ReaderEnd::Done;
}

// A number whose hexadecimal digits are read as decimal digits (55 = 0x37 gives 37); nullopt, with
// `problem` set, for a number that gives no type (a negative one, or one whose hexadecimal digits hold
// a letter). A cell that holds no number fails.
std::optional<std::int16_t> HexDigitsAsDecimal(const QVariant& v, const QString& column, QString& problem)
{
    const std::int16_t n = Int16(v, column);
    if (n < 0) {
        problem = QStringLiteral("%1 值 %2 不能作为设备类型").arg(column).arg(n);
        return std::nullopt;
    }
    const QString hex = QString::number(n, 16).toUpper();
    bool ok = false;
    const int decimal = hex.toInt(&ok, 10);
    if (!ok || decimal > std::numeric_limits<std::int16_t>::max()) {
        problem = QStringLiteral("%1 值 %2（十六进制 %3）不是设备类型").arg(column).arg(n).arg(hex);
        return std::nullopt;
    }
    return static_cast<std::int16_t>(decimal);
}

// A hand key the panel or the controller's list does not hold: one line names it.
void keyOutOfRange(const QString& where, int keys)
{
    FrmMsgBox::WriteLine(where + QStringLiteral("的键号超出范围(1-") + QString::number(keys) + QStringLiteral(")，未导入"));
}

// The line naming a device whose row named a hand key (`keyText`: "键 5", or with its loop and panel) that does
// not start it: the device comes in free.
void DeviceLeftFreeLine(const ClsControlInfo& c, const ClsDevInfo& device, const QString& keyText)
{
    FrmMsgBox::WriteLine(QStringLiteral("控制器") + c.ControllerName() + QStringLiteral("的设备（回路 ")
        + QString::number(device.LoopNumber()) + QStringLiteral("，一次码 ") + QString::number(device.onecode())
        + QStringLiteral("）的手动键（") + keyText + QStringLiteral("）没有启动这个设备，这个设备没有绑定手动键"));
}

QString PanelKeyText(int loop, int panel, int key)
{
    return QStringLiteral("回路 %1，手动盘 %2，键 %3").arg(loop).arg(panel).arg(key);
}

// The devices whose rows name the key.
std::vector<std::shared_ptr<ClsDevInfo>> DevicesNaming(const HandKeyBinding& binding, const ClsKeyInfo& key)
{
    std::vector<std::shared_ptr<ClsDevInfo>> naming;
    for (const std::shared_ptr<ClsDevInfo>& device : binding.Devices())
        if (binding.DeviceNames(*device, key))
            naming.push_back(device);
    return naming;
}

// Each of `naming` that no longer names the key (the key started another device or none) is named.
void NameDevicesLeftFree(const ClsControlInfo& c, const HandKeyBinding& binding, const ClsKeyInfo& key,
    const std::vector<std::shared_ptr<ClsDevInfo>>& naming, const QString& keyText)
{
    for (const std::shared_ptr<ClsDevInfo>& device : naming)
        if (!binding.DeviceNames(*device, key))
            DeviceLeftFreeLine(c, *device, keyText);
}

// A panel key takes its code with the address of the device it starts (the editors take a key with an
// address as bound): the device of that code and type whose hand-key fields name the key before any
// other; else the first such device in loop order whose fields name no key, which is bound to the key
// here. A code no device of the type carries (the free code among them) gives address 0. One key starts
// one device: a code whose every device another key starts is taken as the free code. Each change is
// named in the message window after `where`; a device whose row named the key and that the key does not
// start is left free, named too.
void BindKeyOfCode(HandKeyBinding& binding, ClsKeyInfo& key, const QString& code, int type, const QString& where)
{
    std::shared_ptr<ClsDevInfo> named;
    std::shared_ptr<ClsDevInfo> unbound;
    std::shared_ptr<ClsDevInfo> keyless;
    bool carried = false;
    for (const std::shared_ptr<ClsDevInfo>& device : binding.Devices()) {
        if (code == ClsKeyInfo::kNoDeviceNumber || device->DeviceNumber() != code
            || binding.KeyType(device->DeviceType()) != binding.KeyType(type))
            continue;
        // A device that takes no hand key (the 4600's loops 63-66) is no key's to start.
        if (!binding.TakesKey(*device)) {
            if (!keyless)
                keyless = device;
            continue;
        }
        carried = true;
        if (binding.DeviceNames(*device, key)) {
            named = device;
            break;
        }
        if (!unbound && (device->trayroad() == 0 || device->traynum() == 0 || device->traycode() == 0))
            unbound = device;
    }
    if (named && binding.Bind(*named, key))
        return;
    if (unbound && binding.Bind(*unbound, key)) {
        FrmMsgBox::WriteLine(where + QStringLiteral("启动的设备（回路 ") + QString::number(unbound->LoopNumber())
            + QStringLiteral("，一次码 ") + QString::number(unbound->onecode())
            + QStringLiteral("）没有绑定手动键，已绑定到这个键"));
        return;
    }
    if (carried) {
        FrmMsgBox::WriteLine(where + QStringLiteral("的设备“") + code
            + QStringLiteral("”已由其他手动键启动，已改为空闲编码“") + ClsKeyInfo::kNoDeviceNumber
            + QStringLiteral("”"));
        binding.TakeCode(key, ClsKeyInfo::kNoDeviceNumber, type);
        return;
    }
    if (keyless) {
        FrmMsgBox::WriteLine(where + QStringLiteral("的") + HandKeyBinding::KeylessDeviceText(*keyless)
            + QStringLiteral("，已改为空闲编码“") + ClsKeyInfo::kNoDeviceNumber + QStringLiteral("”"));
        binding.TakeCode(key, ClsKeyInfo::kNoDeviceNumber, type);
        return;
    }
    binding.TakeCode(key, code, type);
}

void TakeKeyDevice(ClsControlInfo& c, ClsKeyInfo& key, const QString& code, int type, const QString& where)
{
    HandKeyBinding binding(c);
    const std::vector<std::shared_ptr<ClsDevInfo>> naming = DevicesNaming(binding, key);
    BindKeyOfCode(binding, key, code, type, where);
    NameDevicesLeftFree(c, binding, key, naming, PanelKeyText(key.loopnum(), key.panelnum(), key.KeyNum()));
}

// A key of the 310 family's list starts the device of the first loop at its address: that device is
// bound to it, unless another key of the list already starts it, which leaves this key free with a line
// after `where`. A device whose row named the key is freed, with a line. An address where the first loop has
// no device binds nothing; the key keeps it.
void TakeListKeyAddress(ClsControlInfo& c, ClsKeyInfo& key, int address, const QString& where)
{
    HandKeyBinding binding(c);
    const std::shared_ptr<ClsLoopInfo> first = binding.FirstLoop();
    const std::shared_ptr<ClsDevInfo>* device
        = first && address > 0 ? first->Devices().Item(NumberKey(address)) : nullptr;
    if (!device || !*device) {
        key.SetDevAddress(address);
        return;
    }
    if (const std::shared_ptr<ClsKeyInfo> held = binding.BoundKey(**device); held && held.get() != &key) {
        FrmMsgBox::WriteLine(where + QStringLiteral("的设备（一次码 ") + QString::number(address)
            + QStringLiteral("）已由手动键 ") + QString::number(held->KeyNum())
            + QStringLiteral(" 启动，这个键没有绑定设备"));
        const std::vector<std::shared_ptr<ClsDevInfo>> naming = DevicesNaming(binding, key);
        binding.FreeKey(key);
        NameDevicesLeftFree(c, binding, key, naming, QStringLiteral("键 %1").arg(key.KeyNum()));
        return;
    }
    // A device whose row named this key gives it up to the device the key starts. Both are named by
    // loop and address: another loop may have a device at the same address.
    const auto named = [](const ClsDevInfo& d) {
        return QStringLiteral("设备（回路 %1，一次码 %2）").arg(d.LoopNumber()).arg(d.onecode());
    };
    for (const std::shared_ptr<ClsDevInfo>& other : binding.Devices())
        if (other != *device && binding.DeviceNames(*other, key))
            FrmMsgBox::WriteLine(where + QStringLiteral("启动") + named(**device) + QStringLiteral("，")
                + named(*other) + QStringLiteral("已不再绑定这个键"));
    binding.Bind(**device, key);
}

// A device whose row names a hand key that does not start it (the key's row holds another code or type,
// or there is no such key row) would be bound at one end only: it comes in free, named in the message
// window. Run once every reader is done.
void FreeDevicesNamingOtherKeys(ClsControlInfo& c)
{
    HandKeyBinding binding(c);
    for (const std::shared_ptr<ClsDevInfo>& device : binding.Devices()) {
        const bool namesAKey = binding.FlatList()
            ? device->traycode() != 0
            : device->trayroad() != 0 && device->traynum() != 0 && device->traycode() != 0;
        if (!namesAKey || binding.BoundKey(*device))
            continue;
        DeviceLeftFreeLine(c, *device,
            binding.FlatList() ? QStringLiteral("键 %1").arg(device->traycode())
                               : PanelKeyText(device->trayroad(), device->traynum(), device->traycode()));
        binding.FreeDevice(*device);
    }
}

ReaderEnd Session::readHandKeys(Staged& s, int conuid)
{
    ClsControlInfo& c = *s.controller;
    const bool is310 = s.family == Family::F310;
    showProgress(true);
    bool trapping = true;
    try {
        const LegacyTable& t = table(kHandKeyTable);
        std::vector<std::size_t> rows = rowsOf(t, QStringLiteral("conuid"), conuid);
        if (is310)
            sortRows(t, rows, { QStringLiteral("handctrlkey") });
        else
            sortRows(t, rows, { QStringLiteral("zonenum"), QStringLiteral("onecode"), QStringLiteral("handctrlkey") });
        int counter = 0;
        int lastLoopNumber = 0;
        std::shared_ptr<ClsLoopInfo> loop;
        int lastPanelNumber = 0;
        std::shared_ptr<KeyPanel> panel;
        for (const std::size_t r : rows) {
            if (cancelled()) {
                showProgress(false);
                return ReaderEnd::Cancelled;
            }
            const QVariant onecodeCell = t.Value(r, QStringLiteral("onecode"));
            if (IsNull(onecodeCell) || Number(onecodeCell, QStringLiteral("onecode")) >= kHandKeyPanelLimit)
                continue;
            const std::int16_t loopNumber = Int16(t.Value(r, QStringLiteral("ZoneNum")), QStringLiteral("ZoneNum"));
            const std::int16_t panelNumber = Int16(onecodeCell, QStringLiteral("onecode"));
            const std::int16_t keyNumber = Int16(t.Value(r, QStringLiteral("handctrlkey")), QStringLiteral("handctrlkey"));
            const QString code = CodeText(t.Value(r, QStringLiteral("DeviceNumber")));
            // The 310 family keeps no type with its keys; the others pass over a key whose type is none.
            std::int16_t type = 0;
            if (!is310) {
                QString problem;
                const std::optional<std::int16_t> read
                    = HexDigitsAsDecimal(t.Value(r, QStringLiteral("KeyType")), QStringLiteral("KeyType"), problem);
                if (!read) {
                    FrmMsgBox::WriteLine(QStringLiteral("控制器") + c.ControllerName()
                        + QStringLiteral("：旧版数据库手动键表第") + QString::number(r + 1) + QStringLiteral("行的 ")
                        + problem + QStringLiteral("，这一行没有导入"));
                    progress(kHandKeyProgress, ++counter);
                    continue;
                }
                type = *read;
            }
            const QVariant text = t.Value(r, QStringLiteral("Description"));
            const QString where = QStringLiteral("控制器") + c.ControllerName() + QStringLiteral("的手动键（")
                + (is310 ? QString()
                         : QStringLiteral("回路 ") + QString::number(loopNumber) + QStringLiteral("，手动盘 ")
                             + QString::number(panelNumber) + QStringLiteral("，"))
                + QStringLiteral("键 ") + QString::number(keyNumber) + QStringLiteral("）");
            const QString description = IsNull(text)
                ? QString()
                : Fitted(text.toString(), LimitsOf(s.family).handKeyDescriptionLength, where);

            if (is310) {
                trapping = false;
                if (const std::shared_ptr<ClsKeyInfo> key = PanelKeys::ListKey(c.handkeys(), keyNumber)) {
                    key->SetDescription(description);
                    key->SetKeyType(kDefaultKeyType);
                    TakeListKeyAddress(c, *key, panelNumber, where);
                } else {
                    keyOutOfRange(where, c.handkeys().Count());
                }
            } else {
                if (!ClsDevInfo::CatalogueEntry(type))
                    type = 0;
                trapping = false;
                if (loopNumber != lastLoopNumber) {
                    const std::shared_ptr<ClsLoopInfo>* found = c.loops().Item(NumberKey(loopNumber));
                    loop = found ? *found : nullptr;
                    lastLoopNumber = loopNumber;
                    lastPanelNumber = 0;
                    panel.reset();
                }
                if (!loop || panelNumber < 1) {
                    FrmMsgBox::WriteLine(where + QStringLiteral("没有对应的回路或手动盘，未导入"));
                } else {
                    if (panelNumber != lastPanelNumber || !panel) {
                        for (int p = loop->handkeys().Count() + 1; p <= panelNumber; ++p)
                            makePanel(s, *loop, p, kDefaultDeviceType);
                        panel = *loop->handkeys().Item(static_cast<int>(panelNumber));
                        lastPanelNumber = panelNumber;
                    }
                    if (const std::shared_ptr<ClsKeyInfo>* key = panel->Item(NumberKey(keyNumber)); key && *key) {
                        const QString keyCode = CodeOrFree(code, true, where);
                        TakeKeyDevice(c, **key, keyCode, type, where);
                        (*key)->SetDescription(description);
                    } else {
                        keyOutOfRange(where, panel->Count());
                    }
                }
            }
            progress(kHandKeyProgress, ++counter);
        }
    } catch (const ImportError& e) {
        if (!trapping) {
            showProgress(false);
            throw;
        }
        return report(kHandKeyFailure, e.reason);
    }
    showProgress(false);
    return ReaderEnd::Done;
}

ReaderEnd Session::readPeripherals(Staged& s, int conuid, bool repeaters)
{
    ClsControlInfo& c = *s.controller;
    const QString& failure = repeaters ? kRepeaterFailure : kNetNodeFailure;
    const QString& progressText = repeaters ? kRepeaterProgress : kNetNodeProgress;
    showProgress(true);
    try {
        const LegacyTable& t = table(repeaters ? kRepeaterTable : kNetNodeTable);
        std::vector<std::size_t> rows = rowsOf(t, QStringLiteral("conuid"), conuid);
        sortRows(t, rows, { QStringLiteral("SerialNumber") });
        int i = 0;
        for (const std::size_t r : rows) {
            if (cancelled()) {
                showProgress(false);
                return ReaderEnd::Cancelled;
            }
            ++i;
            const std::int16_t serial = Int16(t.Value(r, QStringLiteral("SerialNumber")), QStringLiteral("SerialNumber"));
            const QString what = QStringLiteral("控制器") + c.ControllerName()
                + (repeaters ? QStringLiteral("的显示盘 ") : QStringLiteral("的网络节点 ")) + QString::number(serial);
            const QString text = Text(t.Value(r, QStringLiteral("DeviceNumber")), QStringLiteral("DeviceNumber")).trimmed();
            const QString description = Fitted(
                Text(t.Value(r, QStringLiteral("Description")), QStringLiteral("Description")).trimmed(),
                LimitsOf(s.family).peripheralTextLength, what);
            if (repeaters) {
                const std::shared_ptr<ClsRptInfo>* entry = c.Repeaters().Item(NumberKey(serial));
                if (!entry || !*entry)
                    Fail(QStringLiteral("没有编号为 %1 的显示盘（编号应为1-%2）").arg(serial).arg(kRepeaters));
                (*entry)->SetDescription(description);
                (*entry)->SetDeviceNumber(PeripheralNumber(text, what));
            } else {
                const std::shared_ptr<ClsNetNodeInfo>* entry = c.NetNodes().Item(NumberKey(serial));
                if (!entry || !*entry)
                    Fail(QStringLiteral("没有编号为 %1 的网络节点（编号应为1-%2）").arg(serial).arg(kNetNodes));
                (*entry)->SetDescription(description);
                (*entry)->SetDeviceNumber(PeripheralNumber(text, what));
            }
            progress(progressText, i);
        }
    } catch (const ImportError& e) {
        return report(failure, e.reason);
    }
    showProgress(false);
    return ReaderEnd::Done;
}

// ---- the import

bool Session::Read()
{
    m_numbers.emplace();
    const LegacyTable& controllers = table(kControllerTable);
    std::vector<std::size_t> rows(controllers.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    sortRows(controllers, rows, { QStringLiteral("CONUID") });
    m_found = static_cast<int>(rows.size());
    reportOrphanDevices();
    for (const std::size_t r : rows) {
        const int conuid = Int16(controllers.Value(r, QStringLiteral("CONUID")), QStringLiteral("CONUID"));
        const LegacyTable& loops = table(kLoopTable);
        if (rowsOf(loops, QStringLiteral("conuid"), conuid).empty())
            continue;
        const QVariant nameCell = controllers.Value(r, QStringLiteral("CONUName"));
        const QString oldName = IsNull(nameCell) ? QString() : nameCell.toString();
        const QVariant commu = controllers.Value(r, QStringLiteral("CommuType"));
        const int commuType = Int16(commu, QStringLiteral("CommuType"));
        Staged s = stage(commuType, oldName);

        auto leftOut = [&s] {
            FrmMsgBox::WriteLine(QStringLiteral("控制器") + s.controller->ControllerName()
                + QStringLiteral("没有读完，没有加入项目"));
        };
        std::vector<ReaderEnd> ends;
        try {
            ends.push_back(readDevices(s, conuid));
            ends.push_back(readEquations(s, conuid));
            ends.push_back(readHandKeys(s, conuid));
            ends.push_back(readZones(s, conuid));
            if (commuType == 6) {
                ends.push_back(readPeripherals(s, conuid, true));
                ends.push_back(readPeripherals(s, conuid, false));
            }
        } catch (const ImportError&) {
            leftOut();
            throw;
        }
        if (std::find(ends.begin(), ends.end(), ReaderEnd::Cancelled) != ends.end()) {
            leftOut();
            return false;
        }
        FreeDevicesNamingOtherKeys(*s.controller);
        enter(s);
        ++m_entered;
        QCoreApplication::processEvents();
    }
    return true;
}

QString Seconds(const QDateTime& start, const QDateTime& end)
{
    return QString::number(end.toSecsSinceEpoch() - start.toSecsSinceEpoch()) + LegacyDbImport::kSecondsSuffix;
}
} // namespace

void LegacyDbImport::Install()
{
    FrmDataOperator::OldDbImport() = [](FrmDataOperator& dialog) {
        dialog.m_bCancel = false;
        RunFrame frame;
        frame.showProgress = [&dialog](bool shown) { dialog.OldDbFrame().ShowProgress(shown); };
        frame.progressStep = [&dialog](const QString& text, int count) { dialog.OldDbFrame().Progress(text, count); };
        frame.cancelRequested = [&dialog] { return dialog.Cancelled(); };
        frame.setBusy = [&dialog](bool busy) {
            if (busy)
                dialog.BeginRun();
            else
                dialog.EndRun();
        };
        LegacyDbImport(std::move(frame)).Command();
    };
}

LegacyDbImport::LegacyDbImport(RunFrame frame)
    : m_frame(std::move(frame))
{
}

LegacyDbImport::~LegacyDbImport() = default;

std::unique_ptr<LegacyTableSource> LegacyDbImport::OpenSource(const QString& path, QString* error)
{
    std::unique_ptr<LegacyTableSource> source;
    if (SqliteTableSource::IsSqliteFile(path))
        source = std::make_unique<SqliteTableSource>();
    else
        source = std::make_unique<MdbTableSource>();
    if (!source->Open(path, error))
        return nullptr;
    return source;
}

bool LegacyDbImport::IsOlderDatabase(const QString& path)
{
    const std::unique_ptr<LegacyTableSource> source = OpenSource(path);
    return source && source->ReadTable(kMarkerTable).has_value();
}

LegacyDbImport::Result LegacyDbImport::Command()
{
    prompter::FileDialogRequest request;
    request.kind = prompter::DialogKind::FileOpen;
    request.filter = kOpenFilter;
    request.initDir = ModPublic::GetMyDocumentsPath();
    const std::optional<QString> chosen = prompter::current().ShowOpen(request);
    return Run(chosen.value_or(QString()));
}

LegacyDbImport::Result LegacyDbImport::Run(const QString& path)
{
    if (path.isEmpty()) {
        prompter::MsgBox(kNoFileName, prompter::vbOKOnly, kTitle);
        return Result::Refused;
    }
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        prompter::MsgBox(kFileMissing, prompter::vbOKOnly, kTitle);
        return Result::Refused;
    }
    // Something that is there but no file (a pipe, which a read would wait on for ever; a folder) is named.
    if (const QString problem = ClsDatabase::NotAFile(path); !problem.isEmpty()) {
        prompter::MsgBox(kUnreadable.arg(QDir::toNativeSeparators(path), problem), prompter::vbOKOnly, kTitle);
        return Result::Refused;
    }
    // A file that cannot be read is named with what is wrong with it; a readable database without the
    // older format's marker table is of a later version.
    const QDateTime start = now();
    QString error;
    const std::unique_ptr<LegacyTableSource> source = OpenSource(path, &error);
    // The user ended the read of the file: nothing was imported.
    if (!source && m_frame.cancelRequested && m_frame.cancelRequested()) {
        prompter::MsgBox(
            FrmDataOperator::kImportCancelledPrefix + Seconds(start, now()), prompter::vbOKOnly, kTitle);
        return Result::Cancelled;
    }
    if (source && !source->HasTable(kMarkerTable)) {
        prompter::MsgBox(kNotOlderDatabase, prompter::vbOKOnly, kTitle);
        return Result::Refused;
    }
    if (!source || !source->ReadTable(kMarkerTable, &error)) {
        prompter::MsgBox(kUnreadable.arg(QDir::toNativeSeparators(path), error), prompter::vbOKOnly, kTitle);
        return Result::Refused;
    }
    return Import(*source);
}

QDateTime LegacyDbImport::now() const
{
    return m_frame.now ? m_frame.now() : QDateTime::currentDateTime();
}

LegacyDbImport::Result LegacyDbImport::Import(const LegacyTableSource& source)
{
    auto busy = [this](bool on) {
        if (m_frame.setBusy)
            m_frame.setBusy(on);
    };
    busy(true);
    const QDateTime start = now();
    Session session(source, m_frame);
    bool read = false;
    try {
        read = session.Read();
    } catch (const ImportError& e) {
        busy(false);
        prompter::MsgBox(kFailedPrefix + e.reason, prompter::vbOKOnly, kTitle);
        return Result::Failed;
    }
    if (!read) {
        const QDateTime end = now();
        prompter::MsgBox(kCancelledPrefix + Seconds(start, end), prompter::vbOKOnly, kTitle);
        busy(false);
        return Result::Cancelled;
    }
    const QDateTime end = now();
    const bool clean = !session.HadReaderErrors();
    // A clean run that entered nothing says why: the old database has no controller, or none with a loop.
    const QString& said = !clean              ? kWithErrorsPrefix
        : session.ControllersEntered() > 0    ? kSucceededPrefix
        : session.ControllersFound() == 0     ? kNoControllersPrefix
                                              : kNothingImportedPrefix;
    prompter::MsgBox(said + Seconds(start, end), prompter::vbOKOnly, kTitle);
    busy(false);
    return clean ? Result::Imported : Result::ImportedWithErrors;
}
