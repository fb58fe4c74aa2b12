#include "BatchPanelHoldings.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

using Slot = BatchPanelHoldings::Slot;

// Formulas are numbered as the server numbers them: type 0 starts the list again, later ones follow;
// they count only once the link closed with the batch sent.
TEST(BatchPanelHoldingsTest, FormulasFollowTheServersNumbering)
{
    struct Case {
        const char* name;
        std::vector<int> types; // download types of one link
        bool sent;
        std::set<int> held;
    };
    const Case cases[] = {
        { "a list of three", { 0, 1, 1 }, true, { 1, 2, 3 } },
        { "a second run in one link starts again", { 0, 1, 0 }, true, { 1, 2 } },
        { "left unsent", { 0, 1 }, false, {} },
        { "continuing a run not seen: after the server emptied its list", { 1, 1 }, true, { 1, 2 } },
    };
    for (const Case& c : cases) {
        BatchPanelHoldings held;
        for (const int type : c.types)
            held.FormulaDownloaded(type);
        held.LinkClosed(c.sent);
        EXPECT_EQ(held.Formulas(), c.held) << c.name;
    }
}

// A slot once filled stays held: a later, shorter download does not take it away; a read past the
// panel's formulas does, and a read of a defined one adds it.
TEST(BatchPanelHoldingsTest, ShorterDownloadLeavesTheRestHeld)
{
    BatchPanelHoldings held;
    held.FormulaDownloaded(0);
    held.FormulaDownloaded(1);
    held.DeviceDownloaded(2, 1);
    held.KeyDownloaded(1, 2);
    held.PointDownloaded(1, 1);
    held.LinkClosed(true);
    held.FormulaDownloaded(0);
    held.LinkClosed(true);
    EXPECT_EQ(held.Formulas(), (std::set<int> { 1, 2 }));
    EXPECT_EQ(held.DeviceSlots(), (std::set<Slot> { { 2, 1 } }));
    EXPECT_EQ(held.KeyPanels(), (std::set<Slot> { { 1, 2 } }));
    EXPECT_EQ(held.PointPanels(), (std::set<Slot> { { 1, 1 } }));

    held.FormulaRead(2, false);
    EXPECT_EQ(held.Formulas(), (std::set<int> { 1 }));
    held.FormulaRead(3, true);
    EXPECT_EQ(held.Formulas(), (std::set<int> { 1, 3 }));
    held.DeviceRead(2, 1, false);
    held.DeviceRead(1, 4, true);
    EXPECT_EQ(held.DeviceSlots(), (std::set<Slot> { { 1, 4 } }));
}

// An unsent batch waits in the server and goes with a later close.
TEST(BatchPanelHoldingsTest, UnsentBatchJoinsWithTheNextClose)
{
    BatchPanelHoldings held;
    held.DeviceDownloaded(1, 3);
    held.LinkClosed(false);
    EXPECT_TRUE(held.DeviceSlots().empty());
    held.LinkClosed(true);
    EXPECT_EQ(held.DeviceSlots(), (std::set<Slot> { { 1, 3 } }));
}

} // namespace
