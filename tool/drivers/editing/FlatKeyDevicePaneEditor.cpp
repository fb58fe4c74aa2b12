#include "FlatKeyDevicePaneEditor.h"

#include "BlockCounter.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ComboBox.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"

using namespace EditedRecords;

namespace
{
const QString kZero = QStringLiteral("0");
const QString kFreeKeyNumber = QStringLiteral("000000");

void ReleaseKey(ClsKeyInfo& key)
{
    key.SetDeviceNumber(kFreeKeyNumber);
    key.SetDevAddress(0);
    key.SetDevtype(0);
    MarkModified(key);
}
} // namespace

std::shared_ptr<ClsKeyInfo> FlatKeyDevicePaneEditor::FlatKey(int number)
{
    if (number <= 0 || !ModPublic::g_curController)
        return nullptr;
    const std::shared_ptr<ClsKeyInfo>* key = ModPublic::g_curController->handkeys().Item(NumberKey(number));
    return key ? *key : nullptr;
}

void FlatKeyDevicePaneEditor::PlaceHandKeySelector(const EditorHost& h, ui::FlexGrid& g)
{
    ui::ComboBox* combo = EditorHost::Lookup(h.combos, EditorControl::DeviceHandKeys);
    if (!combo)
        return;
    // The list is made before the combo is bound: making it is no pick.
    m_ctx.Detail().m_CmbDetailMove.release();
    combo->Clear();
    combo->AddItem(kZero);
    for (int k = 1; k <= m_ctx.family.maxKey; ++k)
        combo->AddItem(QString::number(k));
    if (!m_ctx.Detail().m_CmbDetailMove.bind(combo))
        return;
    ModPublic::PlaceCellEditor(g, *combo, m_ctx.EditRow(), m_ctx.EditCol());
}

void FlatKeyDevicePaneEditor::bindKey(ClsDevInfo& device, int number)
{
    // Releasing comes first: choosing the number the device already has binds the same key again.
    if (device.traycode() != 0)
        if (const std::shared_ptr<ClsKeyInfo> previous = FlatKey(device.traycode()))
            ReleaseKey(*previous);
    if (const std::shared_ptr<ClsKeyInfo> key = FlatKey(number)) {
        key->SetDeviceNumber(device.DeviceNumber());
        key->SetDevAddress(device.onecode());
        key->SetDevtype(m_ctx.driver.Shape().KeyType(device.DeviceType()));
        if (key->Description().isEmpty())
            key->SetDescription(device.Description());
        MarkModified(*key);
    }
    device.Settrayroad(1);
    device.Settraycode(number);
    device.Settraynum(1);
    MarkModified(device);
}

void FlatKeyDevicePaneEditor::CommitComboRow(
    ui::FlexGrid& g, int r, int first, int last, const QString& old, const QString& typed)
{
    if (m_ctx.EditCol() != cols().key) {
        DevicePaneEditor::CommitComboRow(g, r, first, last, old, typed);
        return;
    }
    if (const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r)) {
        // A text that is no number (an emptied box) binds no key.
        const int number = Number(Cell(g, r, cols().key));
        bindKey(*device, number);
        g.SetTextMatrix(r, cols().key, QString::number(number));
    }
}

void FlatKeyDevicePaneEditor::CommitTypeRow(
    ui::FlexGrid& g, int r, int type, const ClsDevType& entry, const QString& property)
{
    DevicePaneEditor::CommitTypeRow(g, r, type, entry, property);
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return;
    // The key bound to the device notes its type; flagged, so that its save writes it.
    if (const std::shared_ptr<ClsKeyInfo> key = FlatKey(Number(Cell(g, r, cols().key)))) {
        key->SetDevtype(m_ctx.driver.Shape().KeyType(device->DeviceType()));
        MarkModified(*key);
    }
}

QString FlatKeyDevicePaneEditor::FillText(ui::FlexGrid& g, int r, int col, BlockCounter& counter, bool clear)
{
    m_cellBefore = Cell(g, r, col);
    if (col == cols().key)
        return clear ? kZero : counter.Text();
    if (col == cols().description)
        return clear ? QString() : counter.Text();
    // The menu offers the fill on these two columns only: any other column keeps its cells.
    return m_cellBefore;
}

bool FlatKeyDevicePaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int col, const QString& text, BlockCounter& counter, bool, bool clear)
{
    const DeviceGridColumns& c = cols();
    if (col != c.key && col != c.description)
        return true;
    const std::shared_ptr<ClsDevInfo> device = DeviceOfRow(g, r);
    if (!device)
        return false;
    if (col == c.description) {
        // What is shown is what is stored.
        const QString shown = text.left(m_ctx.family.shortCut);
        g.SetTextMatrix(r, col, shown);
        device->SetDescription(shown);
        MarkModified(*device);
        return true;
    }
    // A count past the last key, or a cell that is no key number, ends the fill at this row.
    if ((!clear && Number(counter.Counter()) > m_ctx.family.maxKey) || !IsNumber(text)) {
        g.SetTextMatrix(r, col, m_cellBefore);
        return false;
    }
    const int number = Number(text);
    if (number == 0) {
        if (const std::shared_ptr<ClsKeyInfo> previous = FlatKey(device->traycode()))
            ReleaseKey(*previous);
        device->Settraycode(0);
        MarkModified(*device);
        return true;
    }
    bindKey(*device, number);
    return true;
}
