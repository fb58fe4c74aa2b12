/*
 * Holds the two pane descriptions, broadcast and telephone, that the shared commands take their
 * texts, types and controls from. Each is built once, on first use, and handed out by reference,
 * so callers can tell the kinds apart by address. The control getters choose by a private flag
 * that only Telephone() sets, not by the public fields.
 */
#include "BroadCastPaneKind.h"

#include "ClsBroadCast.h"
#include "DriverHost.h"

namespace
{
// Catalogue positions, not key types: 13 goes with type 12, and 15 with type 14.
constexpr int kBroadCastCatalogueEntry = 13;
constexpr int kTelephoneCatalogueEntry = 15;

BroadCastPaneKind MakeBroadCast()
{
    BroadCastPaneKind k;
    k.container = QStringLiteral("BROADCAST");
    k.toolbar = ::PaneToolbar::BroadCastDetail;
    k.pointType = ClsBroadCast::kBroadcastType;
    k.catalogueEntry = kBroadCastCatalogueEntry;
    k.showsProperty = true;
    k.kindWord = QStringLiteral("消防广播");
    k.nodeText = QStringLiteral("消防广播盘 ");
    // A family's broadCastSave rule replaces both this and saveStatusLabel.
    k.saveCountsAfterKey = true;
    k.statusLabel = QStringLiteral(" 消防广播:");
    k.saveStatusLabel = QStringLiteral(" 消防广播设备:");
    // The number follows directly here: key 5 gives "消防广播5", while the all-rows text gives "消防广播
    // 5".
    k.downloadFailureSelected = QStringLiteral("下载出错: 消防广播");
    k.downloadFailureAll = QStringLiteral("下载出错: 消防广播 ");
    k.uploadFailure = QStringLiteral("上传出错: 消防广播 ");
    k.uploadFailureWithDescription = false;
    k.success = QStringLiteral(" 消防广播成功");
    return k;
}

BroadCastPaneKind MakeTelephone()
{
    BroadCastPaneKind k;
    k.container = QStringLiteral("TELEPHONE");
    k.toolbar = ::PaneToolbar::TelDetail;
    k.pointType = ClsBroadCast::kTelephoneType;
    k.catalogueEntry = kTelephoneCatalogueEntry;
    k.showsProperty = false;
    k.kindWord = QStringLiteral("消防电话");
    k.nodeText = QStringLiteral("消防电话盘 ");
    k.saveCountsAfterKey = false;
    k.statusLabel = QStringLiteral(" 消防电话:");
    k.saveStatusLabel = QStringLiteral(" 消防电话设备:");
    k.downloadFailureSelected = QStringLiteral("下载出错: 消防电话 ");
    k.downloadFailureAll = QStringLiteral("下载出错: 消防电话 ");
    k.uploadFailure = QStringLiteral("上传出错: 消防电话 ");
    // Key 5 reads "上传出错: 消防电话 5 - " and then its description.
    k.uploadFailureWithDescription = true;
    k.success = QStringLiteral(" 消防电话成功");
    return k;
}
} // namespace

const BroadCastPaneKind& BroadCastPaneKind::BroadCast()
{
    static const BroadCastPaneKind kind = MakeBroadCast();
    return kind;
}

const BroadCastPaneKind& BroadCastPaneKind::Telephone()
{
    // The flag is set in this lambda because m_telephone is private: a member's lambda may reach
    // it, the free MakeTelephone may not.
    static const BroadCastPaneKind kind = [] {
        BroadCastPaneKind k = MakeTelephone();
        k.m_telephone = true;
        return k;
    }();
    return kind;
}

// The :: is needed because PaneToolbar alone names the member function inside this class.
const BroadCastPaneKind* BroadCastPaneKind::ForToolbar(::PaneToolbar toolbar)
{
    for (const BroadCastPaneKind* kind : { &BroadCast(), &Telephone() })
        if (toolbar == kind->toolbar)
            return kind;
    return nullptr;
}

// A default-built kind has the flag false and so gets the broadcast controls.
ui::FlexGrid* BroadCastPaneKind::Grid(const DriverHost& main) const
{
    return m_telephone ? main.MSFGridTelDetail : main.MSFGridBroadCastDetail;
}

ui::Toolbar* BroadCastPaneKind::PaneToolbar(const DriverHost& main) const
{
    return m_telephone ? main.TLBTelDetail : main.TLBBroadCastDetail;
}

ui::ComboBox* BroadCastPaneKind::DescriptionCombo(const DriverHost& main) const
{
    return m_telephone ? main.CmbTelDetailDescription : main.CmbBroadCastDetailDescription;
}

ui::ComboBox* BroadCastPaneKind::LoopCombo(const DriverHost& main) const
{
    return m_telephone ? main.CmbTelDetailLoop : main.CmbBroadCastDetailLoop;
}

// The telephone pane has a combo here as well, although its showsProperty is false; the getter
// does not look at that field.
ui::ComboBox* BroadCastPaneKind::PropertyCombo(const DriverHost& main) const
{
    return m_telephone ? main.CmbTelDetailProp : main.CmbBroadCastDetailProp;
}

ui::ImageCombo* BroadCastPaneKind::TypePicker(const DriverHost& main) const
{
    return m_telephone ? main.ImgCmbTelDevType : main.ImgCmbBroadCastDevType;
}
