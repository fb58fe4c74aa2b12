/*
 * Tests how a COM port number becomes a device path or a simulator socket through an ini file, how
 * that file is found, and that opening a port with nothing behind it gives null. Each test has its
 * own temporary folder, and TearDown clears the environment variables so that no setting reaches
 * the next test.
 */
#include "PortMap.h"

#include "ComPortOpener.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace serial
{
namespace
{

    class PortMapTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A writable array, because mkdtemp replaces the X characters in place.
            char pattern[] = "/tmp/qel-portmap-XXXXXX";
            m_folder = ::mkdtemp(pattern);
            m_file = m_folder / kPortMapFileName;
        }
        void TearDown() override
        {
            ::unsetenv(kPortMapVariable);
            ::unsetenv("QELCFG_HOME");
            std::filesystem::remove_all(m_folder);
        }
        // The temporary stream closes at the end of the statement, so the text is on file before a
        // map reads it.
        void WriteMap(const std::string& text) { std::ofstream(m_file) << text; }

        std::filesystem::path m_folder;
        std::filesystem::path m_file;
    };

    TEST_F(PortMapTest, ResolvesDevicesSocketsAndDefaults)
    {
        // Carriage returns and a lower-case key are deliberate: both must be accepted.
        WriteMap("[Ports]\r\nCOM1=/dev/ttyUSB0\r\ncom2=sim:/tmp/panel.sock\r\n");
        const PortMap map(m_file);
        EXPECT_EQ(map.Resolve(1), (PortTarget { PortTarget::Kind::Tty, "/dev/ttyUSB0" }));
        EXPECT_EQ(map.Resolve(2), (PortTarget { PortTarget::Kind::SimLine, "/tmp/panel.sock" }));
        // Unlisted ports fall back to the serial device numbered one lower, so COM3 gives ttyS2.
        EXPECT_EQ(map.Resolve(3), (PortTarget { PortTarget::Kind::Tty, "/dev/ttyS2" }));
        EXPECT_EQ(map.Resolve(10), (PortTarget { PortTarget::Kind::Tty, "/dev/ttyS9" }));
    }

    TEST_F(PortMapTest, MissingFileGivesDefaults)
    {
        const PortMap map(m_folder / "none.ini");
        EXPECT_EQ(map.Resolve(1).path, "/dev/ttyS0");
        // Ports count from 1, so 0 has no default and gives an empty path.
        EXPECT_TRUE(map.Resolve(0).path.empty());
    }

    TEST_F(PortMapTest, EnvironmentNamesTheFileElseTheProgramFolderHoldsIt)
    {
        WriteMap("[Ports]\nCOM1=/dev/ttyACM0\n");
        ::setenv("QELCFG_HOME", m_folder.c_str(), 1);
        EXPECT_EQ(PortMap::FromEnvironment().File(), m_file);
        EXPECT_EQ(PortMap::FromEnvironment().Resolve(1).path, "/dev/ttyACM0");
        const auto other = m_folder / "other.ini";
        std::ofstream(other) << "[Ports]\nCOM1=sim:/x\n";
        ::setenv(kPortMapVariable, other.c_str(), 1);
        // QELCFG_HOME is still set here, so this shows that the variable naming the file takes
        // precedence.
        EXPECT_EQ(PortMap::FromEnvironment().Resolve(1).kind, PortTarget::Kind::SimLine);
    }

    TEST_F(PortMapTest, PortWithoutListenerOrDeviceCannotOpen)
    {
        WriteMap("[Ports]\nCOM1=sim:" + (m_folder / "nobody.sock").string()
            + "\nCOM2=" + (m_folder / "nodev").string() + "\n");
        const PortMap map(m_file);
        EXPECT_EQ(OpenComPort(1, map), nullptr);
        EXPECT_EQ(OpenComPort(2, map), nullptr);
        EXPECT_EQ(OpenComPort(0, map), nullptr);
    }

} // namespace
} // namespace serial
