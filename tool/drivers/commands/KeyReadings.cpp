/*
 * Takes uploaded hand-key readings one after another and writes a line to the message window when
 * a later reading leaves an earlier key of the same device free. Take looks at the earlier keys
 * before and after the binding rules run. m_read carries the keys from call to call, so one object
 * has to serve a whole upload, and the keys must outlive it.
 */
#include "KeyReadings.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"

#include <QString>

namespace
{
bool IsFree(const ClsKeyInfo& key)
{
    return key.DeviceNumber().isEmpty() || key.DeviceNumber() == ClsKeyInfo::kNoDeviceNumber;
}

QString KeyName(bool flat, const ClsKeyInfo& key)
{
    if (flat)
        return QStringLiteral("手动键（") + QString::number(key.KeyNum()) + QStringLiteral("）");
    return QStringLiteral("手动键（回路") + QString::number(key.loopnum()) + QStringLiteral("手动盘")
        + QString::number(key.panelnum()) + QStringLiteral("键") + QString::number(key.KeyNum())
        + QStringLiteral("）");
}
} // namespace

KeyReadings::KeyReadings(ClsControlInfo& controller)
    : m_controller(controller)
{
}

void KeyReadings::Take(ClsKeyInfo& key, bool addressRead)
{
    // Gathered before TakeKeyReading runs, because that call may free an earlier key, whose device
    // number would then no longer match.
    std::vector<const ClsKeyInfo*> sameDevice;
    if (!IsFree(key))
        for (const ClsKeyInfo* earlier : m_read)
            if (earlier != &key && !IsFree(*earlier) && earlier->DeviceNumber() == key.DeviceNumber()
                && earlier->Devtype() == key.Devtype())
                sameDevice.push_back(earlier);
    HandKeyBinding keeper(m_controller);
    keeper.TakeKeyReading(key, addressRead);
    m_read.push_back(&key);
    const std::shared_ptr<ClsDevInfo> device = keeper.BoundDevice(key);
    if (!device)
        return;
    for (const ClsKeyInfo* left : sameDevice) {
        // An earlier key that still names a device gets no line.
        if (!IsFree(*left))
            continue;
        const QString named
            = QStringLiteral("上传手动键：设备（回路 %1，一次码 %2）由").arg(device->LoopNumber()).arg(device->onecode());
        FrmMsgBox::WriteLine(named + KeyName(keeper.FlatList(), *left) + QStringLiteral("和") + KeyName(keeper.FlatList(), key)
            + QStringLiteral("启动，已绑定到") + KeyName(keeper.FlatList(), key) + QStringLiteral("，")
            + KeyName(keeper.FlatList(), *left) + QStringLiteral("没有绑定设备"));
    }
}
