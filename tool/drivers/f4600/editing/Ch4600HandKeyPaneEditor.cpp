/*
 * Stores a typed device code in one hand key: the row's first cell names the key within the
 * current controller, and the padded, masked code goes to the grid and then to the record.
 */
#include "Ch4600HandKeyPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsKeyInfo.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"

using namespace EditedRecords;

namespace
{
constexpr int kCodeLength = 6;
}

Ch4600HandKeyPaneEditor::Ch4600HandKeyPaneEditor(const EditingContext& context)
    : HandKeyPaneEditor(context, PaneKind::HandKeys)
{
}

bool Ch4600HandKeyPaneEditor::CommitTextRow(ui::FlexGrid& g, int r, int c, const QString&)
{
    // Only the first row of the selection takes the text.
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller || c != m_ctx.Columns().handKeys.device)
        return false;
    const std::shared_ptr<ClsKeyInfo>* found = controller->handkeys().Item(Key(Cell(g, r, 0)));
    if (!found || !*found)
        return false;
    ClsKeyInfo& key = **found;
    const QString code
        = ModPublic::MaskNonDigits(ModPublic::PadString(Cell(g, r, c), QStringLiteral("0"), kCodeLength, 1));
    // Typing "12" shows "000012" even when the key already holds it; the key is marked modified
    // only when its number changes.
    g.SetTextMatrix(r, c, code);
    if (key.DeviceNumber() != code) {
        key.SetDeviceNumber(code);
        MarkModified(key);
    }
    // False even after the code was stored.
    return false;
}
