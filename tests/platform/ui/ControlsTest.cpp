/*
 * Drives the Qt controls of namespace ui as calling code and as a user would, and checks the
 * events, return values and state that come back. A test hooks lambdas such as onClick to a list
 * or counter, changes the control from code, which is expected to raise no event in the tree,
 * toolbar, tabs and list view, then acts through helpers such as clickNode, clickItem or
 * userinput::PressTreeNode, which are expected to raise them. The tree tests built on the fixture
 * share one picture, one tree and one event log. Dialogs, popups and PDF jobs are steered through
 * a guard or static functions, so their setup has to come before the call it answers.
 */
#include "ComboBox.h"
#include "CommonDialog.h"
#include "ImageList.h"
#include "ListView.h"
#include "PopupMenu.h"
#include "Printer.h"
#include "ProgressBar.h"
#include "PrompterGuard.h"
#include "StatusBar.h"
#include "TabStrip.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UiControl.h"
#include "UserInput.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

using namespace ui;

namespace
{

// Order of the members matters: the tree is handed the address of images, and members are
// destroyed in reverse order, so images declared before tree is still alive while the tree goes
// away.
class TreeViewTest : public ::testing::Test
{
protected:
    // Leaves the image list with one picture, so picture number 1 is valid in these tests and 2 is
    // not until a test adds it.
    void SetUp() override
    {
        tree.resize(300, 400);
        QPixmap pm(16, 16);
        pm.fill(Qt::blue);
        images.Add(pm);
        tree.SetImageList(&images);
        // The log keeps the node's key for NodeClick but nothing for Click, so comparing the whole
        // list checks the order of events as well as their number.
        tree.onNodeClick = [this](TreeNode* n) { events << QStringLiteral("NodeClick ") + n->Key(); };
        tree.onClick = [this] { events << QStringLiteral("Click"); };
        // The two Twips are the place of the press, which other tests hand to HitTest. A test that
        // assigns its own onMouseDown replaces this one, so presses then reach the log only if the
        // new handler writes them there.
        tree.onMouseDown
            = [this](int b, int, Twips, Twips) { events << QStringLiteral("MouseDown %1").arg(b); };
        tree.show();
    }
    // Walks the sibling chain through Next(), so the result is the display order, not the order of
    // insertion. A null parent starts at the first top-level node; an empty tree gives a null
    // start and hence an empty list.
    QStringList childKeys(TreeNode* parent) const
    {
        QStringList keys;
        for (TreeNode* n = parent ? parent->Child() : static_cast<TreeNode*>(tree.topLevelItem(0)); n;
             n = n->Next())
            keys << n->Key();
        return keys;
    }
    ImageList images;
    TreeView tree;
    QStringList events;
};

TEST_F(TreeViewTest, RelationshipsPlaceNodesAndKeysAreUnique)
{
    // An empty relative key with tvwLast makes a top-level node. The last argument is the picture
    // number, here the one loaded by SetUp.
    ASSERT_TRUE(tree.Add({}, tvwLast, QStringLiteral("root"), QStringLiteral("工程"), 1));
    ASSERT_TRUE(tree.Add(QStringLiteral("root"), tvwChild, QStringLiteral("b"), QStringLiteral("B")));
    // The relative names a sibling for tvwPrevious, tvwNext, tvwFirst and tvwLast, and the parent
    // for tvwChild. Traced: b; then a before it gives a b; c after b gives a b c; tvwFirst goes to
    // the head and tvwLast to the end of that same level, whichever sibling is named.
    ASSERT_TRUE(tree.Add(QStringLiteral("b"), tvwPrevious, QStringLiteral("a"), QStringLiteral("A")));
    ASSERT_TRUE(tree.Add(QStringLiteral("b"), tvwNext, QStringLiteral("c"), QStringLiteral("C")));
    ASSERT_TRUE(tree.Add(QStringLiteral("c"), tvwFirst, QStringLiteral("first"), QStringLiteral("0")));
    ASSERT_TRUE(tree.Add(QStringLiteral("a"), tvwLast, QStringLiteral("last"), QStringLiteral("Z")));
    EXPECT_EQ(childKeys(tree.Node(QStringLiteral("root"))), (QStringList { "first", "a", "b", "c", "last" }));
    // Keys are unique over the whole tree, not per branch: "a" is taken below root, so a top-level
    // "a" is refused as well.
    EXPECT_EQ(tree.Add({}, tvwLast, QStringLiteral("a"), QStringLiteral("dup")), nullptr);
    EXPECT_EQ(tree.Add(QStringLiteral("nope"), tvwChild, QStringLiteral("x"), QStringLiteral("x")), nullptr);
    EXPECT_EQ(tree.Add({}, tvwLast, QStringLiteral("y"), QStringLiteral("y"), 2), nullptr); // no picture 2
    // Root and its five children; the three refused calls must leave no half-added node behind.
    EXPECT_EQ(tree.Count(), 6);
    // The path is joined from the texts, not the keys, with a backslash between levels.
    EXPECT_EQ(tree.Node(QStringLiteral("b"))->FullPath(), QStringLiteral("工程\\B"));
    EXPECT_EQ(tree.Node(QStringLiteral("b"))->Parent()->Key(), QStringLiteral("root"));
    EXPECT_EQ(tree.Node(QStringLiteral("root"))->Image(), 1);
}

TEST_F(TreeViewTest, RemovalForgetsTheKeysOfTheWholeBranch)
{
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("c1"), QStringLiteral("c1"));
    tree.Add(QStringLiteral("c1"), tvwChild, QStringLiteral("g"), QStringLiteral("g"));
    // Taking out c1 takes its child g along. Both the lookup of g and the later reuse of its key
    // depend on the key index being cleared for the descendants too, not just for the node named
    // in the call.
    EXPECT_TRUE(tree.Remove(QStringLiteral("c1")));
    EXPECT_EQ(tree.Node(QStringLiteral("g")), nullptr);
    EXPECT_FALSE(tree.Remove(QStringLiteral("c1")));
    EXPECT_TRUE(tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("g"), QStringLiteral("again")));
    // What is left is r and the new g, now directly below r.
    EXPECT_EQ(tree.Count(), 2);
}

TEST_F(TreeViewTest, SortedChildrenStayInOrder)
{
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    TreeNode* r = tree.Node(QStringLiteral("r"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("k3"), QStringLiteral("c"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("k1"), QStringLiteral("a"));
    // Sorting is switched on with two children already there in the order c, a. It has to reorder
    // these and also place the later "B", which falls between them because case is ignored; by
    // plain character codes it would come first.
    r->SetSorted(true);
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("k2"), QStringLiteral("B"));
    EXPECT_EQ(childKeys(r), (QStringList { "k1", "k2", "k3" }));
}

// Sorted insertions in any order: appended after the last child when they sort last, put in by
// halving otherwise; equal texts keep their insertion order.
TEST_F(TreeViewTest, SortedInsertionsLandWhereASortOfAllWouldPutThem)
{
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    TreeNode* r = tree.Node(QStringLiteral("r"));
    r->SetSorted(true);
    // The list mixes repeated texts ("m" twice), texts equal but for case ("a" and "A"), a prefix
    // pair ("z" and "zz") and Chinese texts with padded numbers, so that insertions fall at the
    // front, in the middle and at the end.
    const QStringList texts { "m", "n", "a", "m", "z", "B", "分区 0002", "分区 0010", "分区 0001", "zz", "A" };
    QStringList keys;
    for (int i = 0; i < texts.size(); ++i) {
        keys << QStringLiteral("k%1").arg(i);
        ASSERT_TRUE(tree.Add(QStringLiteral("r"), tvwChild, keys.back(), texts[i]));
    }
    // The expected order comes from a stable sort of the positions with the tree's own comparison.
    // Stability is what makes equal texts a fixed case: k0 must stay before k3 (both "m") and k2
    // before k10 ("a" and "A").
    std::vector<int> order(static_cast<std::size_t>(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&texts](int a, int b) { return TreeView::CompareNodeTexts(texts[a], texts[b]) < 0; });
    QStringList expected;
    for (int i : order)
        expected << keys[i];
    EXPECT_EQ(childKeys(r), expected);

    // A child renamed after its sorted insertion sorts by its new text.
    tree.Node(QStringLiteral("k4"))->SetText(QStringLiteral("0"));
    // Setting the flag on a branch that already has it is not a no-op: it sorts the children
    // again, and "0" comes before the other texts, which brings k4 to the front.
    r->SetSorted(true);
    EXPECT_EQ(childKeys(r).first(), QStringLiteral("k4"));
}

TEST_F(TreeViewTest, RenamedChildrenAreSortedAgainAndLaterNodesLandInOrder)
{
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    TreeNode* r = tree.Node(QStringLiteral("r"));
    r->SetSorted(true);
    for (const char* text : { "a", "c", "e" })
        tree.Add(QStringLiteral("r"), tvwChild, QString::fromLatin1(text), QString::fromLatin1(text));
    // Sorts a branch that is in order already, so that the renames below happen after a sort that
    // found nothing to move.
    r->SetSorted(true);
    tree.Node(QStringLiteral("a"))->SetText(QStringLiteral("z"));
    // This goes through the Qt item's setText and not through SetText, so the tree cannot depend
    // on SetText alone to learn that the order may be stale.
    tree.Node(QStringLiteral("c"))->setText(0, QStringLiteral("y")); // through the item itself
    // The texts are now z, y and e for the keys a, c and e, which sorts to e, c, a.
    r->SetSorted(true);
    EXPECT_EQ(childKeys(r), (QStringList { "e", "c", "a" }));
    // Insertion by halving needs a branch that is really in order. After the renewed sort "d"
    // lands before "e", and "zz" goes behind the child whose text is now "z".
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("d"), QStringLiteral("d"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("zz"), QStringLiteral("zz"));
    EXPECT_EQ(childKeys(r), (QStringList { "d", "e", "c", "a", "zz" }));
}

TEST_F(TreeViewTest, CodeSelectionIsSilentAndUserClicksRaiseTheirEvents)
{
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("a"), QStringLiteral("a"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("b"), QStringLiteral("b"));
    // Selecting, changing the selection and renaming from code must leave the log empty, or
    // handlers would run for changes that no user made.
    tree.Node(QStringLiteral("a"))->SetSelected(true);
    tree.SetSelectedItem(tree.Node(QStringLiteral("r")));
    tree.Node(QStringLiteral("r"))->SetText(QStringLiteral("renamed"));
    EXPECT_TRUE(events.isEmpty());
    tree.Node(QStringLiteral("r"))->SetExpanded(false); // selecting "a" opened its branch
    // The click is refused because b is not on display while its parent is collapsed, so the
    // parent is opened again before the click that counts.
    EXPECT_FALSE(tree.clickNode(QStringLiteral("b"))); // inside a collapsed branch
    tree.Node(QStringLiteral("r"))->SetExpanded(true);
    // The press selects nothing by itself: MouseDown sees the old selection.
    QString selectedAtMouseDown;
    // Replaces the fixture's handler to record the selection as it stands at the press. It must
    // still be r, the node chosen from code above.
    tree.onMouseDown = [&](int button, int, Twips, Twips) {
        events << QStringLiteral("MouseDown %1").arg(button);
        selectedAtMouseDown = tree.SelectedItem() ? tree.SelectedItem()->Key() : QString();
    };
    EXPECT_TRUE(tree.clickNode(QStringLiteral("b")));
    // A left click raises the three events in this order. The selection is still r afterwards:
    // without a handler that selects the node, the click moves nothing.
    EXPECT_EQ(events, (QStringList { "MouseDown 1", "NodeClick b", "Click" }));
    EXPECT_EQ(selectedAtMouseDown, QStringLiteral("r"));
    EXPECT_EQ(tree.SelectedItem()->Key(), QStringLiteral("r"));
    events.clear();
    // A right click reports the press with button 2 but raises neither NodeClick nor Click.
    EXPECT_TRUE(tree.clickNode(QStringLiteral("a"), Qt::RightButton)); // the selection stays
    EXPECT_EQ(events, QStringList { "MouseDown 2" });
    EXPECT_EQ(tree.SelectedItem()->Key(), QStringLiteral("r"));
}

TEST_F(TreeViewTest, HandlerSelectsOnMouseDownAndKeysRaiseClick)
{
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("a"), QStringLiteral("a"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("b"), QStringLiteral("b"));
    tree.Node(QStringLiteral("r"))->SetExpanded(true);
    // Turns the place of the press into a node and selects it. This works for onClick below
    // because MouseDown comes first, so the click handler already finds the pressed node selected.
    tree.onMouseDown = [&](int, int, Twips x, Twips y) {
        if (TreeNode* hit = tree.HitTest(x, y))
            tree.SetSelectedItem(hit);
    };
    QStringList routed;
    tree.onClick = [&] { routed << tree.SelectedItem()->Key(); };
    EXPECT_TRUE(tree.clickNode(QStringLiteral("a")));
    EXPECT_EQ(routed, QStringList { "a" });
    tree.setFocus();
    // The down arrow moves the selection from a to its next sibling b and raises Click without any
    // mouse event. sendEvent delivers at once and does not take ownership, so an event on the
    // stack will do.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&tree, &down);
    EXPECT_EQ(routed, (QStringList { "a", "b" }));
}

// A node shows its picture from the moment it is added and its selected picture while the user has it
// selected (a press selects it through the handler, the arrow keys move on), in a sorted branch too.
TEST_F(TreeViewTest, ANewNodeShowsItsPictureAndTheSelectedOneWhileTheUserHasItSelected)
{
    // The red picture becomes number 2, next to the blue one that SetUp added as number 1.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    images.Add(red);
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    TreeNode* r = tree.Node(QStringLiteral("r"));
    r->SetSorted(true);
    // The last two arguments are the plain and the selected picture. b is added before a although
    // it sorts after it, so the second insertion has to land in front of an existing child, and
    // the down arrow later leads from a to b.
    TreeNode* b = tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("b"), QStringLiteral("b"), 1, 2);
    TreeNode* a = tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("a"), QStringLiteral("a"), 1, 2);
    ASSERT_TRUE(a && b);
    r->SetExpanded(true);
    // Copies of one QIcon share a cache key, so comparing keys tells which picture a node shows
    // without looking at pixels.
    const qint64 plain = images.Icon(1).cacheKey();
    const qint64 selected = images.Icon(2).cacheKey();
    EXPECT_EQ(a->icon(0).cacheKey(), plain);
    EXPECT_EQ(b->icon(0).cacheKey(), plain);

    tree.onMouseDown = [&](int, int, Twips x, Twips y) {
        if (TreeNode* hit = tree.HitTest(x, y))
            tree.SetSelectedItem(hit);
    };
    ASSERT_TRUE(tree.clickNode(QStringLiteral("a")));
    EXPECT_EQ(a->icon(0).cacheKey(), selected);
    tree.setFocus();
    // Moving on with the keyboard has to do two things: give b its selected picture and put a back
    // to the plain one.
    QTest::keyClick(&tree, Qt::Key_Down);
    EXPECT_EQ(tree.SelectedItem(), b);
    EXPECT_EQ(b->icon(0).cacheKey(), selected);
    EXPECT_EQ(a->icon(0).cacheKey(), plain);
}

// The place MouseDown reports, handed back to HitTest, is the node under the pointer wherever the node
// lies: deep in the tree, with the tree scrolled, inside a frame and a window of a realistic size.
TEST(TreeViewMouse, MouseDownPlaceHitsThePressedNodeWhereverTheTreeIsScrolled)
{
    QWidget window;
    window.resize(1024, 700);
    // The window owns the tree as its child. The offset, the box frame and its line width of 3
    // shift the viewport inside the window, so a mix-up of window, tree and viewport coordinates
    // would hit another node or none.
    auto* tree = new TreeView(&window);
    tree->setGeometry(40, 60, 260, 300);
    tree->setFrameShape(QFrame::Box);
    tree->setLineWidth(3);
    tree->Add({}, tvwLast, QStringLiteral("ROOT"), QStringLiteral("控制器"));
    // Makes 1 + 12 + 12 * 4 = 61 nodes, far more rows than fit in a height of 300 pixels, so the
    // presses below cannot succeed without scrolling.
    for (int c = 1; c <= 12; ++c) {
        const QString controller = QStringLiteral("c%1").arg(c);
        tree->Add(QStringLiteral("ROOT"), tvwChild, controller, QStringLiteral("控制器 %1").arg(c));
        for (int l = 1; l <= 4; ++l)
            tree->Add(controller, tvwChild, controller + QStringLiteral("l%1").arg(l),
                QStringLiteral("回路 %1").arg(l, 3, 10, QLatin1Char('0')));
    }
    for (TreeNode* node : tree->NodesInOrder())
        node->SetExpanded(true);
    QString hit;
    int button = 0;
    // Stores what HitTest finds at the reported place. "(none)" keeps a press that hit no node
    // apart from a press that never arrived, which leaves the string empty.
    tree->onMouseDown = [&](int b, int, Twips x, Twips y) {
        button = b;
        TreeNode* node = tree->HitTest(x, y);
        hit = node ? node->Key() : QStringLiteral("(none)");
        if (node)
            tree->SetSelectedItem(node);
    };
    window.show();
    // The keys jump between the top, the middle and the last rows, so the tree has to scroll in
    // both directions between presses.
    for (const char* key : { "ROOT", "c1", "c3l2", "c12l4", "c7", "c1l1", "c12" }) {
        const QString k = QString::fromLatin1(key);
        // Without clearing, the key from the previous press could stand in for an event that did
        // not come.
        hit.clear();
        // The helper returns an empty string on success, otherwise a text that the failed
        // assertion prints along with the key.
        ASSERT_EQ(userinput::PressTreeNode(*tree, tree->Node(k), Qt::RightButton), QString()) << key;
        EXPECT_EQ(hit, k);
        EXPECT_EQ(button, vbRightButton);
        EXPECT_EQ(tree->SelectedItem()->Key(), k);
    }
    EXPECT_GT(tree->verticalScrollBar()->maximum(), 0); // the tree did scroll
    // A press on the empty space below the nodes, and on the expand arrow, hits no node.
    tree->Node(QStringLiteral("ROOT"))->SetExpanded(false);
    hit.clear();
    ASSERT_TRUE(userinput::PressTreeEmptySpace(*tree));
    EXPECT_EQ(hit, QStringLiteral("(none)"));
    // The item's rectangle begins to the right of the indentation, so 8 pixels left of it is the
    // arrow. The height is that of the root's row, which shows that HitTest looks at the
    // horizontal place too.
    const QRect root = tree->visualItemRect(tree->Node(QStringLiteral("ROOT")));
    QTest::mouseClick(
        tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(root.left() - 8, root.center().y()));
    EXPECT_EQ(hit, QStringLiteral("(none)"));
    EXPECT_TRUE(tree->Node(QStringLiteral("ROOT"))->Expanded()); // the arrow opened the branch
}

TEST_F(TreeViewTest, IndexFollowsCollectionOrderAndRemovalSelectsTheParent)
{
    tree.Add({}, tvwLast, QStringLiteral("r"), QStringLiteral("r"));
    TreeNode* r = tree.Node(QStringLiteral("r"));
    // With sorting on before the children come, the position on display and the position in the
    // collection differ from the start.
    r->SetSorted(true);
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("l10"), QStringLiteral("回路 10"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("l2"), QStringLiteral("回路 2"));
    tree.Add(QStringLiteral("r"), tvwChild, QStringLiteral("x"), QStringLiteral("abc"));
    tree.Add(QStringLiteral("l2"), tvwChild, QStringLiteral("d"), QStringLiteral("d"));
    // Display order is sorted (ASCII before GBK, digits as text); Index keeps insertion order.
    EXPECT_EQ(childKeys(r), (QStringList { "x", "l10", "l2" }));
    // By insertion: r is 1, l10 is 2, l2 is 3, x is 4 and d is 5, so 6 lies past the end and gives
    // null.
    EXPECT_EQ(tree.Node(2)->Key(), QStringLiteral("l10"));
    EXPECT_EQ(tree.Node(QStringLiteral("x"))->Index(), 4);
    EXPECT_EQ(tree.Node(6), nullptr);
    // The selected node lies inside the branch about to be removed, so the selection has to go
    // somewhere: to the parent of the removed node, and without an event.
    tree.SetSelectedItem(tree.Node(QStringLiteral("d")));
    events.clear();
    EXPECT_TRUE(tree.Remove(QStringLiteral("l2")));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(tree.SelectedItem(), r);
    // Two nodes went, l2 and d, but only l2 stood before x, so x moves from 4 to 3.
    EXPECT_EQ(tree.Node(QStringLiteral("x"))->Index(), 3);
    EXPECT_EQ(tree.Count(), 3);
}

TEST(TreeSortOrder, GbkBytesAsciiCaseInsensitive)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // The digits are compared as characters, so "10" comes before "2". The last row is the reverse
    // case: it expects a positive sign where the earlier text is given second.
    const Case cases[] = {
        { "abc", "ABD", -1 },
        { "ABC", "abc", 0 },
        { "回路 10", "回路 2", -1 },
        { "Z", "啊", -1 }, // ASCII before double-byte characters
        { "啊", "吧", -1 }, // GBK order of common characters follows pinyin
        { "区", "分", 1 },
    };
    for (const Case& c : cases) {
        const int r = TreeView::CompareNodeTexts(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
        // Reduces the result to -1, 0 or 1, because just the sign of the comparison matters: 7
        // would give 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    }
}

TEST(ToolbarButtons, ByKeyWithEnabledAndVisible)
{
    Toolbar bar;
    QStringList clicks;
    bar.onButtonClick = [&](const QString& key) { clicks << key; };
    ASSERT_TRUE(bar.Add(QStringLiteral("download"), QStringLiteral("下载")));
    // The separator has a key and takes a place in the numbering, which is why "check" is button 3
    // at the end.
    ASSERT_TRUE(bar.Add(QStringLiteral("sep"), {}, 0, tbrSeparator));
    ASSERT_TRUE(bar.Add(QStringLiteral("check"), QStringLiteral("检查"), 0, tbrCheck));
    EXPECT_FALSE(bar.Add(QStringLiteral("download"), QStringLiteral("again")));
    EXPECT_FALSE(bar.Add(QStringLiteral("pic"), QStringLiteral("p"), 1)); // no image list
    EXPECT_TRUE(bar.clickButton(QStringLiteral("download")));
    bar.SetButtonEnabled(QStringLiteral("download"), false);
    EXPECT_FALSE(bar.clickButton(QStringLiteral("download")));
    // Enabled again before it is hidden, so the next refusal can come from the visibility alone.
    bar.SetButtonEnabled(QStringLiteral("download"), true);
    bar.SetButtonVisible(QStringLiteral("download"), false);
    EXPECT_FALSE(bar.clickButton(QStringLiteral("download")));
    EXPECT_FALSE(bar.clickButton(QStringLiteral("missing")));
    // A separator is found by its key but cannot be clicked.
    EXPECT_FALSE(bar.clickButton(QStringLiteral("sep")));
    EXPECT_TRUE(bar.SetButtonValue(QStringLiteral("check"), true)); // silent
    EXPECT_TRUE(bar.ButtonValue(QStringLiteral("check")));
    // One entry stands for the single accepted click: the refused clicks and the value set from
    // code left no trace.
    EXPECT_EQ(clicks, QStringList { "download" });
    EXPECT_EQ(bar.ButtonKey(3), QStringLiteral("check"));
}

TEST(TabStripTabs, CodeSelectionIsSilentUserChoiceClicks)
{
    TabStrip tabs;
    int clicks = 0;
    tabs.onClick = [&] { ++clicks; };
    ASSERT_TRUE(tabs.Add(QStringLiteral("a"), QStringLiteral("控制器")));
    ASSERT_TRUE(tabs.Add(QStringLiteral("b"), QStringLiteral("回路")));
    EXPECT_FALSE(tabs.Add(QStringLiteral("a"), QStringLiteral("dup")));
    // Tabs count from 1, so this selects "b". The counter stays at 0 because the choice came from
    // code.
    EXPECT_TRUE(tabs.SetSelectedIndex(2));
    EXPECT_EQ(tabs.SelectedKey(), QStringLiteral("b"));
    EXPECT_EQ(clicks, 0);
    // The same kind of change made as a user raises the event, once. Index 3 is past the two tabs
    // and is refused.
    EXPECT_TRUE(tabs.clickTab(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tabs.SelectedIndex(), 1);
    EXPECT_FALSE(tabs.clickTab(3));
}

TEST(StatusBarPanels, WidthsInTwipsAndPlainText)
{
    StatusBar bar;
    bar.resize(1000, 24);
    bar.Add(Twips(5440));
    // The second argument makes the panel take its width automatically, so the width given with it
    // is 0 and is not checked.
    bar.Add(Twips(0), true);
    bar.Add(Twips(1440));
    bar.Add(Twips(1440));
    bar.show();
    EXPECT_EQ(bar.PanelCount(), 4);
    // A pixel is 15 twips here, and 5440 is no multiple of that, so the width read back is the one
    // rounded to whole pixels. 1440 is exactly 96 pixels and comes back unchanged.
    EXPECT_EQ(bar.PanelWidth(1), PixelsToTwips(TwipsToPixels(Twips(5440))));
    EXPECT_EQ(bar.PanelWidth(3), Twips(1440));
    EXPECT_TRUE(bar.PanelAutoSize(2));
    EXPECT_TRUE(bar.SetPanelText(2, QStringLiteral("<b>A&B</b>")));
    EXPECT_EQ(bar.PanelText(2), QStringLiteral("<b>A&B</b>"));
    // The label list counts from 0 and the panels from 1, so at(1) is panel 2. Plain text format
    // keeps Qt from reading the angle brackets as markup.
    EXPECT_EQ(bar.findChildren<QLabel*>().at(1)->textFormat(), Qt::PlainText);
    EXPECT_FALSE(bar.SetPanelText(5, QStringLiteral("x")));
}

TEST(ProgressBarRange, MaxZeroNeverShowsABusyBar)
{
    ProgressBar bar;
    // A QProgressBar whose minimum and maximum are both 0 turns into a moving busy bar. The first
    // two rows cover that range, the last one an empty range that is not at 0.
    const struct {
        int min, max, value;
        bool accepted;
    } cases[] = { { 0, 0, 0, true }, { 0, 0, 1, false }, { 0, 100, 50, true }, { 0, 10, 11, false },
        { 5, 5, 5, true } };
    for (const auto& c : cases) {
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        // Values above the maximum are refused, such as 11 with a maximum of 10 or 1 with a
        // maximum of 0. A refusal must leave the maximum as it was set.
        EXPECT_EQ(bar.SetValue(c.value), c.accepted) << c.max << " " << c.value;
        EXPECT_FALSE(bar.isBusyIndicator()) << c.max;
        EXPECT_EQ(bar.Max(), c.max);
    }
    bar.SetMin(0);
    bar.SetMax(100);
    bar.SetValue(30);
    EXPECT_EQ(bar.Value(), 30);
}

TEST(PopupMenuItems, AddressedByIndex)
{
    PopupMenu menu(QStringLiteral("menuLoopOperator"));
    QList<int> clicks;
    menu.onClick = [&](int i) { clicks << i; };
    // Added out of order, as 3, 0, 1, to show that the number and not the time of adding decides
    // the place.
    ASSERT_TRUE(menu.AddItem(3, QStringLiteral("删除")));
    ASSERT_TRUE(menu.AddItem(0, QStringLiteral("添加")));
    ASSERT_TRUE(menu.AddItem(1, QStringLiteral("-")));
    EXPECT_FALSE(menu.AddItem(3, QStringLiteral("dup")));
    EXPECT_EQ(menu.menu()->actions().first()->text(), QStringLiteral("添加")); // kept in index order
    EXPECT_TRUE(menu.clickItem(3));
    // Item 3 was clicked successfully just before, so the refusal is due to its being disabled.
    // Item 1 is a separator and item 7 does not exist.
    menu.SetItemEnabled(3, false);
    EXPECT_FALSE(menu.clickItem(3));
    EXPECT_FALSE(menu.clickItem(1));
    EXPECT_FALSE(menu.clickItem(7));
    QStringList shown;
    // The chooser stands in for the user at a popup: it gets the menu and returns the index to
    // pick, here 0, which then reaches onClick like a click.
    PopupMenu::SetPopupChooser([&](PopupMenu& m) -> std::optional<int> {
        shown << m.Name();
        return 0;
    });
    menu.Popup();
    // The chooser is static and holds a reference to the local list, so it must be taken out
    // before this test ends, or a later popup would write to a dead variable.
    PopupMenu::SetPopupChooser(nullptr);
    EXPECT_EQ(shown, QStringList { "menuLoopOperator" });
    // The 3 is from clickItem, the 0 from the popup; the refused clicks added nothing.
    EXPECT_EQ(clicks, (QList<int> { 3, 0 }));
}

TEST(ListViewItems, KeysSubItemsAndSilentCodeSelection)
{
    ListView list;
    list.resize(500, 300);
    list.AddColumn(QStringLiteral("设备编码"), Twips(1500));
    list.AddColumn(QStringLiteral("回路"), Twips(900));
    list.SetMultiSelect(true);
    QStringList events;
    list.onItemClick = [&](ListItem* item) { events << QStringLiteral("ItemClick ") + item->Text(); };
    list.onClick = [&] { events << QStringLiteral("Click"); };
    list.onDblClick = [&] { events << QStringLiteral("DblClick"); };
    list.show();
    ListItem* a = list.Add(QStringLiteral("000001"), QStringLiteral("k1"));
    ASSERT_NE(a, nullptr);
    // Sub-items count from 1 beside the main text, so sub-item 1 belongs to the second column.
    a->SetSubItem(1, QStringLiteral("1"));
    ASSERT_NE(list.Add(QStringLiteral("000002"), QStringLiteral("k2")), nullptr);
    // The key is what must be unique here; the refused row is not counted.
    EXPECT_EQ(list.Add(QStringLiteral("x"), QStringLiteral("k1")), nullptr);
    EXPECT_EQ(list.ColumnWidth(1), Twips(1500));
    // Rows count from 1 as well. Selecting from code raises no event, even with multiple selection
    // on.
    EXPECT_TRUE(list.SetSelected(2, true));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(list.Item(QStringLiteral("k2"))->Selected());
    EXPECT_TRUE(list.clickItem(1));
    // The item's own event comes before the general one, and a single click raises no DblClick.
    EXPECT_EQ(events, (QStringList { "ItemClick 000001", "Click" }));
    EXPECT_EQ(list.Item(1)->SubItem(1), QStringLiteral("1"));
    EXPECT_TRUE(list.Remove(1));
    EXPECT_EQ(list.Count(), 1);
}

TEST(CommonDialogFiles, GoThroughThePrompter)
{
    PrompterGuard guard;
    // Queues the answers ahead of the dialogs: a save path, a cancelled file dialog, a colour, a
    // cancelled colour dialog. The Show calls below are made in the same order.
    guard->answerSave(QStringLiteral("/b/x.mdb")).cancelFile().answerColor(255).cancelColor();
    CommonDialog dlg;
    dlg.SetFilter(QStringLiteral("Database File(*.mdb)|*.mdb"));
    dlg.SetInitDir(QStringLiteral("/b"));
    dlg.SetDialogTitle(QStringLiteral("备份数据库"));
    dlg.SetCancelError(true);
    EXPECT_TRUE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName(), QStringLiteral("/b/x.mdb"));
    // Cancelling is reported by a false return, and the file name from the earlier save stays.
    EXPECT_FALSE(dlg.ShowOpen());
    EXPECT_EQ(dlg.FileName(), QStringLiteral("/b/x.mdb"));
    dlg.SetColor(0xFFFFFF);
    EXPECT_TRUE(dlg.ShowColor());
    EXPECT_EQ(dlg.Color(), 255);
    EXPECT_FALSE(dlg.ShowColor());
    EXPECT_EQ(dlg.Color(), 255);
    // The record is kept in the order shown, cancelled dialogs included: 0 is the save, 1 the open
    // and 2 the first colour dialog. That one opened with the colour set before it, not with the
    // answer 255.
    EXPECT_EQ((*guard).shown()[0].file.title, QStringLiteral("备份数据库"));
    EXPECT_EQ((*guard).shown()[0].file.filter, QStringLiteral("Database File(*.mdb)|*.mdb"));
    EXPECT_EQ((*guard).shown()[2].initialColor, 0xFFFFFF);
}

TEST(PrinterJob, RecordsPlacedTextsAndWritesPages)
{
    QTemporaryDir dir;
    // The printer is given a pointer to the writer, so the writer is declared first and outlives
    // it; the directory, declared before both, is removed last.
    QPdfWriter pdf(dir.filePath(QStringLiteral("job.pdf")));
    Printer printer(&pdf);
    printer.SetFontSize(12);
    EXPECT_TRUE(printer.SetPaperSize(vbPRPSA4));
    EXPECT_FALSE(printer.SetPaperSize(1));
    // Divides the page into 210 by 297 units, the size of an A4 sheet in millimetres, so the
    // positions below read as millimetres.
    printer.SetScale(210, 297);
    printer.SetCurrentX(7);
    printer.SetCurrentY(10);
    EXPECT_TRUE(printer.Print(QStringLiteral("设备编码")));
    EXPECT_TRUE(printer.NewPage());
    // Sets the height again for the new page instead of carrying on from where the first text left
    // it.
    printer.SetCurrentY(10);
    EXPECT_TRUE(printer.Print(QStringLiteral("000001")));
    EXPECT_TRUE(printer.EndDoc());
    ASSERT_EQ(printer.printed().size(), 2u);
    // Pages count from 1, and the text after NewPage is recorded with page 2, at the same
    // positions in the list as the calls.
    EXPECT_EQ(printer.printed()[1].page, 2);
    EXPECT_EQ(printer.printed()[0].x, 7);
    // The size is read after EndDoc, which finishes the document.
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("job.pdf"))).size(), 0);
}

// A job sent to a PDF file in place of the default printer: only the next one, and it is written.
TEST(PrinterJob, NextJobGoesToTheNamedPdfOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    // The path is held statically until a printer takes it, so it is set before the printer is
    // made.
    Printer::SendNextJobToPdf(path);
    EXPECT_EQ(Printer::PendingPdfJob(), path);
    {
        Printer printer;
        // Empty as soon as the printer exists: creating it uses up the request, which is why it
        // cannot reach a second job.
        EXPECT_TRUE(Printer::PendingPdfJob().isEmpty());
        printer.SetScale(210, 297);
        EXPECT_TRUE(printer.Print(QStringLiteral("一层大厅")));
        EXPECT_TRUE(printer.EndDoc());
    }
    EXPECT_GT(QFileInfo(path).size(), 0);
    // With the file gone, its return would show that the second printer still wrote to the old
    // path.
    QFile::remove(path);
    Printer second;
    EXPECT_TRUE(second.Print(QStringLiteral("x")));
    EXPECT_TRUE(second.EndDoc());
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A locked combo keeps its item whatever the user does: its list stays shut, keys and wheel move nothing.
TEST(ComboLock, LockedCombosIgnoreTheUsersPicks)
{
    QWidget window;
    auto* combo = new ComboBox(&window, vbComboDropdownList);
    for (const char* item : { "0-允许", "1-禁止" })
        combo->AddItem(QString::fromUtf8(item));
    // Selected before the handler is attached, so a Click raised by this setup would not be
    // counted.
    combo->SetListIndex(0);
    int clicks = 0;
    combo->onClick = [&] { ++clicks; };
    window.show();
    combo->SetLocked(true);
    // The helper returns a non-empty text when it could not pick, and an empty one on success, as
    // after the unlocking below.
    EXPECT_NE(userinput::PickComboItem(*combo, QStringLiteral("1-禁止")), QString());
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ListIndex(), 0);
    EXPECT_EQ(clicks, 0);
    combo->SetLocked(false);
    EXPECT_EQ(userinput::PickComboItem(*combo, QStringLiteral("1-禁止")), QString());
    // The same pick now works and raises one Click, which shows that the lock was what held it
    // back before.
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(clicks, 1);
}

TEST(ControlNames, ControlArraysAndFocus)
{
    QWidget pane;
    auto* label = new QWidget(&pane);
    SetControlName(label, QStringLiteral("LBBar"), 7);
    // The array index becomes part of the Qt object name in parentheses, and FindControl needs the
    // matching index: 6 finds nothing though the base name fits.
    EXPECT_EQ(label->objectName(), QStringLiteral("LBBar(7)"));
    EXPECT_EQ(FindControl(&pane, QStringLiteral("LBBar"), 7), label);
    EXPECT_EQ(FindControl(&pane, QStringLiteral("LBBar"), 6), nullptr);
    label->hide();
    EXPECT_FALSE(SetFocus(label)); // hidden: the focus fails
    label->show();
    label->setEnabled(false);
    // A disabled control is refused the focus too.
    EXPECT_FALSE(SetFocus(label));
    Move(label, Twips(150), Twips(300), Twips(1500), Twips(300));
    // At 15 twips to the pixel, 150, 300, 1500 and 300 become 10, 20, 100 and 20. Left converts
    // back the other way.
    EXPECT_EQ(label->geometry(), QRect(10, 20, 100, 20));
    EXPECT_EQ(Left(label), Twips(150));
}

} // namespace
