// What tells the fire-broadcast pane from the fire-telephone pane: one procedure serves both, with the
// controls, key type, catalogue entry, words and message texts of its kind taken from here.
#pragma once

#include "PaneKind.h"

#include <QString>

class DriverHost;
namespace ui
{
class ComboBox;
class FlexGrid;
class ImageCombo;
class Toolbar;
} // namespace ui

class BroadCastPaneKind
{
public:
    // The two kinds.
    static const BroadCastPaneKind& BroadCast();
    static const BroadCastPaneKind& Telephone();
    // The kind of a pane toolbar; nullptr for any other toolbar.
    static const BroadCastPaneKind* ForToolbar(::PaneToolbar toolbar);

    QString container; // pane and node kind: "BROADCAST" / "TELEPHONE"
    ::PaneToolbar toolbar = ::PaneToolbar::None; // BroadCastDetail / TelDetail
    int pointType = 0; // BroadCastType of every key of the pane: 12 / 14
    int catalogueEntry = 0; // position in g_colDevTypes of the type cells' entry: 13 / 15
    bool showsProperty = false; // column 6 holds BroadCastProperty (broadcast only)
    QString kindWord; // "消防广播" / "消防电话"
    QString nodeText; // text of the panel's tree node before its number: "消防广播盘 " / "消防电话盘 "
    // Save, unless the family's rules count both panes alike: the broadcast pane counts each key
    // before its status text (1..90), the telephone pane after it (0..89).
    bool saveCountsAfterKey = false;
    // Transfer texts.
    QString statusLabel; // " 消防广播:"
    QString saveStatusLabel; // " 消防广播设备:"
    QString downloadFailureSelected; // followed by KeyNo
    QString downloadFailureAll; // followed by KeyNo
    QString uploadFailure; // followed by KeyNo
    bool uploadFailureWithDescription = false; // " - " & Description after KeyNo
    QString success; // after the operation word: " 消防广播成功"

    // The pane's controls in the main window.
    ui::FlexGrid* Grid(const DriverHost& main) const;
    ui::Toolbar* PaneToolbar(const DriverHost& main) const;
    ui::ComboBox* DescriptionCombo(const DriverHost& main) const;
    ui::ComboBox* LoopCombo(const DriverHost& main) const;
    ui::ComboBox* PropertyCombo(const DriverHost& main) const;
    ui::ImageCombo* TypePicker(const DriverHost& main) const;

private:
    bool m_telephone = false;
};
