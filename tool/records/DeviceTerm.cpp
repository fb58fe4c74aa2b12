/*
 * Completes typed text to a term of device code and two-digit type, and looks up the type
 * registered for a code. FromTyped prefers a typed type that the known callback accepts, then the
 * answer of the deviceType callback, then "01". TypeInCurrent offers a lookup of that shape over
 * the current controller.
 */
#include "DeviceTerm.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ModPublic.h"

namespace
{
constexpr int kCodeLength = 6;
constexpr int kTypeDigits = 2;
constexpr int kTypeModulo = 100; // a term holds the type's last two digits
const QString kDefaultType = QStringLiteral("01");
const QString kFreeCode = QStringLiteral("000000");
const QString kZero = QStringLiteral("0");

bool AllDigits(const QString& s)
{
    return !s.isEmpty() && ModPublic::IsAllDigits(s);
}
} // namespace

QString DeviceTerm::FromTyped(const QString& typed, const KnownType& known, const DeviceType& deviceType)
{
    const int length = static_cast<int>(typed.size());
    const QString code = ModPublic::MaskNonDigits(
        length <= kCodeLength ? ModPublic::PadString(typed, kZero, kCodeLength, 1) : typed.left(kCodeLength));
    // The type a term gets when none is typed, or one the catalogue lacks.
    const auto fallback = [&]() {
        const std::optional<int> type = deviceType ? deviceType(code) : std::nullopt;
        return type ? TypeDigits(*type) : kDefaultType;
    };
    // Without a known callback no typed type is accepted, and the fallback applies.
    const auto isKnown = [&known](const QString& digits) { return known && known(digits.toInt()); };
    if (length <= kCodeLength)
        return code + fallback();
    if (length == kCodeLength + 1) {
        // One type digit was typed: in "0012345" the 5 becomes "05" if known accepts it.
        const QString digit = typed.mid(kCodeLength, 1);
        return code + (AllDigits(digit) && isKnown(digit) ? kZero + digit : fallback());
    }
    // The last two characters count, not the seventh and eighth: "001234105" yields type "05".
    const QString last = typed.right(kTypeDigits);
    if (AllDigits(last))
        return code + (isKnown(last) ? last : fallback());
    // The typed type is not numeric, so no lookup is made and the first eight characters go
    // through the mask.
    return ModPublic::MaskNonDigits(typed.left(kCodeLength + kTypeDigits));
}

QString DeviceTerm::TypeDigits(int type)
{
    // Type 7 gives "07" and 105 gives "05".
    return QStringLiteral("%1").arg(type % kTypeModulo, kTypeDigits, 10, QLatin1Char('0'));
}

std::optional<int> DeviceTerm::TypeIn(ClsControlInfo& controller, const QString& code)
{
    // The free code names no unit, so a device that carries it must not lend its type.
    if (code == kFreeCode)
        return std::nullopt;
    for (const std::shared_ptr<ClsLoopInfo>& loop : controller.loops()) {
        if (!loop)
            continue;
        // The first registered match in loop order wins. Stored numbers are padded before the
        // comparison, so code must arrive with its full six digits.
        for (const std::shared_ptr<ClsDevInfo>& device : loop->Devices())
            if (device && device->RegisteredFlag()
                && ModPublic::PadString(device->DeviceNumber(), kZero, kCodeLength, 1) == code)
                return device->DeviceType();
    }
    return std::nullopt;
}

std::optional<int> DeviceTerm::TypeInCurrent(const QString& code)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    return controller ? TypeIn(*controller, code) : std::nullopt;
}
