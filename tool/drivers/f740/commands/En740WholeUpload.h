// The whole-controller upload of the 740 family (toolbar "TLBControllerInfor", key "upload"): the
// controller's definition is read back from its panel into the project in memory. When the panel
// reports its totals, the loops up to its loop total less one are created where missing, every device
// of every loop is read, each loop's broadcast/telephone panels 1-2 and multi-line panels 1-4 are
// tried, and the normal and gas equations 1..n are read by number. When it does not, the devices,
// equations, hand keys and broadcast/telephone keys the project holds are read again in place.
// Nothing is deleted and nothing is written to the database. Runs inside the toolbar command frame.
//
// A record takes what was read only when its read succeeded and no cancel came during it: a device is
// marked registered only when read, an equation that could not be read neither joins its list nor
// replaces the text of the entry at its number.
#pragma once

#include <QString>
#include <functional>

class ClsControlInfoEn740;
class ClsLoopInfo;
struct PanelContext;

class En740WholeUpload
{
public:
    static constexpr int kMaxLoops = 99;
    static constexpr int kMultiKzPanelsPerLoop = 4;
    static constexpr int kBroadCastPanelsPerLoop = 2;
    static constexpr int kPointsPerMultiKzPanel = 14;
    // The type a created multi-line point holds until it is read.
    static constexpr int kUnreadPointType = 99;

    explicit En740WholeUpload(ClsControlInfoEn740& driver);

    void Run();

    // Creates the loops 1..count the controller lacks (looked up by number), each with its device slots as
    // unregistered device records, and adds them to the controller and the tree. At 99 loops:
    // "系统最大回路数为99" and no further loop.
    void CreateUploadLoops(int count);
    // The code of a device record created for (loop, address): the controller digit (the panel address,
    // 9 above 9), the loop in two digits and the address in three.
    static QString PlaceholderDeviceNumber(int controllerAddress, int loop, int address);
    // Multi-line panel `panel` of `loop`: true when the loop has it or it was created and its first
    // point read; false (the panel removed again) when the first point cannot be read.
    bool UploadMultiKzPanel(ClsLoopInfo& loop, int panel, const PanelContext& link);

private:
    // One item: the cancel test, the read, its failure line (none when empty), `onRead` after a read
    // that succeeded without a cancel coming during it, the progress and (with a label) the status of
    // the stage. False when the command has ended on cancel.
    bool item(const std::function<bool()>& read, const std::function<void()>& onRead, const QString& failure,
        const QString& label, const QString& tail = QString());
    void beginStage(int max);
    void endStage();
    bool devices(bool withPanels, const PanelContext& link);
    bool panelEquations(bool gas, int total, const PanelContext& link);
    bool knownEquations(bool gas, const PanelContext& link);
    bool knownPanels(ClsLoopInfo& loop, const PanelContext& link);

    ClsControlInfoEn740& m_driver;
    int m_count = 0;
    int m_max = 0;
};
