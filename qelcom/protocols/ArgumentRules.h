#pragma once

// What the server's operations take from a caller before anything goes to a panel: the shape of a
// device text, a text without control characters, the loop and address of a device, the hand-key
// triple bound to it, the numbers of a key, and the shape of a linkage formula. An argument outside
// these is one no panel holds: the operation answers 2 and sends nothing. Texts are GBK bytes. Every
// protocol family shares these rules; a family's own procedures may refuse more.

#include <cstdint>
#include <string_view>

namespace qelcom
{

class ArgumentRules
{
public:
    // The kinds of key the operations address.
    enum class KeyKind { Manual, MultiLine, TelBroad };

    // Eight characters, each a digit, the wire's "any" digit ("*", or the digit A it stands for) or
    // one of the pattern characters "&", "#" (a fuzzy key matches every device its pattern covers;
    // "**" is the type of a coded device).
    static bool IsDeviceText(std::string_view gbk);
    // No control character (0x00-0x1F, 0x7F): the panels would keep it as it is.
    static bool IsPanelText(std::string_view gbk);
    // A detector-loop device: loop 1-99 (one BCD byte on the wire), address 1 up to the most
    // addresses a loop of any panel holds.
    static bool IsDeviceSlot(int loop, int address);
    // The hand key bound to a device (loop, panel, key): each one BCD byte, 0-99; all 0 binds none.
    static bool IsBoundKey(int trayRoad, int trayNo, int trayCode);
    // A key's loop, group and number. Under the protocol code whose key frames carry neither loop nor
    // group (20), only the number is checked.
    static bool IsKeyPosition(KeyKind kind, int protocolCode, int loop, int group, int key);
    // A linkage formula as the panels keep it: condition codes of 8 characters, each followed by "+"
    // or "x" (a notation may put one before the mark); one relation mark ("=", "==", "=x", "==x"; "X" for
    // "x"); then one or more action codes of 10 characters back to back. Code characters are hexadecimal
    // digits, the pattern characters "*", "&", "#" and the token letters "G" and "S".
    static bool IsFormula(std::string_view gbk);

    static constexpr int kHighestLoop = 99;
    static constexpr int kHighestDeviceAddress = 248;
    static constexpr int kHighestBcd = 99;
};

} // namespace qelcom
