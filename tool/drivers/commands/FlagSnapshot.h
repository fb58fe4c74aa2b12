// The records of a save as they were before it, to put back when the save rolled back: their modified
// flags, a device's hand-key binding, a hand key's device (code, type, address, description), the place
// of its stored row and the binding it gave up. Put back, the records show what the file holds again and
// carry the flags that make the next save write them; a save that rolled back redoes its work from the
// records as the user left them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class ClsControlInfo;
class ClsKeyInfo;

class FlagSnapshot
{
public:
    template <typename Record> void Keep(Record* record)
    {
        if (!record)
            return;
        m_restore.push_back([record, flag = record->ModifyFlag()] { record->SetModifyFlag(flag); });
        // A record that moves its stored row on a save (a hand key) is told again where the row is.
        if constexpr (requires { record->StoredRowPlace(); })
            m_restore.push_back(
                [record, place = record->StoredRowPlace()] { record->SetStoredRowPlace(place); });
        // A device's hand-key binding, which a key's save may change after the device was written.
        if constexpr (requires { record->traycode(); })
            m_restore.push_back([record, road = int { record->trayroad() }, num = int { record->traynum() },
                                    code = int { record->traycode() }] {
                record->Settrayroad(road);
                record->Settraynum(num);
                record->Settraycode(code);
            });
        // A hand key keeps the binding it gave up until its row is written, and takes its device (code,
        // type, address, description) from the device a save binds it to or frees it from.
        if constexpr (requires { record->FormerBinding(); }) {
            m_restore.push_back([record, former = record->FormerBinding(), given = record->GivenText()] {
                record->SetFormerBinding(former);
                record->SetGivenText(given);
            });
            m_restore.push_back([record, number = record->DeviceNumber(), type = int { record->Devtype() },
                                    address = int { record->DevAddress() }, text = record->Description()] {
                record->SetDeviceNumber(number);
                record->SetDevtype(type);
                record->SetDevAddress(address);
                record->SetDescription(text);
            });
        }
    }
    // Keeps the controller's loops, the devices of every loop and the keys of every hand-key panel (and of
    // the controller's own key list). A key a panel is given during the save (a panel made for a binding)
    // is new again once put back: its row was not written.
    void KeepController(ClsControlInfo& controller);
    void Restore();

private:
    std::vector<std::function<void()>> m_restore;
};
