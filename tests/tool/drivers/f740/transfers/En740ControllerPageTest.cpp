// The controller page's standard mapping and default name.

#include "En740ControllerCommands.h"

#include <gtest/gtest.h>

namespace
{
struct PrincipleCase {
    const char* standard;
    int before;
    int after;
};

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
    for (const PrincipleCase& c : kPrinciples)
        EXPECT_EQ(En740ControllerCommands::ApplyPrinciple(QString::fromUtf8(c.standard), c.before), c.after)
            << c.standard << " " << c.before;
}

TEST(En740ControllerPageTest, PlugInTypeComesBackAsPlainType)
{
    const int newer = En740ControllerCommands::ApplyPrinciple(QStringLiteral("新国标"), 151);
    EXPECT_EQ(En740ControllerCommands::ApplyPrinciple(QStringLiteral("旧国标"), newer), 150);
}

TEST(En740ControllerPageTest, DefaultNameHasAtLeastTwoAddressDigits)
{
    EXPECT_EQ(En740ControllerCommands::DefaultControllerName(5, QStringLiteral("QEL740NCH")),
        QStringLiteral("05_QEL740NCH"));
    EXPECT_EQ(En740ControllerCommands::DefaultControllerName(120, QStringLiteral("QEL740CH")),
        QStringLiteral("120_QEL740CH"));
}
