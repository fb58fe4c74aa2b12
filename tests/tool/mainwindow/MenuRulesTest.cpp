/*
 * Checks, from tables of cases, which menu item numbers MenuRules shows for a controller type and
 * for a loop under it. Each row holds the inputs and the whole expected set, and the tests compare
 * that set with the returned one, so an extra item fails as surely as a missing one.
 */
#include "MenuRules.h"

#include <gtest/gtest.h>

namespace
{
struct MenuCase {
    int type;
    int loop;
    std::set<int> visible;
};

// Both ends are included, and the extra numbers are merged in: Range(4, 12, { 1 }) gives 1 and 4
// to 12. With from above to, only the extras come back.
std::set<int> Range(int from, int to, std::set<int> more = {})
{
    for (int i = from; i <= to; ++i)
        more.insert(i);
    return more;
}
} // namespace

TEST(MenuRules, ControllerMenuByType)
{
    const std::set<int> family740 { 1, 2, 3, 4, 5, 6, 9, 10, 11, 14, 15, 16 };
    const MenuCase cases[] = {
        { 50, 0, family740 },
        { 51, 0, family740 },
        { 150, 0, family740 },
        { 151, 0, family740 },
        { 250, 0, family740 },
        { 255, 0, family740 },
        { 193, 0, { 1, 2, 3, 4, 5, 6, 9, 10, 11, 16 } },
        { 300, 0, { 3, 4, 5, 6, 9, 10, 11, 16 } },
        { 20, 0, { 3, 4, 5, 6, 9, 10, 11, 16 } },
        { 220, 0, { 3, 4, 5, 6, 9, 10, 11, 16, 17, 18, 19, 20 } },
        { 190, 0, { 1, 2, 3, 4, 5, 6, 16 } },
        { 290, 0, { 1, 2, 3, 4, 5, 6, 16 } },
        { 200, 0, { 1, 2, 3, 4, 5, 6, 16 } },
    };
    for (const MenuCase& c : cases)
        EXPECT_EQ(MenuRules::ControllerMenuVisible(c.type), c.visible) << "type " << c.type;
}

TEST(MenuRules, LoopMenuByTypeAndLoop)
{
    struct LoopCase {
        int type;
        int loop;
        bool loopPanels; // the family's loops hold panels
        std::set<int> visible;
    };
    // For types 190 and 290 the loop number decides too: 190 loses items 2 and 3 on loop 64 but
    // has them on 12 and 67, while 193 keeps them on 64.
    const LoopCase cases[] = {
        // A 310 takes no pasted loop and deletes no loop from here: no item is left.
        { 20, 1, true, {} },
        { 220, 1, true, {} },
        { 200, 1, false, { 1, 10, 11, 12 } },
        { 190, 64, true, { 1, 10, 11, 12 } },
        { 290, 63, true, Range(4, 12, { 1 }) },
        { 290, 66, true, Range(4, 12, { 1 }) },
        { 50, 1, true, { 1, 2, 3, 10, 11, 12 } },
        { 193, 64, true, { 1, 2, 3, 10, 11, 12 } },
        { 190, 12, true, { 1, 2, 3, 10, 11, 12 } },
        { 190, 67, true, { 1, 2, 3, 10, 11, 12 } },
        { 250, 1, true, Range(1, 12) },
        { 255, 9, true, Range(1, 12) },
        { 290, 12, true, Range(1, 12) },
        // The gas controller's loops hold no panels, are not deleted here and take no pasted loop.
        { 300, 1, false, {} },
    };
    for (const LoopCase& c : cases)
        EXPECT_EQ(MenuRules::LoopMenuVisible(c.type, c.loop, c.loopPanels), c.visible)
            << "type " << c.type << " loop " << c.loop;
}
