// Device codes typed into hand-key rows (or written into a run of them by the block modify), bound when
// the edit ends. Every keystroke notes the text (in device-code form) for the row's key and leaves the
// key as it is, so that no device is bound to a code on its way and an edit that does not end changes no
// binding. The end of the edit binds each key to the device of its code, looked for in the first loop
// only where the keys name devices of the first loop (flat keys). The device's former key and the key's
// former device are freed. A code no such device holds, the free code among them, binds none: the key
// names no address and no type, and the device it was bound to is freed. Where the code went to several
// rows, the key written last takes the device (as each typed code moves the binding) and the others keep
// the code alone, naming no device.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class ClsControlInfo;
class ClsDevInfo;
class ClsKeyInfo;
struct EditingContext;
class HandKeyBinding;
struct HandKeyGridColumns;
namespace ui
{
class FlexGrid;
}

class TypedKeyCodes
{
public:
    // The code typed into row `row` for `key` of `controller` (the key takes it when the edit ends).
    void Take(const std::shared_ptr<ClsControlInfo>& controller, const std::shared_ptr<ClsKeyInfo>& key, int row,
        const QString& code);
    // The end of the edit: the keys bound, and their rows' type cells rewritten in `ctx`'s grid.
    void Bind(const EditingContext& ctx);
    // The same for codes written into a grid otherwise than by its editor (the block modify): `grid` with
    // the hand-key columns `cols`, whose type cells `typeText` writes.
    void Bind(ui::FlexGrid* grid, const HandKeyGridColumns& cols, const std::function<QString(int devtype)>& typeText);
    // The edit taken back: the codes noted are forgotten, binding nothing.
    void Drop();

    // The first device of `code` the binding's keys can name; nullptr for none (and for the free code).
    static std::shared_ptr<ClsDevInfo> DeviceOfCode(const HandKeyBinding& binding, const QString& code);

private:
    struct Typed {
        std::weak_ptr<ClsKeyInfo> key;
        int row = 0;
        QString code;
    };
    // Binds `key` to the device of `code` unless it is one of `taken`; otherwise the key takes `code`
    // alone. Answers the device bound to the key (nullptr: none).
    static const ClsDevInfo* bindKey(ClsControlInfo& controller, ClsKeyInfo& key, const QString& code,
        const std::vector<const ClsDevInfo*>& taken);

    std::vector<Typed> m_keys;
    std::weak_ptr<ClsControlInfo> m_controller;
};
