#include "PanelPointReply.h"

#include "ModPublic.h"
#include "PeripheralValues.h"

namespace PanelPointReply
{

namespace
{
    const QString kNoDeviceEnding = QStringLiteral("ff");
    constexpr int kTypeCharacters = 2;
    constexpr int kMaxType = 255;
    constexpr int kMixedFamilyControllerType = 200; // TS4600: catalogue types folded mod 100
    constexpr int kCatalogueTypes = 100;

    QString trimEnd(const QString& s)
    {
        qsizetype n = s.size();
        while (n > 0 && (s.at(n - 1) == QLatin1Char(' ') || s.at(n - 1) == QChar(u'\0')))
            --n;
        return s.left(n);
    }
} // namespace

QString DeviceIdText(const QString& deviceNumber, int type)
{
    return deviceNumber + RecordValue::FormatDigits(type, kTypeCharacters);
}

std::optional<Device> ParseDeviceId(const QString& deviceId)
{
    if (deviceId.isEmpty())
        return std::nullopt;
    const QString last = deviceId.right(kTypeCharacters);
    if (last == kNoDeviceEnding)
        return std::nullopt;
    const std::optional<long long> type = RecordValue::ToWholeNumber(last);
    if (!type || *type <= 0 || *type > kMaxType)
        return std::nullopt;
    return Device { deviceId.left(kDeviceNumberLength), static_cast<int>(*type) };
}

std::optional<QString> CatalogueTypeName(int type)
{
    const auto* entry = ModPublic::g_colDevTypes.Item(NumberKey(type));
    if (!entry || !*entry)
        return std::nullopt;
    return (*entry)->mDeviceTypeName;
}

int CatalogueKeyForSave(int type, int controllerType)
{
    return controllerType == kMixedFamilyControllerType ? type % kCatalogueTypes : type;
}

QString MissingTypeMessage(int keyNo, int type)
{
    return QStringLiteral("一次码为") + QString::number(keyNo) + QStringLiteral("的设备的类型（")
        + QString::number(type) + QStringLiteral("）在数据库中不存在，请添加此设备类型");
}

bool SamePanelText(const QString& panelText, const QString& recordText)
{
    const QString panel = trimEnd(panelText);
    return panel == trimEnd(recordText) || panel == trimEnd(recordText.left(kPanelTextCapacity));
}

} // namespace PanelPointReply
