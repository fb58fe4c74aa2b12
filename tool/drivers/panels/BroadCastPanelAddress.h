// Where a panel node points: a hand-key, multi-line, broadcast or telephone panel node carries the
// number loop number x 10 + panel number. The loop is the number divided by 10 rounded to the nearest
// whole number (a tie to the even one), the panel the number modulo 10; with the panel numbers in use
// (1 to 4) the loop is simply the tens part: 992 is loop 99, panel 2. A family whose panels all hang
// on loop 1 numbers its nodes by the panel alone (10 + panel for a node an upload made): the loop is
// then always 1.
#pragma once

class BroadCastPanelAddress
{
public:
    static BroadCastPanelAddress FromNodeNumber(int number, bool panelsOnLoopOne = false);

    int LoopNumber() const { return m_loop; }
    int PanelNumber() const { return m_panel; }

private:
    int m_loop = 0;
    int m_panel = 0;
};
