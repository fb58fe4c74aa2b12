#include "NB4600CommandRules.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "Prompter.h"

namespace
{
using R = FamilyCommandRules;

// Check: a device of a zone (zone 0 included) against a device of another address in a zone above 0
// with the same code and type. Save: two devices in zones above 0 with the same code and type, each
// pair of one loop once.
bool IsDuplicate(const ClsDevInfo& a, const ClsDevInfo& b, R::DuplicateUse use)
{
    const bool same = a.DeviceNumber() == b.DeviceNumber() && a.DeviceType() == b.DeviceType();
    if (use == R::DuplicateUse::Check)
        return a.ZoneNumber() >= 0 && b.ZoneNumber() > 0 && a.onecode() != b.onecode() && same;
    if (a.ZoneNumber() <= 0 || b.ZoneNumber() <= 0 || !same)
        return false;
    return a.LoopNumber() != b.LoopNumber() || b.onecode() > a.onecode();
}

QString DuplicateText(const ClsDevInfo& a, const ClsDevInfo& b, R::DuplicateUse use)
{
    if (use == R::DuplicateUse::Check)
        return QStringLiteral("在第 ") + QString::number(a.onecode()) + QStringLiteral("行的设备 ")
            + a.DeviceNumber() + QStringLiteral("与在第") + QString::number(b.onecode())
            + QStringLiteral("行的设备相同");
    return QStringLiteral("在回路") + QString::number(a.LoopNumber()) + QStringLiteral("中第")
        + QString::number(a.onecode()) + QStringLiteral("行的设备:") + a.DeviceNumber()
        + QStringLiteral("与在回路") + QString::number(b.LoopNumber()) + QStringLiteral("中第")
        + QString::number(b.onecode()) + QStringLiteral("行的设备相同，继续吗?");
}

// Two keys bound to the same address: the first pair found is named and the command ends.
bool KeysHaveOwnAddresses(ClsControlInfoDriver& driver)
{
    for (const auto& a : driver.handkeys()) {
        if (!a || a->DevAddress() <= 0)
            continue;
        for (const auto& b : driver.handkeys()) {
            if (!b || b->DevAddress() <= 0 || b->KeyNum() == a->KeyNum() || b->DevAddress() != a->DevAddress())
                continue;
            prompter::MsgBox(QStringLiteral("手动键:") + QString::number(a->KeyNum()) + QStringLiteral(" 与手动键:")
                    + QString::number(b->KeyNum()) + QStringLiteral(" 的一次码重复，一次码为：")
                    + QString::number(a->DevAddress()),
                prompter::vbOKOnly);
            return false;
        }
    }
    return true;
}

// A key's failure line: its number and description; the selected-rows download keeps its own word.
QString KeyFailureLine(RowTransfer::Op op, RowTransfer::Mode mode, const ClsKeyInfo& key)
{
    const QString head = op == RowTransfer::Op::Upload ? QStringLiteral("上传出错: 手动键 ")
        : mode == RowTransfer::Mode::SelectedRows       ? QStringLiteral("下载出错: 手动健 ")
                                                        : QStringLiteral("下载出错: 手动键 ");
    return head + QString::number(key.KeyNum()) + QStringLiteral(" - ") + key.Description();
}

FamilyCommandRules Make()
{
    FamilyCommandRules r;
    // Device pane: no download question, every row sent, one closing text for both forms.
    r.deviceTransfers.askDownload = false;
    r.deviceTransfers.successSelected = QStringLiteral("  设备成功");
    r.deviceTransfers.successAll = QStringLiteral("  设备成功");
    r.handKeyTransfers.askDownload = false;
    r.handKeyTransfers.successSelected = QStringLiteral("  手动键成功");
    r.handKeyTransfers.successAll = QStringLiteral("  手动键成功");
    r.handKeyCheck = KeysHaveOwnAddresses;
    r.handKeyFailureLine = KeyFailureLine;
    r.unregisteredDownload = R::UnregisteredDownload::SendAll;
    r.isDuplicate = IsDuplicate;
    r.duplicateText = DuplicateText;
    r.duplicateQuestion = R::DuplicateQuestion::ReportInCheck;
    r.checkCorrectText = QStringLiteral("检测正常");
    r.saveWritesPanelKeys = false;
    // Zones 0-255.
    r.maxZones = 256;
    r.tooManyZonesText = QStringLiteral("最大分区数是255");
    r.catalogue = DeviceCatalogue::Gas;
    // One list of at most 17 terms, opened on the panel with the all-zero formula; no comparison.
    r.equations.normalAndGasLists = false;
    r.equations.numberDigits = 3;
    r.equations.maxDevices = 17;
    r.equations.openingRecord = true;
    r.equations.compare = false;
    r.equationTransfers.askDownload = false;
    return r;
}
} // namespace

const FamilyCommandRules& NB4600CommandRules::Get()
{
    static const FamilyCommandRules rules = Make();
    return rules;
}
