// The lines the communication-test window shows for each kind of event.

#include "CommTestLines.h"

#include <gtest/gtest.h>

namespace qelcom
{
namespace
{

    struct LineCase {
        const char* name;
        int type;
        const char* device;
        int value;
        int protocol;
        std::vector<std::string> lines;
    };

    void PrintTo(const LineCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class EventLinesTest : public ::testing::TestWithParam<LineCase>
    {
    };

    TEST_P(EventLinesTest, LinesAreByteExact)
    {
        const LineCase& c = GetParam();
        EXPECT_EQ(EventLines(c.type, c.device, c.value, 41, c.protocol), c.lines);
    }

    const std::string kBeam = std::string(30, 'a') + std::string(30, 'b') + "ccc";

    INSTANTIATE_TEST_SUITE_P(Events, EventLinesTest,
        ::testing::Values(LineCase { "Ok", 0, "01020340", 0, 50,
                              { "0042        "
                                "OK         "
                                "        "
                                "     " } },
            LineCase { "Timeout", 1, "01020340", 0, 50, { "0042        Timeout            " } },
            LineCase { "RetryFault", 2, "01020340", 0, 50, { "0042        Retry Fault        " } },
            LineCase { "Reset", 3, "x", 0, 50, { "0042        ControllerReset        " } },
            LineCase { "Unknown11", 11, "01020340", 0, 50, { "0042        Unknown        " } },
            LineCase { "UnknownOther", 4096, "01020340", 0, 50, { "0042        Unknown        " } },
            LineCase { "Alarm", 16, "01020340", 12, 50, { "0042        DeviceAlarm        01020340" } },
            LineCase { "AlarmMonitoringUnit", 16, "01020340", 12, 200,
                { "0042        DeviceAlarm(012mA)       01020340" } },
            LineCase { "Stop", 64, "01020340", 0, 50, { "0042        DeviceStop         01020340" } },
            LineCase {
                "RestorePlain", 8, "01020340", 64, 50, { "0042        DeviceRestore        01020340" } },
            LineCase {
                "RestoreTest200", 8, "01020340", 64, 200, { "0042        TestRestore        01020340" } },
            LineCase { "RestorePowerOff200", 8, "01020340", 80, 200,
                { "0042        PowerOffRestore        01020340" } },
            LineCase { "RestoreOther200", 8, "01020340", 1, 200, { "" } },
            LineCase { "FaultDevice", 256, "01020340", 0, 50, { "0041        DeviceFault        01020340" } },
            LineCase {
                "FaultSensor", 256, "01020340", 64, 50, { "0041        SensorFault        01020340" } },
            LineCase { "FaultOther", 256, "01020340", 16, 50, { "" } },
            LineCase {
                "FaultRestore", 2048, "01020340", 64, 50, { "0042        FaultRestore        01020340" } },
            LineCase {
                "DamageRestore", 2048, "01020340", 16, 50, { "0041        DamageRestore        01020340" } },
            LineCase { "BeamInfo", 6, kBeam.c_str(), 0, 50,
                { "0042        BeamInfo        " + kBeam,
                    "                 BeamInfo        " + std::string(30, 'b'),
                    "                 BeamInfo        ccc" } },
            LineCase { "BeamInfoShort", 6, "short", 0, 50,
                { "0042        BeamInfo        short", "                 BeamInfo        ",
                    "                 BeamInfo        " } }),
        [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qelcom
