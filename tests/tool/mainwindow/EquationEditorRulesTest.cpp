#include "EquationEditorRules.h"

#include <gtest/gtest.h>

using namespace EquationEditorRules;

namespace
{
// The catalogue of these tests knows the types 0, 3, 5 and 13.
bool Known(int type)
{
    return type == 0 || type == 3 || type == 5 || type == 13;
}

// The project's devices: 001001 of type 3, 510102 of type 23 (not in the catalogue).
std::optional<int> ProjectDevice(const QString& code)
{
    if (code == QStringLiteral("001001"))
        return 3;
    if (code == QStringLiteral("510102"))
        return 23;
    return std::nullopt;
}

struct CodeCase {
    const char* typed;
    const char* previous;
    const char* cell;
};

struct Code20Case {
    const char* typed;
    const char* delay;
    const char* device;
    const char* newDelay;
};

struct DelayCase {
    const char* box;
    const char* delay;
    const char* device;
    bool type20;
    const char* newDelay;
    const char* newDevice;
};
} // namespace

TEST(EquationEditorRules, GeneralDeviceCode)
{
    const CodeCase cases[] = {
        { "12", "", "00001201" }, // two digits: four zeros, the digits, "01"
        { "1a2", "", "0001*201" }, // a letter becomes "*"
        { "1234565", "", "12345605" }, // seventh digit, known type 5
        { "1234567", "", "12345601" }, // seventh digit, unknown type
        { "123456ab", "", "123456**" }, // two letters at the end
        { "12345613", "", "12345613" }, // known two-digit type
        { "12345699", "", "12345601" }, // unknown two-digit type
        { "12345600", "", "12345600" }, // type 00 is known through entry 0
        { "", "01001003", "01001003" }, // emptying keeps the cell
        { "123456789", "", "12345601" }, // cut to 8 characters first ("12345678", type 78 unknown)
        // A code that names a device gets the device's type, as the picker writes it; a type the
        // catalogue holds, typed, stands.
        { "001001", "", "00100103" },
        { "1001", "", "00100103" },
        { "0010017", "", "00100103" }, // one-digit type 7 unknown
        { "00100199", "", "00100103" }, // type 99 unknown
        { "00100105", "", "00100105" }, // type 5 known
        { "510102", "", "51010223" },
        { "00100*", "", "00100*01" }, // a pattern names no device
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(DeviceCode(QString::fromUtf8(c.typed), QString::fromUtf8(c.previous), Known, ProjectDevice),
            QString::fromUtf8(c.cell))
            << c.typed;
}

TEST(EquationEditorRules, Type20DeviceCodeAndDelay)
{
    const Code20Case cases[] = {
        { "3", "3", "S**00303", "3" }, // known type, delay 3
        { "3", "0", "S**00103", "1" }, // delay 0: "001" and the delay becomes 1
        { "3", "", "S**00103", "1" },
        { "7", "2", "S*******", "2" }, // type not in the catalogue
        { "a", "4", "S**004**", "4" }, // not all digits
        { "12313", "2", "S**00213", "2" }, // 3-5 characters: only the type counts
        { "0100513", "6", "G0100513", "0" }, // 7 digits, type known: a G code
        { "1a00513", "6", "S**00613", "6" }, // ll not digits
        { "S0100513", "9", "S0100513", "5" }, // 8 characters starting with S: delay from nnn
        { "s0100513", "9", "S0100513", "5" },
        { "X0100513", "9", "G0100513", "0" },
        { "S01a0513", "0", "S0100113", "1" },
        { "", "5", "PREV", "5" },
    };
    for (const Code20Case& c : cases) {
        const Type20Cells cells = DeviceCode20(
            QString::fromUtf8(c.typed), QStringLiteral("PREV"), QString::fromUtf8(c.delay), Known);
        EXPECT_EQ(cells.device, QString::fromUtf8(c.device)) << c.typed;
        EXPECT_EQ(cells.delay, QString::fromUtf8(c.newDelay)) << c.typed;
    }
}

TEST(EquationEditorRules, DelayBox)
{
    const DelayCase cases[] = {
        { "", "7", "01001003", false, "", "01001003" }, // empty box empties the cell
        { "__", "7", "01001003", false, "7", "01001003" }, // prompts only: unchanged
        { "5_", "7", "01001003", false, "5", "01001003" },
        { "150", "", "01001003", false, "99", "01001003" }, // capped at 99
        { "__", "7", "S0100503", true, "0", "G0100503" }, // type 20, no digits: 0, then G code
        { "12", "", "G0100503", true, "12", "S0101203" }, // delay folded into an S code
        { "0", "", "S0*00503", true, "1", "S0*00503" }, // "*" in the code: delay 1
        { "4", "", "0100", true, "4", "0100" }, // device cell not 8 characters
    };
    for (const DelayCase& c : cases) {
        const DelayCells cells = Delay(
            QString::fromUtf8(c.box), QString::fromUtf8(c.delay), QString::fromUtf8(c.device), c.type20);
        EXPECT_EQ(cells.delay, QString::fromUtf8(c.newDelay)) << c.box << " " << c.device;
        EXPECT_EQ(cells.device, QString::fromUtf8(c.newDevice)) << c.box << " " << c.device;
    }
}
