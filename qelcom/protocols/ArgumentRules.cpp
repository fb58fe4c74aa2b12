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

    bool IsCodeChar(char c)
    {
        return IsDigit(c) || IsPatternChar(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'G'
            || c == 'S';
    }

    bool IsJoin(char c)
    {
        return c == '+' || c == 'x' || c == 'X';
    }

    bool IsCode(std::string_view code, std::size_t length)
    {
        return code.size() == length && std::all_of(code.begin(), code.end(), IsCodeChar);
    }

    bool InRange(int value, int first, int last)
    {
        return value >= first && value <= last;
    }

    // The length of the relation mark at the start of `text` ("==x", "==", "=x", "="; "X" for "x").
    std::size_t MarkLength(std::string_view text)
    {
        const bool twice = text.size() > 1 && text[1] == '=';
        const std::size_t equals = twice ? 2 : 1;
        const bool crossed = text.size() > equals && (text[equals] == 'x' || text[equals] == 'X');
        return equals + (crossed ? 1 : 0);
    }

} // namespace

bool ArgumentRules::IsDeviceText(std::string_view gbk)
{
    return gbk.size() == kDeviceTextChars && std::all_of(gbk.begin(), gbk.end(), [](char c) {
        return IsDigit(c) || IsStarDigit(c) || IsPatternChar(c);
    });
}

bool ArgumentRules::IsPanelText(std::string_view gbk)
{
    return std::none_of(gbk.begin(), gbk.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= kLastControl || byte == kDelete;
    });
}

bool ArgumentRules::IsDeviceSlot(int loop, int address)
{
    return InRange(loop, 1, kHighestLoop) && InRange(address, 1, kHighestDeviceAddress);
}

bool ArgumentRules::IsBoundKey(int trayRoad, int trayNo, int trayCode)
{
    return InRange(trayRoad, 0, kHighestBcd) && InRange(trayNo, 0, kHighestBcd)
        && InRange(trayCode, 0, kHighestBcd);
}

bool ArgumentRules::IsKeyPosition(KeyKind kind, int protocolCode, int loop, int group, int key)
{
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
    if (!InRange(key, 1, keys))
        return false;
    if (protocolCode == kUncheckedLoopAndGroupCode)
        return true;
    return InRange(loop, 1, kHighestLoop) && InRange(group, 1, groups);
}

bool ArgumentRules::IsFormula(std::string_view gbk)
{
    const std::size_t mark = gbk.find('=');
    if (mark == std::string_view::npos)
        return false;
    const std::string_view condition = gbk.substr(0, mark);
    for (std::size_t pos = 0; pos < condition.size(); pos += kConditionCodeChars + 1) {
        if (!IsCode(condition.substr(pos, kConditionCodeChars), kConditionCodeChars))
            return false;
        const std::size_t after = pos + kConditionCodeChars;
        if (after < condition.size() && !IsJoin(condition[after]))
            return false;
    }
    const std::string_view action = gbk.substr(mark + MarkLength(gbk.substr(mark)));
    if (action.empty() || action.size() % kActionCodeChars != 0)
        return false;
    for (std::size_t pos = 0; pos < action.size(); pos += kActionCodeChars)
        if (!IsCode(action.substr(pos, kActionCodeChars), kActionCodeChars))
            return false;
    return true;
}

} // namespace qelcom
