#include <gtest/gtest.h>

#include "FrmMain.h"

TEST(FrmMain, OpensWithApplicationTitle)
{
    FrmMain w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("QelCfg"));
    EXPECT_TRUE(w.isVisible());
}
