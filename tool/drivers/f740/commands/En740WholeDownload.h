// The whole-controller download of the 740 family (toolbar "TLBControllerInfor", key "download"): every
// definition the controller holds in memory goes to its panel in one command - the devices of all
// loops, the normal and the gas linkage equations, then loop by loop the hand-key, multi-line and
// broadcast/telephone panels - with progress, status text, cancel before every item and one line per
// failed item. Nothing in the project changes. Runs inside the toolbar command frame.
#pragma once

#include <QString>
#include <functional>

class ClsControlInfoEn740;
class ClsLoopInfo;
struct PanelContext;

class En740WholeDownload
{
public:
    explicit En740WholeDownload(ClsControlInfoEn740& driver);

    void Run();

private:
    // One item: the cancel test (false: the command has ended on cancel), the transfer, its failure
    // line (none when empty) and the progress and status of the phase.
    bool item(const std::function<bool()>& transfer, const QString& failure, const QString& label,
        const QString& tail = QString());
    // Starts a phase of `max` items.
    void beginPhase(int max);
    bool devices();
    bool equations(bool gas, const PanelContext& link);
    bool panels(ClsLoopInfo& loop, const PanelContext& link);

    ClsControlInfoEn740& m_driver;
    bool m_allOk = true;
    int m_count = 0;
    int m_max = 0;
};
