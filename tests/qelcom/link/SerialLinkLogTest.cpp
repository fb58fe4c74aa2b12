/*
 * Checks the data-stream log of the link: its exact text, the file it goes to and what becomes of
 * lines that cannot be written. A LogOperation with a name and false starts a block, Send and
 * Receive add byte lines, and LogOperation with true flushes what is pending. Results are read
 * from the file or from PendingLogLines. The stamps come from the fixture's fixed time and manual
 * clock, so whole blocks compare as strings.
 */
#include "LinkFixture.h"

#include <fstream>
#include <sstream>

namespace qelcom
{
namespace
{

    class SerialLinkLogTest : public testing::LinkFixture
    {
    protected:
        std::string ReadFile(const std::filesystem::path& path)
        {
            // Binary mode keeps each "\r\n" as written. A file that does not exist reads as an
            // empty string.
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            return text.str();
        }
        // One operation: header, two bytes out at 2400 baud, two bytes back, flush.
        void RunOperation()
        {
            m_link->LogOperation("DownDevice", false);
            m_link->SendBuffer() = { 0x05, 0xAB };
            ASSERT_TRUE(m_link->Send());
            // Queued after Send, because a write purges input that is already waiting.
            m_port->QueueInput({ 0x10, 0xBB });
            ASSERT_TRUE(m_link->Receive(2, 1400, -1));
            m_link->LogOperation({}, true);
        }

        // The leading 3 is the COM number Open uses, (07) the day of the month, and the last three
        // digits the tick count modulo 1000: 5234 gives 234, and the 6 ms pause after each sent
        // byte gives 240 and 246. Byte numbers restart at 000 for the received side. Line breaks
        // come before lines, not after them, so the block ends without one.
        const std::string kBlock = "\r\n             Sent Data<===DownDevice===>received Data"
                                   "\r\nC No. DEC HEX(Day)Time          C No. DEC HEX(Day)Time"
                                   "\r\n3 000 005 05 (07)14:05:09:234"
                                   "\r\n3 001 171 AB (07)14:05:09:240"
                                   "\r\n                                3 000 016 10 (07)14:05:09:246"
                                   "\r\n                                3 001 187 BB (07)14:05:09:246"
                                   "\r\n"
            + std::string(74, '_');
    };

    TEST_F(SerialLinkLogTest, FileHoldsTheBlockByteForByteAndGrows)
    {
        Open(2400, 'M');
        m_link->SetLogging(true);
        RunOperation();
        const auto file = m_folder / "Log" / "DataStream_1.txt";
        EXPECT_EQ(ReadFile(file), kBlock);
        EXPECT_TRUE(m_link->PendingLogLines().empty());
        // The first operation moved the clock on by 12 ms; without this the second block would
        // carry other milliseconds and differ from kBlock.
        m_clock.SetTickCount(kStartTick);
        RunOperation();
        EXPECT_EQ(ReadFile(file), kBlock + kBlock);
    }

    TEST_F(SerialLinkLogTest, LogOffDropsSentLinesAndSkipsReceivedOnes)
    {
        Open(2400, 'M');
        m_link->LogOperation("DownDevice", false);
        m_link->SendBuffer() = { 0x05 };
        m_link->Send();
        m_port->QueueInput({ 0x10 });
        m_link->Receive(1, 100, -1);
        ASSERT_EQ(m_link->PendingLogLines().size(), 3u); // header, column line, the sent byte
        m_link->LogOperation({}, true);
        EXPECT_TRUE(m_link->PendingLogLines().empty());
        EXPECT_FALSE(std::filesystem::exists(m_folder / "Log" / "DataStream_1.txt"));
    }

    TEST_F(SerialLinkLogTest, MissingLogFolderKeepsTheLinesForTheNextFlush)
    {
        std::filesystem::remove_all(m_folder / "Log");
        Open(2400, 'M');
        m_link->SetLogging(true);
        RunOperation();
        // Seven lines wait here: two header lines, four bytes and the underscores.
        EXPECT_FALSE(m_link->PendingLogLines().empty());
        EXPECT_FALSE(std::filesystem::exists(m_folder / "Log")); // the folder is not created
        std::filesystem::create_directory(m_folder / "Log");
        m_link->LogOperation({}, true);
        // The first block's lines, then the underscore line of the second flush.
        EXPECT_EQ(ReadFile(m_folder / "Log" / "DataStream_1.txt"), kBlock + "\r\n" + std::string(74, '_'));
    }

    TEST_F(SerialLinkLogTest, PendingLinesAreBounded)
    {
        std::filesystem::remove_all(m_folder / "Log");
        Open(2400, 'M');
        m_link->SetLogging(true);
        // Each header adds two lines, so this loop produces twice what the bound allows.
        for (std::size_t i = 0; i < CSerialLink::kMaxPendingLogLines; ++i)
            m_link->LogOperation("X", false);
        EXPECT_EQ(m_link->PendingLogLines().size(), CSerialLink::kMaxPendingLogLines);
    }

    TEST_F(SerialLinkLogTest, LinesLostWhileTheFileWasMissingAreMarkedAtTheNextWrite)
    {
        std::filesystem::remove_all(m_folder / "Log");
        Open(2400, 'M');
        m_link->SetLogging(true);
        // Each header adds two lines: three more headers than the bound holds push six lines out.
        constexpr std::size_t kExtraHeaders = 3;
        // With an even bound N this makes N + 6 lines, so six are already lost before the first
        // flush.
        for (std::size_t i = 0; i < CSerialLink::kMaxPendingLogLines / 2 + kExtraHeaders; ++i)
            m_link->LogOperation("X", false);
        m_link->LogOperation({}, true); // no folder: kept, one more line (the underscores) pushes out
        EXPECT_EQ(m_link->DroppedLogLines(), 2 * kExtraHeaders + 1);
        ASSERT_EQ(m_link->PendingLogLines().size(), CSerialLink::kMaxPendingLogLines);

        std::filesystem::create_directory(m_folder / "Log");
        m_link->LogOperation({}, true); // its underscores push out one line more
        const std::size_t lost = 2 * kExtraHeaders + 2;
        const std::string text = ReadFile(m_folder / "Log" / "DataStream_1.txt");
        // Eight lost lines are four whole headers, so the oldest line left is again a header line,
        // not a column line. The marker stands before it.
        const std::string expectedStart = "\r\n" + CSerialLink::DroppedLinesMarker(lost) + "\r\n"
            + "             Sent Data<===X===>received Data";
        EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
        EXPECT_NE(CSerialLink::DroppedLinesMarker(lost).find(std::to_string(lost)), std::string::npos);
        // A successful write reports the loss once and starts the count again.
        EXPECT_EQ(m_link->DroppedLogLines(), 0u);
        EXPECT_TRUE(m_link->PendingLogLines().empty());
    }

    TEST_F(SerialLinkLogTest, MonthNamesTheFileWithoutLeadingZero)
    {
        // tm_mon counts from 0, so 11 is month 12. The path follows the local time at the call,
        // not at construction.
        m_local.tm_mon = 11;
        EXPECT_EQ(m_link->LogFilePath(), m_folder / "Log" / "DataStream_12.txt");
        m_local.tm_mon = 0;
        EXPECT_EQ(m_link->LogFilePath(), m_folder / "Log" / "DataStream_1.txt");
    }

    TEST_F(SerialLinkLogTest, FastLineLogsOnlyReceivedBytes)
    {
        Open(38400, 'N');
        m_link->SetLogging(true);
        m_link->LogOperation("UpDevice", false);
        m_link->SendBuffer() = { 1, 2, 3 };
        m_link->Send();
        m_port->QueueInput({ 0x44 });
        m_link->Receive(1, 100, -1);
        const auto& lines = m_link->PendingLogLines();
        ASSERT_EQ(lines.size(), 3u);
        // Index 2 follows the two header lines directly, so the three sent bytes left none. The
        // stamp is still 234 because sending at this speed does not pause.
        EXPECT_EQ(lines[2], std::string(32, ' ') + "3 000 068 44 (07)14:05:09:234");
    }

} // namespace
} // namespace qelcom
