/*
 * Builds the toolbar descriptions once, on first use, and hands out references to them that stay
 * valid until the program ends. Small helpers make the single buttons and separators, and three
 * list builders extend one another for the panes with similar buttons. MakePanes joins these lists
 * with each pane's names and forwarding flags, and Find looks a pane up by its control name. Since
 * buttons are also addressed by position, inserting, removing or reordering an entry, separators
 * included, shifts the positions of those after it.
 */
#include "PaneToolbars.h"

namespace
{
using PaneToolbars::Button;
using PaneToolbars::PaneToolbar;

// The values fill Button in the order its fields are declared, so reordering the struct would
// silently swap texts. The literals are decoded as UTF-8, which the Chinese captions need. Tool
// tip and description may be left out and are then empty.
Button B(const char* key, const char* caption, const char* tip = "", const char* description = "")
{
    return { QString::fromUtf8(key), QString::fromUtf8(caption), QString::fromUtf8(tip),
        QString::fromUtf8(description), false };
}
// A separator takes up a position like any button. Most have an empty key, so a search by key
// cannot tell those apart.
Button Sep(const char* key = "")
{
    return { QString::fromUtf8(key), QString(), QString(), QString(), true };
}

// The twelve buttons the device, multi-line, broadcast and telephone panes share.
std::vector<Button> DeviceButtons()
{
    // Counted from 0, "upload" is at 0, "check" at 7, "save" at 9 and the closing separator at 11.
    // The lists built on this one depend on these places.
    return { B("upload", "上传", "上传选定的设备定义", "upload selected device"),
        B("download", "下载", "下载选定的设备定义", "download selected device"), Sep(),
        B("compareall", "全部比较", "比较全部的设备定义信息", "compare all devices"),
        B("uploadall", "全部上传", "上传全部的设备定义信息", "upload all devices"),
        B("downloadall", "全部下载", "下载全部的设备定义信息", "download all devices"), Sep(),
        B("check", "检查", "检查设备编码是否重复", "check the same device"), Sep(),
        B("save", "保存", "保存已经修改的设备定义信息到数据库", "Save"),
        B("refresh", "载入", "从数据库中载入设备定义信息", "reload"), Sep() };
}

std::vector<Button> PanelButtons()
{
    // The two extra buttons go behind the closing separator, at 12 and 13, so the twelve shared
    // positions stay as they are.
    std::vector<Button> buttons = DeviceButtons();
    buttons.push_back(B("add", "新建"));
    buttons.push_back(B("delete", "删除"));
    return buttons;
}

// The broadcast and telephone panes add "compare" of the selected rows after "download" (shown where
// the family offers it).
std::vector<Button> BroadCastPanelButtons()
{
    // This works on a copy, so the multi-line pane's list is not changed.
    std::vector<Button> buttons = PanelButtons();
    constexpr std::size_t kAfterDownload = 2;
    // Inserting before index 2 puts "compare" between "download" and the first separator.
    // Everything behind moves up by one: "save" goes from 9 to 10, "add" from 12 to 13, and the
    // list has 15 entries. The index must follow if buttons are put before "download".
    buttons.insert(buttons.begin() + kAfterDownload,
        B("compare", "比较", "比较选定的设备定义", "compare selected device"));
    return buttons;
}

std::vector<PaneToolbar> MakePanes()
{
    std::vector<PaneToolbar> panes;
    // The control name begins with TBL but the name sent begins with TLB; Find needs the first
    // spelling, the driver gets the second. This pane and the next are the two that need a current
    // controller.
    panes.push_back({ QStringLiteral("TBLControllerInfor"), QStringLiteral("TLBControllerInfor"), false, true,
        { B("compare", "比较", "比较控制器的定义信息", "Compare this controller"),
            B("upload", "上传", "上传控制器的定义信息", "Upload this controller"),
            B("download", "下载", "下载控制器的定义信息", "Download this controller"), Sep(),
            B("modify", "修改", "修改控制器信息", "Modify this controller"),
            B("save", " 保存", "保存控制器定义信息到数据库", "Save this controller"), Sep() } });
    // It sends the same ToolbarName as the pane above, so that name alone doesn't tell them apart.
    // Index 4 is "modify" there and "delete" here, while the key is distinct.
    panes.push_back({ QStringLiteral("TLBControlsDetail"), QStringLiteral("TLBControllerInfor"), false, true,
        { B("compare", "比较", "比较", "compare  item"), B("upload", "上传", "上传定义", "upload item"),
            B("download", "下载", "下载定义", "download item"), Sep(),
            B("delete", "删除", "删除选定控制器", "Delete Controller"), Sep() } });
    panes.push_back({ QStringLiteral("TLBDevicesInfor"), QStringLiteral("TLBDevicesInfor"), false, false,
        { B("modify", "  保存回路号", "保存修改", "Modify Loop"), Sep(),
            B("delete", "删除回路", "删除此回路", "Delete Loop"), Sep("sp1") } });
    panes.push_back({ QStringLiteral("TLBDevicesDetail"), QStringLiteral("TLBDevicesDetail"), false, false,
        DeviceButtons() });
    // "add" and "delete" come first here, so "upload" is at 3 rather than 0: a position means
    // something only together with its pane.
    panes.push_back({ QStringLiteral("TLBHandKeyDetail"), QStringLiteral("TLBHandKeyDetail"), false, false,
        { B("add", "新建", "新建一条手动键信息", "Add a handkey"),
            B("delete", "删除", "删除选定的手动键信息", "Delete a handkey"), Sep("sp1"),
            B("upload", "上传", "上传选定的手动键信息", "upload selected handkey"),
            B("download", "下载", "下载选定的手动键信息", "download selected handkey"), Sep(),
            B("compareall", "全部比较", "比较全部的手动键信息", "compare all handkeys"),
            B("uploadall", "全部上传", "上传全部的手动键信息", "upload all handkeys"),
            B("downloadall", "全部下载", "下载全部的手动键定义", "download all handkeys"), Sep(),
            B("save", "保存", "保存已经修改的手动键定义到数据库", "Save"),
            B("refresh", "载入", "从数据库中载入手动键定义", "reload"), Sep() } });
    panes.push_back({ QStringLiteral("TLBMultiKzDetail"), QStringLiteral("TLBMultiKzDetail"), false, false,
        PanelButtons() });
    // The order is that of DeviceButtons without "check" and the separator after it, which puts
    // "save" at 7 instead of 9. The network node pane below has the same layout.
    panes.push_back({ QStringLiteral("TLBRepeaterDetail"), QStringLiteral("TLBRepeaterDetail"), false, false,
        { B("upload", "上传", "上传选定的显示盘定义", "upload selected repeater"),
            B("download", "下载", "下载选定的显示盘定义", "download selected repeater"), Sep(),
            B("compareall", "全部比较", "比较全部的显示盘定义", "compare all repeaters"),
            B("uploadall", "全部上传", "上传全部的显示盘定义", "upload all repeaters"),
            B("downloadall", "全部下载", "下载全部的显示盘定义", "download all repeaters"), Sep(),
            B("save", "保存", "保存已经修改的显示盘定义到数据库", "Save"),
            B("refresh", "载入", "从数据库中载入显示盘定义", "reload"), Sep() } });
    panes.push_back({ QStringLiteral("TLBNetNodeDetail"), QStringLiteral("TLBNetNodeDetail"), false, false,
        { B("upload", "上传", "上传选定网络节点定义", "upload selected netnode"),
            B("download", "下载", "现在选定节点定义", "download selected netnode"), Sep(),
            B("compareall", "全部比较", "比较网络节点", "compare all netnodes"),
            B("uploadall", "全部上传", "上传全部网络节点定义", "upload all netnodes"),
            B("downloadall", "全部下载", "下载全部网络节点定义", "download all netnodes"), Sep(),
            B("save", "保存", "保存已经被修改的网络节点定义到数据库", "Save"),
            B("refresh", "载入", "从数据库中载入网络节点定义", "reload"), Sep() } });
    panes.push_back({ QStringLiteral("TLBZoneDetail"), QStringLiteral("TLBZoneDetail"), false, false,
        { B("upload", "上传", "上传选定的分区定义", "upload selected zone"),
            B("download", "下载", "下载选定的分区定义", "download selected zone"), Sep(),
            B("compareall", "全部比较", "比较全部的分区定义", "compare all zones"),
            B("uploadall", "全部上传", "上传全部的分区定义", "upload all zones"),
            B("downloadall", "全部下载", "下载全部的分区定义", "download all zones"), Sep(),
            B("new", " 新建", "新建一个分区", "create a zone"),
            B("delete", "删除", "删除选定的分区", "Delete zone"), Sep(),
            B("Save", "保存", "保存已经被修改的分区定义到数据库", "Save"),
            B("refresh", "载入", "从数据库中载入分区定义信息"), Sep(), B("add", "add", "", "add") } });
    // "delete" stands at 7, where DeviceButtons has "check", so "save" and "refresh" keep the
    // positions 9 and 10 they have there.
    panes.push_back({ QStringLiteral("TLBEquationDetail"), QStringLiteral("TLBEquationDetail"), false, false,
        { B("upload", "上传", "上传选定的联动公式", "upload selected equation"),
            B("download", "下载", "下载选定的联动公式", "download selected equation"), Sep(),
            B("compareall", "全部比较", "比较全部的联动公式定义", "compare all equations"),
            B("uploadall", "全部上传", "上产全部的联动公式定义", "upload all equations"),
            B("downloadall", "全部下载", "下载全部的联动公式定义", "download all items"), Sep(),
            B("delete", "删除", "删除选定的联动公式定义", "Delete selected equation"), Sep(),
            B("save", "保存", "保存已经修改的联动公式定义信息到数据库", "Save"),
            B("refresh", "载入", "从数据库中载入联动公式定义信息", "reload"), Sep() } });
    // "modify" saves changes to the existing equation, while "add" saves the contents as a new
    // one. The key "New Equ" contains a space and must be matched exactly.
    panes.push_back({ QStringLiteral("TLBEquationInfor"), QStringLiteral("TLBEquationInfor"), false, false,
        { B("New Equ", "新建", "新建一条联动公式", "Insert Device"), Sep(),
            B("insertdevice", "插入设备", "插入一个设备", "Insert Device"),
            B("deletedevice", "删除设备", "删除一个设备", "Delete Device"), Sep(),
            B("modify", "保存修改", "保存对联动公式的修改", "Save the modified equation"),
            B("add", "保存新建", "新建一条联动公式，并添加联动公式信息", "Save As New Equation") } });
    // This pane and the telephone pane are the two sent through TLBButtonClickAdd.
    panes.push_back({ QStringLiteral("TLBBroadCastDetail"), QStringLiteral("TLBBroadCastDetail"), true, false,
        BroadCastPanelButtons() });
    panes.push_back({ QStringLiteral("TLBTelDetail"), QStringLiteral("TLBTelephoneDetail"), true, false,
        BroadCastPanelButtons() });
    return panes;
}
} // namespace

namespace PaneToolbars
{
const std::vector<Button>& MainToolbar()
{
    static const std::vector<Button> buttons { B("config", "串口设置", "配置"),
        B("test", "通讯测试", "通讯测试", "test connect status"), Sep(),
        B("database", "数据库", "数据库操作"), Sep(), B("devtype", "设备类型", "设备类型操作"), Sep(),
        B("cancel", "取消操作", "取消正在进行的操作", "Cancel Operation"), Sep(), B("about", "关于", "关于"),
        Sep(), B("exit", "退出系统", "退出系统") };
    return buttons;
}

const std::vector<PaneToolbar>& Panes()
{
    static const std::vector<PaneToolbar> panes = MakePanes();
    return panes;
}

const PaneToolbar* Find(const QString& control)
{
    // The comparison is exact and case-sensitive, and it uses the control name, because sentName
    // is not unique. The returned pointer stays valid, as the static list is never changed after
    // it is built.
    for (const PaneToolbar& pane : Panes())
        if (pane.control == control)
            return &pane;
    return nullptr;
}
} // namespace PaneToolbars
