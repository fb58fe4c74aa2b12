#include "WorkbookImport.h"

#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "DefinitionSheets.h"
#include "EquationSheetForm.h"
#include "ExchangeFamily.h"
#include "FamilyRecords.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "HandKeyCode.h"
#include "ImportedCell.h"
#include "ImportedLoop.h"
#include "KeyRowRule.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "PanelKeys.h"
#include "PanelPointReply.h"
#include "PanelText.h"
#include "Prompter.h"
#include "RunFrame.h"

#include <QHash>
#include <algorithm>
#include <QScopeGuard>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace
{

const QString& kFreeCode = ImportedCell::kFreeCode;
constexpr int kMaxLoopNumber = ExchangeFamily::kMaxLoopNumber;
constexpr int kKeysPerBroadCastPanel = FamilyRecords::kKeysPerBroadCastPanel;
constexpr int kPointsPerMultiKzPanel = FamilyRecords::kPointsPerMultiKzPanel;
constexpr int kMaxSheetsOldStandard = 7;

// Column 1 of a data row ends the sheet when it is empty (blanks count as filled).
bool endOfData(const SheetInput& sheet, int row)
{
    return sheet.Cell(row, 1).isEmpty();
}

// A row's cell as a 16-bit number; nullopt marks the row as failed.
std::optional<int> number(const SheetInput& sheet, int row, int col)
{
    return CellValue::ToInt16(sheet.Cell(row, col));
}

QString bindingKey(const QString& code, int type)
{
    return QString::number(type) + QLatin1Char('|') + code;
}

bool inRange(const std::optional<int>& v, int low, int high)
{
    return v && *v >= low && *v <= high;
}

// A cell's value as the user sees it in the spreadsheet: true and false as TRUE and FALSE.
QString shown(const SheetInput& sheet, int row, int col)
{
    const QString text = sheet.Cell(row, col).trimmed();
    if (sheet.Kind(row, col) == CellKind::Boolean)
        return text == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    return text;
}

// The refusal of a cell that must hold a whole number ("" when it does).
QString numberProblem(const SheetInput& sheet, int row, int col, const QString& what)
{
    if (number(sheet, row, col) && sheet.Kind(row, col) != CellKind::Boolean)
        return QString();
    return ImportedCell::Refusal(col, shown(sheet, row, col), QStringLiteral("：") + what + QStringLiteral("应为数字"));
}

// The refusal of a cell that must hold a whole number from `low` to `high` ("" when it does).
QString rangeProblem(const SheetInput& sheet, int row, int col, const QString& what, int low, int high)
{
    if (inRange(number(sheet, row, col), low, high) && sheet.Kind(row, col) != CellKind::Boolean)
        return QString();
    return ImportedCell::Refusal(col, shown(sheet, row, col),
        QStringLiteral("：") + what + QStringLiteral("应为") + QString::number(low) + QLatin1Char('-')
            + QString::number(high));
}

// The project's names of a type, its catalogue name and its new-standard name, either of which the
// export writes as the family names types (types from 100 in the catalogue of higher types).
QStringList catalogueTypeNames(int code)
{
    constexpr int kFirstHighType = 100;
    const auto* entry = code < kFirstHighType
        ? ModPublic::g_colDevTypes.Item(NumberKey(code))
        : ModPublic::g_colDevTypesHigh.Item(NumberKey(code % kFirstHighType));
    if (!entry || !*entry || (code >= kFirstHighType && (*entry)->mDeviceTypeID != code))
        return {};
    return { (*entry)->mDeviceTypeName, (*entry)->mDeviceTypenewName };
}

// The type code of a type cell of a family whose types reach `highest`; nullopt for a cell that names
// no type (true and false included). Every sheet reads its type cells here.
std::optional<int> typeCode(const SheetInput& sheet, int row, int col, int highest)
{
    if (sheet.Kind(row, col) == CellKind::Boolean)
        return std::nullopt;
    return CellValue::TypeCode(sheet.Cell(row, col), highest, catalogueTypeNames);
}

// The refusal of a type cell ("" when it names a type from 0 to `highest`, what the family holds).
QString typeProblem(const SheetInput& sheet, int row, int col, int highest)
{
    const std::optional<int> code = typeCode(sheet, row, col, highest);
    if (!code)
        return ImportedCell::Refusal(col, shown(sheet, row, col), QStringLiteral("：设备类型应以两位数字开头"));
    if (*code > highest)
        return ImportedCell::Refusal(col, shown(sheet, row, col),
            QStringLiteral("：设备类型应为0-") + QString::number(highest));
    return QString();
}

// The first of several refusals ("" when there is none).
QString firstProblem(std::initializer_list<QString> problems)
{
    for (const QString& p : problems)
        if (!p.isEmpty())
            return p;
    return QString();
}

// The rows of a sheet by the item each names (a device's slot, a key, a panel, a repeater): two rows
// of one item would replace each other, so the second is refused naming the first.
class FirstRows
{
public:
    // The refusal of `row` when an earlier row named `item` ("" when none did; the row is then the
    // item's).
    QString Repeated(const QString& item, int row)
    {
        const auto [at, added] = m_rows.emplace(item, row);
        if (added)
            return QString();
        return QStringLiteral("\n与第") + QString::number(at->second) + QStringLiteral("行重复：") + item;
    }

private:
    std::map<QString, int> m_rows;
};

// The panel that the rows of the hand-key or the broadcast sheet fill, remembered from the row before:
// rows of one panel of one loop look it up once.
template <typename Panel> struct PanelCursor {
    int number = 0; // no panel looked up yet
    std::shared_ptr<Panel> panel;
};

// How a row's panel fills the places below it that the loop lacks.
enum class LowerPlaces {
    FreePanels, // each gets a panel of free keys made as the row's own
    Empty, // each stays an empty place, as the project holds a place no panel is stored at
};

// Finds the panel a row names (1 to `maxPanel`, what a loop holds). `loopOf(number, &otherLoop)`
// gives the row's loop (none when the controller has no such loop), `panelsOf(loop)` the loop's list
// of panels, and `make(loop, p)` a new panel p for a loop that has fewer panels than the row names, or
// for an empty place the row names; `lower` tells what the places below it get. Answers why the row has
// no panel, or "" when cursor.panel is the row's panel.
template <typename Panel, typename LoopOf, typename PanelsOf, typename Make>
QString rowPanel(PanelCursor<Panel>& cursor, int loopNumber, int panelNumber, int maxPanel, LoopOf loopOf,
    PanelsOf panelsOf, Make make, LowerPlaces lower = LowerPlaces::FreePanels)
{
    bool otherLoop = false;
    const std::shared_ptr<ClsLoopInfo> loop = loopOf(loopNumber, &otherLoop);
    if (otherLoop)
        cursor = {};
    if (!loop)
        return QStringLiteral("\n设备定义中没有回路") + QString::number(loopNumber);
    if (panelNumber < 1 || panelNumber > maxPanel)
        return QStringLiteral("\n盘号应为1-") + QString::number(maxPanel);
    if (panelNumber != cursor.number) {
        auto& panels = panelsOf(*loop);
        for (int p = panels.Count() + 1; p < panelNumber; ++p)
            panels.Add(lower == LowerPlaces::Empty ? std::make_shared<Panel>() : make(*loop, p));
        if (panels.Count() < panelNumber)
            panels.Add(make(*loop, panelNumber));
        else if (std::shared_ptr<Panel>& place = *panels.Item(panelNumber); !place || place->Count() == 0)
            place = make(*loop, panelNumber); // an empty place a row now names
        cursor.panel = *panels.Item(panelNumber);
        cursor.number = panelNumber;
    }
    return QString();
}

} // namespace

WorkbookImport::WorkbookImport(RunFrame& frame, const ExchangeFamily& family, ClsControlInfo& controller)
    : m_frame(frame)
    , m_family(family)
    , m_controller(controller)
    , m_records(FamilyRecords::ForType(controller.ControllerType()))
{
}

int WorkbookImport::TypeFor(const ExchangeFamily& family, const WorkbookInput& book)
{
    return book.Count() > kMaxSheetsOldStandard ? family.raisedType : family.createdType;
}

QStringList WorkbookImport::SheetsFor(const ExchangeFamily& family, int type)
{
    return DefinitionSheet::Names(DefinitionSheet::Imported(family, type));
}

QString WorkbookImport::UnimportedFamily(WorkbookInput& book)
{
    const SheetInput* devices = book.InputSheet(QStringLiteral("设备定义"));
    return devices ? ExchangeFamily::UnimportedFamilyIn(devices->Cell(1, 1)) : QString();
}

QString WorkbookImport::MissingSheetText(const QString& sheet)
{
    const DefinitionSheet* known = DefinitionSheet::Named(sheet);
    return known ? known->missingOnImport
                 : QStringLiteral("Excel文件中不包含") + sheet + QStringLiteral("信息");
}

bool WorkbookImport::unreadable(const QString& sheet, const QString& reason)
{
    return fail(QStringLiteral("不能读取Excel文件中的") + sheet + QStringLiteral("表单：") + reason);
}

// A sheet the workbook lacks is said when the import reaches it (Run). The sheets are found by name
// and their rows above the data are not judged: a workbook another program made or saved is read as
// long as its data are right. A sheet that cannot be read is said before anything is read.
bool WorkbookImport::Check(WorkbookInput& book)
{
    for (const DefinitionSheet* expected : DefinitionSheet::Imported(m_family, TypeFor(m_family, book))) {
        const SheetInput* sheet = book.InputSheet(expected->name);
        if (!sheet)
            continue;
        sheet->Cell(expected->firstDataRow, 1);
        if (!book.ReadError().isEmpty())
            return unreadable(expected->name, book.ReadError());
    }
    return true;
}

// A sheet the workbook lacks is said and passed over, as a workbook of the older standard lacks the
// newer standard's sheets; every sheet there is read whole or the import fails.
WorkbookImport::Outcome WorkbookImport::Run(WorkbookInput& book)
{
    // A workbook holding none of the sheets is no definition workbook: nothing of it would be imported,
    // and an empty controller is not what the engineer asked for.
    const std::vector<const DefinitionSheet*> expected
        = DefinitionSheet::Imported(m_family, m_controller.ControllerType());
    if (std::none_of(expected.begin(), expected.end(),
            [&](const DefinitionSheet* sheet) { return book.InputSheet(sheet->name) != nullptr; })) {
        fail(QStringLiteral("Excel文件中没有") + DefinitionSheet::Names(expected).join(QStringLiteral("、"))
            + QStringLiteral("中的任何一个表单，不是控制器的定义文件，不能导入"));
        return Outcome::Failed;
    }
    if (m_family.panelsOnLoopOne) {
        LastLoop none;
        loopNumbered(none, 1, LoopMaking::WithFirstLoopPanels);
    }
    for (const DefinitionSheet* procedure :
        DefinitionSheet::Imported(m_family, m_controller.ControllerType())) {
        if (m_frame.Cancelled())
            return Outcome::Cancelled;
        const SheetInput* sheet = book.InputSheet(procedure->name);
        if (!sheet) {
            prompter::MsgBox(procedure->missingOnImport, prompter::vbOKOnly, QStringLiteral("提示"));
            continue;
        }
        if (!(this->*procedure->importSheet)(*sheet))
            return Outcome::Failed;
        // A sheet whose rows stopped early reads as ending there: not a complete import.
        if (!book.ReadError().isEmpty() && !m_frame.Cancelled()) {
            unreadable(procedure->name, book.ReadError());
            return Outcome::Failed;
        }
    }
    if (m_frame.Cancelled())
        return Outcome::Cancelled;
    for (const QString& line : m_notes)
        FrmMsgBox::WriteLine(line);
    return Outcome::Done;
}

bool WorkbookImport::fail(const QString& text)
{
    m_frame.ShowProgress(false);
    prompter::MsgBox(text, prompter::vbOKOnly);
    return false;
}

std::shared_ptr<ClsLoopInfo> WorkbookImport::loopNumbered(
    LastLoop& last, int number, LoopMaking making, bool* changed)
{
    if (changed)
        *changed = number != last.number;
    if (number == last.number)
        return last.loop;
    const std::shared_ptr<ClsLoopInfo>* found = m_controller.loops().Item(NumberKey(number));
    last.loop = found && *found ? *found
                                : (making != LoopMaking::None ? createLoop(number, making) : nullptr);
    last.number = number;
    return last.loop;
}

// The loop a row of the hand-key, broadcast or multi-line sheet names. The device sheet holds the
// registered devices alone, so a loop without one is named in these sheets only: a loop number the
// device sheet takes (loop 1 alone in a family that keeps its panels there) is made here with the
// default devices the device sheet gives a loop; any other names no loop. `making` tells whether the first loop's panels
// come with it.
std::shared_ptr<ClsLoopInfo> WorkbookImport::panelLoop(
    LastLoop& last, int number, LoopMaking making, bool* changed)
{
    const int highest = m_family.panelsOnLoopOne ? 1 : kMaxLoopNumber;
    return loopNumbered(last, number, number >= 1 && number <= highest ? making : LoopMaking::None, changed);
}

// A loop of the family with the family's default devices (its slots, the type of a short loop),
// added to the controller under its number, before the first loop of a higher number, as the project
// lists its loops when it is loaded. The defaults are unregistered: the device sheet holds every
// device the exported controller registered, and its rows register them again.
std::shared_ptr<ClsLoopInfo> WorkbookImport::createLoop(int loopNumber, LoopMaking making)
{
    const std::shared_ptr<ClsLoopInfo> loop = ImportedLoop::Make(m_records, m_controller, loopNumber);
    for (const std::shared_ptr<ClsDevInfo>& device : loop->Devices())
        device->SetRegisteredFlag(false);
    LoopCollection& loops = m_controller.loops();
    int higher = 0;
    for (int i = 1; i <= loops.Count() && higher == 0; ++i)
        if (const auto* l = loops.Item(i); l && *l && (*l)->LoopNumber() > loopNumber)
            higher = i;
    if (higher > 0)
        loops.AddBefore(loop, NumberKey(loopNumber), higher);
    else
        loops.Add(loop, NumberKey(loopNumber));
    const bool first = !m_firstLoopCreated;
    m_firstLoopCreated = true;
    if (first && making == LoopMaking::WithFirstLoopPanels)
        addFirstLoopPanels(*loop);
    return loop;
}

// The first loop a new controller gets holds hand-key panel 1, as the older-database import gives it
// (in a family whose loops hold panels); its free keys write no rows. Unlike a first loop added by hand
// it gets no multi-line panel of its own: that panel's points are registered, so the next export would
// write fourteen points the workbook never held. The multi-line sheet makes the panels it names.
void WorkbookImport::addFirstLoopPanels(ClsLoopInfo& loop)
{
    if (!m_records.loopPanels || m_records.handKeys == FamilyRecords::HandKeyStorage::FlatList)
        return;
    const std::shared_ptr<KeyPanel> keys
        = newHandKeyPanel(loop.LoopNumber(), 1, ExchangeFamily::kFirstPanelFreeKeyType);
    loop.handkeys().Add(keys);
}

// A free, unregistered multi-line point: a key no row of the sheet names (the sheet holds the
// registered points alone). It holds what a point of a panel added in the tree holds: type 0, property
// 1, an empty description (stored as one blank).
std::shared_ptr<ClsMultiKz> WorkbookImport::freeMultiKzPoint(int loopNumber, int panelNumber, int key) const
{
    const std::shared_ptr<ClsMultiKz> point = m_records.newMultiKzPoint();
    point->SetControllerID(m_controller.ControllerID());
    point->SetMultiKzType(0);
    point->SetMultiKzTypeName(PanelPointReply::CatalogueTypeName(0).value_or(QString()));
    point->SetKeyNo(key);
    point->SetPanelNo(panelNumber);
    point->SetLoopNumber(loopNumber);
    point->SetRegisteredFlag(false);
    point->SetModifyFlag(RecordState::kNew);
    return point;
}

// A multi-line panel no row names, below one a row names: its points are free and unregistered, so
// that the next export writes no point the workbook did not hold.
std::shared_ptr<MultiKzPanel> WorkbookImport::newMultiKzPanel(int loopNumber, int panelNumber) const
{
    auto points = std::make_shared<MultiKzPanel>();
    for (int k = 1; k <= kPointsPerMultiKzPanel; ++k)
        points->Add(freeMultiKzPoint(loopNumber, panelNumber, k), NumberKey(k));
    return points;
}

// A hand-key panel of the family's free keys of the type given.
std::shared_ptr<KeyPanel> WorkbookImport::newHandKeyPanel(int loopNumber, int panelNumber, int devtype) const
{
    return m_records.NewHandKeyPanel(m_controller.ControllerID(), loopNumber, panelNumber, devtype);
}

// A broadcast or telephone panel of the family's free keys of the type given.
std::shared_ptr<BroadCastPanel> WorkbookImport::newBroadCastPanel(
    int loopNumber, int panelNumber, int type) const
{
    return m_records.NewBroadCastPanel(m_controller.ControllerID(), loopNumber, panelNumber, type);
}

namespace
{
// The rows of unknown types in one message: the first ones listed, the others counted.
QString unknownTypesText(const QStringList& rows)
{
    constexpr int kListed = 10;
    QString text = QStringLiteral("请检查以下") + QString::number(rows.size())
        + QStringLiteral("个设备定义或添加新的设备类型（已按类型0导入）：\n")
        + rows.mid(0, kListed).join(QStringLiteral("\n"));
    if (rows.size() > kListed)
        text += QStringLiteral("\n……等") + QString::number(rows.size()) + QStringLiteral("个设备");
    return text;
}
} // namespace

bool WorkbookImport::ImportDeviceSheet(const SheetInput& sheet)
{
    m_frame.ShowProgress(true);
    if (sheet.Cell(1, 1).contains(QStringLiteral("联网")))
        m_controller.SetStartZone(1);
    // Rows whose type the catalogue lacks: imported as type 0 and named in one message at the end.
    QStringList unknownTypes;
    QString firstUnknown;
    FirstRows deviceRows;
    LastLoop last;
    int n = 0;
    for (int row = 3;; ++row) {
        if (m_frame.Cancelled() || endOfData(sheet, row))
            break;
        QString code = sheet.Cell(row, 4).trimmed();
        const QString where
            = QStringLiteral("设备定义导入出错，出错位置:") + QString::number(row) + QStringLiteral("行");
        const std::optional<int> loopNumber = number(sheet, row, 2);
        const std::optional<int> onecode = number(sheet, row, 3);
        const std::optional<int> type = typeCode(sheet, row, 5, m_family.maxDeviceType);
        const QString rowText = where + code + QStringLiteral("号设备");
        // The property as the grid takes it for the type the loop holds the device at.
        const int maxProperty
            = m_family.MaxDeviceProperty(m_records.HeldDeviceType(loopNumber.value_or(0), type.value_or(0)));
        // Every family takes a row into the loop it names (a 310 holds several loops too).
        if (const QString problem = firstProblem({
                rangeProblem(sheet, row, 2, QStringLiteral("回路号"), 1, kMaxLoopNumber),
                // The addresses of the loop's slots, as the device grid lists them.
                rangeProblem(sheet, row, 3, QStringLiteral("一次码"), 1,
                    m_records.SlotsPerLoop(loopNumber.value_or(0))),
                typeProblem(sheet, row, 5, m_family.maxDeviceType),
                rangeProblem(sheet, row, 6, QStringLiteral("设备属性"), 0, maxProperty),
            });
            !problem.isEmpty())
            return fail(rowText + problem);
        const std::optional<int> property = number(sheet, row, 6);
        if (const QString repeated = deviceRows.Repeated(QStringLiteral("回路") + QString::number(*loopNumber)
                    + QStringLiteral("一次码") + QString::number(*onecode),
                row);
            !repeated.isEmpty())
            return fail(rowText + repeated);
        // "是" registers the device, anything else does not; true, false and numbers a spreadsheet
        // made of the column say neither.
        const QString registeredCell = sheet.Cell(row, 8).trimmed();
        if (sheet.Kind(row, 8) == CellKind::Boolean || sheet.Kind(row, 8) == CellKind::Number
            || CellValue::ToInt16(registeredCell)
            || registeredCell.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || registeredCell.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return fail(rowText
                + ImportedCell::Refusal(8, shown(sheet, row, 8), QStringLiteral("：注册应为“是”或“否”")));
        const bool registered = registeredCell == QStringLiteral("是");
        // An empty code is the free code; a registered device needs its own.
        if (code.isEmpty() && registered)
            return fail(rowText + ImportedCell::Refusal(4, code, QStringLiteral("：登记的设备应有设备编码")));
        if (code.isEmpty())
            code = ImportedCell::kFreeCode;
        else if (!ImportedCell::IsDeviceCode(code))
            return fail(rowText + ImportedCell::Refusal(4, code, ImportedCell::CodeProblem(code)));
        if (sheet.Kind(row, 7) == CellKind::Date)
            return fail(rowText
                + ImportedCell::Refusal(7, shown(sheet, row, 7), QStringLiteral("：描述是日期，应为文字")));
        const QString wholeDescription = sheet.Cell(row, 7).trimmed();
        // The description goes to the panel: a character its code page lacks refuses the import; the
        // panel keeps the family's length of it, and so does the project.
        if (const QString problem = ImportedCell::PanelTextProblem(wholeDescription, 0); !problem.isEmpty())
            return fail(rowText + ImportedCell::Refusal(7, wholeDescription, problem));
        const QString description = m_family.KeptDeviceDescription(wholeDescription);
        if (description != wholeDescription)
            m_notes << ExchangeFamily::CutDescriptionLine(
                QStringLiteral("设备定义第") + QString::number(row) + QStringLiteral("行"), wholeDescription,
                m_family.DeviceDescriptionLimit(), description);

        // A loop that takes one type only (the 4600's 63-66) holds its device at that type.
        int deviceType = m_records.HeldDeviceType(*loopNumber, *type);
        if (deviceType != *type)
            m_notes << ExchangeFamily::HeldTypeLine(QStringLiteral("设备定义第") + QString::number(row)
                    + QStringLiteral("行") + code + QStringLiteral("号设备"),
                *loopNumber, *type, deviceType);
        std::shared_ptr<ClsDevType> entry = ExchangeFamily::CatalogueEntry(deviceType);
        if (!entry) {
            unknownTypes << QStringLiteral("第") + QString::number(row) + QStringLiteral("行") + code
                    + QStringLiteral("号设备(类型") + QString::number(deviceType) + QStringLiteral(")");
            if (unknownTypes.size() == 1)
                firstUnknown = QStringLiteral("请检查") + code + QStringLiteral("号设备定义")
                    + QStringLiteral("或添加新的设备类型") + QString::number(deviceType);
            deviceType = 0;
            entry = ExchangeFamily::CatalogueEntry(0);
        }
        const QString typeName = entry ? entry->mDeviceTypeName : QString();

        const std::shared_ptr<ClsLoopInfo> loop = loopNumbered(last, *loopNumber, LoopMaking::WithFirstLoopPanels);
        std::shared_ptr<ClsDevInfo> device;
        if (const std::shared_ptr<ClsDevInfo>* found = loop->Devices().Item(NumberKey(*onecode)))
            device = *found;
        if (!device) {
            device = m_records.newDevice();
            device->SetControllerID(m_controller.ControllerID());
            device->SetLoopNumber(loop->LoopNumber());
            loop->Devices().Add(device, NumberKey(*onecode));
        }
        device->Setonecode(*onecode);
        device->SetDeviceNumber(code);
        device->SetDeviceType(deviceType);
        device->SetDeviceTypeName(typeName);
        device->SetDevProperty(*property);
        device->SetDescription(description);
        device->SetRegisteredFlag(registered);
        device->SetZoneNumber(0);
        device->SetModifyFlag(RecordState::kNew);
        m_namedDevices.insert(device.get());
        ++n;
        m_frame.Step(QStringLiteral("导入设备定义:("), n);
    }
    m_frame.ShowProgress(false);
    if (!unknownTypes.isEmpty() && !m_frame.Cancelled())
        prompter::MsgBox(unknownTypes.size() == 1 ? firstUnknown : unknownTypesText(unknownTypes),
            prompter::vbOKOnly, QStringLiteral("导入有误"));
    return true;
}

bool WorkbookImport::ImportHandKeySheet(const SheetInput& sheet)
{
    m_frame.ShowProgress(true);
    // The devices by code and type, in loop and address order for each (rows only bind devices, they
    // change no code or type, so one index serves the whole sheet). The devices the device sheet's rows
    // named come first: a free address's made-up code may read as a row's code.
    QHash<QString, std::vector<std::shared_ptr<ClsDevInfo>>> devicesOf;
    const auto index = [&](ClsLoopInfo& loop, bool named) {
        for (const auto& device : loop.Devices())
            if (device && m_namedDevices.contains(device.get()) == named)
                devicesOf[bindingKey(device->DeviceNumber(), device->DeviceType())].push_back(device);
    };
    HandKeyBinding binding(m_controller);
    // Every row binds: the binding finds the ends that name a key or a device through an index.
    binding.IndexEnds();
    // The bindings are the new controller's: the project changes only when a complete import adds it.
    const bool projectModified = ModPublic::g_bModified;
    const auto keepProjectFlag = qScopeGuard([projectModified] { ModPublic::g_bModified = projectModified; });
    for (const bool named : { true, false })
        for (const auto& l : m_controller.loops())
            if (l)
                index(*l, named);
    const bool flat = m_records.handKeys == FamilyRecords::HandKeyStorage::FlatList;
    // The rows name keys of the flat list a new controller of the family holds.
    if (flat)
        m_records.AddNewControllerHandKeys(m_controller);
    LastLoop last;
    PanelCursor<KeyPanel> cursor;
    FirstRows keyRows;
    int n = 0;
    for (int row = 3;; ++row) {
        if (m_frame.Cancelled() || endOfData(sheet, row))
            break;
        const QString where
            = QStringLiteral("手动键定义导入出错，出错位置:") + QString::number(row) + QStringLiteral("行");
        const std::optional<int> loopNumber = number(sheet, row, 2);
        const std::optional<int> panelNumber = number(sheet, row, 3);
        const std::optional<int> keyNumber = number(sheet, row, 4);
        // "**" is the type of a key bound to a pattern of any type.
        const QString typeCell = sheet.Cell(row, 6).trimmed();
        const std::optional<int> type = typeCell.startsWith(QStringLiteral("**"))
            ? std::optional<int>(HandKeyCode::kCodedDeviceType)
            : typeCode(sheet, row, 6, m_family.maxDeviceType);
        QString code = sheet.Cell(row, 5).trimmed();
        if (const QString problem = firstProblem({ numberProblem(sheet, row, 2, QStringLiteral("回路号")),
                numberProblem(sheet, row, 3, QStringLiteral("盘号")),
                numberProblem(sheet, row, 4, QStringLiteral("键号")),
                typeCell.startsWith(QStringLiteral("**")) ? QString()
                                                          : typeProblem(sheet, row, 6, m_family.maxDeviceType) });
            !problem.isEmpty())
            return fail(where + problem);
        // An empty code is the free code, which binds nothing.
        if (ImportedCell::IsFree(code))
            code = ImportedCell::kFreeCode;
        else if (!ImportedCell::IsKeyCode(code))
            return fail(where + ImportedCell::Refusal(5, code, ImportedCell::CodeProblem(code)));
        std::shared_ptr<ClsKeyInfo> key;
        int keys = 0; // the keys the row's list holds
        if (flat) {
            keys = m_controller.handkeys().Count();
            key = PanelKeys::ListKey(m_controller.handkeys(), *keyNumber);
        } else {
            const QString why = rowPanel(
                cursor, *loopNumber, *panelNumber, FamilyRecords::kMaxHandKeyPanelsPerLoop,
                [&](int number, bool* otherLoop) {
                    const bool made = !m_controller.loops().Contains(NumberKey(number));
                    const std::shared_ptr<ClsLoopInfo> loop
                        = panelLoop(last, number, LoopMaking::WithFirstLoopPanels, otherLoop);
                    // A loop the sheet makes brings its default devices, which no row named.
                    if (loop && made)
                        index(*loop, false);
                    return loop;
                },
                [](ClsLoopInfo& loop) -> KeyPanels& { return loop.handkeys(); },
                [&](ClsLoopInfo& loop, int p) {
                    return newHandKeyPanel(loop.LoopNumber(), p, ExchangeFamily::kRowPanelFreeKeyType);
                });
            if (!why.isEmpty())
                return fail(where + why);
            keys = cursor.panel->Count();
            if (const auto* k = cursor.panel->Item(NumberKey(*keyNumber)))
                key = *k;
        }
        if (!key)
            return fail(where + rangeProblem(sheet, row, 4, QStringLiteral("键号"), 1, keys));
        const QString keyName = flat ? QStringLiteral("手动键") + QString::number(key->KeyNum())
                                     : QStringLiteral("回路") + QString::number(key->loopnum())
                + QStringLiteral("手动盘") + QString::number(key->panelnum()) + QStringLiteral("键")
                + QString::number(key->KeyNum());
        if (const QString repeated = keyRows.Repeated(keyName, row); !repeated.isEmpty())
            return fail(where + repeated);
        bindRowKey(binding, *key, code, *type,
            code == kFreeCode ? std::vector<std::shared_ptr<ClsDevInfo>>() : devicesOf.value(bindingKey(code, *type)),
            row);
        ++n;
        m_frame.Step(QStringLiteral("导入手动键定义:("), n);
    }
    m_frame.ShowProgress(false);
    return true;
}

void WorkbookImport::bindRowKey(HandKeyBinding& binding, ClsKeyInfo& key, const QString& code, int type,
    const std::vector<std::shared_ptr<ClsDevInfo>>& devices, int row)
{
    // The sheet's rule: the first device of the code and type, in loop and address order, that the key
    // can name and no earlier row's key has taken is bound to the key, which takes its address as the
    // editors' sign of a bound key. The devices the device sheet named come before the slots it did not;
    // within each, those of the key's own loop first.
    std::vector<std::shared_ptr<ClsDevInfo>> ordered = devices;
    const auto unnamed = std::partition_point(ordered.begin(), ordered.end(),
        [&](const std::shared_ptr<ClsDevInfo>& d) { return m_namedDevices.contains(d.get()); });
    const auto loopOf = [](const std::shared_ptr<ClsDevInfo>& d) { return d->LoopNumber(); };
    KeyRowRule::OwnLoopFirst(ordered.begin(), unnamed, key.loopnum(), loopOf);
    KeyRowRule::OwnLoopFirst(unnamed, ordered.end(), key.loopnum(), loopOf);
    // A device that takes no hand key (the 4600's loops 63-66) is passed over.
    std::shared_ptr<ClsDevInfo> keyless;
    const KeyRowRule::Choice choice = KeyRowRule::Apply(
        ordered.size(), [&](std::size_t i) { return binding.BoundKey(*ordered[i]) != nullptr; },
        [&](std::size_t i) {
            if (!binding.TakesKey(*ordered[i])) {
                if (!keyless)
                    keyless = ordered[i];
                return false;
            }
            return binding.Bind(*ordered[i], key);
        });
    if (choice.outcome == KeyRowRule::Outcome::CodeOnly && keyless) {
        // The key would start a device no key may start: it is left free, and the line says so.
        m_notes.append(KeyRowRule::KeylessLine(row, code, keyless->LoopNumber(), false));
        binding.FreeKey(key);
        return;
    }
    switch (choice.outcome) {
    case KeyRowRule::Outcome::Bound:
        return;
    case KeyRowRule::Outcome::Taken:
        // One device, one key: the row's key is left free, and the line says so.
        m_notes.append(KeyRowRule::TakenLine(row, code, false));
        binding.FreeKey(key);
        return;
    case KeyRowRule::Outcome::CodeOnly:
        // The free code, or a code no device the key can name carries, binds nothing: the key takes the
        // code and type without an address.
        binding.TakeCode(key, code, type);
        return;
    }
}

bool WorkbookImport::ImportBroadCastSheet(const SheetInput& sheet)
{
    m_frame.ShowProgress(true);
    LastLoop last;
    PanelCursor<BroadCastPanel> cursor;
    FirstRows keyRows;
    int n = 0;
    for (int row = 3;; ++row) {
        if (m_frame.Cancelled() || endOfData(sheet, row))
            break;
        const QString where = QStringLiteral("广播电话盘定义导入出错，出错位置:") + QString::number(row)
            + QStringLiteral("行");
        const std::optional<int> loopNumber = number(sheet, row, 2);
        const std::optional<int> panelNumber = number(sheet, row, 3);
        const std::optional<int> keyNumber = number(sheet, row, 4);
        const std::optional<int> type = typeCode(sheet, row, 6, m_family.maxDeviceType);
        QString code = sheet.Cell(row, 5).trimmed();
        if (const QString problem = firstProblem({ numberProblem(sheet, row, 2, QStringLiteral("回路号")),
                numberProblem(sheet, row, 3, QStringLiteral("盘号")),
                rangeProblem(sheet, row, 4, QStringLiteral("键号"), 1, kKeysPerBroadCastPanel),
                typeProblem(sheet, row, 6, m_family.maxDeviceType) });
            !problem.isEmpty())
            return fail(where + problem);
        // A key bound to a pattern ("5*****", the device picker's fuzzy pick) is taken as the hand-key
        // sheet takes it.
        if (code.isEmpty())
            code = ImportedCell::kFreeCode;
        else if (!ImportedCell::IsKeyCode(code))
            return fail(where + ImportedCell::Refusal(5, code, ImportedCell::CodeProblem(code)));
        // The panel made for the row takes its type; a place below it that no row names stays empty:
        // the sheet has rows of the keys with a number alone, so a place without rows held no panel
        // the export carried.
        const QString why = rowPanel(
            cursor, *loopNumber, *panelNumber, FamilyRecords::kMaxBroadCastPanelsPerLoop,
            [&](int number, bool* otherLoop) {
                return panelLoop(last, number, LoopMaking::DefaultDevicesOnly, otherLoop);
            },
            [](ClsLoopInfo& loop) -> BroadCastPanels& { return loop.BroadCasts(); },
            [&](ClsLoopInfo& loop, int p) { return newBroadCastPanel(loop.LoopNumber(), p, *type); },
            LowerPlaces::Empty);
        if (!why.isEmpty())
            return fail(where + why);
        const auto* key = cursor.panel->Item(NumberKey(*keyNumber));
        if (!key || !*key)
            return fail(where + rangeProblem(sheet, row, 4, QStringLiteral("键号"), 1, cursor.panel->Count()));
        if (const QString repeated = keyRows.Repeated(QStringLiteral("回路") + QString::number(*loopNumber)
                    + QStringLiteral("广播电话盘") + QString::number(*panelNumber) + QStringLiteral("键")
                    + QString::number(*keyNumber),
                row);
            !repeated.isEmpty())
            return fail(where + repeated);
        (*key)->SetBroadCastNumber(code);
        (*key)->SetBroadCastType(*type);
        ++n;
        m_frame.Step(QStringLiteral("导入广播电话盘定义:("), n);
    }
    m_frame.ShowProgress(false);
    return true;
}

bool WorkbookImport::ImportEquationSheet(const SheetInput& sheet)
{
    m_frame.ShowProgress(true);
    int n = 0;
    int gas = 0;
    int normal = 0;
    for (int row = 3;; ++row) {
        if (m_frame.Cancelled() || endOfData(sheet, row))
            break;
        QString text = sheet.Cell(row, 2).trimmed();
        text.remove(QLatin1Char(' '));
        const QString failure = QStringLiteral("导入联动公式出错，出错原因:") + QStringLiteral("第")
            + QString::number(row) + QStringLiteral("行");
        if (text.isEmpty())
            return fail(failure + QStringLiteral("的联动公式为空"));
        if (const QString problem = EquationSheetForm::TextProblem(text, m_family.DigitEquationCodes());
            !problem.isEmpty())
            return fail(failure + ImportedCell::Refusal(2, text, problem));
        const std::shared_ptr<ClsEquationInfo> equation = m_records.newEquation();
        equation->SetModifyFlag(RecordState::kNew);
        equation->SetControllerID(m_controller.ControllerID());
        ++n;
        const QString laidOut = equation->GetContentFromRealContent(text);
        // The panels read an upper-case "X" as the joiner "x", and so does the stored equation: said once
        // the import is taken, as the text the engineer sees changes.
        if (text.contains(QLatin1Char('X')))
            m_notes << QStringLiteral("联动公式定义第") + QString::number(row) + QStringLiteral("行的联动公式“")
                    + text + QStringLiteral("”中的大写“X”已改为“x”");
        // One gas test decides both the number and the list of a family that files gas equations apart.
        const bool isGas = m_family.gasEquations && EquationSheetForm::IsGasEquation(laidOut);
        const int id = !m_family.gasEquations ? n : (isGas ? ++gas : ++normal);
        // The number is written in front of the content in the family's digits, which is all the
        // records read back of it: a list holds no more equations than those count.
        const int highest = ImportedCell::HighestNumber(m_family.equationDigits);
        if (id > highest || !equation->SetEquationID(id))
            return fail(failure + QStringLiteral("：联动公式的条数超出了编号的范围(1-")
                + QString::number(highest) + QStringLiteral(")"));
        equation->SetContent(CellValue::Digits(id, m_family.equationDigits) + QLatin1Char('\t') + laidOut);
        if (!m_family.gasEquations) {
            m_controller.Equations().Add(equation, NumberKey(id));
        } else {
            equation->SetEquationType(
                isGas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation);
            (isGas ? m_controller.GasEquations() : m_controller.NormalEquations())
                .Add(equation, NumberKey(id));
        }
        m_frame.Step(QStringLiteral("导入联动公式定义:("), n);
    }
    m_frame.ShowProgress(false);
    return true;
}

// The rows come in blocks of at most 14, one block a panel: the block's first row names its loop and
// panel, and a block ends early where the sheet ends or a row names another loop or panel (a panel
// whose points were not all written, as this tool exports it). Each row is the point of the key in its
// column 4, 1-14 and once in the block; a block of several rows whose column 4 is filled on its first
// row alone is numbered by the rows' places. The keys no row takes are free, unregistered points. A
// controller that keeps its multi-line points itself has one panel.
bool WorkbookImport::ImportMultiKzSheet(const SheetInput& sheet)
{
    m_frame.ShowProgress(true);
    const bool controllerLevel = m_family.controllerMultiKz;
    LastLoop last;
    FirstRows panelRows;
    int blocks = 0;
    int row = 3;
    // The sheet's row, as every other sheet names it: the place among the data rows would send the
    // engineer two rows above the fault.
    const auto where = [](int r) {
        return QStringLiteral("多线制定义导入出错，出错位置:") + QString::number(r)
            + QStringLiteral("行");
    };
    for (;;) {
        if (m_frame.Cancelled() || endOfData(sheet, row))
            break;
        const std::optional<int> loopNumber = number(sheet, row, 2);
        const std::optional<int> panelNumber = number(sheet, row, 3);
        if (const QString problem = firstProblem({ numberProblem(sheet, row, 2, QStringLiteral("回路号")),
                numberProblem(sheet, row, 3, QStringLiteral("盘号")),
                numberProblem(sheet, row, 4, QStringLiteral("键号")),
                typeProblem(sheet, row, 6, m_family.maxDeviceType),
                numberProblem(sheet, row, 7, QStringLiteral("属性")) });
            !problem.isEmpty())
            return fail(where(row) + problem);
        std::shared_ptr<ClsLoopInfo> loop;
        if (controllerLevel) {
            if (blocks > 0)
                return fail(where(row) + QStringLiteral("\n控制器只有一个多线制盘(")
                    + QString::number(kPointsPerMultiKzPanel) + QStringLiteral("行)"));
        } else {
            loop = panelLoop(last, *loopNumber, LoopMaking::DefaultDevicesOnly);
            if (!loop)
                return fail(
                    where(row) + QStringLiteral("\n设备定义中没有回路") + QString::number(*loopNumber));
            if (!inRange(panelNumber, 1, FamilyRecords::kMaxMultiKzPanelsPerLoop))
                return fail(where(row) + QStringLiteral("\n盘号应为1-")
                    + QString::number(FamilyRecords::kMaxMultiKzPanelsPerLoop));
            if (const QString repeated = panelRows.Repeated(QStringLiteral("回路") + QString::number(*loopNumber)
                        + QStringLiteral("多线制盘") + QString::number(*panelNumber),
                    row);
                !repeated.isEmpty())
                return fail(where(row) + repeated);
        }
        const int loopOfPoints = controllerLevel ? 1 : loop->LoopNumber();
        const int panelOfPoints = controllerLevel ? 1 : *panelNumber;
        // A panel written with fewer points ends where the sheet does or the next panel begins.
        int blockRows = 1;
        for (; blockRows < kPointsPerMultiKzPanel; ++blockRows) {
            const int next = row + blockRows;
            const std::optional<int> rowLoop = number(sheet, next, 2);
            const std::optional<int> rowPanel = number(sheet, next, 3);
            if (endOfData(sheet, next) || (rowLoop && rowLoop != loopNumber)
                || (rowPanel && rowPanel != panelNumber))
                break;
        }
        bool keyed = blockRows == 1;
        for (int r = row + 1; r < row + blockRows && !keyed; ++r)
            keyed = !sheet.Cell(r, 4).trimmed().isEmpty();
        std::array<std::shared_ptr<ClsMultiKz>, kPointsPerMultiKzPanel + 1> byKey;
        FirstRows keyRows;
        for (int place = 1; place <= blockRows; ++place, ++row) {
            int k = place;
            if (keyed) {
                if (const QString problem
                    = rangeProblem(sheet, row, 4, QStringLiteral("键号"), 1, kPointsPerMultiKzPanel);
                    !problem.isEmpty())
                    return fail(where(row) + problem);
                k = *number(sheet, row, 4);
                if (const QString repeated = keyRows.Repeated(QStringLiteral("回路") + QString::number(loopOfPoints)
                            + QStringLiteral("多线制盘") + QString::number(panelOfPoints) + QStringLiteral("键")
                            + QString::number(k),
                        row);
                    !repeated.isEmpty())
                    return fail(where(row) + repeated);
            }
            const std::optional<int> type = typeCode(sheet, row, 6, m_family.maxDeviceType);
            const std::optional<int> property = number(sheet, row, 7);
            if (const QString problem = typeProblem(sheet, row, 6, m_family.maxDeviceType); !problem.isEmpty())
                return fail(where(row) + problem);
            // The property as the multi-line pane takes it for the point's type.
            if (const QString problem
                = rangeProblem(sheet, row, 7, QStringLiteral("属性"), 0, m_family.MaxPointProperty(*type));
                !problem.isEmpty())
                return fail(where(row) + problem);
            // An empty code is the free code, which binds nothing.
            QString code = sheet.Cell(row, 5).trimmed();
            if (code.isEmpty())
                code = kFreeCode;
            else if (!ImportedCell::IsDeviceCode(code))
                return fail(where(row) + ImportedCell::Refusal(5, code, ImportedCell::CodeProblem(code)));
            // The description goes to the panel: a character its code page lacks refuses the import; the
            // panel keeps the family's length of it, and so does the project.
            const QString wholeDescription = sheet.Cell(row, 8).trimmed();
            if (const QString problem = ImportedCell::PanelTextProblem(wholeDescription, 0); !problem.isEmpty())
                return fail(where(row) + ImportedCell::Refusal(8, wholeDescription, problem));
            const QString description = m_family.KeptPointDescription(wholeDescription);
            if (description != wholeDescription)
                m_notes << ExchangeFamily::CutDescriptionLine(
                    QStringLiteral("多线制定义第") + QString::number(row) + QStringLiteral("行"),
                    wholeDescription, m_family.PointDescriptionLimit(), description);
            const std::shared_ptr<ClsMultiKz> point = m_records.newMultiKzPoint();
            point->SetDescription(description);
            point->SetControllerID(m_controller.ControllerID());
            point->SetMultiKzType(*type);
            if (const std::optional<QString> name = PanelPointReply::CatalogueTypeName(*type))
                point->SetMultiKzTypeName(*name);
            point->SetKeyNo(k);
            point->SetPanelNo(panelOfPoints);
            point->SetLoopNumber(loopOfPoints);
            point->SetModifyFlag(RecordState::kNew);
            point->SetmkzProperty(*property);
            point->SetMultiKzNumber(code);
            byKey[k] = point;
        }
        // The keys no row takes are the panel's free, unregistered points.
        auto panel = std::make_shared<MultiKzPanel>();
        for (int k = 1; k <= kPointsPerMultiKzPanel; ++k) {
            const std::shared_ptr<ClsMultiKz> point
                = byKey[k] ? byKey[k] : freeMultiKzPoint(loopOfPoints, panelOfPoints, k);
            panel->Add(point, NumberKey(k));
        }
        if (controllerLevel) {
            m_controller.MultiKzs() = std::move(*panel);
        } else {
            if (!loop->MultiKzs())
                loop->SetMultiKzs(std::make_shared<MultiKzPanels>());
            MultiKzPanels& panels = *loop->MultiKzs();
            // Panel n is item n of the list: the lower panels a loop lacks are added as panels of free
            // points, and the block's panel takes the place of its number.
            for (int p = panels.Count() + 1; p < *panelNumber; ++p)
                panels.Add(newMultiKzPanel(loop->LoopNumber(), p));
            if (std::shared_ptr<MultiKzPanel>* existing = panels.Item(*panelNumber))
                *existing = panel;
            else
                panels.Add(panel);
        }
        ++blocks;
        m_frame.Step(QStringLiteral("导入多线制定义:("), blocks);
    }
    m_frame.ShowProgress(false);
    return true;
}

// Gives the controller's repeaters and network nodes (the family's defaults) their numbers and texts.
// The rows go on while either column 1 or column 4 is filled, so nodes listed below the last repeater
// are read too.
bool WorkbookImport::ImportRepeaterNodeSheet(const SheetInput& sheet)
{
    // The rows describe the repeaters and nodes a new controller of the family holds.
    m_records.AddNewControllerPeripherals(m_controller);
    m_frame.ShowProgress(true);
    FirstRows repeaterRows;
    FirstRows nodeRows;
    int n = 0;
    for (int row = 4;; ++row) {
        const bool hasRepeater = !sheet.Cell(row, 1).isEmpty();
        const bool hasNode = !sheet.Cell(row, 4).isEmpty();
        if (m_frame.Cancelled() || (!hasRepeater && !hasNode))
            break;
        const QString where = QStringLiteral("导入火灾显示盘导入出错，出错位置:") + QString::number(row)
            + QStringLiteral("行");
        const auto code = [&](int col) {
            const QString text = sheet.Cell(row, col).trimmed();
            return text.isEmpty() ? QString(ClsPeripheralInfo::kDeviceNumberLength, QLatin1Char('0')) : text;
        };
        // Numbers and texts go to the panel: a character it cannot take refuses the workbook; a number
        // or text longer than the panel keeps is cut to it, with a line.
        QString numbers[2];
        QString texts[2];
        for (int i = 0; i < 2; ++i) {
            const int col = i == 0 ? 1 : 4;
            if (sheet.Cell(row, col).isEmpty())
                continue;
            const QString item = i == 0 ? QStringLiteral("显示盘") : QStringLiteral("网络节点");
            const QString named = QStringLiteral("火灾显示盘/网络节点定义第") + QString::number(row)
                + QStringLiteral("行的") + item;
            const QString number = code(col + 1);
            if (const QString problem = ImportedCell::PanelTextProblem(number, 0); !problem.isEmpty())
                return fail(where + ImportedCell::Refusal(col + 1, number, problem));
            // The panel takes the number as digits, as the code box types it.
            if (!ModPublic::IsAllDigits(number))
                return fail(where
                    + ImportedCell::Refusal(
                        col + 1, number, QStringLiteral("：编号应为") + ExchangeFamily::PeripheralNumberRule()));
            numbers[i] = ExchangeFamily::KeptPeripheralNumber(number);
            if (numbers[i] != number)
                m_notes << ExchangeFamily::PeripheralNumberLine(named, number, numbers[i]);
            const QString text = sheet.Cell(row, col + 2).trimmed();
            if (const QString problem = ImportedCell::PanelTextProblem(text, 0); !problem.isEmpty())
                return fail(where + ImportedCell::Refusal(col + 2, text, problem));
            const int length = m_family.peripheralTextLength;
            texts[i] = length > 0 ? text.left(length) : text;
            if (texts[i] != text)
                m_notes << ExchangeFamily::CutDescriptionLine(
                    named, text, ExchangeFamily::LimitInWords(length), texts[i]);
        }
        if (hasRepeater) {
            const std::optional<int> serial = number(sheet, row, 1);
            const auto* repeater = serial ? m_controller.Repeaters().Item(NumberKey(*serial)) : nullptr;
            if (!repeater || !*repeater)
                return fail(where
                    + rangeProblem(sheet, row, 1, QStringLiteral("显示盘编号"), 1, m_controller.Repeaters().Count()));
            if (const QString repeated
                = repeaterRows.Repeated(QStringLiteral("显示盘") + QString::number(*serial), row);
                !repeated.isEmpty())
                return fail(where + repeated);
            (*repeater)->SetDeviceNumber(numbers[0]);
            (*repeater)->SetDescription(texts[0]);
        }
        if (hasNode) {
            const std::optional<int> serial = number(sheet, row, 4);
            const auto* node = serial ? m_controller.NetNodes().Item(NumberKey(*serial)) : nullptr;
            if (!node || !*node)
                return fail(where
                    + rangeProblem(sheet, row, 4, QStringLiteral("网络节点编号"), 1, m_controller.NetNodes().Count()));
            if (const QString repeated
                = nodeRows.Repeated(QStringLiteral("网络节点") + QString::number(*serial), row);
                !repeated.isEmpty())
                return fail(where + repeated);
            (*node)->SetDeviceNumber(numbers[1]);
            (*node)->SetDescription(texts[1]);
        }
        m_frame.Step(QStringLiteral("导入火灾显示盘/网络节点定义:("), ++n);
    }
    m_frame.ShowProgress(false);
    return true;
}
