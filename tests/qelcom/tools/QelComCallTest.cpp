// qelcom-call as a developer runs it: the server registered in a program folder of the test's own, the
// port map pointing COM1 at a simulated line.

#include "OperationCall.h"
#include "SilentPanel.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>

namespace qelcom
{
namespace
{

    struct ToolRun {
        int exitCode = -1;
        std::string out;
    };

    class QelComCallTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/qel-call-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            std::filesystem::create_directory(m_folder / "Log");
            ::setenv("QEL_COM_REGISTRY", (m_folder / "ComRegistry.ini").c_str(), 1);
            ASSERT_EQ(Execute(std::string(QEL_REGSVR) + " " + QELCOM_LIBRARY).exitCode, 0);
        }
        void TearDown() override
        {
            ::unsetenv("QEL_COM_REGISTRY");
            std::filesystem::remove_all(m_folder);
        }
        static ToolRun Execute(const std::string& command)
        {
            ToolRun run;
            FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
            if (!pipe)
                return run;
            std::array<char, 512> buffer {};
            while (std::fgets(buffer.data(), buffer.size(), pipe))
                run.out += buffer.data();
            const int status = ::pclose(pipe);
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return run;
        }
        ToolRun Call(const std::string& arguments)
        {
            return Execute(std::string(QELCOM_CALL) + " --folder " + m_folder.string() + " " + arguments);
        }

        std::filesystem::path m_folder;
    };

    TEST_F(QelComCallTest, UsageErrorsExitWith2)
    {
        for (const char* arguments : { "", "NoSuchOperation 1", "OpenQelCom 1 1 50", "OpenQelCom 1 1 300 0",
                 "IsOpened 1", "OpenQelCom 1 1 50 0 -- DownDevice 1" }) {
            EXPECT_EQ(Call(arguments).exitCode, 2) << arguments;
        }
    }

    TEST_F(QelComCallTest, OneLinePerOperationOverTheSimulatedLine)
    {
        const auto socket = m_folder / "panel.sock";
        std::ofstream(m_folder / "QelComPorts.ini") << "[Ports]\r\nCOM1=sim:" << socket.string() << "\r\n";
        auto server = panelsim::SimLineServer::Listen(socket.string());
        ASSERT_NE(server, nullptr);
        panelsim::SimPanel panel(50, 1, std::make_unique<panelsim::SilentPanel>());
        std::atomic<bool> stop { false };
        std::thread line([&] {
            while (!stop)
                server->Poll(panel, 10);
        });
        const ToolRun run = Call("OpenQelCom 1 1 50 0 -- DownDevice 1 1 1 0102030 描述 0 0 0 0 -- "
                                 "OpenQelCom 1 1 192 0 -- UpZone 1 2 -- IsOpened -- CloseQelCom 1");
        stop = true;
        line.join();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out,
            "OpenQelCom result=0\n"
            "DownDevice result=2\n"
            "OpenQelCom result=2\n"
            "UpZone result=255 pbstrDescription=\n"
            "IsOpened result=1\n"
            "CloseQelCom result=0\n");
    }

    TEST_F(QelComCallTest, PortWithoutListenerAnswers10)
    {
        std::ofstream(m_folder / "QelComPorts.ini")
            << "[Ports]\nCOM2=sim:" << (m_folder / "none.sock").string() << "\n";
        EXPECT_EQ(Call("OpenQelCom 2 1 50 0 -- IsOpened").out, "OpenQelCom result=10\nIsOpened result=0\n");
    }

    TEST(OperationInputs, NumbersAreRangeChecked)
    {
        const MemberInfo& open = *FindOperation("OpenQelCom");
        EXPECT_EQ(CheckOperationInputs(open, { "1", "1", "50", "0" }), "");
        EXPECT_NE(CheckOperationInputs(open, { "1", "1", "256", "0" }), "");
        EXPECT_NE(CheckOperationInputs(open, { "1", "1", "x", "0" }), "");
        EXPECT_NE(CheckOperationInputs(open, { "1", "1", "50" }), "");
        const MemberInfo& zone = *FindOperation("DownZone");
        EXPECT_EQ(CheckOperationInputs(zone, { "1", "-32768", "任意" }), "");
        EXPECT_NE(CheckOperationInputs(zone, { "1", "32768", "x" }), "");
    }

} // namespace
} // namespace qelcom
