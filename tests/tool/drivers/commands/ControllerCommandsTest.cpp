// The controller page's default name.

#include "ControllerCommands.h"

#include <gtest/gtest.h>

TEST(ControllerCommandsTest, DefaultNameHasAtLeastTwoAddressDigits)
{
    // Address 5 is padded with a zero to 05; 120 already has three digits and is kept whole.
    EXPECT_EQ(ControllerCommands::DefaultControllerName(5, QStringLiteral("QEL740NCH")),
        QStringLiteral("05_QEL740NCH"));
    EXPECT_EQ(ControllerCommands::DefaultControllerName(120, QStringLiteral("QEL740CH")),
        QStringLiteral("120_QEL740CH"));
}
