// The panes as a user first sees them: the started main window at its default size on a project with
// one controller of each family, every node of each controller pressed in turn; no two visible controls
// of a pane lie over each other and no header or cell text of a shown grid is cut at its column's edge.
#include "EquationText.h"
#include "FamilyWindowFixture.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "SeedRows.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UserInput.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolBar>
#include <map>

namespace
{
using namespace userinput;

struct Family {
    const char* name;
    int id;
    int type;
    int deviceType;
    int equationDigits;
};

const Family kFamilies[] = {
    { "740", 1, 250, 7, 3 },
    { "4600", 2, 290, 7, 4 },
    { "310", 3, 220, 2, 3 },
    { "NB4600", 4, 300, 203, 3 },
    { "TS4600", 5, 200, 101, 3 },
};

// The controls a user reads or operates; what lies inside one of them is its own business.
bool IsControl(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QToolBar*>(w) || qobject_cast<const ui::FlexGrid*>(w);
}

void CollectControls(QWidget* parent, std::vector<QWidget*>& controls)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || !w->isVisible() || w->isWindow())
            continue;
        if (IsControl(w))
            controls.push_back(w);
        else
            CollectControls(w, controls);
    }
}

QString Name(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromUtf8(w->metaObject()->className());
    if (const auto* label = qobject_cast<const QLabel*>(w))
        name += QStringLiteral(" \"%1\"").arg(label->text());
    return name;
}

// Every pair of visible controls of the window that share pixels.
QStringList Overlaps(QWidget* window)
{
    std::vector<QWidget*> controls;
    CollectControls(window, controls);
    QStringList found;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(window, QPoint(0, 0)), controls[i]->size());
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const QRect b(controls[j]->mapTo(window, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                found << Name(controls[i]) + QStringLiteral(" / ") + Name(controls[j]);
        }
    }
    return found;
}

// Every cut text of a visible grid, as "grid (row, col) text width/room": the captions of every grid,
// and every cell of the equation grids, whose codes have a fixed length. (A description longer than
// its column is cut as the user's text box shows it.)
QStringList CutTexts(QWidget* window)
{
    QStringList found;
    for (ui::FlexGrid* grid : window->findChildren<ui::FlexGrid*>()) {
        if (!grid->isVisible())
            continue;
        const bool codes = grid->objectName().contains(QStringLiteral("Equation"));
        for (int r = 0; r < (codes ? grid->Rows() : 1); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                if (!grid->cellTextFits(r, c))
                    found << QStringLiteral("%1 (%2, %3) \"%4\" %5/%6")
                                 .arg(grid->objectName())
                                 .arg(r)
                                 .arg(c)
                                 .arg(grid->TextMatrix(r, c).value_or(QString()))
                                 .arg(grid->fontMetrics().horizontalAdvance(grid->TextMatrix(r, c).value_or(QString())))
                                 .arg(grid->cellRectInViewport(r, c).width());
    }
    return found;
}

class PaneLayoutTest : public FamilyWindowFixture, protected SeedRows
{
protected:
    // Each family's controller with a loop of devices with the longest texts the editors take, its zone,
    // hand keys, multi-line points, broadcast and telephone keys and a long equation.
    void Start()
    {
        QStringList seed;
        for (const Family& f : kFamilies) {
            seed << Controller(f.id, f.type, f.id + 2, 0, "主机一二三四五六七八九十")
                 << Loop(f.id, 1, "回路 001") << Zone(f.id, 1, "一二三四五六七八九十");
            for (int a = 1; a <= 3; ++a)
                seed << DeviceRow(f.id, { 1, a, f.deviceType, 1, true, 1, "010102", "一二三四五六七八九十" });
            seed << Key(f.id, 1, 1, 1, f.deviceType, "010102") << MultiKz(f.id, 1, 1, 1, 16, "010102", "一二三四五六七八");
            const QString number = QStringLiteral("%1").arg(1, f.equationDigits, 10, QLatin1Char('0'));
            seed << Equation(f.id, 1, 1,
                number + QLatin1Char('\t')
                    + EquationText::GetContentFromRealContent(
                        QStringLiteral("01000107+01000207+01000307=0100020700")));
        }
        Seed(seed);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        m_main->show();
        QApplication::setActiveWindow(m_main);
        ModPublic::g_bModified = false;
    }
};

// Each node under each controller (and their children), pressed as a user does, leaves its pane with
// no controls over each other and no text cut.
TEST_F(PaneLayoutTest, EveryPaneShowsItsControlsApartAndItsTextsWhole)
{
    Start();
    ui::TreeView& tree = *m_main->TVController;
    int panes = 0;
    for (const Family& f : kFamilies) {
        ui::TreeNode* controller = tree.Node(QStringLiteral("key%1CONTROLLER%1").arg(f.id));
        ASSERT_NE(controller, nullptr) << f.name;
        std::vector<ui::TreeNode*> nodes { controller };
        for (std::size_t i = 0; i < nodes.size(); ++i)
            for (int c = 0; c < nodes[i]->childCount() && nodes[i]->childCount() < 20; ++c)
                nodes.push_back(static_cast<ui::TreeNode*>(nodes[i]->child(c)));
        for (ui::TreeNode* node : nodes) {
            SCOPED_TRACE(std::string(f.name) + " " + node->Text().toStdString());
            ASSERT_EQ(PressTreeNode(tree, node), QString());
            QApplication::processEvents();
            ++panes;
            // QEL_LAYOUT_SHOTS=folder keeps a picture of each pane for a look by eye.
            if (const QString shots = qEnvironmentVariable("QEL_LAYOUT_SHOTS"); !shots.isEmpty())
                m_main->grab().save(QStringLiteral("%1/%2-%3.png").arg(shots).arg(panes).arg(f.name));
            EXPECT_EQ(Overlaps(m_main).join(QLatin1Char('\n')).toStdString(), "");
            EXPECT_EQ(CutTexts(m_main).join(QLatin1Char('\n')).toStdString(), "");
        }
    }
    // Every family's controller, loop, zone, hand-key, multi-line and equation panes at least.
    EXPECT_GE(panes, 25);
}

// The buttons only some families offer: the 740 and the 310 keep the panes' "compareall", the controller
// page's "modify" and the equation list's "download"; the 4600, NB4600 and TS4600 never show them (the
// NB4600 keeps "modify"). The zone pane's "compareall" (zones are compared with no panel) and "add" (the
// zone tree's "添加分区", the command of "新建") and the controller page's "compare" (it starts nothing)
// are shown in no family. Each pane a user opens shows them as its own family does, also after a pane
// of another family.
TEST_F(PaneLayoutTest, EachFamilyOffersOnlyItsOwnToolbarButtons)
{
    Start();
    struct Offer {
        bool compare, zoneCompare, modify, equationDownload, zoneAdd;
    };
    const std::map<std::string, Offer> offers { { "740", { true, false, true, true, false } },
        { "4600", { false, false, false, false, false } }, { "310", { true, false, true, true, false } },
        { "NB4600", { false, false, true, false, false } },
        { "TS4600", { false, false, false, false, false } } };
    ui::TreeView& tree = *m_main->TVController;
    for (const Family& f : kFamilies) {
        const Offer offer = offers.at(f.name);
        ui::TreeNode* controller = tree.Node(QStringLiteral("key%1CONTROLLER%1").arg(f.id));
        ASSERT_NE(controller, nullptr) << f.name;
        std::vector<ui::TreeNode*> nodes { controller };
        for (int c = 0; c < controller->childCount(); ++c)
            nodes.push_back(static_cast<ui::TreeNode*>(controller->child(c)));
        for (ui::TreeNode* node : nodes) {
            SCOPED_TRACE(std::string(f.name) + " " + node->Text().toStdString());
            ASSERT_EQ(PressTreeNode(tree, node), QString());
            for (ui::Toolbar* toolbar :
                { m_main->TLBDevicesDetail, m_main->TLBHandKeyDetail, m_main->TLBMultiKzDetail,
                    m_main->TLBRepeaterDetail, m_main->TLBNetNodeDetail, m_main->TLBEquationDetail })
                EXPECT_EQ(toolbar->ButtonVisible(QStringLiteral("compareall")), offer.compare)
                    << toolbar->objectName().toStdString();
            EXPECT_EQ(m_main->TLBZoneDetail->ButtonVisible(QStringLiteral("compareall")), offer.zoneCompare);
            EXPECT_FALSE(m_main->TBLControllerInfor->ButtonVisible(QStringLiteral("compare")));
            // The controller list belongs to no family, and its "compare" starts nothing in any.
            EXPECT_FALSE(m_main->TLBControlsDetail->ButtonVisible(QStringLiteral("compare")));
            EXPECT_EQ(m_main->TBLControllerInfor->ButtonVisible(QStringLiteral("modify")), offer.modify);
            EXPECT_EQ(m_main->TLBEquationDetail->ButtonVisible(QStringLiteral("download")), offer.equationDownload);
            EXPECT_EQ(m_main->TLBZoneDetail->ButtonVisible(QStringLiteral("add")), offer.zoneAdd);
        }
    }
}

} // namespace
