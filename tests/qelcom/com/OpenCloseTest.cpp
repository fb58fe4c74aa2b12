// Opening and closing the port, the polling switch.

#include "ComFixture.h"

namespace qelcom
{
namespace
{

    using serial::Parity;

    // Drives the control through good, refused and failed opens, closes and the kinds of
    // StartQuery, and checks the answers together with the state left behind. Tests open through
    // the fixture's Open, or call OpenQelCom directly when they need their own arguments, and then
    // read m_control, m_port or m_openedComs. The m_refuseOpen and m_refuseTestDialog switches act
    // on the next open, so a test sets them just before it. Most answers are checked twice, as a
    // code and as what IsOpened, Values and TestDialog report.
    class OpenCloseTest : public testing::ComFixture
    {
    };

    TEST_F(OpenCloseTest, EachCodeOpensWithItsSettings)
    {
        struct Case {
            int code;
            int baud;
            Parity parity;
        };
        const Case cases[] = {
            { 20, 2400, Parity::Mark },
            { 50, 2400, Parity::Mark },
            { 200, 2400, Parity::Mark },
            { 10, 2400, Parity::Mark },
            { 15, 2400, Parity::Mark },
            { 210, 2400, Parity::Mark },
            { 191, 38400, Parity::None },
            { 193, 38400, Parity::None },
            { 196, 38400, Parity::None },
        };
        // Nothing is closed between rows, so from the second row on each code is opened over a
        // port that is still open.
        for (const Case& c : cases) {
            ASSERT_EQ(Open(static_cast<BYTE>(c.code)), kResultSuccess) << c.code;
            // Data bits 8 and stop bit 1 are the same for all the codes listed, so the table
            // leaves them out.
            EXPECT_EQ(m_port->Settings(), (serial::PortSettings { c.baud, c.parity, 8, 1 })) << c.code;
            LONG opened = 0;
            EXPECT_EQ(m_control->IsOpened(&opened), comlite::S_OK);
            EXPECT_EQ(opened, 1);
            EXPECT_NE(m_control->TestDialog(), nullptr);
        }
    }

    TEST_F(OpenCloseTest, RefusedCodeIsStoredAndLaterOperationsAnswer255)
    {
        ASSERT_EQ(Open(50), kResultSuccess);
        // Counted after the good open, so the refused one below must add nothing to m_openedComs.
        const int opens = static_cast<int>(m_openedComs.size());
        LONG result = 0;
        EXPECT_EQ(m_control->OpenQelCom(3, 9, 192, 0x100, &result), kResultInvalidParameter);
        EXPECT_EQ(m_control->Values().protocol, 192);
        EXPECT_EQ(m_control->Values().controller, 9);
        EXPECT_EQ(static_cast<int>(m_openedComs.size()), opens); // the port is left as it was
        EXPECT_TRUE(m_control->Values().portOpen);
        // The port is still open here, so this answer comes from the stored code 192 and not from
        // a closed port.
        m_control->MuteController(9, &result);
        EXPECT_EQ(result, kResultNotSupported);
    }

    TEST_F(OpenCloseTest, PortThatCannotOpenAnswers10)
    {
        m_refuseOpen = true;
        EXPECT_EQ(Open(50), kResultPortUnusable);
        // Starts at 1, so the 0 below must have been written by IsOpened.
        LONG opened = 1;
        m_control->IsOpened(&opened);
        EXPECT_EQ(opened, 0);
    }

    // A test window that cannot be created fails the open: 10, and the port just opened is closed
    // again and counts as not open, whether or not a port was open before; a later open works.
    TEST_F(OpenCloseTest, TestDialogThatCannotBeCreatedLeavesThePortClosed)
    {
        for (const bool openBefore : { false, true }) {
            if (openBefore) {
                ASSERT_EQ(Open(50), kResultSuccess);
            }
            m_refuseTestDialog = true;
            EXPECT_EQ(Open(50), kResultPortUnusable) << openBefore;
            // Guards the dereference on the next line.
            ASSERT_NE(m_portAlive, nullptr);
            EXPECT_FALSE(*m_portAlive) << openBefore;
            LONG opened = 1;
            m_control->IsOpened(&opened);
            EXPECT_EQ(opened, 0) << openBefore;
            EXPECT_FALSE(m_control->Values().portOpen) << openBefore;
            m_refuseTestDialog = false;
            EXPECT_EQ(Open(50), kResultSuccess) << openBefore;
            LONG result = -1;
            // Closes the port again, so the second pass makes its own first open from the closed
            // state.
            m_control->CloseQelCom(1, &result);
        }
    }

    TEST_F(OpenCloseTest, LanguageComesFromTheSecondByteOfIParam)
    {
        // Only bits 8 to 15 count: 0x0134 gives 1 and 0x0034 gives 0, and the low byte 0x34
        // changes nothing.
        Open(50, 1, 0x0134);
        EXPECT_EQ(m_control->Values().language, 1u);
        Open(50, 1, 0x0034);
        EXPECT_EQ(m_control->Values().language, 0u);
    }

    TEST_F(OpenCloseTest, SecondOpenReplacesThePort)
    {
        Open(50);
        Open(20, 2);
        EXPECT_EQ(m_openedComs.size(), 2u);
        EXPECT_EQ(m_control->Values().controller, 2);
    }

    // Switching polling off where no port is open is done (0); every other kind has nothing to act on (4).
    TEST_F(OpenCloseTest, StartQueryOnAClosedPort)
    {
        struct Case {
            BYTE type;
            LONG result;
        };
        // Kind 9 has no meaning of its own in these tests and stands for unknown kinds, which
        // answer 4 as well.
        for (const Case c :
            { Case { 0, 0 }, Case { 1, 4 }, Case { 2, 4 }, Case { 3, 4 }, Case { 4, 4 }, Case { 9, 4 } }) {
            LONG result = -1;
            EXPECT_EQ(m_control->StartQuery(1, c.type, 0, &result), c.result);
            EXPECT_EQ(result, c.result);
        }
    }

    TEST_F(OpenCloseTest, StartQuerySwitchesPollingAndTheDialog)
    {
        Open(50);
        LONG result = -1;
        m_control->StartQuery(1, 2, 0, &result);
        EXPECT_TRUE(m_control->TestDialog()->Polling());
        m_control->StartQuery(1, 0, 0, &result);
        EXPECT_FALSE(m_control->TestDialog()->Polling());
        // Polling is on again before the single poll, so the false below shows that kind 1 also
        // switches it off.
        m_control->StartQuery(1, 2, 0, &result);
        m_log.calls.clear();
        m_control->StartQuery(1, 1, 0, &result); // one poll, then off
        EXPECT_EQ(m_log.calls, std::vector<std::string> { "hs:QueryEvents" });
        EXPECT_FALSE(m_control->TestDialog()->Polling());
        m_control->StartQuery(1, 3, 0, &result);
        EXPECT_TRUE(m_control->TestDialog()->Shown());
        m_control->StartQuery(1, 4, 0, &result);
        EXPECT_FALSE(m_control->TestDialog()->Shown());
        EXPECT_EQ(result, 0);
    }

    TEST_F(OpenCloseTest, CloseEndsTheLinkAndTheDialog)
    {
        Open(50);
        LONG result = -1;
        EXPECT_EQ(m_control->CloseQelCom(1, &result), kResultSuccess);
        EXPECT_EQ(m_control->TestDialog(), nullptr);
        LONG opened = 1;
        m_control->IsOpened(&opened);
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(m_control->CloseQelCom(1, &result), kResultSuccess); // nothing open: still 0
    }

    TEST_F(OpenCloseTest, BatchCloseOnAClosedPortAnswers4AndKeepsTheDialog)
    {
        Open(196);
        m_refuseOpen = true;
        // The failed reopen leaves no open port, but the window and the batch data of the first
        // open are still there.
        EXPECT_EQ(Open(196), kResultPortUnusable);
        ASSERT_NE(m_control->TestDialog(), nullptr);
        LONG result = -1;
        EXPECT_EQ(m_control->CloseQelCom(1, &result), kResultInternalError);
        EXPECT_NE(m_control->TestDialog(), nullptr);
        EXPECT_EQ(m_batch->CacheCount(), 1u);
    }

} // namespace
} // namespace qelcom
