// The 740 controller page's standard mapping, as the family's command rules give it.

#include "ClsControlInfoEn740.h"

#include <gtest/gtest.h>

namespace
{
struct PrincipleCase {
    const char* standard;
    int before;
    int after;
};

// The mapping is not reversible: 50 and 51 both become 250, and 150 and 151 both become 255, while
// the way back gives 50 or 150.
const PrincipleCase kPrinciples[] = {
    { "旧国标", 250, 50 },
    { "旧国标", 255, 150 },
    { "新国标", 50, 250 },
    { "新国标", 51, 250 },
    { "新国标", 150, 255 },
    { "新国标", 151, 255 },
    // Any other combination keeps the type.
    { "旧国标", 50, 50 },
    { "旧国标", 51, 51 },
    { "新国标", 250, 250 },
    { "新国标", 255, 255 },
    { "", 250, 250 },
    { "", 50, 50 },
    { "新国标", 190, 190 },
};
} // namespace

TEST(En740ControllerPageTest, ApplyPrinciple)
{
    const auto& typeForStandard = ClsControlInfoEn740::CommandRules740().typeForStandard;
    // A missing rule ends the test here, before the loop calls it.
    ASSERT_TRUE(typeForStandard);
    for (const PrincipleCase& c : kPrinciples)
        EXPECT_EQ(typeForStandard(QString::fromUtf8(c.standard), c.before), c.after)
            << c.standard << " " << c.before;
}

TEST(En740ControllerPageTest, PlugInTypeComesBackAsPlainType)
{
    // 151 becomes 255, and 255 goes back to 150, so the round trip does not restore the type it
    // began with.
    const int newer = ClsControlInfoEn740::TypeForStandard(QStringLiteral("新国标"), 151);
    EXPECT_EQ(ClsControlInfoEn740::TypeForStandard(QStringLiteral("旧国标"), newer), 150);
}
