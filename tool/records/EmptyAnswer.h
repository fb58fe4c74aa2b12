// The panel's answer that one of its keys or points holds nothing (no device on the key, an unused
// multi-line point, an empty slot). An upload takes it as a failed read of that item: the item keeps
// what it holds, has its failure line and counts as a failed item. Except where the project holds the
// item free as well - a key or point whose code is the free code (or none), as every key and point is
// until it is set -: there the panel agrees with the project, and the read changes nothing, writes no
// line and counts as no failure, so that a closing "N 项出错" counts only real failures. A compare
// finds the two equal there, and different where the project's item names a device.
// Every pane's upload and compare and the whole upload of every family take the rule from here.
#pragma once

class ClsBroadCast;
class ClsKeyInfo;
class ClsMultiKz;

class EmptyAnswer
{
public:
    // Whether the project holds the item free: it names no device.
    static bool HeldFree(const ClsKeyInfo& key);
    static bool HeldFree(const ClsMultiKz& point);
    static bool HeldFree(const ClsBroadCast& key);

    // Whether a read of `held` that failed, the panel having answered it empty (`answeredEmpty`),
    // agrees with the project.
    template <typename Item>
    requires requires(const Item& held) { HeldFree(held); }
    static bool Agrees(const Item& held, bool answeredEmpty) { return answeredEmpty && HeldFree(held); }
    // The same for an item that made the read itself (its AnsweredEmpty tells the answer).
    template <typename Item>
    requires requires(const Item& held)
    {
        HeldFree(held);
        held.AnsweredEmpty();
    }
    static bool Agrees(const Item& held) { return Agrees(held, held.AnsweredEmpty()); }
};
