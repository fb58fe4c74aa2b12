#include "TypedKeyCodes.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "HandKeyGridView.h"
#include "HandKeyPaneEditor.h"
#include "PaneEditor.h"

#include <algorithm>
#include <utility>

void TypedKeyCodes::Take(const std::shared_ptr<ClsControlInfo>& controller, const std::shared_ptr<ClsKeyInfo>& key,
    int row, const QString& code)
{
    m_controller = controller;
    const auto noted
        = std::find_if(m_keys.begin(), m_keys.end(), [&key](const Typed& typed) { return typed.key.lock() == key; });
    if (noted != m_keys.end())
        noted->code = code;
    else
        m_keys.push_back({ key, row, code });
}

void TypedKeyCodes::Bind(const EditingContext& ctx)
{
    Bind(ctx.Grid(), ctx.Columns().handKeys,
        [&ctx](int devtype) { return HandKeyPaneEditor::TypeCellText(ctx, devtype); });
}

void TypedKeyCodes::Bind(
    ui::FlexGrid* g, const HandKeyGridColumns& cols, const std::function<QString(int devtype)>& typeText)
{
    const std::vector<Typed> keys = std::exchange(m_keys, {});
    const std::shared_ptr<ClsControlInfo> controller = std::exchange(m_controller, {}).lock();
    if (!controller)
        return;
    // Each key's code as typed.
    std::vector<std::pair<std::shared_ptr<ClsKeyInfo>, QString>> codes;
    for (const Typed& typed : keys)
        codes.emplace_back(typed.key.lock(), typed.code);
    // The key written last takes the device: bound first, the keys written before it keep the code alone.
    std::vector<const ClsDevInfo*> bound;
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        if (it->first)
            if (const ClsDevInfo* device = bindKey(*controller, *it->first, it->second, bound))
                bound.push_back(device);
    for (const Typed& typed : keys) {
        const std::shared_ptr<ClsKeyInfo> key = typed.key.lock();
        if (!key)
            continue;
        // The row shows the code the key holds (a refused code is put back) and the type the binding
        // gave it.
        if (g && typed.row < g->Rows()
            && g->TextMatrix(typed.row, cols.id).value_or(QString()) == QString::number(key->ID())) {
            if (cols.device >= 0)
                g->SetTextMatrix(typed.row, cols.device, key->DeviceNumber());
            if (cols.type >= 0)
                g->SetTextMatrix(typed.row, cols.type, typeText(key->Devtype()));
        }
    }
    // A key a binding freed (the device's former key) shows so in its row.
    if (g)
        HandKeyGridView::ShowMovedKeys(*g, controller->handkeys(), cols.device, cols.type, typeText);
}

void TypedKeyCodes::Drop()
{
    m_keys.clear();
    m_controller.reset();
}

std::shared_ptr<ClsDevInfo> TypedKeyCodes::DeviceOfCode(const HandKeyBinding& binding, const QString& code)
{
    if (code == ClsKeyInfo::kNoDeviceNumber)
        return nullptr;
    const std::shared_ptr<ClsLoopInfo> first = binding.FirstLoop();
    for (const auto& device : binding.Devices())
        if (device->DeviceNumber() == code
            && (!binding.FlatList() || (first && device->LoopNumber() == first->LoopNumber())))
            return device;
    return nullptr;
}

const ClsDevInfo* TypedKeyCodes::bindKey(
    ClsControlInfo& controller, ClsKeyInfo& key, const QString& code, const std::vector<const ClsDevInfo*>& taken)
{
    HandKeyBinding binding(controller);
    // A key that starts no device keeps what it holds; its row shows that again.
    if (!binding.TakesCode(key, code)) {
        FrmMsgBox::WriteLine(binding.CodeRefusedText(key, code));
        return nullptr;
    }
    // The key still bound to a device of its code: nothing to do.
    if (const std::shared_ptr<ClsDevInfo> bound = binding.BoundDevice(key); bound && bound->DeviceNumber() == code)
        return bound.get();
    const std::shared_ptr<ClsDevInfo> named = DeviceOfCode(binding, code);
    if (named && std::find(taken.begin(), taken.end(), named.get()) == taken.end() && binding.BindForKey(*named, key))
        return named.get();
    binding.TakeCode(key, code, 0);
    return nullptr;
}
