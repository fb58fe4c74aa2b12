/*
 * Tests the arguments of operations for form and range: device and panel texts, device slots, key
 * positions and formulas. The checks keep no state and answer only yes or no, so a caller learns
 * that a value is refused but not why. Most are built from small character and range tests;
 * IsFormula walks through a text of fixed-length codes on both sides of a relation mark.
 */
#include "ArgumentRules.h"

#include <algorithm>

namespace qelcom
{

namespace
{

    constexpr std::size_t kDeviceTextChars = 8;
    constexpr std::size_t kConditionCodeChars = 8;
    constexpr std::size_t kActionCodeChars = 10;
    constexpr unsigned char kLastControl = 0x1F;
    constexpr unsigned char kDelete = 0x7F;

    // Highest group and key number of each key kind; code 20 sends neither loop nor group.
    constexpr int kUncheckedLoopAndGroupCode = 20;
    constexpr int kManualKeyGroups = 4;
    constexpr int kManualKeysPerGroup = 64;
    constexpr int kMultiLineGroups = 4;
    constexpr int kMultiLinePointsPerGroup = 15;
    constexpr int kTelBroadKeysPerGroup = 90;

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    bool IsPatternChar(char c)
    {
        return c == '*' || c == '&' || c == '#';
    }

    // The wire's "any" digit, written "*" or as the hexadecimal digit it is (A, a).
    bool IsStarDigit(char c)
    {
        return c == '*' || c == 'A' || c == 'a';
    }

    bool IsOneOf(char c, std::string_view characters)
    {
        return characters.find(c) != std::string_view::npos;
    }

    bool IsJoin(char c, const ArgumentRules::FormulaCharacters& characters)
    {
        return c == '+' || IsOneOf(c, characters.cross);
    }

    // The length test is essential: substr returns a shorter piece near the end of a text, and
    // all_of alone would accept even an empty one.
    bool IsCode(std::string_view code, std::size_t length, std::string_view characters)
    {
        return code.size() == length
            && std::all_of(code.begin(), code.end(), [characters](char c) { return IsOneOf(c, characters); });
    }

    bool InRange(int value, int first, int last)
    {
        return value >= first && value <= last;
    }

    // The length of the relation mark at the start of `text` ("==x", "==", "=x", "="), its "x" spelled
    // as one of `cross`.
    std::size_t MarkLength(std::string_view text, std::string_view cross)
    {
        // The text must begin with "=", which the caller ensures by searching for it. "==x" gives
        // 2 + 1 = 3, and "=" followed by a digit that is not in cross gives 1.
        const bool twice = text.size() > 1 && text[1] == '=';
        const std::size_t equals = twice ? 2 : 1;
        const bool crossed = text.size() > equals && IsOneOf(text[equals], cross);
        return equals + (crossed ? 1 : 0);
    }

} // namespace

bool ArgumentRules::IsDeviceText(std::string_view gbk)
{
    // "12*4A678" passes, while "12*4B678" fails because A is the only letter accepted.
    return gbk.size() == kDeviceTextChars && std::all_of(gbk.begin(), gbk.end(), [](char c) {
        return IsDigit(c) || IsStarDigit(c) || IsPatternChar(c);
    });
}

bool ArgumentRules::IsPanelText(std::string_view gbk)
{
    return std::none_of(gbk.begin(), gbk.end(), [](char c) {
        // GBK bytes above 0x7F are negative where char is signed and would then pass for control
        // characters; the cast prevents that. An empty text is accepted.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= kLastControl || byte == kDelete;
    });
}

bool ArgumentRules::IsDeviceSlot(int loop, int address, bool loopZero)
{
    // loopZero only lowers the first valid loop from 1 to 0; the address starts at 1 either way.
    return InRange(loop, loopZero ? 0 : 1, kHighestLoop) && InRange(address, 1, kHighestDeviceAddress);
}

bool ArgumentRules::IsBoundKey(int trayRoad, int trayNo, int trayCode)
{
    return InRange(trayRoad, 0, kHighestBcd) && InRange(trayNo, 0, kHighestBcd)
        && InRange(trayCode, 0, kHighestBcd);
}

bool ArgumentRules::IsKeyPosition(KeyKind kind, int protocolCode, int loop, int group, int key)
{
    // Starting from 0 means that a kind without a case has no valid key, as no number lies between
    // 1 and 0.
    int groups = 0;
    int keys = 0;
    switch (kind) {
    case KeyKind::Manual:
        groups = kManualKeyGroups;
        keys = kManualKeysPerGroup;
        break;
    case KeyKind::MultiLine:
        groups = kMultiLineGroups;
        keys = kMultiLinePointsPerGroup;
        break;
    case KeyKind::TelBroad:
        // The group count of a telephone or broadcast panel differs by family; the byte holds it.
        groups = UINT8_MAX;
        keys = kTelBroadKeysPerGroup;
        break;
    }
    // Stands before the exit for code 20, so the key limit holds there too, although loop and
    // group go unchecked.
    if (!InRange(key, 1, keys))
        return false;
    if (protocolCode == kUncheckedLoopAndGroupCode)
        return true;
    return InRange(loop, 1, kHighestLoop) && InRange(group, 1, groups);
}

bool ArgumentRules::IsFormula(std::string_view gbk, const FormulaCharacters& characters)
{
    const std::size_t mark = gbk.find('=');
    if (mark == std::string_view::npos)
        return false;
    const std::string_view condition = gbk.substr(0, mark);
    // Each step covers eight code characters and one join. "11111111+22222222" has 17 characters,
    // so codes are read at 0 and 9 and the loop ends at 18. A last code that is too short fails on
    // its length.
    for (std::size_t pos = 0; pos < condition.size(); pos += kConditionCodeChars + 1) {
        if (!IsCode(condition.substr(pos, kConditionCodeChars), kConditionCodeChars, characters.code))
            return false;
        const std::size_t after = pos + kConditionCodeChars;
        // A code that ends the condition has nothing after it, so a join is asked for only where a
        // character follows.
        if (after < condition.size() && !IsJoin(condition[after], characters))
            return false;
    }
    // MarkLength counts only characters that are present, so the start never lies past the end of
    // the text. A cross character right after the equals signs belongs to the mark, not to the
    // first action code.
    const std::string_view action = gbk.substr(mark + MarkLength(gbk.substr(mark), characters.cross));
    // Action codes follow one another without a join, so the length must be a multiple of ten: 20
    // characters are two codes, 15 are refused. A formula without an action is refused as well.
    if (action.empty() || action.size() % kActionCodeChars != 0)
        return false;
    for (std::size_t pos = 0; pos < action.size(); pos += kActionCodeChars)
        if (!IsCode(action.substr(pos, kActionCodeChars), kActionCodeChars, characters.code))
            return false;
    return true;
}

} // namespace qelcom
