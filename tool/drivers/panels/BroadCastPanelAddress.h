// Where a panel node points: a hand-key, multi-line, broadcast or telephone panel node carries the
// number loop number x 10 + panel number. The loop is the number divided by 10 rounded to the nearest
// whole number (a tie to the even one), the panel the number modulo 10; with the panel numbers in use
// (1 to 4) the loop is simply the tens part: 992 is loop 99, panel 2. A family whose panels all hang
// on the controller's first loop numbers its nodes by the panel alone (10 + panel for a node an upload
// made): the loop is then that first loop, given as `panelsLoop`.
#pragma once

class ClsControlInfoDriver;

class BroadCastPanelAddress
{
public:
    // The loop every broadcast and telephone panel of the driver's controller hangs on: the
    // controller's first loop, whatever its number, in a family that keeps its panels there
    // (DriverShape::panelsOnLoopOne); 0 where each panel's node names its loop (or there is no loop).
    static int PanelsLoop(ClsControlInfoDriver& driver);
    // `panelsLoop` > 0: the loop every panel hangs on; 0: the loop the node's number names.
    static BroadCastPanelAddress FromNodeNumber(int number, int panelsLoop = 0);

    int LoopNumber() const { return m_loop; }
    int PanelNumber() const { return m_panel; }

private:
    int m_loop = 0;
    int m_panel = 0;
};
