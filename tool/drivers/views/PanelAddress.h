// Where a panel node points: its tag number is loop number x 10 + the panel's position in the loop's
// list of panels of its kind. The loop is the number divided by 10 (remainder dropped), the position
// the remainder.
#pragma once

struct PanelAddress {
    static constexpr int kPerLoop = 10;

    int loopNumber = 0;
    int position = 0;

    static PanelAddress FromNodeNumber(int number) { return { number / kPerLoop, number % kPerLoop }; }
    int NodeNumber() const { return loopNumber * kPerLoop + position; }
};
