#include "DescriptionPaneEditor.h"

#include "ClsControlInfo.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "EditedRecords.h"
#include "FlexGrid.h"
#include "ModPublic.h"

using namespace EditedRecords;

namespace
{
template <class Collection> DescriptionPaneEditor::Find FinderOf(Collection& (ClsControlInfo::*items)())
{
    return [items](const QString& key) -> std::function<void(const QString&)> {
        const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
        if (!controller)
            return {};
        const auto* item = ((*controller).*items)().Item(key);
        if (!item || !*item)
            return {};
        auto record = *item;
        MarkModified(*record);
        return [record](const QString& description) { record->SetDescription(description); };
    };
}
} // namespace

DescriptionPaneEditor::DescriptionPaneEditor(const EditingContext& context, PaneKind pane, Find find)
    : PaneEditor(context, pane)
    , m_find(std::move(find))
{
}

bool DescriptionPaneEditor::CommitFillRow(
    ui::FlexGrid& g, int r, int, const QString& text, BlockCounter&, bool, bool)
{
    const std::function<void(const QString&)> setDescription = m_find ? m_find(Key(Cell(g, r, 0))) : nullptr;
    if (!setDescription)
        return false;
    setDescription(text);
    return true;
}

DescriptionPaneEditor::Find DescriptionPaneEditor::Repeaters()
{
    return FinderOf(&ClsControlInfo::Repeaters);
}

DescriptionPaneEditor::Find DescriptionPaneEditor::NetNodes()
{
    return FinderOf(&ClsControlInfo::NetNodes);
}
