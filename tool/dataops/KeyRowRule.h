// How a row of the hand-key sheet binds its key, one rule for the import that applies it and the export
// that tells beforehand what the import will do. The row's devices are those of its code and type, in the
// order the imported controller holds them (loop number, then address), those of the key's own loop first.
// The first of them that no earlier
// row's key has taken and that the key can name is bound to the key. A row whose devices earlier rows'
// keys took leaves its key free (one device, one key); a row no device answers gives the key its code and
// type alone.
#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>

class KeyRowRule
{
public:
    enum class Outcome {
        Bound, // the key took the device `device`
        Taken, // every device the key could take was an earlier row's: the key is left free
        CodeOnly, // no device: the key holds the code and type and names no device
    };
    struct Choice {
        Outcome outcome = Outcome::CodeOnly;
        std::size_t device = 0;
    };

    // Walks the row's `count` devices in order: `taken(i)` says whether an earlier row's key holds device
    // i; `bind(i)` binds device i to the row's key where the key can name it and answers whether it did.
    static Choice Apply(std::size_t count, const std::function<bool(std::size_t)>& taken,
        const std::function<bool(std::size_t)>& bind);
    // Puts the devices in [first, last) of the key's own loop `keyLoop` first, keeping their order
    // otherwise: where two loops hold the code, the key row, which names its loop, finds the device it was
    // exported with. `loopOf` gives a device's loop; a flat list's key (loop 0) leaves the order.
    template <typename It, typename LoopOf> static void OwnLoopFirst(It first, It last, int keyLoop, LoopOf loopOf)
    {
        if (keyLoop != 0)
            std::stable_partition(first, last, [&](const auto& d) { return loopOf(d) == keyLoop; });
    }
    // The line of the sheet's row `row` whose device of `code` other keys took: the import's when it
    // leaves the key free, the export's (`beforehand`) when it tells that the import will.
    static QString TakenLine(int row, const QString& code, bool beforehand);
    // The line of the sheet's row `row` whose devices of `code` take no hand key (on loop `loop`, one of the
    // 4600's loops 63-66): the key is left free.
    static QString KeylessLine(int row, const QString& code, int loop, bool beforehand);
};
