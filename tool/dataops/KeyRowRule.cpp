/*
 * Picks the device for a key row by asking two callbacks about each index in turn, and words the
 * lines for keys left free. Nothing is stored here; a binding happens inside the caller's `bind`.
 */
#include "KeyRowRule.h"

#include "ImportedCell.h"

KeyRowRule::Choice KeyRowRule::Apply(std::size_t count, const std::function<bool(std::size_t)>& taken,
    const std::function<bool(std::size_t)>& bind)
{
    bool carried = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (taken(i)) {
            carried = true;
            continue;
        }
        if (bind(i))
            return { Outcome::Bound, i };
    }
    // A device that `bind` refuses does not count as carried: one taken and one refused give
    // Taken, while refusals alone or a count of 0 give CodeOnly. The 0 is a filler, since only
    // Bound names a device.
    return { carried ? Outcome::Taken : Outcome::CodeOnly, 0 };
}

QString KeyRowRule::TakenLine(int row, const QString& code, bool beforehand)
{
    return QStringLiteral("手动键定义第") + QString::number(row) + QStringLiteral("行的设备“") + code
        + QStringLiteral("”已由其他手动键启动，")
        + (beforehand ? QStringLiteral("导入后将改为") : QStringLiteral("已改为")) + QStringLiteral("空闲编码“")
        + ImportedCell::kFreeCode + QStringLiteral("”");
}

QString KeyRowRule::KeylessLine(int row, const QString& code, int loop, bool beforehand)
{
    return QStringLiteral("手动键定义第") + QString::number(row) + QStringLiteral("行的设备“") + code
        + QStringLiteral("”在回路") + QString::number(loop) + QStringLiteral("，这个回路的设备不绑定手动键，")
        + (beforehand ? QStringLiteral("导入后将改为") : QStringLiteral("已改为")) + QStringLiteral("空闲编码“")
        + ImportedCell::kFreeCode + QStringLiteral("”");
}
