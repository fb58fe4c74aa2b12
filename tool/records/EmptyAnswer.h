// The panel's answer that one of its items holds nothing (no device on a key, an unused multi-line
// point, an empty slot). An upload takes it as a failed read of that item: the item keeps what it
// holds, has its failure line and counts as a failed item. Except where the project holds the item free
// as well - a key, point, repeater or network node whose code is the free code (or none), as each is
// until it is set, or an address where the project registers no device -: there the panel agrees with
// the project, and the read changes nothing, writes no line and counts as no failure, so that a closing
// "N 项出错" counts only real failures. Every pane's upload and the whole upload of every family take
// the rule from here; the compares find such an item equal to the empty answer.
#pragma once

#include <concepts>

class ClsBroadCast;
class ClsDevInfo;
class ClsKeyInfo;
class ClsMultiKz;
class ClsPeripheralInfo;

class EmptyAnswer
{
public:
    // Whether the project holds the item free: it names no device.
    static bool HeldFree(const ClsKeyInfo& key);
    static bool HeldFree(const ClsMultiKz& point);
    static bool HeldFree(const ClsBroadCast& key);
    static bool HeldFree(const ClsPeripheralInfo& unit);
    // A loop address is free where the project registers no device at it. (A template, so that the
    // peripheral records, which know nothing of devices, share this header.)
    template <std::derived_from<ClsDevInfo> Device> static bool HeldFree(const Device& device)
    {
        return !device.RegisteredFlag();
    }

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
