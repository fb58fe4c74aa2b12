// The script and call log of the fake communication component used by the client tests. The fake
// server library exports FakeQelCom_State(), which hands the test this state.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct FakeQelComState {
    // Every call, as "Name(arg,arg,...)" with numbers in decimal and texts as UTF-8.
    std::vector<std::string> calls;
    // Result codes to answer, per operation name, in order; when none is queued, defaultResult.
    std::map<std::string, std::deque<long>> results;
    long defaultResult = 0;
    // Operations that leave the result argument untouched (as for codes they do not serve).
    std::map<std::string, bool> leaveResult;
    bool opened = false;
    // Outputs of the uploads (written on result 0 only, except where writeTextsAlways is set).
    std::u16string text1 = u"00010203";
    std::u16string text2 = u"说明";
    std::u16string text3 = u"t3";
    std::u16string text4 = u"t4";
    std::int16_t numbers[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    bool writeTextsAlways = false;
    // What the user does while the component works on a call (the real one lets the window's events
    // run while it waits on the line); called with the call's text.
    std::function<void(const std::string& call)> whileWorking;

    void reset() { *this = FakeQelComState(); }
};

using FakeQelComStateFn = FakeQelComState* (*)();
