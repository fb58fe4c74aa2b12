// qelcom-call as a developer runs it: the server registered in a program folder of the test's own, the
// port map pointing COM1 at a simulated line.

#include "FamilyPanel.h"
#include "Gbk.h"
#include "OperationCall.h"
#include "SilentPanel.h"
#include "SimLineServer.h"
#include "SimPanel.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace qelcom
{
namespace
{

    struct ToolRun {
        int exitCode = -1;
        std::string out;
        std::string err;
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
        static ToolRun Execute(const std::string& command, const std::string& errorFile = "/dev/null")
        {
            ToolRun run;
            FILE* pipe = ::popen((command + " 2>" + errorFile).c_str(), "r");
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
        // As a developer on a machine without a display runs it (never longer than a minute); what the
        // tool wrote to stderr goes to run.err.
        ToolRun CallWithoutDisplay(const std::string& arguments)
        {
            const std::string errors = (m_folder / "stderr.txt").string();
            // Qt's own warning about a missing runtime folder stays out of what the test reads.
            const auto runtime = m_folder / "runtime";
            std::filesystem::create_directory(runtime);
            std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
            ToolRun run
                = Execute("timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=" + runtime.string()
                        + " " + std::string(QELCOM_CALL) + " --folder " + m_folder.string() + " " + arguments,
                    errors);
            std::ifstream in(errors);
            run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return run;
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

    // A simulated panel of one protocol code, served on a COM number of the test's port map while the
    // test runs (by default the batch-family panel 191 on COM3); `prepare` sets it up before it answers.
    class PanelOnTheLine
    {
    public:
        explicit PanelOnTheLine(const std::filesystem::path& folder, int code = 191, int com = 3,
            const std::function<void(panelsim::SimPanel&)>& prepare = {})
            : m_panel(code, 1, panelsim::MakeFamilyPanel(code))
        {
            if (prepare)
                prepare(m_panel);
            const auto socket = folder / "panel-on-the-line.sock";
            std::ofstream(folder / "QelComPorts.ini")
                << "[Ports]\r\nCOM" << com << "=sim:" << socket.string() << "\r\n";
            m_server = panelsim::SimLineServer::Listen(socket.string());
            if (!m_server)
                return;
            m_line = std::thread([this] {
                while (!m_stop)
                    m_server->Poll(m_panel, 10);
            });
        }
        ~PanelOnTheLine() { Stop(); }
        bool Listening() const { return m_server != nullptr; }
        // Stops serving; the panel's definitions can be read afterwards.
        panelsim::SimPanel& Stop()
        {
            m_stop = true;
            if (m_line.joinable())
                m_line.join();
            return m_panel;
        }

    private:
        panelsim::SimPanel m_panel;
        std::unique_ptr<panelsim::SimLineServer> m_server;
        std::atomic<bool> m_stop { false };
        std::thread m_line;
    };

    constexpr const char* kBatchRun
        = "OpenQelCom 3 1 191 0 -- DownDevice 1 1 1 01020304 测试 0 0 0 0 -- CloseQelCom 3";
    constexpr const char* kAskDownload = "\"是否将数据下载到控制器中?\" (是/否)";

    TEST_F(QelComCallTest, BatchFamilyQuestionsTakeTheScriptedAnswers)
    {
        PanelOnTheLine line(m_folder);
        ASSERT_TRUE(line.Listening());
        const ToolRun run = CallWithoutDisplay(std::string("--answer 是 --answer 是 ") + kBatchRun);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out,
            "OpenQelCom result=0\n"
            "DownDevice result=0\n"
            "message: <下载设备定义数据>成功!\n"
            "CloseQelCom result=0\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(line.Stop().Store().Count(QStringLiteral("devices")), 1);
    }

    // A panel that ends the batch before its telephone/broadcast section takes the devices, but the keys
    // it never took stay unsent: the download is no success, the server says why and offers it again
    // (declined here), the close answers 8, and the keys are offered once more as the server is
    // released (declined too). The panel holds none.
    TEST_F(QelComCallTest, KeysOfASectionThePanelSkippedAreReportedUnsent)
    {
        PanelOnTheLine line(
            m_folder, 191, 3, [](panelsim::SimPanel& panel) { panel.Store().Set("panel", "telBroad", 0); });
        ASSERT_TRUE(line.Listening());
        const std::string operations = "OpenQelCom 3 1 191 0 -- DownDevice 1 1 1 01020304 测试 0 0 0 0 -- "
                                       "DownBroadKey 1 1 1 2 00000412 -- DownTelKey 1 1 2 1 00000514 -- "
                                       "CloseQelCom 3";
        const ToolRun run
            = CallWithoutDisplay("--answer 是 --answer 是 --answer 否 --answer 否 " + operations);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out,
            "OpenQelCom result=0\nDownDevice result=0\nDownBroadKey result=0\nDownTelKey result=0\n"
            "message: <下载设备定义数据>失败,按<确定>重试, 原因：控制器没有接收全部的定义，<多线制定义>或"
            "<广播/电话分区定义>没有下载\n"
            "message: <下载设备定义数据>没有进行!\nCloseQelCom result=8\n"
            "message: <下载设备定义数据>没有进行!\n");
        panelsim::SimPanel& panel = line.Stop();
        EXPECT_EQ(panel.Store().Count(QStringLiteral("devices")), 1);
        EXPECT_EQ(panel.Store().Count(QStringLiteral("telBroadKeys")), 0);
    }

    // A device downloaded again at the same loop and address with another code replaces the one
    // waiting in the cache: the batch carries only the new code and the panel ends with it, whether the
    // first download was declined at an earlier close or both wait for the same close.
    TEST_F(QelComCallTest, BatchDeviceDownloadedAgainAtItsSlotReachesThePanelWithTheNewCode)
    {
        struct Case {
            const char* name;
            std::vector<std::string> answers;
            std::string operations;
            std::string out;
        };
        const std::string open = "OpenQelCom 3 1 191 0 -- ";
        const std::string oldDevice = "DownDevice 1 1 5 00300101 old 0 0 0 0 -- ";
        const std::string newDevice = "DownDevice 1 1 5 00100101 new 0 0 0 0 -- ";
        const Case cases[] = {
            { "DeclinedThenDownloadedAgain", { "否", "是", "是" },
                open + oldDevice + "CloseQelCom 3 -- " + open + newDevice + "CloseQelCom 3",
                "OpenQelCom result=0\nDownDevice result=0\nmessage: <下载设备定义数据>没有进行!\n"
                "CloseQelCom result=8\nOpenQelCom result=0\nDownDevice result=0\n"
                "message: <下载设备定义数据>成功!\nCloseQelCom result=0\n" },
            { "TwiceBeforeOneClose", { "是", "是" }, open + oldDevice + newDevice + "CloseQelCom 3",
                "OpenQelCom result=0\nDownDevice result=0\nDownDevice result=0\n"
                "message: <下载设备定义数据>成功!\nCloseQelCom result=0\n" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            PanelOnTheLine line(m_folder);
            ASSERT_TRUE(line.Listening());
            std::string answers;
            for (const std::string& answer : c.answers)
                answers += "--answer " + answer + " ";
            const ToolRun run = CallWithoutDisplay(answers + c.operations);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            EXPECT_EQ(run.out, c.out);
            panelsim::DefinitionStore& store = line.Stop().Store();
            EXPECT_EQ(store.Count(QStringLiteral("devices")), 1);
            // The panel's device record: lead byte, the four code bytes, the type, the description.
            const QByteArray record
                = QByteArray::fromHex(store.Get("devices", "001-005").toString().toLatin1());
            EXPECT_EQ(record.mid(1, 4).toHex().toStdString(), "00100101");
            EXPECT_EQ(record.mid(6, 3).toStdString(), "new");
        }
    }

    // A description longer than the record's 20 bytes whose 20th byte starts a double-byte character:
    // the character that does not fit is left out whole, so the text read back is all whole characters,
    // for a device and for a multi-line point alike.
    TEST_F(QelComCallTest, BatchDescriptionsCutAtWholeCharactersReadBackUnbroken)
    {
        PanelOnTheLine line(m_folder);
        ASSERT_TRUE(line.Listening());
        const std::string text = "A一二三四五六七八九十"; // 21 bytes; 十 starts at the 20th
        const ToolRun run = CallWithoutDisplay("--answer 是 --answer 是 --answer 是 --answer 是 "
                                               "OpenQelCom 3 1 191 0 -- DownDevice 1 1 4 01020304 "
            + text + " 0 0 0 0 -- DownMultiKz 1 1 1 2 9 01020341 " + text
            + " -- CloseQelCom 3 -- OpenQelCom 3 1 191 0 -- UpDevice 1 1 4 -- UpMultiKz 1 1 1 2 -- "
              "CloseQelCom 3");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string kept = "A一二三四五六七八九";
        EXPECT_EQ(run.out,
            "OpenQelCom result=0\nDownDevice result=0\nDownMultiKz result=0\n"
            "message: <下载设备定义数据>成功!\nCloseQelCom result=0\nOpenQelCom result=0\n"
            "message: <上传设备定义数据>成功!\nUpDevice result=0 pbstrDevice=01020304 pbstrDescription="
                + kept + " pProp=0 pTrayRoad=0 pTrayNo=0 pTrayCode=0\n"
                + "UpMultiKz result=0 pProp=9 pbstrDeviceID=01020341 pbstrDescription=" + kept + "\n"
                + "CloseQelCom result=0\n");
        // The panel holds the 19 bytes of whole characters and a zero in the 20th.
        const QByteArray record
            = QByteArray::fromHex(line.Stop().Store().Get("devices", "001-004").toString().toLatin1());
        EXPECT_EQ(record.mid(6, 20).toHex().toStdString(),
            QByteArray::fromStdString(codepage::Utf8ToGbk(kept)).append('\0').toHex().toStdString());
    }

    TEST_F(QelComCallTest, AQuestionNobodyCanAnswerEndsTheRunWithAnError)
    {
        PanelOnTheLine line(m_folder);
        ASSERT_TRUE(line.Listening());
        const ToolRun run = CallWithoutDisplay(std::string(kBatchRun) + " -- IsOpened");
        EXPECT_EQ(run.exitCode, 1);
        // Unanswered, the question is declined as closing the box would: the definitions stay unsent (8),
        // and the server says so (at the close, and once more as it is released).
        EXPECT_EQ(run.out,
            "OpenQelCom result=0\nDownDevice result=0\nmessage: <下载设备定义数据>没有进行!\nCloseQelCom "
            "result=8\n"
            "message: <下载设备定义数据>没有进行!\n");
        EXPECT_EQ(run.err,
            std::string("qelcom-call: no answer left for the question ") + kAskDownload
                + "; give one with --answer\n"
                  "qelcom-call: stopped after CloseQelCom; 1 operation(s) not run\n");
        EXPECT_EQ(line.Stop().Store().Count(QStringLiteral("devices")), 0);
    }

    TEST_F(QelComCallTest, AnswersThatDoNotFitAreErrors)
    {
        PanelOnTheLine line(m_folder);
        ASSERT_TRUE(line.Listening());
        // 确定 is no button of a yes/no question.
        ToolRun run = CallWithoutDisplay(std::string("--answer 确定 ") + kBatchRun);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(
                      "qelcom-call: the answer 确定 does not fit the question " + std::string(kAskDownload)),
            std::string::npos)
            << run.err;
        // Declined twice: at the close, and once more when the server is released with the definitions
        // still unsent.
        run = CallWithoutDisplay(std::string("--answer 否 --answer 否 ") + kBatchRun);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out,
            "OpenQelCom result=0\nDownDevice result=0\nmessage: <下载设备定义数据>没有进行!\nCloseQelCom "
            "result=8\n"
            "message: <下载设备定义数据>没有进行!\n");
        run = CallWithoutDisplay(std::string("--answer 否 ") + kBatchRun);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err,
            std::string("qelcom-call: no answer left for the question ") + kAskDownload
                + "; give one with --answer (asked as the server was released)\n");
        EXPECT_EQ(Call("--answer yes IsOpened").exitCode, 2);
        EXPECT_EQ(Call("--answer").exitCode, 2);
    }

    TEST_F(QelComCallTest, TextThePanelsCannotTakeIsRefusedAndNotSent)
    {
        const auto socket = m_folder / "panel.sock";
        std::ofstream(m_folder / "QelComPorts.ini") << "[Ports]\r\nCOM1=sim:" << socket.string() << "\r\n";
        auto server = panelsim::SimLineServer::Listen(socket.string());
        ASSERT_NE(server, nullptr);
        panelsim::SimPanel panel(150, 1, panelsim::MakeFamilyPanel(150));
        std::atomic<bool> stop { false };
        std::thread line([&] {
            while (!stop)
                server->Poll(panel, 10);
        });
        // The euro sign is one byte of the code page; an emoji, a Hangul syllable and an invalid UTF-8
        // byte (written by printf) are not in it.
        const ToolRun run
            = Call("OpenQelCom 1 1 150 0 -- DownDevice 1 1 1 01020304 A€B 0 0 0 0 -- "
                   "DownDevice 1 1 2 01020304 A😀B 0 0 0 0 -- DownDevice 1 1 3 01020304 한 0 0 0 0 -- "
                   "DownDevice 1 1 4 01020304 \"$(printf 'A\\377B')\" 0 0 0 0 -- CloseQelCom 1");
        stop = true;
        line.join();
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out,
            "OpenQelCom result=0\n"
            "DownDevice result=0\n"
            "DownDevice result=2\n"
            "DownDevice result=2\n"
            "DownDevice result=2\n"
            "CloseQelCom result=0\n");
        EXPECT_EQ(panel.Store().Count(QStringLiteral("devices")), 1);
    }

    // Arguments no panel holds, through qelcom-call against a simulated panel of each frame family: each
    // answers 2, and the panel receives nothing at all (not even a handshake). A valid device afterwards
    // reaches the same panel, so the line was listening.
    TEST_F(QelComCallTest, ArgumentsNoPanelHoldsAreRefusedAndNothingReachesThePanel)
    {
        const std::vector<const char*> refusedEverywhere {
            "DownDevice 1 1 1 AB12CD01 描述 0 0 0 0", // letters in the device code
            "DownDevice 1 1 2 01020304 \"$(printf 'A\tB')\" 0 0 0 0", // a control character
            "DownDevice 1 1 255 01020304 描述 0 0 0 0", // address 255
            "DownDevice 1 1 0 01020304 描述 0 0 0 0", // address 0
            "DownDevice 1 100 1 01020304 描述 0 0 0 0", // loop 100
            "DownDevice 1 1 3 01020304 描述 0 255 1 1", // hand-key loop 255
            "DownDevice 1 1 4 01020304 描述 0 1 1 100", // hand-key number 100
            "UpDevice 1 1 255",
            "UpLDDeviceCurrent 1 1 255",
            "DownFormula 1 0 0 ABCDEFGH=XYZ",
            "DownFormula 1 0 0 \"\"",
            "DownFormula 1 0 0 01020304",
            "DownFormula 1 0 0 0102030=0102030400",
            "DownFormula 1 0 0 01020304=01020304",
            "DownFormula 1 0 0 \"$(printf '01020304=01020304\n0')\"",
            "DownManualKey 1 1 1 65 01020304",
            "DownManualKey 1 1 1 0 01020304",
            "DownManualKey 1 1 1 1 AB12CD01",
            "UpManualKey 1 1 1 65",
            "DownMultiKz 1 1 1 16 0 01020304 描述",
            "DownMultiKz 1 1 1 1 0 01020304 \"$(printf 'A\001')\"",
            "UpMultiKz 1 1 1 0",
            "DownTelKey 1 1 1 91 01020304",
            "DownBroadKey 1 1 1 1 XY020304",
            "UpTelKey 1 1 1 0",
            "DownZone 1 1 \"$(printf 'A\nB')\"",
            "DownRepeater 1 1 0102030X 描述",
            "DownNode 1 1 01020304 \"$(printf 'A\177')\"",
            "SetDeviceState 0102030G 1",
        };
        for (const int code : { 20, 55, 150 }) {
            SCOPED_TRACE(code);
            // Loop 0 goes out in every handshake code's device frames; the sequenced codes have no loop 0
            // (see DeviceOnLoopZero below).
            std::vector<const char*> refused = refusedEverywhere;
            if (code == 20)
                refused.insert(refused.end(), { "DownDevice 1 0 1 01020304 描述 0 0 0 0", "UpDevice 1 0 1" });
            const auto socket = m_folder / "panel.sock";
            std::ofstream(m_folder / "QelComPorts.ini")
                << "[Ports]\r\nCOM1=sim:" << socket.string() << "\r\n";
            panelsim::SimPanel panel(code, 1, panelsim::MakeFamilyPanel(code));
            const auto serve = [&](const std::string& operations) {
                auto server = panelsim::SimLineServer::Listen(socket.string());
                EXPECT_NE(server, nullptr);
                if (!server)
                    return ToolRun {};
                std::atomic<bool> stop { false };
                std::thread line([&] {
                    while (!stop)
                        server->Poll(panel, 10);
                });
                const ToolRun run = Call(
                    "OpenQelCom 1 1 " + std::to_string(code) + " 0 -- " + operations + " -- CloseQelCom 1");
                stop = true;
                line.join();
                return run;
            };
            std::string operations;
            for (const char* call : refused)
                operations += std::string(operations.empty() ? "" : " -- ") + call;
            const ToolRun run = serve(operations);
            EXPECT_EQ(run.exitCode, 0);
            std::istringstream lines(run.out);
            std::string line;
            std::getline(lines, line);
            EXPECT_EQ(line, "OpenQelCom result=0");
            for (const char* call : refused) {
                std::getline(lines, line);
                const std::string name = std::string(call).substr(0, std::string(call).find(' '));
                EXPECT_EQ(line.substr(0, line.find(' ', name.size() + 1)), name + " result=2") << call;
            }
            std::getline(lines, line);
            EXPECT_EQ(line, "CloseQelCom result=0");
            EXPECT_TRUE(panel.Received().empty())
                << panel.Received().size() << " characters reached the panel";
            for (const char* section : { "devices", "formulas0", "formulas1", "formulas2", "manualKeys",
                     "multiKz", "telBroad", "telBroadKeys", "zones", "stations", "deviceStates" })
                EXPECT_EQ(panel.Store().Count(QString::fromLatin1(section)), 0) << section;

            // The same panel takes a device and a formula whose arguments it holds.
            EXPECT_EQ(
                serve("DownDevice 1 1 248 01020304 描述 0 99 4 64 -- DownFormula 1 0 0 01020304=0102030400")
                    .out,
                "OpenQelCom result=0\nDownDevice result=0\nDownFormula result=0\nCloseQelCom result=0\n");
            EXPECT_EQ(panel.Store().Count(QStringLiteral("devices")), 1);
        }
    }

    // A key and a multi-line point that hold nothing (every device byte 0xFF on the panel) read back
    // as the empty answer under every code that serves them, as a developer sees it with qelcom-call.
    TEST_F(QelComCallTest, EmptyKeyAndPointReadBackAsEmpty)
    {
        struct Case {
            int code;
            const char* expected;
        };
        const char* keyLine = "UpManualKey result=0 pbstrDeviceID=FFFFFFff\n";
        const std::string pointLine = "UpMultiKz result=0 pProp=0 pbstrDeviceID=FFFFFFff pbstrDescription=\n";
        for (const Case c : { Case { 50, "point" }, Case { 51, "" }, Case { 55, "" }, Case { 150, "point" },
                 Case { 151, "" }, Case { 155, "" } }) {
            SCOPED_TRACE(c.code);
            const auto socket = m_folder / "panel.sock";
            std::ofstream(m_folder / "QelComPorts.ini")
                << "[Ports]\r\nCOM1=sim:" << socket.string() << "\r\n";
            auto server = panelsim::SimLineServer::Listen(socket.string());
            ASSERT_NE(server, nullptr);
            panelsim::SimPanel panel(c.code, 1, panelsim::MakeFamilyPanel(c.code));
            // Loop 1, key 9 of group 1: the manual key byte 0x09, the multi-line key byte 0x19.
            panel.Store().Set(
                QStringLiteral("manualKeys"), QStringLiteral("01-09"), QStringLiteral("0000ffffffff"));
            panel.Store().Set(
                QStringLiteral("multiKz"), QStringLiteral("01-19"), QStringLiteral("0000ffffffff"));
            std::atomic<bool> stop { false };
            std::thread line([&] {
                while (!stop)
                    server->Poll(panel, 10);
            });
            const bool points = std::string(c.expected) == "point";
            const std::string code = std::to_string(c.code);
            const ToolRun run = Call("OpenQelCom 1 1 " + code + " 0 -- UpManualKey 1 1 1 9 -- "
                + (points ? "UpMultiKz 1 1 1 9 -- " : "") + "CloseQelCom 1");
            stop = true;
            line.join();
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out,
                "OpenQelCom result=0\n" + std::string(keyLine) + (points ? pointLine : std::string())
                    + "CloseQelCom result=0\n");
        }
    }

    // A device downloaded with '*' (the digit A) reads back as it was written under every handshake code
    // that has a device frame, so a compare right after a download finds it the same. The codes without
    // one answer as the operation table says and send nothing.
    TEST_F(QelComCallTest, HandshakeDeviceWithStarReadsBackAsDownloaded)
    {
        struct Case {
            int code;
            const char* down; // the result of each download
            const char* up; // the start of each upload line, up to the description
        };
        const Case cases[] = { { 50, "0", nullptr }, { 51, "0", nullptr }, { 55, "0", nullptr },
            { 56, "255", "UpDevice result=255 pbstrDevice=" }, { 150, "0", nullptr }, { 151, "0", nullptr },
            { 155, "0", nullptr }, { 156, "255", "UpDevice result=255 pbstrDevice=" },
            { 190, "0", "UpDevice result=0 pbstrDevice=" }, { 195, "0", "UpDevice result=0 pbstrDevice=" },
            { 200, "0", nullptr } };
        const char* devices[] = { "0102*312", "*10*0312" };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            PanelOnTheLine line(m_folder, c.code, 1);
            ASSERT_TRUE(line.Listening());
            const std::string code = std::to_string(c.code);
            const ToolRun run = Call("OpenQelCom 1 1 " + code + " 0 -- DownDevice 1 1 5 " + devices[0]
                + " 门厅 3 0 0 0 -- DownDevice 1 1 6 " + devices[1] + " 门厅 3 0 0 0 -- UpDevice 1 1 5 -- "
                + "UpDevice 1 1 6 -- CloseQelCom 1");
            std::istringstream lines(run.out);
            std::string text;
            std::getline(lines, text);
            EXPECT_EQ(text, "OpenQelCom result=0");
            for (int i = 0; i < 2; ++i) {
                std::getline(lines, text);
                EXPECT_EQ(text, std::string("DownDevice result=") + c.down);
            }
            for (const char* device : devices) {
                std::getline(lines, text);
                const std::string expected
                    = c.up ? std::string(c.up) : "UpDevice result=0 pbstrDevice=" + std::string(device);
                EXPECT_EQ(text.substr(0, text.find(' ', expected.size() - 1)), expected) << text;
            }
            std::getline(lines, text);
            EXPECT_EQ(text, "CloseQelCom result=0");
            EXPECT_EQ(line.Stop().Store().Count(QStringLiteral("devices")), c.up ? 0 : 2);
        }
    }

    // With no port open nothing is read: the formula upload answers 255 as the other operations do,
    // never success. Switching polling off is done (0); showing the test window has no port to act on (4).
    TEST_F(QelComCallTest, OperationsWithoutAnOpenPort)
    {
        EXPECT_EQ(Call("UpFormula 1 0 1 -- StartQuery 1 0 0 -- StartQuery 1 3 0 -- UpManualKey 1 1 1 1 -- "
                       "IsOpened")
                      .out,
            "UpFormula result=255 pbstrFormula=\n"
            "StartQuery result=0\n"
            "StartQuery result=4\n"
            "UpManualKey result=255 pbstrDeviceID=\n"
            "IsOpened result=0\n");
    }

    TEST_F(QelComCallTest, PortWithoutListenerAnswers10)
    {
        std::ofstream(m_folder / "QelComPorts.ini")
            << "[Ports]\nCOM2=sim:" << (m_folder / "none.sock").string() << "\n";
        EXPECT_EQ(Call("OpenQelCom 2 1 50 0 -- IsOpened").out, "OpenQelCom result=10\nIsOpened result=0\n");
    }

    // A code-25 equation may spell its token letters and joins in either case: it goes out as its
    // upper-case form (the panel holds the same bytes for both spellings) and reads back in upper case.
    TEST_F(QelComCallTest, Code25EquationsTakeTokenLettersInEitherCase)
    {
        struct Case {
            const char* typed;
            const char* readBack;
        };
        const Case cases[] = {
            { "g0102304=g010230401", "G0102304=G010230401" },
            { "g0102304xs**012**=g010230401s07008**00", "G0102304xS**012**=G010230401S07008**00" },
            { "S0501203+g0102304==s**255**99", "S0501203+G0102304==S**255**99" },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            PanelOnTheLine line(m_folder, 25, 4);
            ASSERT_TRUE(line.Listening());
            const std::string upper = QString::fromLatin1(c.typed).toUpper().toStdString();
            const ToolRun run = Call(std::string("OpenQelCom 4 1 25 0 -- DownFormula 1 0 0 ") + c.typed
                + " -- DownFormula 1 1 0 " + upper + " -- UpFormula 1 0 1 -- CloseQelCom 4");
            EXPECT_EQ(run.out,
                "OpenQelCom result=0\nDownFormula result=0\nDownFormula result=0\n"
                "UpFormula result=0 pbstrFormula="
                    + std::string(c.readBack) + "\nCloseQelCom result=0\n");
            panelsim::DefinitionStore& store = line.Stop().Store();
            EXPECT_EQ(store.Count(QStringLiteral("formulas0")), 2);
            // The same formula bytes after the kind byte (the first opens the list, the second follows it).
            EXPECT_EQ(store.Get("formulas0", "1").toString().mid(2), store.Get("formulas0", "2").toString().mid(2));
        }
    }

    // A device on loop 0: every handshake code addresses it, the long-frame codes with the loop byte 0x99,
    // the others with 0x00, both ways; the sequenced codes refuse loop 0 with 2 and send nothing.
    TEST_F(QelComCallTest, DeviceOnLoopZeroGoesOnlyWhereTheFramesCarryIt)
    {
        struct Case {
            int code;
            bool carried;
        };
        const Case cases[] = { { 55, true }, { 155, true }, { 50, true }, { 51, true }, { 150, true },
            { 151, true }, { 200, true }, { 20, false }, { 25, false } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            PanelOnTheLine line(m_folder, c.code, 1);
            ASSERT_TRUE(line.Listening());
            const ToolRun run = Call("OpenQelCom 1 1 " + std::to_string(c.code)
                + " 0 -- DownDevice 1 0 9 01020304 门厅 3 0 0 0 -- UpDevice 1 0 9 -- CloseQelCom 1");
            std::istringstream lines(run.out);
            std::string opened, down, up, closed;
            std::getline(lines, opened);
            std::getline(lines, down);
            std::getline(lines, up);
            std::getline(lines, closed);
            EXPECT_EQ(opened, "OpenQelCom result=0");
            EXPECT_EQ(closed, "CloseQelCom result=0");
            panelsim::SimPanel& panel = line.Stop();
            if (c.carried) {
                EXPECT_EQ(down, "DownDevice result=0");
                EXPECT_TRUE(up.starts_with("UpDevice result=0 pbstrDevice=01020304 pbstrDescription=门厅"))
                    << up;
                EXPECT_EQ(panel.Store().Count(QStringLiteral("devices")), 1);
            } else {
                EXPECT_EQ(down, "DownDevice result=2");
                EXPECT_EQ(up.substr(0, up.find(' ', 9)), "UpDevice result=2");
                EXPECT_TRUE(panel.Received().empty()) << panel.Received().size() << " characters";
                EXPECT_EQ(panel.Store().Count(QStringLiteral("devices")), 0);
            }
        }
    }

    // The current request carries loop and address as plain bytes under every code: loop 0 is asked
    // for (as 0x00) and read as any other loop's device is.
    TEST_F(QelComCallTest, DeviceCurrentOnLoopZeroIsAskedForAsAPlainByte)
    {
        for (const int code : { 50, 55, 155, 200 }) {
            SCOPED_TRACE(code);
            PanelOnTheLine line(m_folder, code, 1, [](panelsim::SimPanel& panel) {
                panel.Store().Set(QStringLiteral("currents"), QStringLiteral("0-9"), 300);
                panel.Store().Set(QStringLiteral("currents"), QStringLiteral("1-9"), 150);
            });
            ASSERT_TRUE(line.Listening());
            const ToolRun run = Call("OpenQelCom 1 1 " + std::to_string(code)
                + " 0 -- UpLDDeviceCurrent 1 0 9 -- UpLDDeviceCurrent 1 1 9 -- CloseQelCom 1");
            EXPECT_EQ(run.out,
                "OpenQelCom result=0\n"
                "UpLDDeviceCurrent result=0 lCurrent=300\n"
                "UpLDDeviceCurrent result=0 lCurrent=150\n"
                "CloseQelCom result=0\n");
        }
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
