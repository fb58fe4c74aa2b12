/*
 * Copies the state of a controller's records into a list of restoring steps before a save and runs
 * that list backwards if the save rolled back. The steps hold plain pointers to the records, so
 * these must live until the restore.
 */
#include "FlagSnapshot.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"

void FlagSnapshot::KeepController(ClsControlInfo& controller)
{
    auto kept = std::make_shared<std::unordered_set<const ClsKeyInfo*>>();
    auto keepKeys = [this, &kept](KeyCollection& keys) {
        // A key can be in a panel and in the controller's own list; the set lets it be kept once.
        for (const auto& key : keys)
            if (key && kept->insert(key.get()).second)
                Keep(key.get());
    };
    for (const auto& loop : controller.loops()) {
        if (!loop)
            continue;
        Keep(loop.get());
        for (const auto& device : loop->Devices())
            Keep(device.get());
        for (const auto& panel : loop->handkeys())
            if (panel)
                keepKeys(*panel);
    }
    keepKeys(controller.handkeys());
    std::weak_ptr<ClsControlInfo> owner = controller.weak_from_this();
    // Queued last, so it runs first: panel keys absent from the set joined during the save and
    // become new.
    m_restore.push_back([owner, kept] {
        const std::shared_ptr<ClsControlInfo> c = owner.lock();
        if (!c)
            return;
        for (const auto& loop : c->loops())
            if (loop)
                for (const auto& panel : loop->handkeys())
                    if (panel)
                        for (const auto& key : *panel)
                            if (key && !kept->contains(key.get()))
                                key->SetModifyFlag(RecordState::kNew);
    });
}

void FlagSnapshot::Restore()
{
    // Backwards, a record's modified flag, queued first, is put back after its other fields.
    for (auto restore = m_restore.rbegin(); restore != m_restore.rend(); ++restore)
        (*restore)();
}
