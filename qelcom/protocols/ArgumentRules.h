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
    // A detector-loop device: loop 1-99 (one BCD byte on the wire), or 0 where the open link's device
    // frames carry loop 0; address 1 up to the most addresses a loop of any panel holds.
    static bool IsDeviceSlot(int loop, int address, bool loopZero);
    // The hand key bound to a device (loop, panel, key): each one BCD byte, 0-99; all 0 binds none.
    static bool IsBoundKey(int trayRoad, int trayNo, int trayCode);
    // A key's loop, group and number. Under the protocol code whose key frames carry neither loop nor
    // group (20), only the number is checked.
    static bool IsKeyPosition(KeyKind kind, int protocolCode, int loop, int group, int key);
    // The characters of a linkage formula that one protocol family's encoding gives a wire form:
    // those a device code may hold, and the spellings of the "x" that joins two condition codes or
    // ends a relation mark ("=x", "==x"). "+" joins and "=" marks in every family.
    struct FormulaCharacters {
        std::string_view code;
        std::string_view cross;
    };
    // Every character some family carries (hexadecimal digits, the pattern characters "*", "&", "#",
    // the token letters "G" and "S", "x" in either case): the rule where no family's procedure takes
    // the formula.
    static constexpr FormulaCharacters kAnyFamily { "0123456789ABCDEFabcdef*&#GS", "xX" };

    // A linkage formula as the panels keep it: condition codes of 8 characters, each followed by "+"
    // or an "x" (a notation may put one before the mark); one relation mark ("=", "==", "=x", "==x");
    // then one or more action codes of 10 characters back to back. Code characters and the spellings
    // of "x" are those `characters` names: the open link's family gives the ones its encoding carries,
    // so that a character with no wire form is refused before anything is sent rather than turned into
    // a wrong digit or dropped.
    static bool IsFormula(std::string_view gbk, const FormulaCharacters& characters);

    static constexpr int kHighestLoop = 99;
    static constexpr int kHighestDeviceAddress = 248;
    static constexpr int kHighestBcd = 99;
};

} // namespace qelcom
