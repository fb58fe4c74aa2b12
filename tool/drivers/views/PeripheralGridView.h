// The repeater grid (pane kind "REPEATERS") and the network-node grid ("NETNODES"): one row per
// record of the controller's Repeaters or NetNodes, in list order, with its serial number (the row's
// identity: the pane's commands find the record as "key" & that number), the first 6 characters of
// its device code and its description. A list with gaps in its numbers still shows each record in its
// own row, under its own number.
#pragma once

class ClsControlInfoDriver;

class PeripheralGridView
{
public:
    static void ShowRepeaters(ClsControlInfoDriver& driver);
    static void ShowNetNodes(ClsControlInfoDriver& driver);
};
