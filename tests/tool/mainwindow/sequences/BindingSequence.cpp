#include "BindingSequence.h"

#include <algorithm>
#include <random>
#include <set>

namespace sequence
{
namespace
{
    // The codes of the loops' devices: the controller's digit, the loop in two digits, the address in three.
    std::vector<QString> Codes(
        const QString& controllerDigit, const std::vector<int>& loops, const std::vector<int>& devices)
    {
        std::vector<QString> codes;
        for (std::size_t i = 0; i < loops.size(); ++i)
            for (int a = 1; a <= devices[i]; ++a)
                codes.push_back(controllerDigit + QStringLiteral("%1").arg(loops[i], 2, 10, QLatin1Char('0'))
                    + QStringLiteral("%1").arg(a, 3, 10, QLatin1Char('0')));
        return codes;
    }

    QString Quoted(const QString& text)
    {
        return QLatin1Char('"') + text + QLatin1Char('"');
    }

    Family Panels(const QString& name, const QString& protocol, const QString& address)
    {
        Family f;
        f.name = name;
        f.fixture = QStringLiteral("fixtures/seq-%1.sql").arg(name.toLower());
        f.panel
            = QStringLiteral("COM1 %1 %2 fixtures/seq-%3-panel.json").arg(protocol, address, name.toLower());
        f.loopText = QStringLiteral("回路 %1");
        f.loops = { 1, 2, 3 };
        f.devices = { 5, 1, 0 };
        f.panels = { { 2, 1 }, { 2, 2 }, { 3, 1 } };
        f.deviceKeyColumns = { 7, 8, 9 };
        f.keyCodeColumn = 5;
        f.codes = Codes(QStringLiteral("1"), f.loops, f.devices);
        return f;
    }

    std::vector<Family> MakeFamilies()
    {
        std::vector<Family> all;
        all.push_back(Panels(QStringLiteral("740"), QStringLiteral("50"), QStringLiteral("1")));
        all.push_back(Panels(QStringLiteral("4600"), QStringLiteral("191"), QStringLiteral("2")));

        Family f310;
        f310.name = QStringLiteral("310");
        f310.fixture = QStringLiteral("fixtures/seq-310.sql");
        f310.panel = QStringLiteral("COM1 20 5 fixtures/seq-310-panel.json");
        f310.flat = true;
        f310.loopText = QStringLiteral("回路 %1");
        f310.loops = { 1, 2 };
        f310.devices = { 8, 1 }; // loop 1 has 20; the sequences use the first 8
        f310.deviceKeyColumns = { 7 };
        f310.keyCodeColumn = 3;
        f310.typedCodes = true;
        f310.codes = Codes(QStringLiteral("5"), f310.loops, f310.devices);
        all.push_back(f310);

        Family nb;
        nb.name = QStringLiteral("NB4600");
        nb.fixture = QStringLiteral("fixtures/seq-nb4600.sql");
        nb.panel = QString(); // the gas controller has no link to a panel: nothing to upload
        nb.flat = true;
        nb.loopText = QStringLiteral("回路 %1");
        nb.loops = { 1 };
        nb.devices = { 4 };
        nb.deviceKeyColumns = { 7 };
        nb.keyCodeColumn = 3;
        nb.typedCodes = true;
        nb.codes = Codes(QStringLiteral("4"), nb.loops, nb.devices);
        all.push_back(nb);

        Family ts;
        ts.name = QStringLiteral("TS4600");
        ts.fixture = QStringLiteral("fixtures/seq-ts4600.sql");
        ts.panel = QStringLiteral("COM1 200 3");
        ts.loopText = QStringLiteral("回路 %1");
        ts.loopDigits = 1;
        ts.loops = { 1, 2 };
        ts.devices = { 4, 2 };
        ts.panels = { { 1, 1 }, { 2, 1 } };
        ts.keyCodeColumn = 5;
        ts.typedCodes = true;
        ts.keyPlaces = true;
        ts.loopMenu = false;
        ts.storedPanelsShown = false;
        // The unit's codes: its address, the loop, 01 and the device address in two digits.
        for (std::size_t i = 0; i < ts.loops.size(); ++i)
            for (int a = 1; a <= ts.devices[i]; ++a)
                ts.codes.push_back(QStringLiteral("3%1").arg(ts.loops[i])
                    + QStringLiteral("01%1").arg(a, 2, 10, QLatin1Char('0')));
        // The bound devices' descriptions changed and each loop saved: the saves make panels 1/1 and 2/1
        // with the keys the devices name, which the panels' saves store; then the unit is given the
        // project whole, so that its uploads read back what was stored.
        const auto describe = [&ts](int loop, const std::vector<int>& rows) {
            ts.prepare << QStringLiteral("click tree ") + Quoted(QStringLiteral("key1CONTROLLER1/回路 %1").arg(loop));
            for (const int row : rows)
                ts.prepare << QStringLiteral("cell MSFGridDevicesDetail %1 %2").arg(row).arg(ts.deviceDescriptionColumn)
                           << QStringLiteral("type 改%1").arg(row);
            ts.prepare << QStringLiteral("toolbar TLBDevicesDetail save");
        };
        describe(1, { 1, 2, 3 });
        describe(2, { 1 });
        for (const auto& [loop, panel] : ts.panels)
            ts.prepare << QStringLiteral("click tree ")
                    + Quoted(QStringLiteral("key1CONTROLLER1/回路 %1/手动盘 %2").arg(loop).arg(panel))
                       << QStringLiteral("toolbar TLBHandKeyDetail save");
        ts.prepare << QStringLiteral("click tree key1CONTROLLER1") << QStringLiteral("answer 是")
                   << QStringLiteral("toolbar TBLControllerInfor download");
        all.push_back(ts);

        return all;
    }

    QString LoopNode(const Family& f, int loop)
    {
        return Quoted(
            QStringLiteral("key1CONTROLLER1/") + f.loopText.arg(loop, f.loopDigits, 10, QLatin1Char('0')));
    }

    QString PanelNode(const Family& f, int loop, int panel)
    {
        return Quoted(QStringLiteral("key1CONTROLLER1/")
            + f.loopText.arg(loop, f.loopDigits, 10, QLatin1Char('0'))
            + QStringLiteral("/手动盘 %1").arg(panel));
    }

    const QString kControllerNode = QStringLiteral("key1CONTROLLER1");
    const QString kFlatKeysNode = QStringLiteral("key1HANDKEYS1");
    const QString kSaveQuestion = QStringLiteral("是否保存修改过的数据定义?");
    constexpr int kKeysUsed = 8; // the sequences use keys 1..8 of each panel or list

    // The draws of one sequence and what it knows of the project: the loops and panels left.
    class Drawer
    {
    public:
        Drawer(const Family& family, std::uint32_t seed)
            : m_f(family)
            , m_rng(seed)
            , m_loops(family.loops.begin(), family.loops.end())
            , m_panels(family.panels.begin(), family.panels.end())
        {
        }

        int Below(int n) { return n <= 0 ? 0 : static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }
        int Between(int low, int high) { return low + Below(high - low + 1); }
        template <typename T> T Pick(const std::vector<T>& items)
        {
            return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
        }

        Step Next()
        {
            struct Choice {
                int weight;
                Step (Drawer::*make)();
            };
            const bool gridKeys = !m_f.deviceKeyColumns.empty();
            const std::vector<Choice> choices { { gridKeys ? 14 : 0, &Drawer::GridKey },
                { gridKeys ? 4 : 0, &Drawer::GridClear }, { gridKeys ? 5 : 0, &Drawer::GridCount },
                { m_f.typedCodes ? 8 : 0, &Drawer::KeyType }, { m_f.keyPlaces ? 8 : 0, &Drawer::KeyPlace },
                { 7, &Drawer::KeyPick }, { 5, &Drawer::KeyFuzzyPick }, { 5, &Drawer::KeyFree },
                { 3, &Drawer::RefreshDevices }, { 3, &Drawer::RefreshKeys }, { 3, &Drawer::UploadDeviceRow },
                { 3, &Drawer::UploadKeyRow }, { 2, &Drawer::UploadDevicePane }, { 2, &Drawer::UploadKeyPane },
                { 2, &Drawer::UploadController }, { 6, &Drawer::SaveDevices }, { 6, &Drawer::SaveKeys },
                { 5, &Drawer::SaveController }, { m_f.flat || !m_f.loopMenu ? 0 : 1, &Drawer::DeletePanel },
                { m_f.loopMenu ? 1 : 0, &Drawer::DeleteLoop }, { m_f.loopMenu ? 2 : 0, &Drawer::PasteLoop },
                { 4, &Drawer::QuitSaving },
                { 4, &Drawer::QuitDiscarding } };
            int total = 0;
            for (const Choice& c : choices)
                total += c.weight;
            for (;;) {
                int draw = Below(total);
                for (const Choice& c : choices) {
                    if (draw < c.weight) {
                        const std::uint32_t answers = m_rng();
                        Step step = (this->*c.make)();
                        if (step.lines.isEmpty())
                            break; // not possible in the project as it stands: draw again
                        step.lines.prepend(QStringLiteral("answerer %1").arg(answers));
                        step.lines << QStringLiteral("expect held agree")
                                   << QStringLiteral("expect bindings agree");
                        return step;
                    }
                    draw -= c.weight;
                }
            }
        }

    private:
        // A loop left with devices, or 0.
        int DeviceLoop()
        {
            std::vector<int> withDevices;
            for (std::size_t i = 0; i < m_f.loops.size(); ++i)
                if (m_f.devices[i] > 0 && m_loops.count(m_f.loops[i]) && !m_pasted.count(m_f.loops[i]))
                    withDevices.push_back(m_f.loops[i]);
            return withDevices.empty() ? 0 : Pick(withDevices);
        }
        int DevicesOf(int loop) const
        {
            const auto it = std::find(m_f.loops.begin(), m_f.loops.end(), loop);
            return m_f.devices[static_cast<std::size_t>(it - m_f.loops.begin())];
        }
        // The key pane drawn: its node, and its (loop, panel) or (0, 0) for the flat list; empty for none.
        std::pair<QString, std::pair<int, int>> KeyPane()
        {
            if (m_f.flat)
                return { kFlatKeysNode, { 0, 0 } };
            if (m_panels.empty() || !m_panelsShown)
                return {};
            const std::vector<std::pair<int, int>> left(m_panels.begin(), m_panels.end());
            const auto p = Pick(left);
            return { PanelNode(m_f, p.first, p.second), p };
        }
        QString PaneLabel(const std::pair<int, int>& p) const
        {
            return m_f.flat ? QStringLiteral("the key list")
                            : QStringLiteral("key panel %1/%2").arg(p.first).arg(p.second);
        }
        // A value for a device grid's key column.
        int KeyColumnValue(int column)
        {
            if (m_f.flat || column == m_f.deviceKeyColumns.back())
                return Between(1, kKeysUsed);
            if (column == m_f.deviceKeyColumns.front()) {
                std::set<int> loops;
                for (const auto& p : m_f.panels)
                    loops.insert(p.first);
                return Pick(std::vector<int>(loops.begin(), loops.end()));
            }
            return Between(1, 2);
        }

        // A key cell typed and the edit ended with Enter, which keeps what was typed.
        Step GridCell(int value, int column)
        {
            const int loop = DeviceLoop();
            if (loop == 0)
                return {};
            const int row = Between(1, DevicesOf(loop));
            return { QStringLiteral("device grid of loop %1: row %2, column %3 set to %4")
                         .arg(loop)
                         .arg(row)
                         .arg(column)
                         .arg(value),
                { QStringLiteral("click tree ") + LoopNode(m_f, loop),
                    QStringLiteral("cell MSFGridDevicesDetail %1 %2").arg(row).arg(column),
                    QStringLiteral("type %1").arg(value), QStringLiteral("key Enter") } };
        }
        Step GridKey()
        {
            const int column = Pick(m_f.deviceKeyColumns);
            return GridCell(KeyColumnValue(column), column);
        }
        Step GridClear() { return GridCell(0, m_f.deviceKeyColumns.back()); }
        Step GridCount()
        {
            const int loop = DeviceLoop();
            if (loop == 0 || DevicesOf(loop) < 2)
                return {};
            const int first = Between(1, DevicesOf(loop) - 1);
            const int last = Between(first + 1, DevicesOf(loop));
            const int column = m_f.deviceKeyColumns.back();
            const int item = Below(2) == 0 ? 1 : 3;
            return { QStringLiteral("device grid of loop %1: key cells of rows %2-%3 counted %4")
                         .arg(loop)
                         .arg(first)
                         .arg(last)
                         .arg(item == 1 ? QStringLiteral("up") : QStringLiteral("down")),
                { QStringLiteral("click tree ") + LoopNode(m_f, loop),
                    QStringLiteral("cell MSFGridDevicesDetail %1 %2").arg(first).arg(column),
                    QStringLiteral("key Escape"),
                    QStringLiteral("select MSFGridDevicesDetail %1 %2").arg(first).arg(last),
                    QStringLiteral("rcell MSFGridDevicesDetail %1 %2").arg(first).arg(column),
                    QStringLiteral("menu menuChangeNumber %1").arg(item) } };
        }
        QString Code() { return Pick(m_f.codes); }
        Step KeyType()
        {
            const auto [node, p] = KeyPane();
            if (node.isEmpty())
                return {};
            const int key = Between(1, kKeysUsed);
            const QString code = Code();
            return { QStringLiteral("%1: key %2 typed %3").arg(PaneLabel(p)).arg(key).arg(code),
                { QStringLiteral("click tree ") + node,
                    QStringLiteral("cell MSFGridHandKeyDetail %1 %2").arg(key).arg(m_f.keyCodeColumn),
                    QStringLiteral("type ") + code, QStringLiteral("key Enter") } };
        }
        // The picker opens on its pattern ("fuzzy") selection in a key pane: the list pick clears it, shows
        // every loop and clicks the device's row; the fuzzy pick gives the key the pattern of the code's
        // first four digits, of any type.
        Step Picked(bool fuzzy)
        {
            const auto [node, p] = KeyPane();
            if (node.isEmpty())
                return {};
            const int key = Between(1, kKeysUsed);
            const QString code = Code();
            QString dialog = QStringLiteral("dialog FrmDevList ");
            if (fuzzy) {
                for (int i = 0; i < 4; ++i)
                    dialog += QStringLiteral("pick Combo1(%1) %2 ").arg(i).arg(code.at(i));
                dialog += QStringLiteral("pick CmbDevType **-任何类型 click CmdOk");
            } else {
                dialog += QStringLiteral("click CheckFuzzy pick CmbLoop ***-所有 pick ListView1 ") + code
                    + QStringLiteral(" click CmdOk");
            }
            return { QStringLiteral("%1: key %2 given %3 in the picker%4")
                         .arg(PaneLabel(p))
                         .arg(key)
                         .arg(fuzzy ? code.left(4) + QStringLiteral("** (a pattern)") : code)
                         .arg(fuzzy ? QStringLiteral(" (fuzzy)") : QString()),
                { QStringLiteral("click tree ") + node,
                    QStringLiteral("cell MSFGridHandKeyDetail %1 %2").arg(key).arg(m_f.keyCodeColumn), dialog,
                    QStringLiteral("dblclick TxtHandKeyDetailDeviceNumber") } };
        }
        // A key moved to another key number of its panel, or to the other panel of its loop (TS4600).
        Step KeyPlace()
        {
            const auto [node, p] = KeyPane();
            if (node.isEmpty())
                return {};
            const int key = Between(1, kKeysUsed);
            const bool panel = Below(4) == 0;
            const int column = panel ? 2 : 3;
            const int value = panel ? Between(1, 2) : Between(1, kKeysUsed);
            return { QStringLiteral("%1: key %2 moved to %3 %4")
                         .arg(PaneLabel(p))
                         .arg(key)
                         .arg(panel ? QStringLiteral("panel") : QStringLiteral("key"))
                         .arg(value),
                { QStringLiteral("click tree ") + node,
                    QStringLiteral("cell MSFGridHandKeyDetail %1 %2").arg(key).arg(column),
                    QStringLiteral("type %1").arg(value), QStringLiteral("key Enter") } };
        }
        Step KeyPick() { return Picked(false); }
        Step KeyFuzzyPick() { return Picked(true); }
        Step KeyFree()
        {
            const auto [node, p] = KeyPane();
            if (node.isEmpty())
                return {};
            const int key = Between(1, kKeysUsed);
            return { QStringLiteral("%1: key %2 freed").arg(PaneLabel(p)).arg(key),
                { QStringLiteral("click tree ") + node,
                    QStringLiteral("cell MSFGridHandKeyDetail %1 %2").arg(key).arg(m_f.keyCodeColumn),
                    QStringLiteral("type 000000"), QStringLiteral("key Enter") } };
        }
        Step OnDevices(const QString& what, const QString& button, bool oneRow)
        {
            const int loop = DeviceLoop();
            if (loop == 0)
                return {};
            Step s { QStringLiteral("device pane of loop %1: %2").arg(loop).arg(what),
                { QStringLiteral("click tree ") + LoopNode(m_f, loop) } };
            if (oneRow) {
                const int row = Between(1, DevicesOf(loop));
                s.label += QStringLiteral(" of row %1").arg(row);
                s.lines << QStringLiteral("cell MSFGridDevicesDetail %1 1").arg(row)
                        << QStringLiteral("key Escape")
                        << QStringLiteral("select MSFGridDevicesDetail %1 %1").arg(row);
            }
            s.lines << QStringLiteral("toolbar TLBDevicesDetail ") + button;
            if (button == QStringLiteral("save"))
                s.lines << QStringLiteral("expect held stored loop %1").arg(loop);
            return s;
        }
        Step OnKeys(const QString& what, const QString& button, bool oneRow)
        {
            const auto [node, p] = KeyPane();
            if (node.isEmpty())
                return {};
            Step s { QStringLiteral("%1: %2").arg(PaneLabel(p)).arg(what),
                { QStringLiteral("click tree ") + node } };
            if (oneRow) {
                const int key = Between(1, kKeysUsed);
                s.label += QStringLiteral(" of key %1").arg(key);
                s.lines << QStringLiteral("cell MSFGridHandKeyDetail %1 1").arg(key)
                        << QStringLiteral("key Escape")
                        << QStringLiteral("select MSFGridHandKeyDetail %1 %1").arg(key);
            }
            s.lines << QStringLiteral("toolbar TLBHandKeyDetail ") + button;
            if (button == QStringLiteral("save"))
                s.lines << (m_f.flat
                        ? QStringLiteral("expect held stored keys")
                        : QStringLiteral("expect held stored panel %1 %2").arg(p.first).arg(p.second));
            return s;
        }
        Step RefreshDevices()
        {
            return OnDevices(QStringLiteral("refresh"), QStringLiteral("refresh"), false);
        }
        Step RefreshKeys() { return OnKeys(QStringLiteral("refresh"), QStringLiteral("refresh"), false); }
        Step UploadDeviceRow()
        {
            return Linked(OnDevices(QStringLiteral("upload"), QStringLiteral("upload"), true));
        }
        Step UploadKeyRow()
        {
            return Linked(OnKeys(QStringLiteral("upload"), QStringLiteral("upload"), true));
        }
        Step UploadDevicePane()
        {
            return Linked(
                OnDevices(QStringLiteral("upload of every row"), QStringLiteral("uploadall"), false));
        }
        Step UploadKeyPane()
        {
            return Linked(OnKeys(QStringLiteral("upload of every row"), QStringLiteral("uploadall"), false));
        }
        // An upload needs the panel.
        Step Linked(Step s) const { return m_f.panel.isEmpty() ? Step {} : s; }
        Step SaveDevices() { return OnDevices(QStringLiteral("save"), QStringLiteral("save"), false); }
        Step SaveKeys() { return OnKeys(QStringLiteral("save"), QStringLiteral("save"), false); }
        Step OnController(const QString& button)
        {
            Step s { QStringLiteral("controller page: ") + button,
                { QStringLiteral("click tree ") + kControllerNode,
                    QStringLiteral("toolbar TBLControllerInfor ") + button } };
            if (button == QStringLiteral("save"))
                s.lines << QStringLiteral("expect held stored all");
            return s;
        }
        Step UploadController() { return Linked(OnController(QStringLiteral("upload"))); }
        Step SaveController() { return OnController(QStringLiteral("save")); }
        Step DeletePanel()
        {
            const auto [node, p] = KeyPane();
            if (node.isEmpty())
                return {};
            // The delete is asked about and goes only on a yes; the later steps leave the panel alone either
            // way.
            m_panels.erase(p);
            return { QStringLiteral("key panel %1/%2 deleted").arg(p.first).arg(p.second),
                { QStringLiteral("click tree ") + node, QStringLiteral("rclick tree ") + node,
                    QStringLiteral("menu menuhandkey 1") } };
        }
        Step DeleteLoop()
        {
            // The last loop left, so that the loops the other steps use stay (and the device codes known).
            if (m_loops.size() < 2)
                return {};
            const int loop = *m_loops.rbegin();
            m_loops.erase(loop);
            for (auto it = m_panels.begin(); it != m_panels.end();)
                it = it->first == loop ? m_panels.erase(it) : std::next(it);
            return { QStringLiteral("loop %1 deleted").arg(loop),
                { QStringLiteral("rclick tree ") + LoopNode(m_f, loop),
                    QStringLiteral("menu menuLoopOpt 1") } };
        }
        Step PasteLoop()
        {
            if (m_loops.size() < 2)
                return {};
            const std::vector<int> left(m_loops.begin(), m_loops.end());
            const int from = Pick(left);
            int onto = Pick(left);
            if (onto == from)
                return {};
            // The loop pasted onto holds other devices now: the later steps leave its grid alone.
            m_pasted.insert(onto);
            return { QStringLiteral("loop %1 copied and pasted onto loop %2").arg(from).arg(onto),
                { QStringLiteral("rclick tree ") + LoopNode(m_f, from), QStringLiteral("menu menuLoopOpt 11"),
                    QStringLiteral("rclick tree ") + LoopNode(m_f, onto),
                    QStringLiteral("menu menuLoopOpt 12") } };
        }
        Step QuitSaving()
        {
            m_panelsShown = m_f.storedPanelsShown;
            // Every question of the exit and its save answered yes: what the panes showed is what the
            // program shows after the new start.
            return { QStringLiteral("quit saving, and start again"),
                { QStringLiteral("snapshot exit"), QStringLiteral("answerer yes"),
                    QStringLiteral("toolbar Toolbar exit"), QStringLiteral("expect main closed"),
                    QStringLiteral("restart"), QStringLiteral("login 475"),
                    QStringLiteral("expect main open"), QStringLiteral("expect held stored all"),
                    m_f.storedPanelsShown ? QStringLiteral("expect snapshot exit")
                                          : QStringLiteral("expect snapshot exit unshown 手动盘") } };
        }
        Step QuitDiscarding()
        {
            m_panelsShown = m_f.storedPanelsShown;
            return { QStringLiteral("quit without saving, and start again"),
                { QStringLiteral("answerer yes"),
                    QStringLiteral("answerfor ") + kSaveQuestion + QStringLiteral(" 否"),
                    QStringLiteral("toolbar Toolbar exit"), QStringLiteral("expect main closed"),
                    QStringLiteral("restart"), QStringLiteral("login 475"),
                    QStringLiteral("expect main open"), QStringLiteral("expect held stored all") } };
        }

        const Family& m_f;
        std::mt19937 m_rng;
        std::set<int> m_loops;
        std::set<std::pair<int, int>> m_panels;
        std::set<int> m_pasted;
        bool m_panelsShown = true; // the key panels are in the tree (the start's saves made them)
    };

    QStringList Start(const Family& f)
    {
        QStringList lines { QStringLiteral("folder ") + f.fixture };
        if (!f.panel.isEmpty())
            lines << QStringLiteral("panel ") + f.panel;
        lines << QStringLiteral("drivers") << QStringLiteral("login 475")
              << QStringLiteral("expect main open") << f.prepare << QStringLiteral("expect held agree")
              << QStringLiteral("expect bindings agree");
        return lines;
    }
} // namespace

const std::vector<Family>& Families()
{
    static const std::vector<Family> all = MakeFamilies();
    return all;
}

const Family* FindFamily(const QString& name)
{
    for (const Family& f : Families())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

std::vector<Step> Draw(const Family& family, std::uint32_t seed, int count)
{
    // The families draw apart: the same seed gives each its own sequence.
    const auto index = static_cast<std::uint32_t>(&family - Families().data());
    Drawer drawer(family, seed * 7919u + index);
    if (count <= 0)
        count = drawer.Between(8, 30);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i)
        steps.push_back(drawer.Next());
    return steps;
}

QStringList Script(const Family& family, const std::vector<Step>& steps)
{
    QStringList lines = Start(family);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        lines << QStringLiteral("# step %1: %2").arg(i + 1).arg(steps[i].label);
        lines << steps[i].lines;
    }
    return lines;
}

int StepOfLine(const Family& family, const std::vector<Step>& steps, int line)
{
    int end = static_cast<int>(Start(family).size());
    if (line <= end)
        return -1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        end += 1 + static_cast<int>(steps[i].lines.size());
        if (line <= end)
            return static_cast<int>(i);
    }
    return static_cast<int>(steps.size()) - 1;
}
} // namespace sequence
