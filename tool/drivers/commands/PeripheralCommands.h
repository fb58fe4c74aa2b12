// The commands of the repeater (显示盘, toolbar "TLBRepeaterDetail") and network-node (网络节点,
// toolbar "TLBNetNodeDetail") panes, run inside the toolbar command frame. Both lists are the
// controller's, one unit a row (column 0 its serial number, 1 its code, 2 its text):
//  - "refresh": after a question, each unit re-read from its stored row, its code and text rewritten;
//  - "save": every unit of the list written in one database transaction (a controller never saved
//    whole is saved whole instead);
//  - "download", "upload" (selected rows), "compareall", "downloadall", "uploadall" (all rows): the
//    units through the row transfer loop, without the download question; an upload rewrites the code
//    and text of its row.
#pragma once

#include "PaneKind.h"

class ClsControlInfoDriver;

class PeripheralCommands
{
public:
    enum class Kind { Repeaters, NetNodes };

    PeripheralCommands(ClsControlInfoDriver& driver, Kind kind);

    void Run(PaneButton button);

private:
    void refresh();
    void save();
    void transfer(PaneButton button);

    ClsControlInfoDriver& m_driver;
    Kind m_kind;
};
