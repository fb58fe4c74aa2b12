#include "GridEditor.h"

#include "BlockCounter.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsCopyPaste.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsNodeType.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "EquationGridRows.h"
#include "EquationTerm.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridRowWriters.h"
#include "HandKeyCells.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "PanelText.h"
#include "PopupMenu.h"
#include "Prompter.h"
#include "TextBox.h"
#include "UpDown.h"

#include <QLabel>
#include <algorithm>

namespace
{
const QString kZones = QStringLiteral("ZONES");
const QString kHandKeys = QStringLiteral("HANDKEYS");
const QString kDevices = QStringLiteral("DEVICES");
const QString kMultiKz = QStringLiteral("MULTIKZ");
const QString kEquations = QStringLiteral("EQUATIONS");
const QString kBroadCast = QStringLiteral("BROADCAST");
const QString kTelephone = QStringLiteral("TELEPHONE");
const QString kRepeaters = QStringLiteral("REPEATERS");
const QString kNetNodes = QStringLiteral("NETNODES");

const QString kNoPanelsLine = QStringLiteral("手动盘没有定义，请先添加手动盘!");
const QString kKeyTooHigh = QStringLiteral("输入键值超过64！");
const QString kEquationInvalid = QStringLiteral("联动公式无效");
const QString kPromptTitle = QStringLiteral("提示");
const QString kBlockCaption = QStringLiteral("按块修改");
const QString kClearCaption = QStringLiteral("清除");
const QString kEquationCaption = QStringLiteral("  Equation:");
const QString kUnregistered = QStringLiteral("???");
const QString kFreeKeyNumber = QStringLiteral("000000");
const QString kZero = QStringLiteral("0");

constexpr int kLeft = 1;
constexpr int kCtrlOnly = 2;
constexpr int kBlockItem = 1;
constexpr int kPropertyTypeLimit = 10;
constexpr int kTypeDigits = 2;
constexpr int kCodeGroupDigits = 3;
constexpr int kBroadCastCodeLength = 6;
constexpr int kConditionCodeLength = 8;
constexpr int kFreedKeyDevtype = 3; // a key freed by the combo editor
constexpr int kReleasedKeyDevtype = 0; // a key released by a fill
constexpr int kLowTypeProperty = 6; // property the type picker gives a type of 10 or less
constexpr int kPictureLeftCentre = 1;
constexpr int kAlignCentreCentre = 4;
constexpr ui::VbColor kInvertMask = 0xFFFFFF;
constexpr ui::VbColor kBlack = 0;
constexpr ui::VbColor kWhite = 0xFFFFFF;
constexpr int kPanelNodeFactor = 10;
// Device-grid columns.
constexpr int kDevCodeCol = 1;
constexpr int kDevZoneCol = 3;
constexpr int kDevTypeCol = 4;
constexpr int kDevPropCol = 5;
constexpr int kDevDescCol = 6;
constexpr int kKeyLoopCol = 7;
constexpr int kKeyPanelCol = 8;
constexpr int kKeyCol = 9;
// Other grids.
constexpr int kMultiKzPanelCol = 2;
constexpr int kMultiKzPropCol = 6;
constexpr int kMultiKzDescCol = 7;
constexpr int kLoopCol = 1;
constexpr int kPanelCol = 2;
constexpr int kCodeCol = 5;
constexpr int kZoneForeCol = 1;
constexpr int kZoneBackCol = 2;
constexpr int kZoneSampleCol = 4;

QString Key(const QString& text)
{
    return QStringLiteral("key") + text;
}

bool IsNumber(const QString& s)
{
    bool ok = false;
    s.trimmed().toLongLong(&ok);
    return ok;
}

int Number(const QString& s)
{
    return HandKeyCells::Number(s);
}

QString Cell(const ui::FlexGrid& g, int row, int col)
{
    return g.TextMatrix(row, col).value_or(QString());
}

// ModifyFlag 2 unless the record is still new; the project is modified with it.
template <class Record> void MarkModified(Record& record)
{
    if (record.ModifyFlag() != RecordState::kNew) {
        record.SetModifyFlag(RecordState::kModified);
        ModPublic::g_bModified = true;
    }
}

// Visits Row..RowSel (read once), stepping towards RowSel; redrawing off meanwhile.
template <class Visit> void ForEachBlockRow(ui::FlexGrid& g, Visit&& visit)
{
    const int first = g.Row();
    const int last = g.RowSel();
    const int step = last > first ? 1 : -1;
    g.SetRedraw(false);
    for (int r = first;; r += step) {
        if (!visit(r, first, last))
            break;
        if (r == last)
            break;
    }
    g.SetRedraw(true);
}

std::shared_ptr<ClsDevInfo> DeviceOfRow(const ui::FlexGrid& g, int row)
{
    if (!ModPublic::g_curLoop)
        return nullptr;
    const std::shared_ptr<ClsDevInfo>* device = ModPublic::g_curLoop->Devices().Item(Key(Cell(g, row, 0)));
    return device ? *device : nullptr;
}

std::shared_ptr<ClsMultiKz> PointOf(int panelPosition, const QString& key)
{
    if (!ModPublic::g_curLoop || !ModPublic::g_curLoop->MultiKzs())
        return nullptr;
    const std::shared_ptr<MultiKzPanel>* panel = ModPublic::g_curLoop->MultiKzs()->Item(panelPosition);
    if (!panel || !*panel)
        return nullptr;
    const std::shared_ptr<ClsMultiKz>* point = (*panel)->Item(key);
    return point ? *point : nullptr;
}

std::shared_ptr<ClsZoneInfo> ZoneOf(const QString& number)
{
    if (!ModPublic::g_curController)
        return nullptr;
    const std::shared_ptr<ClsZoneInfo>* zone = ModPublic::g_curController->zones().Item(Key(number));
    return zone ? *zone : nullptr;
}

// Key `key` (by number) of panel `panel` (by position) of the loop numbered `loop`.
std::shared_ptr<ClsKeyInfo> HandKey(int loop, int panel, int key)
{
    const std::shared_ptr<ClsLoopInfo> l = GridRowWriters::GetLoopByNumber(loop);
    if (!l || panel <= 0 || key <= 0)
        return nullptr;
    const std::shared_ptr<KeyPanel>* p = l->handkeys().Item(panel);
    if (!p || !*p)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* k = (*p)->Item(NumberKey(key));
    return k ? *k : nullptr;
}

bool KnownType(int type)
{
    return ClsDevInfo::CatalogueEntry(type) != nullptr;
}

template <class Map> auto Lookup(const Map& map, EditorControl control) -> typename Map::mapped_type
{
    const auto it = map.find(control);
    return it == map.end() ? nullptr : it->second;
}

bool InList(const std::vector<QString>& list, const QString& pane)
{
    return std::find(list.begin(), list.end(), pane) != list.end();
}
} // namespace

GridEditor::GridEditor(ClsControlInfoDriver& driver, const EditingFamily& family, const GridRowWriters& rows,
    const EquationGridRows& equationRows, HostSource host)
    : m_driver(driver)
    , m_family(family)
    , m_rows(rows)
    , m_equationRows(equationRows)
    , m_host(std::move(host))
{
}

ui::FlexGrid* GridEditor::grid() const
{
    return m_driver.m_detail.m_MSFDetailGrid.get();
}

void GridEditor::hideEditors(const EditorHost& h)
{
    m_driver.m_detail.DisableAll();
    for (QWidget* editor : h.equationEditors)
        if (editor)
            editor->hide();
}

const PaneSetup* GridEditor::paneSetup(const QString& pane) const
{
    for (const PaneSetup& setup : m_family.panes)
        if (setup.pane == pane)
            return &setup;
    return nullptr;
}

const PressRule* GridEditor::pressRule(const QString& pane, int col, int button) const
{
    for (const PressRule& rule : m_family.presses) {
        if (rule.pane != pane)
            continue;
        const bool columnMatches = (rule.which == Columns::Any)
            || (rule.which == Columns::Odd && col % 2 == 1) || (rule.which == Columns::Even && col % 2 == 0)
            || (rule.which == Columns::Listed
                && std::find(rule.columns.begin(), rule.columns.end(), col) != rule.columns.end());
        if (!columnMatches)
            continue;
        if (rule.action == PressAction::EndHandler || rule.button == 0 || rule.button == button)
            return &rule;
    }
    return nullptr;
}

const SpinRule* GridEditor::spinRule(const QString& pane) const
{
    for (const SpinRule& rule : m_family.spins)
        if (rule.pane == pane)
            return &rule;
    return nullptr;
}

// ---- grid events ------------------------------------------------------------------------------------

void GridEditor::MouseDown(int button, int shift)
{
    ui::FlexGrid* g = grid();
    const EditorHost h = host();
    hideEditors(h);
    if (!g)
        return;
    const bool keep = shift == kCtrlOnly;
    if (g->MouseCol() < 1 || g->MouseRow() < 1) {
        ModPublic::MarkGridRow(*g, g->Row(), keep);
        return;
    }
    m_driver.m_nEditCol = static_cast<std::int16_t>(g->MouseCol());
    m_driver.m_nEditRow = static_cast<std::int16_t>(g->MouseRow());
    if (button == kLeft)
        ModPublic::MarkGridRow(*g, g->Row(), keep);

    const QString pane = ModPublic::g_curContainer;
    if (const PaneSetup* setup = paneSetup(pane)) {
        if (setup->anyPressCombo != EditorControl::None) {
            m_driver.m_detail.m_CmbDetailMove.bind(Lookup(h.combos, setup->anyPressCombo));
            m_driver.m_detail.m_CmbDetailMove.with([](ui::ComboBox& c) { ModPublic::AddComboItemOnce(c); });
        }
        if (setup->endsInZoneView && m_driver.m_bZoneView)
            return;
        if (button == kLeft) {
            if (setup->imageCombo != EditorControl::None)
                m_driver.m_detail.m_ImgCmbDetailMove.bind(Lookup(h.imageCombos, setup->imageCombo));
            if (setup->upDown != EditorControl::None)
                m_driver.m_detail.m_UpdDetailMove.bind(Lookup(h.upDowns, setup->upDown));
        }
    }
    if (const PressRule* rule = pressRule(pane, m_driver.m_nEditCol, button))
        runPress(*rule, h, *g);
}

void GridEditor::runPress(const PressRule& rule, const EditorHost& h, ui::FlexGrid& g)
{
    DetailControls& d = m_driver.m_detail;
    const int row = m_driver.m_nEditRow;
    const int col = m_driver.m_nEditCol;
    switch (rule.action) {
    case PressAction::Nothing:
    case PressAction::EndHandler:
        return;
    case PressAction::PlaceCombo:
        d.m_CmbDetailMove.bind(Lookup(h.combos, rule.control));
        if (rule.addText)
            d.m_CmbDetailMove.with([](ui::ComboBox& c) { ModPublic::AddComboItemOnce(c); });
        if (!d.m_CmbDetailMove.with([&](ui::ComboBox& c) { ModPublic::PlaceCellEditor(g, c, row, col); }))
            g.SetRow(row), g.SetCol(col);
        return;
    case PressAction::PlaceText:
        d.m_TxtDetailMove.bind(Lookup(h.texts, rule.control));
        if (!d.m_TxtDetailMove.with([&](ui::TextBox& t) { ModPublic::PlaceCellEditor(g, t, row, col); }))
            g.SetRow(row), g.SetCol(col);
        return;
    case PressAction::PlaceRange:
        d.m_EdbDevNumberMove.bind(Lookup(h.masks, rule.control));
        d.m_EdbDevNumberMove.with([&](ui::MaskEdBox& m) { ModPublic::PlaceRangeEditor(g, m, row, col); });
        return;
    case PressAction::TypePicker:
        placeTypePicker(g);
        return;
    case PressAction::PropertyRule: {
        const QString type = Cell(g, row, kDevTypeCol).left(kTypeDigits);
        bool ok = false;
        const int n = type.toInt(&ok);
        if (!ok || n > kPropertyTypeLimit) {
            d.m_CmbDetailMove.bind(Lookup(h.combos, rule.control));
            d.m_CmbDetailMove.with([&](ui::ComboBox& c) { ModPublic::PlaceCellEditor(g, c, row, col); });
        } else {
            d.m_EdbDetailMove.bind(Lookup(h.masks, rule.spin));
            ui::UpDown* upDown = d.m_UpdDetailMove.get();
            d.m_EdbDetailMove.with([&](ui::MaskEdBox& m) {
                if (upDown)
                    ModPublic::PlaceSpinEditor(g, m, *upDown, row, col);
                else
                    ModPublic::PlaceMaskEditor(g, m, row, col);
            });
        }
        return;
    }
    case PressAction::HandKeySelector:
        placeHandKeySelector(h, g);
        return;
    case PressAction::ReleaseText:
        d.m_TxtDetailMove.release();
        g.SetRow(row);
        g.SetCol(col);
        return;
    case PressAction::CountMenu:
    case PressAction::CopyMenu:
        if (rule.hideCombo)
            d.m_CmbDetailMove.hide();
        popup(rule.action == PressAction::CountMenu ? h.countMenu : h.copyMenu);
        return;
    case PressAction::BlockMenu:
        blockMenu(h, g, false);
        return;
    case PressAction::ClearBlockMenu:
        blockMenu(h, g, true);
        return;
    case PressAction::TermBlockMenu:
        if (!Cell(g, row, col).isEmpty() && !g.Text().isEmpty())
            blockMenu(h, g, false);
        return;
    }
}

void GridEditor::popup(ui::PopupMenu* menu)
{
    if (menu)
        menu->Popup();
}

void GridEditor::blockMenu(const EditorHost& h, ui::FlexGrid& g, bool clearMode)
{
    if (h.setBlockCell)
        h.setBlockCell(g, m_driver.m_nEditRow, m_driver.m_nEditCol);
    if (!h.blockMenu)
        return;
    // The mode is set for this menu only: a menu closed without a choice leaves the block modify as it was.
    h.blockMenu->SetCaption(kBlockItem, clearMode ? kClearCaption : kBlockCaption);
    ModPublic::g_bClearHandKeys = clearMode;
    if (!h.blockMenu->Popup()) {
        ModPublic::g_bClearHandKeys = false;
        h.blockMenu->SetCaption(kBlockItem, kBlockCaption);
    }
}

void GridEditor::placeTypePicker(ui::FlexGrid& g)
{
    const int row = m_driver.m_nEditRow;
    const int col = m_driver.m_nEditCol;
    const int controllerType = ModPublic::g_curController ? ModPublic::g_curController->ControllerType() : 0;
    if (m_family.typePickerExcluded
        && m_family.typePickerExcluded(ModPublic::g_curContainer, controllerType, Cell(g, row, kLoopCol)))
        return;
    m_driver.m_detail.m_ImgCmbDetailMove.with([&](ui::ImageCombo& combo) {
        ModPublic::PlaceCellEditor(g, combo, row, col);
        // The item of the type in the cell's first two characters (selected by code: no commit).
        bool ok = false;
        const int type = Cell(g, row, col).left(kTypeDigits).toInt(&ok);
        int found = 0;
        for (int i = 1; ok && i <= combo.ComboCount(); ++i) {
            bool itemOk = false;
            if (combo.ItemText(i).left(kTypeDigits).toInt(&itemOk) == type && itemOk) {
                found = i;
                break;
            }
        }
        combo.SetSelectedIndex(found);
    });
}

void GridEditor::placeHandKeySelector(const EditorHost& h, ui::FlexGrid& g)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return;
    int panels = 0;
    for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops())
        if (loop)
            panels += loop->handkeys().Count();
    if (panels == 0) {
        FrmMsgBox::WriteLine(kNoPanelsLine);
        return;
    }
    const int row = m_driver.m_nEditRow;
    const int col = m_driver.m_nEditCol;
    ui::ComboBox* combo = Lookup(h.combos, EditorControl::DeviceHandKeys);
    if (!m_driver.m_detail.m_CmbDetailMove.bind(combo))
        return;
    combo->Clear();
    combo->AddItem(kZero);
    if (col == kKeyLoopCol) {
        for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops())
            if (loop && (!m_family.handKeyLoopListed || m_family.handKeyLoopListed(loop->LoopNumber())))
                combo->AddItem(QString::number(loop->LoopNumber()));
    } else if (col == kKeyPanelCol) {
        const std::shared_ptr<ClsLoopInfo> loop
            = GridRowWriters::GetLoopByNumber(Number(Cell(g, row, kKeyLoopCol)));
        if (!loop) {
            g.SetTextMatrix(row, kKeyCol, kZero);
            g.SetTextMatrix(row, kKeyPanelCol, kZero);
            g.SetTextMatrix(row, kKeyLoopCol, kZero);
        } else {
            const int n = loop->handkeys().Count();
            for (int p = 1; p <= n; ++p)
                combo->AddItem(QString::number(p));
            if (Number(Cell(g, row, kKeyPanelCol)) > n) {
                g.SetTextMatrix(row, kKeyCol, kZero);
                g.SetTextMatrix(row, kKeyPanelCol, kZero);
            }
        }
    } else if (col == kKeyCol) {
        for (int k = 1; k <= m_family.maxKey; ++k)
            combo->AddItem(QString::number(k));
    }
    ModPublic::PlaceCellEditor(g, *combo, row, col);
}

void GridEditor::Click()
{
    ui::FlexGrid* g = grid();
    if (!g)
        return;
    m_driver.m_nEditCol = static_cast<std::int16_t>(g->Col());
    m_driver.m_nEditRow = static_cast<std::int16_t>(g->Row());
    ModPublic::MarkGridRow(*g, g->Row(), false);
    if (ModPublic::g_curContainer == kZones)
        zoneColours(*g);
    else if (ModPublic::g_curContainer == kEquations)
        equationDisplay(*g);
}

void GridEditor::zoneColours(ui::FlexGrid& g)
{
    if (g.MouseCol() < 1 || g.MouseRow() < 1)
        return;
    const int row = m_driver.m_nEditRow;
    const int col = m_driver.m_nEditCol;
    const QString number = Cell(g, row, 0);
    if (number.isEmpty())
        return;
    const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(number);
    if (!zone || (col != kZoneForeCol && col != kZoneBackCol))
        return;
    // A cancelled dialog changes nothing.
    const std::optional<std::int32_t> chosen = prompter::current().ShowColor(g.CellBackColor());
    if (!chosen)
        return;
    const ui::VbColor colour = *chosen;
    g.SetCellBackColor(colour);
    g.SetCellForeColor(colour ^ kInvertMask);
    g.SetText(QString::number(colour));
    if (col == kZoneForeCol)
        zone->SetForeColor(colour);
    else
        zone->SetBackColor(colour);
    MarkModified(*zone);
    g.SetCol(kZoneSampleCol);
    g.SetCellBackColor(zone->BackColor());
    g.SetCellForeColor(zone->ForeColor());
}

void GridEditor::equationDisplay(ui::FlexGrid& g)
{
    const EditorHost h = host();
    const int row = g.Row();
    if (row == g.Rows() - 1 && !m_driver.m_bNewEquation)
        return;
    if (!m_driver.m_bNewEquation) {
        int c = g.MouseCol();
        if (c == 0 && g.MouseRow() == row)
            c = 1;
        if (c != g.Col() || g.MouseRow() != row)
            return;
    } else {
        m_driver.m_bNewEquation = false;
    }
    ui::FlexGrid* condition = h.conditionGrid;
    ui::FlexGrid* action = h.actionGrid;
    if (!condition || !action)
        return;
    QString text;
    condition->SetRedraw(false);
    action->SetRedraw(false);
    ModPublic::ClearGrid(*condition, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    ModPublic::ClearGrid(*action, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    if (!Cell(g, row, 0).isEmpty()) {
        ui::FlexGrid* target = condition;
        int k = 1;
        int i = 1;
        bool actionSide = false;
        for (int j = 1; j < g.Cols(); ++j) {
            const QString cell = Cell(g, row, j);
            const QString t = cell.trimmed();
            text += t;
            if (ModPublic::IsRelationMark(t)) {
                target = action;
                k = 1;
                i = 1;
                actionSide = true;
                if (h.actionMode)
                    h.actionMode->SetText(QLatin1Char(' ') + t);
            } else if (actionSide) {
                if (i == 1 && !t.isEmpty()) {
                    target->SetTextMatrix(k, 0, QString::number(k));
                    target->SetTextMatrix(k, 1, cell.left(kConditionCodeLength));
                    target->SetTextMatrix(k, 2, QString::number(cell.right(kTypeDigits).toInt()));
                }
                if (++i == 3) {
                    i = 1;
                    ++k;
                    if (!Cell(g, row, j + 1).trimmed().isEmpty())
                        target->AddItem(QStringLiteral("*"));
                }
            } else {
                if (i == 1)
                    target->SetTextMatrix(k, 0, QString::number(k));
                target->SetTextMatrix(k, i, cell);
                if (++i == 3) {
                    target->AddItem(QString());
                    i = 1;
                    ++k;
                }
            }
        }
        text.replace(QLatin1Char('X'), QLatin1Char('x'));
    }
    if (h.equationLabel) {
        h.equationLabel->setTextFormat(Qt::PlainText);
        h.equationLabel->setText(kEquationCaption + text);
    }
    condition->SetRedraw(true);
    action->SetRedraw(true);
}

void GridEditor::Scroll()
{
    ui::FlexGrid* g = grid();
    if (g && g->Row() == g->RowSel())
        m_driver.m_detail.DisableAll();
}

void GridEditor::DblClick()
{
    const EditorHost h = host();
    hideEditors(h);
    ui::FlexGrid* g = grid();
    if (!g)
        return;
    m_driver.m_nEditCol = static_cast<std::int16_t>(g->MouseCol());
    m_driver.m_nEditRow = static_cast<std::int16_t>(g->MouseRow());
    if (g->MouseRow() == 0) {
        m_driver.m_nEditRow = 1;
        g->SetRow(1);
    }
    ModPublic::MarkGridRow(*g, g->Row(), false);
    const QString pane = ModPublic::g_curContainer;
    if (pane == kDevices) {
        if (g->Row() != 1 || !ModPublic::g_curLoop)
            return;
        // The column double-clicked chooses the order.
        std::uint8_t kind = 0;
        switch (m_driver.m_nEditCol) {
        case kDevCodeCol:
            kind = ClsLoopInfo::SortByDeviceNumber;
            break;
        case kDevTypeCol:
            kind = ClsLoopInfo::SortByDeviceType;
            break;
        case 0:
            kind = ClsLoopInfo::SortByOnecode;
            break;
        case kDevZoneCol:
            kind = ClsLoopInfo::SortByZone;
            break;
        default:
            return;
        }
        ModPublic::g_curLoop->SortDevice(kind);
    } else if (pane == kEquations) {
        if (g->MouseRow() >= 1 && g->MouseCol() == 0 && !Cell(*g, m_driver.m_nEditRow, 0).isEmpty())
            equationDialog(*g, h);
    }
}

void GridEditor::equationDialog(ui::FlexGrid& g, const EditorHost& h)
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    const QString numberCell = Cell(g, m_driver.m_nEditRow, 0);
    const std::shared_ptr<ClsEquationInfo>* found
        = controller ? controller->Equations().Item(Key(numberCell)) : nullptr;
    // A row without its equation in the list shown opens no dialog.
    if (!found || !*found || !h.equationDialog)
        return;
    const std::shared_ptr<ClsEquationInfo> equation = *found;
    const QString typed = h.equationDialog(EquationTerm::Readable(equation->GetRealContent()), equation);
    if (typed.isEmpty())
        return;
    QString real = equation->GetRealContent().trimmed();
    if (!equation->CheckEquationOk(real)) {
        prompter::MsgBox(kEquationInvalid, prompter::vbOKOnly, kPromptTitle);
        return;
    }
    const int n = Number(numberCell);
    const QString content = ModPublic::PadString(QString::number(n), kZero, m_family.equationDigits, 1)
        + QLatin1Char('\t') + equation->GetContentFromRealContent(equation->GetRealContent().trimmed());
    equation->SetContent(content);
    g.RemoveItem(n);
    EquationGridRows::SetEquationGridHeader(g, content);
    g.AddItem(QString::number(n) + content.mid(m_family.equationDigits), n);
}

// ---- list and image combos ------------------------------------------------------------------------

void GridEditor::CmbDetailMove_Change()
{
    ui::ComboBox* combo = m_driver.m_detail.m_CmbDetailMove.get();
    if (!combo)
        return;
    const QString t = combo->Text();
    // A description goes to the panel: a character its code page lacks is refused where it is typed.
    if (!PanelText::Accept(t)) {
        combo->SetText(PanelText::WithoutUnencodable(t));
        return;
    }
    if (m_family.comboTextFits && !m_family.comboTextFits(t)) {
        combo->SetText(t.left(m_family.comboCut));
        return;
    }
    if (ModPublic::g_curContainer != kMultiKz) {
        bool ok = false;
        const long long n = t.toLongLong(&ok);
        const int col = m_driver.m_nEditCol;
        if (col == kKeyPanelCol && (!ok || n > m_family.maxPanel)) {
            combo->SetText(QString::number(m_family.maxPanel));
        } else if (col == kKeyLoopCol && ModPublic::g_curController) {
            const int loops = ModPublic::g_curController->loops().Count();
            if (!ok || n > loops)
                combo->SetText(QString::number(loops));
        } else if (col == kKeyCol && (!ok || n > m_family.maxKey)) {
            prompter::MsgBox(kKeyTooHigh, prompter::vbOKOnly);
            combo->SetText(kZero);
        }
    }
    CmbDetailMove_Click();
}

void GridEditor::CmbDetailMove_Click()
{
    ui::FlexGrid* g = grid();
    ui::ComboBox* combo = m_driver.m_detail.m_CmbDetailMove.get();
    if (!g || !combo)
        return;
    const QString t = combo->Text();
    const int c = m_driver.m_nEditCol;
    const QString pane = ModPublic::g_curContainer;
    const int cut = InList(m_family.shortCutPanes, pane) ? m_family.shortCut : m_family.longCut;
    ForEachBlockRow(*g, [&](int r, int first, int last) {
        const QString old = Cell(*g, r, c);
        g->SetTextMatrix(r, c, ModPublic::TruncateString(t, cut));
        if (pane == kMultiKz) {
            if (const std::shared_ptr<ClsMultiKz> point
                = PointOf(Number(Cell(*g, r, kMultiKzPanelCol)), NumberKey(r))) {
                if (c == kMultiKzDescCol)
                    point->SetDescription(Cell(*g, r, kMultiKzDescCol));
                else if (c == kMultiKzPropCol)
                    point->SetmkzProperty(Cell(*g, r, kMultiKzPropCol) == QStringLiteral("1") ? 1 : 0);
                // Unflagged, the edit would not reach the exit question.
                MarkModified(*point);
            }
        } else if (pane == kDevices) {
            const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(*g, r);
            if (!device)
                return true;
            MarkModified(*device);
            if (c == kDevPropCol) {
                device->SetDevProperty(Cell(*g, r, kDevPropCol) == QStringLiteral("1") ? 1 : 0);
            } else if (c == kDevZoneCol) {
                g->SetTextMatrix(r, c, t);
                const QString cell = Cell(*g, r, c);
                if (cell != old) {
                    if (cell.startsWith(kUnregistered)) {
                        ModPublic::ColorGridRow(*g, r, c, kBlack, kWhite);
                        device->SetRegisteredFlag(false);
                        device->SetZoneNumber(0);
                    } else {
                        const std::shared_ptr<ClsZoneInfo> zone
                            = ZoneOf(QString::number(Number(cell.left(3))));
                        if (zone)
                            ModPublic::ColorGridRow(*g, r, c, zone->ForeColor(), zone->BackColor());
                        device->SetRegisteredFlag(true);
                        device->SetZoneNumber(zone ? zone->ZoneNumber() : 0);
                    }
                    device->SetDeviceNumber(Cell(*g, r, kDevCodeCol));
                    if (r == last)
                        g->SetRow(first);
                }
            } else if (c == kDevDescCol) {
                device->SetDescription(Cell(*g, r, kDevDescCol));
            } else if (c == kKeyLoopCol || c == kKeyPanelCol || c == kKeyCol) {
                commitHandKeys(*g, r, *device);
            }
        } else if (pane == kZones) {
            const QString number = Cell(*g, r, 0);
            if (number.isEmpty())
                return true;
            const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(number);
            if (!zone)
                return true;
            MarkModified(*zone);
            zone->SetDescription(Cell(*g, r, c));
            g->SetRow(r);
            g->SetCol(kZoneSampleCol);
            g->SetCellBackColor(zone->BackColor());
            g->SetCellForeColor(zone->ForeColor());
            g->SetTextMatrix(r, kZoneSampleCol, zone->Description());
            g->SetCol(c);
            g->SetRow(first);
            g->SetRowSel(last);
        }
        return true;
    });
}

void GridEditor::commitHandKeys(ui::FlexGrid& g, int r, ClsDevInfo& device)
{
    const int c = m_driver.m_nEditCol;
    HandKeyCells cells { Cell(g, r, kKeyLoopCol), Cell(g, r, kKeyPanelCol), Cell(g, r, kKeyCol) };
    const HandKeyCells::Column edited = c == kKeyLoopCol
        ? HandKeyCells::Column::Loop
        : (c == kKeyPanelCol ? HandKeyCells::Column::Panel : HandKeyCells::Column::Key);
    std::shared_ptr<ClsKeyInfo> firstKey;
    const bool takeFirst = cells.Apply(edited, [&firstKey](int loop) {
        firstKey = HandKey(loop, 1, 1);
        if (!firstKey)
            return HandKeyCells::FirstKey::Missing;
        return firstKey->DevAddress() > 0 ? HandKeyCells::FirstKey::Bound : HandKeyCells::FirstKey::Free;
    });
    if (takeFirst && firstKey) {
        firstKey->SetDeviceNumber(device.DeviceNumber());
        firstKey->SetDevtype(device.DeviceType());
        firstKey->SetDescription(device.Description());
    }
    g.SetTextMatrix(r, kKeyLoopCol, cells.L);
    g.SetTextMatrix(r, kKeyPanelCol, cells.P);
    g.SetTextMatrix(r, kKeyCol, cells.K);

    const int oldRoad = device.trayroad();
    const int oldNum = device.traynum();
    const int oldCode = device.traycode();
    device.Settraycode(Number(cells.K));
    device.Settraynum(Number(cells.P));
    device.Settrayroad(Number(cells.L));
    // A new binding is a change of the stored row even for a new device.
    device.SetModifyFlag(RecordState::kModified);
    ModPublic::g_bModified = true;
    const bool changed
        = device.trayroad() != oldRoad || device.traynum() != oldNum || device.traycode() != oldCode;
    if (device.traycode() <= 0 || !changed)
        return;
    std::shared_ptr<ClsKeyInfo> key = HandKey(device.trayroad(), device.traynum(), device.traycode());
    if (!key) {
        if (const std::shared_ptr<ClsLoopInfo> loop = GridRowWriters::GetLoopByNumber(device.trayroad())) {
            m_rows.CreateHandkeyPanels(*loop, device);
            key = HandKey(device.trayroad(), device.traynum(), device.traycode());
        }
    }
    if (key) {
        key->SetDeviceNumber(device.DeviceNumber());
        key->SetDevAddress(device.onecode());
        key->SetDevtype(device.DeviceType());
        key->SetDescription(device.Description());
        key->SetModifyFlag(RecordState::kModified);
        ModPublic::g_bModified = true;
    }
    if (oldRoad > 0 && oldNum > 0 && oldCode > 0) {
        if (const std::shared_ptr<ClsKeyInfo> previous = HandKey(oldRoad, oldNum, oldCode);
            previous && previous != key) {
            previous->SetDeviceNumber(kFreeKeyNumber);
            previous->SetDevAddress(0);
            previous->SetDevtype(kFreedKeyDevtype);
            previous->SetDescription(QString());
            previous->SetModifyFlag(RecordState::kModified);
            ModPublic::g_bModified = true;
        }
    }
}

void GridEditor::ImgCmbDetailMove_Click()
{
    ui::FlexGrid* g = grid();
    ui::ImageCombo* combo = m_driver.m_detail.m_ImgCmbDetailMove.get();
    ModPublic::SetBusyCursor(true);
    if (!g || !combo) {
        ModPublic::SetBusyCursor(false);
        return;
    }
    g->SetRedraw(false);
    m_nSavedRowSel = g->RowSel();
    const QString text = combo->Text();
    bool ok = false;
    const int type = text.left(kTypeDigits).toInt(&ok);
    const std::shared_ptr<ClsDevType> entry
        = ok && combo->SelectedIndex() > 0 ? ClsDevInfo::CatalogueEntry(type) : nullptr;
    if (!entry) {
        ModPublic::SetBusyCursor(false);
        g->SetRedraw(true);
        return;
    }
    const EditorHost h = host();
    const int icon = entry->mImageID;
    const QString pane = ModPublic::g_curContainer;
    const int col = m_driver.m_nEditCol;
    ForEachBlockRow(*g, [&](int r, int, int) {
        g->SetRow(r);
        g->SetCol(col);
        g->SetCellPictureAlignment(kPictureLeftCentre);
        g->SetCellPicture(h.icons ? h.icons->Overlay(icon, icon) : QPixmap());
        g->SetCellAlignment(kAlignCentreCentre);
        g->SetText(text);
        const int cellType = g->Text().left(kTypeDigits).toInt();
        const bool low = cellType <= kPropertyTypeLimit;
        const QString property = low ? QString::number(kLowTypeProperty) : QStringLiteral("1");
        if (pane == kMultiKz) {
            const int panel = ModPublic::g_curNode ? ModPublic::g_curNode->number % kPanelNodeFactor : 0;
            if (const std::shared_ptr<ClsMultiKz> point = PointOf(panel, NumberKey(r))) {
                MarkModified(*point);
                point->SetMultiKzType(cellType);
                point->SetMultiKzTypeName(entry->mDeviceTypeName);
                g->SetTextMatrix(r, kMultiKzPropCol, property);
                point->SetmkzProperty(property.toInt());
            }
        } else if (const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(*g, r)) {
            MarkModified(*device);
            device->SetDeviceType(cellType);
            device->SetDeviceTypeName(entry->mDeviceTypeName);
            device->SetImageID(icon);
            g->SetTextMatrix(r, kDevPropCol, property);
            device->SetDevProperty(property.toInt());
        }
        return true;
    });
    g->SetRow(m_driver.m_nEditRow);
    g->SetCol(m_driver.m_nEditCol);
    g->SetRowSel(m_nSavedRowSel);
    ModPublic::SetBusyCursor(false);
    g->SetRedraw(true);
}

// ---- masked-number, spin and device-code editors ----------------------------------------------------

void GridEditor::EdbDetailMove_Change()
{
    ui::FlexGrid* g = grid();
    ui::MaskEdBox* box = m_driver.m_detail.m_EdbDetailMove.get();
    const SpinRule* rule = spinRule(ModPublic::g_curContainer);
    if (!g || !box || !rule)
        return;
    const bool multiKz = ModPublic::g_curContainer == kMultiKz;
    const int panel = Number(Cell(*g, m_driver.m_nEditRow, kMultiKzPanelCol));
    ForEachBlockRow(*g, [&](int r, int, int) {
        std::shared_ptr<ClsDevInfo> device;
        std::shared_ptr<ClsMultiKz> point;
        if (multiKz) {
            point = PointOf(panel, Key(Cell(*g, r, 0)));
            if (point)
                MarkModified(*point);
        } else {
            device = DeviceOfRow(*g, r);
            if (device)
                MarkModified(*device);
        }
        if (m_driver.m_nEditCol != rule->column || !IsNumber(Cell(*g, r, rule->column)))
            return true;
        const std::optional<QString> v = ModPublic::ClampMaskedNumber(*box, m_family.propertyDigits,
            QString::number(m_family.typedMin), QString::number(m_family.typedMax));
        if (!v)
            return true;
        QString cell = QString::number(v->toInt());
        if (cell == kZero)
            cell = QStringLiteral("1");
        g->SetTextMatrix(r, rule->column, cell);
        if (point)
            point->SetmkzProperty(cell.toInt());
        if (device)
            device->SetDevProperty(cell.toInt());
        return true;
    });
}

void GridEditor::UpdDetailMove_DownClick()
{
    const SpinRule* rule = spinRule(ModPublic::g_curContainer);
    if (!rule || m_driver.m_nEditCol != rule->column)
        return;
    m_driver.m_detail.m_EdbDetailMove.with([&](ui::MaskEdBox& box) {
        ModPublic::SpinCellValue(box, false, m_family.propertyDigits, QString::number(rule->spinMin),
            QString::number(rule->spinMax));
    });
}

void GridEditor::UpdDetailMove_UpClick()
{
    const SpinRule* rule = spinRule(ModPublic::g_curContainer);
    if (!rule || m_driver.m_nEditCol != rule->column)
        return;
    m_driver.m_detail.m_EdbDetailMove.with([&](ui::MaskEdBox& box) {
        ModPublic::SpinCellValue(box, true, m_family.propertyDigits, QString::number(rule->spinMin),
            QString::number(rule->spinMax));
    });
}

void GridEditor::EdbDevNumberMove_Change()
{
    ui::FlexGrid* g = grid();
    ui::MaskEdBox* box = m_driver.m_detail.m_EdbDevNumberMove.get();
    if (!g || !box)
        return;
    const QString text = box->Text().remove(QLatin1Char('_'));
    const int dash = static_cast<int>(text.indexOf(QLatin1Char('-')));
    if (dash < 0)
        return;
    QString high = text.left(dash);
    QString low = text.mid(dash + 1);
    if (high.isEmpty() || low.isEmpty())
        return;
    for (QString* group : { &high, &low }) {
        bool ok = false;
        if (group->toInt(&ok) == 0 || !ok)
            *group = QStringLiteral("000");
    }
    g->SetRedraw(false);
    const int row = m_driver.m_nEditRow;
    const QString code = ModPublic::PadString(high, kZero, kCodeGroupDigits, 1)
        + ModPublic::PadString(low, kZero, kCodeGroupDigits, 1);
    g->SetTextMatrix(row, m_driver.m_nEditCol, code);
    const QString cell = Cell(*g, row, m_driver.m_nEditCol);
    if (ModPublic::g_curContainer == kMultiKz) {
        if (const std::shared_ptr<ClsMultiKz> point
            = PointOf(Number(Cell(*g, row, kMultiKzPanelCol)), Key(Cell(*g, row, 0)))) {
            point->SetMultiKzNumber(cell);
            MarkModified(*point);
        }
    } else if (const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(*g, row)) {
        device->SetDeviceNumber(cell);
        MarkModified(*device);
    }
    g->SetRedraw(true);
}

// ---- text editor ----------------------------------------------------------------------------------

void GridEditor::TxtDetailMove_Change()
{
    ui::FlexGrid* g = grid();
    ui::TextBox* box = m_driver.m_detail.m_TxtDetailMove.get();
    if (!g || !box)
        return;
    const QString text = box->Text();
    const QString pane = ModPublic::g_curContainer;
    const int c = m_driver.m_nEditCol;
    const int editRow = m_driver.m_nEditRow;
    ForEachBlockRow(*g, [&](int i, int, int) {
        if (Cell(*g, i, 0).isEmpty())
            return true;
        const QString before = Cell(*g, i, c);
        g->SetTextMatrix(i, c, ModPublic::TruncateString(text, m_family.textCut));
        if (pane == kHandKeys)
            return false; // the first row only; keys take a device through the device picker
        if (pane == kBroadCast || pane == kTelephone) {
            if (!ModPublic::g_curLoop)
                return true;
            const std::shared_ptr<BroadCastPanel>* panel
                = ModPublic::g_curLoop->BroadCasts().Item(Number(Cell(*g, editRow, kPanelCol)));
            if (!panel || !*panel)
                return true;
            const std::shared_ptr<ClsBroadCast>* key = (*panel)->Item(Key(Cell(*g, i, 0)));
            if (!key || !*key || c != kCodeCol)
                return true;
            const QString number = ModPublic::MaskNonDigits(
                ModPublic::PadString(Cell(*g, i, c), kZero, kBroadCastCodeLength, 1));
            (*key)->SetBroadCastNumber(number);
            g->SetTextMatrix(i, kCodeCol, number);
            MarkModified(**key);
        } else if (pane == kEquations) {
            const bool action = ModPublic::HasRelationMark(*g, i, c);
            g->SetTextMatrix(i, c, EquationTerm::Normalise(Cell(*g, i, c), before, action, KnownType));
            if (!ModPublic::g_curController)
                return true;
            if (const std::shared_ptr<ClsEquationInfo>* equation
                = ModPublic::g_curController->Equations().Item(Key(Cell(*g, i, 0)));
                equation && *equation) {
                (*equation)->SetContent(m_equationRows.EquationTextFromGridRow(*g, i));
                // The equation lists are written whole at the save; the project is modified.
                ModPublic::g_bModified = true;
            }
        }
        return true;
    });
}

void GridEditor::TxtDetailMove_DblClick()
{
    ui::FlexGrid* g = grid();
    const EditorHost h = host();
    if (g && g->Row() != 0) {
        const QString pane = ModPublic::g_curContainer;
        const bool handKeys = pane == kHandKeys;
        if ((handKeys || pane == kBroadCast || pane == kTelephone) && h.devicePicker) {
            ModPublic::g_bHandKeyPick = handKeys;
            h.devicePicker(*g, 0, g->Col());
        }
    }
    hideEditors(h);
}

void GridEditor::TxtDetailMove_KeyDown(int& keyCode, int)
{
    if (keyCode != kEnterKey)
        return;
    m_driver.m_detail.m_TxtDetailMove.hide();
    Click();
}

// ---- grid menus and block fill ------------------------------------------------------------------------

void GridEditor::MenuClick(std::int16_t index)
{
    ui::FlexGrid* g = grid();
    if (!g)
        return;
    const QString pane = ModPublic::g_curContainer;
    const bool shortFill = InList(m_family.shortFillPanes, pane);
    const bool longFill = pane == kDevices || pane == kMultiKz;
    if (index == kMenuCountUp || index == kMenuCountDown || index == kMenuClear) {
        if (shortFill || longFill)
            FillSelectedCells(*g, index == kMenuCountUp, shortFill ? m_family.shortFill : m_family.longFill,
                QString(), index == kMenuClear);
    } else if (pane == kZones && index == kMenuCopyZones) {
        copyZones(*g);
    } else if (pane == kZones && index == kMenuPasteZones) {
        pasteZones();
    }
}

void GridEditor::FillSelectedCells(ui::FlexGrid& g, bool up, int maxLen, const QString& extra, bool clear)
{
    ModPublic::SetBusyCursor(true);
    m_nPrevTrayRoad = 0;
    m_nPrevTrayNum = 0;
    const QString pane = ModPublic::g_curContainer;
    const int col = g.Col();
    BlockCounter counter(clear ? QString() : g.Text(), extra);
    const bool devices = pane == kDevices;
    ForEachBlockRow(g, [&](int r, int, int) {
        QString t;
        if (!clear) {
            if (devices && (col == kKeyCol || col == kKeyLoopCol))
                counter.Cap(m_family.maxKey);
            else if (devices && col == kKeyPanelCol)
                counter.Cap(m_family.maxPanel);
            t = counter.Text();
        } else if (devices && col == kKeyCol) {
            // The key the row names is released; the key keeps its place (loop and panel).
            if (const std::shared_ptr<ClsKeyInfo> key = HandKey(Number(Cell(g, r, kKeyLoopCol)),
                    Number(Cell(g, r, kKeyPanelCol)), Number(Cell(g, r, kKeyCol)))) {
                key->SetDeviceNumber(kFreeKeyNumber);
                key->SetDevAddress(0);
                key->SetDevtype(kReleasedKeyDevtype);
                key->SetDescription(QString());
                MarkModified(*key);
            }
            if (const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r)) {
                device->Settrayroad(0);
                device->Settraynum(0);
                device->Settraycode(0);
            }
            g.SetTextMatrix(r, kKeyLoopCol, kZero);
            g.SetTextMatrix(r, kKeyPanelCol, kZero);
            t = kZero;
        }
        if (t.size() <= maxLen) {
            g.SetTextMatrix(r, col, t);
            if (pane == kRepeaters || pane == kNetNodes) {
                const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
                if (!controller)
                    return false;
                if (pane == kRepeaters) {
                    const std::shared_ptr<ClsRptInfo>* item
                        = controller->Repeaters().Item(Key(Cell(g, r, 0)));
                    if (!item || !*item)
                        return false;
                    MarkModified(**item);
                    (*item)->SetDescription(t);
                } else {
                    const std::shared_ptr<ClsNetNodeInfo>* item
                        = controller->NetNodes().Item(Key(Cell(g, r, 0)));
                    if (!item || !*item)
                        return false;
                    MarkModified(**item);
                    (*item)->SetDescription(t);
                }
            } else if (devices) {
                const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
                if (!device)
                    return false;
                MarkModified(*device);
                if (col == kKeyCol) {
                    if (!clear)
                        countHandKey(g, r, *device, counter, up);
                } else if (col == kKeyPanelCol || col == kKeyLoopCol) {
                    const QString l = Cell(g, r, kKeyLoopCol);
                    const QString p = Cell(g, r, kKeyPanelCol);
                    const QString k = Cell(g, r, kKeyCol);
                    if (!IsNumber(l) || !IsNumber(p) || !IsNumber(k))
                        return false;
                    device->Settrayroad(Number(l));
                    device->Settraynum(Number(p));
                    device->Settraycode(Number(k));
                } else {
                    device->SetDescription(t);
                }
            } else if (pane == kZones) {
                if (!Cell(g, r, 0).isEmpty()) {
                    const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(Cell(g, r, 0));
                    if (!zone)
                        return false;
                    MarkModified(*zone);
                    zone->SetDescription(t);
                    g.SetTextMatrix(r, kZoneSampleCol, t);
                }
            } else if (pane == kMultiKz) {
                if (const std::shared_ptr<ClsMultiKz> point
                    = PointOf(Number(Cell(g, r, kMultiKzPanelCol)), Key(Cell(g, r, 0)))) {
                    MarkModified(*point);
                    point->SetDescription(t);
                }
            }
        }
        if (!clear)
            counter.Advance(up);
        return true;
    });
    ModPublic::SetBusyCursor(false);
}

void GridEditor::countHandKey(ui::FlexGrid& g, int r, ClsDevInfo& device, BlockCounter& counter, bool up)
{
    const int loop = Number(Cell(g, r, kKeyLoopCol));
    const int panel = Number(Cell(g, r, kKeyPanelCol));
    // A new panel starts its keys again.
    if (m_nPrevTrayRoad > 0 && m_nPrevTrayNum > 0 && (loop != m_nPrevTrayRoad || panel != m_nPrevTrayNum)) {
        counter.SetCounter(up ? QStringLiteral("1") : QString::number(m_family.maxKey));
        g.SetTextMatrix(r, kKeyCol, counter.Counter());
    }
    if (loop == 0 || panel == 0) {
        counter.SetCounter(kZero);
        g.SetTextMatrix(r, kKeyCol, kZero);
    }
    if (device.traycode() != 0) {
        if (const std::shared_ptr<ClsKeyInfo> previous = HandKey(loop, panel, device.traycode())) {
            previous->SetDeviceNumber(kFreeKeyNumber);
            previous->SetDevAddress(0);
            previous->SetDevtype(kReleasedKeyDevtype);
            MarkModified(*previous);
        }
    }
    device.Settraycode(Number(Cell(g, r, kKeyCol)));
    device.Settraynum(panel);
    device.Settrayroad(loop);
    if (counter.Counter() != kZero) {
        if (const std::shared_ptr<ClsKeyInfo> key = HandKey(loop, panel, Number(counter.Counter()))) {
            key->SetDeviceNumber(device.DeviceNumber());
            key->SetDevAddress(device.onecode());
            key->SetDevtype(device.DeviceType());
            if (key->Description().isEmpty())
                key->SetDescription(device.Description());
            MarkModified(*key);
        }
    }
    m_nPrevTrayRoad = device.trayroad();
    m_nPrevTrayNum = device.traynum();
}

void GridEditor::copyZones(ui::FlexGrid& g)
{
    const int first = std::min(g.Row(), g.RowSel());
    const int last = std::max(g.Row(), g.RowSel());
    ModPublic::g_objCopyPaste.m_controller = ModPublic::g_curController;
    ModPublic::g_objCopyPaste.m_zoneids.Clear();
    for (int r = first; r <= last; ++r)
        if (const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(Cell(g, r, 0)))
            ModPublic::g_objCopyPaste.m_zoneids.Add(zone);
}

void GridEditor::pasteZones()
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return;
    ZoneCollection& zones = controller->zones();
    // A copy of the references: pasting into the copied controller must not disturb the walk.
    std::vector<std::shared_ptr<ClsZoneInfo>> clipboard;
    for (const std::shared_ptr<ClsZoneInfo>& zone : ModPublic::g_objCopyPaste.m_zoneids)
        clipboard.push_back(zone);
    for (const std::shared_ptr<ClsZoneInfo>& source : clipboard) {
        if (!source)
            continue;
        std::shared_ptr<ClsZoneInfo> target;
        for (const std::shared_ptr<ClsZoneInfo>& zone : zones) {
            if (zone && zone->ZoneNumber() == source->ZoneNumber()) {
                target = zone;
                break;
            }
        }
        if (target) {
            target->SetBackColor(source->BackColor());
            target->SetDescription(source->Description());
            target->SetForeColor(source->ForeColor());
            MarkModified(*target);
            continue;
        }
        if (!m_family.newZone)
            continue;
        const std::shared_ptr<ClsZoneInfo> zone = m_family.newZone();
        zone->SetZoneNumber(source->ZoneNumber());
        zone->SetBackColor(source->BackColor());
        zone->SetControllerID(controller->ControllerID());
        zone->SetDescription(source->Description());
        zone->SetForeColor(source->ForeColor());
        zone->SetModifyFlag(RecordState::kNew);
        ModPublic::g_bModified = true;
        int after = 0;
        for (int i = zones.Count(); i >= 1; --i) {
            const std::shared_ptr<ClsZoneInfo>* z = zones.Item(i);
            if (z && *z && (*z)->ZoneNumber() < zone->ZoneNumber()) {
                after = i;
                break;
            }
        }
        const QString key = NumberKey(zone->ZoneNumber());
        if (after > 0)
            zones.AddAfter(zone, key, after);
        else if (zones.Count() > 0)
            zones.AddBefore(zone, key, 1);
        else
            zones.Add(zone, key);
        zone->ZoneAdd(grid(), false);
    }
    if (m_family.showZoneGrid)
        m_family.showZoneGrid();
}
