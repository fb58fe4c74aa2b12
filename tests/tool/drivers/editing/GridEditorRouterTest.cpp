// The grid editing's router and its per-pane editors on a light driver: a plain grid and editor
// controls in a bare widget, no main window.
#include "BroadCastPaneEditor.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ComboBox.h"
#include "DescriptionPaneEditor.h"
#include "DevicePaneEditor.h"
#include "EquationGridRows.h"
#include "EquationPaneEditor.h"
#include "FlexGrid.h"
#include "GridEditor.h"
#include "GridRowWriters.h"
#include "HandKeyPaneEditor.h"
#include "ModPublic.h"
#include "MultiKzPaneEditor.h"
#include "PanelContext.h"
#include "TextBox.h"
#include "ZonePaneEditor.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <typeinfo>

namespace
{
// The panes as the main window names them (g_curContainer); the tables and the router key them by kind.
const QString kDevices = QStringLiteral("DEVICES");
const QString kZones = QStringLiteral("ZONES");
// A pane kind without a standard editor.
const QString kPlain = QStringLiteral("LOOPS");

// A driver whose grid events go straight to the grid editor.
class LightDriver : public ClsControlInfoDriver
{
public:
    LightDriver()
        : ClsControlInfoDriver(150)
    {
    }
    GridEditor* editor = nullptr;

    void DetailGrid_MouseDown(int button, int shift, ui::Twips, ui::Twips) override
    {
        if (editor)
            editor->MouseDown(button, shift);
    }
    void DetailGrid_Click() override
    {
        if (editor)
            editor->Click();
    }
    void DetailGrid_DblClick() override
    {
        if (editor)
            editor->DblClick();
    }

protected:
    void LoadController() override { }
};

// Records the hooks the router hands it.
class RecordingEditor : public PaneEditor
{
public:
    using PaneEditor::PaneEditor;
    std::vector<QString> calls;

    void Click(ui::FlexGrid& g) override
    {
        calls.push_back(QStringLiteral("click %1,%2").arg(g.Row()).arg(g.Col()));
    }
    void DblClick(ui::FlexGrid&, const EditorHost&) override { calls.push_back(QStringLiteral("dblclick")); }
    bool CommitTextRow(ui::FlexGrid&, int r, int c, const QString&) override
    {
        calls.push_back(QStringLiteral("text %1,%2").arg(r).arg(c));
        return true;
    }
};

// The device grid of the tests has its description in column 2 and its loop in column 6: the
// editors and the row writer must follow the descriptor, not the usual numbers.
GridColumns MovedColumns()
{
    GridColumns columns;
    columns.devices.description = 2;
    columns.devices.loop = 6;
    return columns;
}

class GridEditorRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        family.columns = MovedColumns();
        const DeviceGridColumns& dev = family.columns.devices;
        PressRule describe;
        describe.pane = PaneKind::Devices;
        describe.columns = { dev.description };
        describe.button = 1;
        describe.action = PressAction::PlaceCombo;
        describe.control = EditorControl::DeviceDescription;
        PressRule code;
        code.pane = PaneKind::Loops;
        code.columns = { 1 };
        code.button = 1;
        code.action = PressAction::PlaceText;
        code.control = EditorControl::EquationTerm;
        family.presses = { describe, code };

        pane.resize(900, 500);
        grid = new ui::FlexGrid(&pane);
        grid->setGeometry(0, 0, 880, 400);
        combo = new ui::ComboBox(&pane);
        combo->setEditable(true);
        combo->hide();
        text = new ui::TextBox(&pane);
        text->hide();
        pane.show();

        driver = std::make_shared<LightDriver>();
        ModPublic::g_curController = driver;
        GridRowWriters::Family rowFamily;
        rowFamily.columns = family.columns;
        rows = std::make_unique<GridRowWriters>(*driver, rowFamily);
        equationRows = std::make_unique<EquationGridRows>(EquationGridRows::Family {});
        editor = std::make_unique<GridEditor>(*driver, family, *rows, *equationRows, [this] {
            EditorHost h;
            h.combos = { { EditorControl::DeviceDescription, combo } };
            h.texts = { { EditorControl::EquationTerm, text } };
            h.devicePicker = [this](ui::FlexGrid& g, int flag, int col) {
                picked.push_back(QStringLiteral("%1 %2 %3 %4")
                                     .arg(&g == grid)
                                     .arg(flag)
                                     .arg(col)
                                     .arg(ModPublic::g_bHandKeyPick));
            };
            return h;
        });
        driver->editor = editor.get();
        driver->m_detail.SetEditorEvents(editor.get());
        driver->m_detail.m_MSFDetailGrid.bind(grid);

        loop = std::make_shared<ClsLoopInfo>();
        loop->SetLoopNumber(1);
        driver->loops().Add(loop, NumberKey(1));
        ModPublic::g_curLoop = loop;
        ModPublic::g_bModified = false;
    }
    void TearDown() override
    {
        driver->m_detail.SetEditorEvents(nullptr);
        driver->NullAllEventControl();
        ModPublic::g_curController.reset();
        ModPublic::g_curLoop.reset();
        ModPublic::g_curContainer.clear();
        ModPublic::g_bModified = false;
    }

    // Devices 1..count in the loop and their rows, written by the row writer.
    void ShowDevices(int count)
    {
        ModPublic::g_curContainer = kDevices;
        grid->SetCols(family.columns.devices.count);
        grid->SetRows(count + 1);
        for (int a = 1; a <= count; ++a) {
            auto device = std::make_shared<ClsDevInfo>();
            device->Setonecode(a);
            device->SetLoopNumber(1);
            device->SetDeviceNumber(QStringLiteral("000%1").arg(a, 3, 10, QLatin1Char('0')));
            device->SetDescription(QStringLiteral("D%1").arg(a));
            loop->Devices().Add(device, NumberKey(a));
            ASSERT_TRUE(rows->WriteDeviceRow(*grid, a, *device));
            device->SetModifyFlag(RecordState::kUnchanged);
        }
        ModPublic::g_bModified = false;
        QApplication::processEvents();
    }
    ClsDevInfo& Device(int onecode) { return **loop->Devices().Item(NumberKey(onecode)); }

    // A real press and release of the left button on the cell.
    void Press(int row, int col)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->cellCenter(row, col));
    }

    EditingFamily family;
    QWidget pane;
    ui::FlexGrid* grid = nullptr;
    ui::ComboBox* combo = nullptr;
    ui::TextBox* text = nullptr;
    std::shared_ptr<LightDriver> driver;
    std::unique_ptr<GridRowWriters> rows;
    std::unique_ptr<EquationGridRows> equationRows;
    std::unique_ptr<GridEditor> editor;
    std::shared_ptr<ClsLoopInfo> loop;
    std::vector<QString> picked;
};

TEST_F(GridEditorRouterTest, EveryPaneKindHasItsEditor)
{
    struct Case {
        PaneKind pane;
        const std::type_info& type;
    };
    using K = PaneKind;
    for (const Case& c :
        { Case { K::Zones, typeid(ZonePaneEditor) }, Case { K::Devices, typeid(DevicePaneEditor) },
            Case { K::MultiKz, typeid(MultiKzPaneEditor) }, Case { K::HandKeys, typeid(HandKeyPaneEditor) },
            Case { K::BroadCast, typeid(BroadCastPaneEditor) },
            Case { K::Telephone, typeid(BroadCastPaneEditor) },
            Case { K::Equations, typeid(EquationPaneEditor) },
            Case { K::Repeaters, typeid(DescriptionPaneEditor) },
            Case { K::NetNodes, typeid(DescriptionPaneEditor) } }) {
        PaneEditor& e = editor->EditorFor(c.pane);
        EXPECT_EQ(e.Pane(), c.pane);
        EXPECT_TRUE(typeid(e) == c.type) << Panes::KindName(c.pane).toStdString();
    }
    // Panes that edit nothing get the editor without hooks.
    for (const PaneKind pane : { K::Controller, K::Controllers, K::None }) {
        PaneEditor& e = editor->EditorFor(pane);
        EXPECT_TRUE(typeid(e) == typeid(PaneEditor)) << Panes::KindName(pane).toStdString();
        EXPECT_FALSE(e.HasFill());
        EXPECT_EQ(e.Spin(), nullptr);
    }
}

TEST_F(GridEditorRouterTest, EventsReachOnlyTheEditorOfThePaneOnShow)
{
    auto recording = std::make_unique<RecordingEditor>(editor->Context(), PaneKind::Zones);
    RecordingEditor& zones = *recording;
    editor->SetPaneEditor(std::move(recording));
    EXPECT_EQ(&editor->EditorFor(PaneKind::Zones), &zones);

    grid->SetCols(5);
    grid->SetRows(4);
    for (int r = 1; r <= 3; ++r)
        grid->SetTextMatrix(r, 0, QString::number(r));
    QApplication::processEvents();

    ModPublic::g_curContainer = kDevices;
    Press(2, 3);
    EXPECT_TRUE(zones.calls.empty());

    ModPublic::g_curContainer = kZones;
    Press(2, 3);
    grid->dblClickCell(3, 1);
    ASSERT_EQ(zones.calls.size(), 3U);
    EXPECT_EQ(zones.calls[0], QStringLiteral("click 2,3"));
    EXPECT_EQ(zones.calls[1], QStringLiteral("click 3,1"));
    EXPECT_EQ(zones.calls[2], QStringLiteral("dblclick"));
    // The router recorded the pressed cell before the pane's hooks ran.
    EXPECT_EQ(driver->m_nEditRow, 3);
    EXPECT_EQ(driver->m_nEditCol, 1);
}

TEST_F(GridEditorRouterTest, TextTypedIntoAPlacedEditorCommitsThroughThePaneEditor)
{
    auto recording = std::make_unique<RecordingEditor>(editor->Context(), PaneKind::Loops);
    RecordingEditor& plain = *recording;
    editor->SetPaneEditor(std::move(recording));
    ModPublic::g_curContainer = kPlain;
    grid->SetCols(3);
    grid->SetRows(3);
    grid->SetTextMatrix(1, 0, QStringLiteral("1"));
    grid->SetTextMatrix(2, 0, QStringLiteral("2"));
    QApplication::processEvents();

    Press(2, 1);
    ASSERT_TRUE(text->isVisible());
    EXPECT_EQ(driver->m_detail.m_TxtDetailMove.get(), text);
    plain.calls.clear();
    QTest::keyClicks(text, QStringLiteral("AB"));
    EXPECT_EQ(grid->TextMatrix(2, 1), QStringLiteral("AB"));
    ASSERT_EQ(plain.calls.size(), 2U);
    EXPECT_EQ(plain.calls[1], QStringLiteral("text 2,1"));
}

TEST_F(GridEditorRouterTest, DeviceEditorAndRowWriterGoByTheColumnDescriptor)
{
    ShowDevices(3);
    const DeviceGridColumns& dev = family.columns.devices;
    // The writer put the description and the loop where the descriptor says.
    EXPECT_EQ(grid->TextMatrix(2, dev.description), QStringLiteral("D2"));
    EXPECT_EQ(grid->TextMatrix(2, dev.loop), QStringLiteral("1"));

    // A press on the description column places the description list; typing commits into the device.
    Press(2, dev.description);
    ASSERT_TRUE(combo->isVisible());
    EXPECT_EQ(driver->m_detail.m_CmbDetailMove.get(), combo);
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Hall"));
    EXPECT_EQ(grid->TextMatrix(2, dev.description), QStringLiteral("Hall"));
    EXPECT_EQ(Device(2).Description(), QStringLiteral("Hall"));
    EXPECT_EQ(Device(2).ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(Device(1).Description(), QStringLiteral("D1"));

    // The block fill of the description column counts by the same descriptor.
    grid->SetRow(1);
    grid->SetCol(dev.description);
    grid->SetTextMatrix(1, dev.description, QStringLiteral("Room7"));
    grid->SetRowSel(3);
    editor->MenuClick(GridEditor::kMenuCountUp);
    for (int a = 1; a <= 3; ++a)
        EXPECT_EQ(Device(a).Description(), QStringLiteral("Room%1").arg(6 + a)) << a;
}
// A double-click on the placed code box opens the device picker in the hand-key and broadcast panes
// (telling it which list it fills) and hides the box in every pane. Row 1 of each pane shows a record
// (key 1 of the controller, key 1 of the loop's first broadcast panel, equation 1).
TEST_F(GridEditorRouterTest, DoubleClickOnTheCodeBoxOpensThePickerOfThePane)
{
    driver->handkeys().Add(std::make_shared<ClsKeyInfo>(), NumberKey(1));
    auto panel = std::make_shared<BroadCastPanel>();
    panel->Add(std::make_shared<ClsBroadCast>(), NumberKey(1));
    loop->BroadCasts().Add(panel);
    driver->Equations().Add(std::make_shared<ClsEquationInfo>(), NumberKey(1));
    struct Case {
        const char* pane;
        const char* picked; // "" when no picker opens
    };
    for (const Case& c : { Case { "HANDKEYS", "1 0 1 1" }, Case { "BROADCAST", "1 0 1 0" },
             Case { "TELEPHONE", "1 0 1 0" }, Case { "EQUATIONS", "" } }) {
        const QString pane = QString::fromLatin1(c.pane);
        PressRule rule;
        rule.pane = Panes::KindOf(pane);
        rule.columns = { 1 };
        rule.button = 1;
        rule.action = PressAction::PlaceText;
        rule.control = EditorControl::EquationTerm;
        family.presses.push_back(rule);
        ModPublic::g_curContainer = pane;
        ModPublic::g_bHandKeyPick = !QString::fromLatin1(c.picked).endsWith(QLatin1Char('1'));
        grid->SetCols(3);
        grid->SetRows(3);
        grid->SetTextMatrix(1, 0, QStringLiteral("1"));
        grid->SetTextMatrix(1, family.columns.points.panel, QStringLiteral("1"));
        QApplication::processEvents();
        picked.clear();

        Press(1, 1);
        ASSERT_TRUE(text->isVisible()) << c.pane;
        QTest::mouseDClick(text, Qt::LeftButton);
        EXPECT_FALSE(text->isVisible()) << c.pane;
        if (*c.picked) {
            ASSERT_EQ(picked.size(), 1U) << c.pane;
            EXPECT_EQ(picked[0], QString::fromLatin1(c.picked)) << c.pane;
        } else {
            EXPECT_TRUE(picked.empty()) << c.pane;
        }
    }
}
// The type picker's family rule reads the loop cell where the pane's descriptor puts it: column 6 of
// the moved device grid, column 1 of the multi-line grid.
TEST_F(GridEditorRouterTest, TypePickerRuleGetsTheLoopCellOfThePane)
{
    std::vector<QString> asked;
    family.typePickerExcluded = [&asked](PaneKind pane, int controllerType, const QString& loopCell) {
        asked.push_back(
            QStringLiteral("%1 %2 %3").arg(Panes::KindName(pane)).arg(controllerType).arg(loopCell));
        return true;
    };
    for (const PaneKind pane : { PaneKind::Devices, PaneKind::MultiKz }) {
        PressRule rule;
        rule.pane = pane;
        rule.columns = { 4 };
        rule.button = 1;
        rule.action = PressAction::TypePicker;
        family.presses.push_back(rule);
    }
    ShowDevices(2);
    grid->SetTextMatrix(2, 1, QStringLiteral("64"));
    // Row 2 shows point 2 of the loop's first multi-line panel as well.
    grid->SetTextMatrix(2, family.columns.points.panel, QStringLiteral("1"));
    auto panel = std::make_shared<MultiKzPanel>();
    panel->Add(std::make_shared<ClsMultiKz>(), NumberKey(2));
    loop->MultiKzs()->Add(panel);
    Press(2, 4);
    ModPublic::g_curContainer = QStringLiteral("MULTIKZ");
    Press(2, 4);
    EXPECT_EQ(asked, (std::vector<QString> { "DEVICES 150 1", "MULTIKZ 150 64" }));
}
} // namespace
