/*
 * Holds one fixed settings row per controller family and answers from it what that family keeps,
 * allows and is called. Each row is built by its own function from the struct's defaults, so a
 * family function sets only what differs or is worth stating. Lookups from a controller type
 * compare family names taken from the driver registry, and the families that cannot be imported
 * sit in a separate table. The remaining functions cut text to a family's limits or build the
 * message lines that report such changes.
 */
#include "ExchangeFamily.h"

#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoPending.h"
#include "ClsDevType.h"
#include "ClsPeripheralInfo.h"
#include "ControllerDrivers.h"
#include "ImportedCell.h"
#include "ModPublic.h"
#include "PanelText.h"
#include "PanelTextFields.h"

#include <QStringList>

namespace
{
// The description field of the panel's batch records, as the server fills it.
constexpr int kPanelDescriptionBytes = static_cast<int>(qelcom::fields::kBatchDescriptionBytes);

// What a panel keeps of a text: `bytes` bytes of its code page when set, else `length` characters.
QString Kept(const QString& text, int length, int bytes)
{
    // A byte limit above 0 wins and the character limit is then ignored, so a family with both set
    // is governed by its bytes alone.
    return bytes > 0 ? PanelText::CutToBytes(text, bytes) : text.left(length);
}

ExchangeFamily family4600()
{
    // The character lengths keep their defaults here, but the byte limits set below take
    // precedence over them in Kept and LimitInWords.
    ExchangeFamily f;
    f.option = ExchangeFamily::Option::F4600;
    f.caption = QStringLiteral("QEL4600控制器");
    f.createdType = ClsControlInfo::kType4600;
    f.raisedType = ClsControlInfo::kType4600New;
    f.typeString = QStringLiteral("QEL4600CH");
    f.equationDigits = 4;
    f.oneEquationKind = true;
    // The panel's device and multi-line records hold twenty bytes of description: twenty letters and
    // signs as the grid takes them, ten Chinese characters, or a mix an upload brings.
    f.deviceDescriptionBytes = kPanelDescriptionBytes;
    f.pointDescriptionBytes = kPanelDescriptionBytes;
    return f;
}

ExchangeFamily family7400()
{
    ExchangeFamily f;
    f.option = ExchangeFamily::Option::F7400;
    f.caption = QStringLiteral("QEL740/7400控制器");
    f.createdType = ClsControlInfo::kType740;
    f.raisedType = ClsControlInfo::kType740New;
    f.typeString = QStringLiteral("QEL7400CH");
    f.equationDigits = 3;
    f.gasEquations = true;
    // No byte limit is set, so device descriptions are cut by characters, while those of
    // multi-line points stay at the default length.
    f.deviceDescriptionLength = 7;
    return f;
}

ExchangeFamily family310()
{
    ExchangeFamily f;
    f.option = ExchangeFamily::Option::F310;
    f.caption = QStringLiteral("QEL310控制器");
    f.createdType = ClsControlInfo::kType310;
    f.raisedType = ClsControlInfo::kType310New;
    f.typeString = QStringLiteral("QEL310CH");
    f.equationDigits = 3;
    f.repeaterSheet = true;
    f.controllerMultiKz = true;
    f.panelsOnLoopOne = true;
    f.maxDeviceProperty = 9;
    // The 310's grid shows and takes the property as a number whatever the type.
    f.flagPropertyAboveType = -1;
    // The multi-line pane's spinner serves every type and takes 0-9.
    f.maxPointProperty = 9;
    // This equals the default maxDeviceType, so MaxPointProperty answers 9 for types 0 to 99 and
    // its 0-or-1 branch is not reached for a type within that range.
    f.pointSpinTypes = 99;
    f.deviceDescriptionLength = 7;
    f.peripheralTextLength = 7;
    f.handKeyKinds = true;
    f.handKeyDescriptionLength = 36;
    return f;
}

constexpr ExchangeFamily::Option kOptions[]
    = { ExchangeFamily::Option::F4600, ExchangeFamily::Option::F7400, ExchangeFamily::Option::F310 };

// The families no option creates, by their controller type.
struct Unimported {
    int type;
    const char* name;
};
constexpr Unimported kUnimported[] = {
    { ClsControlInfo::kTypeTS4600, "TS4600电气火灾监控设备" },
    { ClsControlInfo::kTypeNB4600, "NB4600可燃气体控制器" },
};

} // namespace

const ExchangeFamily* ExchangeFamily::ForControllerType(int controllerType)
{
    // Comparing family names instead of types lets a controller of a raised type find the same row
    // as one of the created type. An empty name matches nothing, so an unknown type ends in
    // nullptr.
    const QString family = ControllerDrivers::FamilyName(controllerType);
    for (const Option option : kOptions)
        if (!family.isEmpty() && ControllerDrivers::FamilyName(Of(option).createdType) == family)
            return &Of(option);
    return nullptr;
}

QString ExchangeFamily::UnimportedFamilyName(int controllerType)
{
    const QString family = ControllerDrivers::FamilyName(controllerType);
    for (const Unimported& u : kUnimported)
        if (ControllerDrivers::FamilyName(u.type) == family)
            return QString::fromUtf8(u.name);
    return QString();
}

QString ExchangeFamily::UnimportedFamilyIn(const QString& title)
{
    // The name may stand anywhere in the title. The same table supplies the name in
    // UnimportedFamilyName, so changing an entry stops workbooks titled with the former name from
    // being recognised.
    for (const Unimported& u : kUnimported)
        if (title.contains(QString::fromUtf8(u.name)))
            return QString::fromUtf8(u.name);
    return QString();
}

QString ExchangeFamily::OnlyImportedFamiliesText()
{
    QStringList captions;
    for (const Option option : kOptions)
        captions << Of(option).caption;
    // The count of three is written out in the text, so it has to change together with kOptions.
    return QStringLiteral("导入只能建立") + captions.join(QStringLiteral("、"))
        + QStringLiteral("这三种控制器");
}

const ExchangeFamily& ExchangeFamily::Of(Option option)
{
    // The rows are built on the first call and live until the program ends, which is why
    // ForControllerType can hand out a pointer and callers can keep the reference.
    static const ExchangeFamily f4600 = family4600();
    static const ExchangeFamily f7400 = family7400();
    static const ExchangeFamily f310 = family310();
    switch (option) {
    case Option::F7400:
        return f7400;
    case Option::F310:
        return f310;
    case Option::F4600:
        break;
    }
    return f4600;
}

QString ExchangeFamily::KeptDeviceDescription(const QString& description) const
{
    return Kept(description, deviceDescriptionLength, deviceDescriptionBytes);
}

bool ExchangeFamily::DigitEquationCodes() const
{
    // Asked with the created type, so a controller later raised to the other type gets the same
    // answer through its row.
    return ClsComm::FormulaOfDigitCodes(createdType);
}

QString ExchangeFamily::DeviceDescriptionLimit() const
{
    return LimitInWords(deviceDescriptionLength, deviceDescriptionBytes);
}

QString ExchangeFamily::KeptPointDescription(const QString& description) const
{
    return Kept(description, pointDescriptionLength, pointDescriptionBytes);
}

QString ExchangeFamily::PointDescriptionLimit() const
{
    return LimitInWords(pointDescriptionLength, pointDescriptionBytes);
}

QString ExchangeFamily::LimitInWords(int length, int bytes)
{
    // Uses the same precedence as Kept, so the limit named in a message is the one the text was
    // cut by: length 16 with bytes 20 reads "20个字节".
    return bytes > 0 ? QString::number(bytes) + QStringLiteral("个字节")
                     : QString::number(length) + QStringLiteral("个字符");
}

QString ExchangeFamily::CutDescriptionLine(
    const QString& what, const QString& whole, const QString& limit, const QString& cut)
{
    return what + QStringLiteral("的描述“") + whole + QStringLiteral("”超过") + limit
        + QStringLiteral("，已截为“") + cut + QStringLiteral("”");
}

QString ExchangeFamily::HeldTypeLine(const QString& what, int loopNumber, int type, int held)
{
    // Pads to two digits with zeros, so type 5 is written "05"; a longer number is left whole.
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return what + QStringLiteral("的类型 ") + twoDigits(type) + QStringLiteral(" 已改为 ") + twoDigits(held)
        + QStringLiteral("：回路 ") + QString::number(loopNumber) + QStringLiteral(" 只能用类型 ")
        + twoDigits(held) + QStringLiteral(" 的设备");
}

std::shared_ptr<ClsDevType> ExchangeFamily::CatalogueEntry(int type)
{
    // Item yields a pointer to the stored shared_ptr, null for a missing key, so it is tested
    // before being dereferenced.
    const std::shared_ptr<ClsDevType>* entry = ModPublic::g_colDevTypes.Item(NumberKey(type));
    return entry ? *entry : nullptr;
}

QString ExchangeFamily::UncataloguedTypeLine(const QString& what, int type)
{
    return what + QStringLiteral("的设备类型 ") + QString::number(type)
        + QStringLiteral(" 不在设备类型库中，导入没有这个类型的工程时将改为 0");
}

QString ExchangeFamily::KeptPanelText(const QString& text, const QString& what, QString& line)
{
    // Cleared first so that a line left from an earlier call cannot be taken for a change to this
    // text; callers can reuse one variable across many cells.
    line.clear();
    const QString problem = ImportedCell::PanelTextProblem(text, 0);
    if (problem.isEmpty())
        return text;
    const QString kept = ImportedCell::PanelTextKept(text);
    // The reason begins with its "：".
    line = what + problem.mid(1) + QStringLiteral("，已删去不能下载的字符，改为“") + kept
        + QStringLiteral("”");
    return kept;
}

QString ExchangeFamily::KeptPeripheralNumber(const QString& number)
{
    // Only the length is enforced here: a number of eight digits keeps its first ones, a shorter
    // one is returned as it is, and an empty one stays empty.
    return number.left(ClsPeripheralInfo::kDeviceNumberLength);
}

QString ExchangeFamily::PeripheralNumberLine(const QString& what, const QString& number, const QString& kept)
{
    return what + QStringLiteral("的编号“") + number + QStringLiteral("”不是") + PeripheralNumberRule()
        + QStringLiteral("，已改为“") + kept + QStringLiteral("”");
}

QString ExchangeFamily::PeripheralNumberRule()
{
    return QStringLiteral("1-") + QString::number(ClsPeripheralInfo::kDeviceNumberLength)
        + QStringLiteral("位数字");
}

bool ExchangeFamily::DriverAvailable() const
{
    // A driver of the pending class counts as unavailable although Create returned an object, so
    // testing for null alone would let the import start with it.
    const std::shared_ptr<ClsControlInfo> driver = ControllerDrivers::Create(createdType);
    return driver && !std::dynamic_pointer_cast<ClsControlInfoPending>(driver);
}
