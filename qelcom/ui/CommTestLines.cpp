/*
 * Turns one event code with its device text and value into the numbered lines of the test list.
 * EventLines settles in its switch the codes whose wording depends on the value or the protocol,
 * and the rest reach one shared line built from PlainName and NamesNoDevice. The number comes from
 * the test count, raised by one except for recognised device faults and fault restores. No state
 * is kept here, so the count has to be advanced by the caller.
 */
#include "CommTestLines.h"

#include <cstdio>

namespace qelcom
{

namespace
{

    constexpr std::size_t kLineRoom = 512;
    constexpr const char* kLineFormat = "%04d        %s        %s";
    constexpr const char* kOkFormat = "%04d        %s        %s     ";
    constexpr const char* kAlarmCurrentFormat = "%04d        %s(%03dmA)       %s";
    constexpr const char* kBeamMoreFormat = "                 %s        %s";
    // Offsets are zero-based and count bytes, so 30 of them hold 15 two-byte GBK characters.
    constexpr std::size_t kBeamSecondFrom = 30; // characters 31-60
    constexpr std::size_t kBeamSecondLength = 30;
    constexpr std::size_t kBeamThirdFrom = 60; // characters 61 to the end

    // Values of the monitoring unit's restore events and of the fault events.
    constexpr int kTestRestoreValue = 64;
    constexpr int kPowerOffRestoreValue = 80;
    constexpr int kFaultDevice = 0;
    constexpr int kFaultDamage = 32;
    constexpr int kFaultPowerOff = 48;
    constexpr int kFaultSensor = 64;
    // The same value reads differently per event: 32 is damage in a fault but power-off in a fault
    // restore, and 48 is power-off in a fault but sensor here.
    constexpr int kRestoreDamage = 16;
    constexpr int kRestorePowerOff = 32;
    constexpr int kRestoreSensor = 48;

    // A format passed here must take an int and two strings, in that order; the number 7 prints as
    // "0007".
    std::string Line(int number, const char* name, const std::string& text, const char* format = kLineFormat)
    {
        char line[kLineRoom];
        // Text that does not fit is cut and still ends with a zero, so a line holds at most 511
        // bytes.
        std::snprintf(line, sizeof line, format, number, name, text.c_str());
        return line;
    }

    std::string BeamMore(const std::string& text)
    {
        char line[kLineRoom];
        std::snprintf(line, sizeof line, kBeamMoreFormat, "BeamInfo", text.c_str());
        return line;
    }

    std::string Part(const std::string& text, std::size_t from, std::size_t length = std::string::npos)
    {
        // substr throws when the start lies past the end, so the test gives an empty part instead:
        // a 45-byte text yields 15 bytes from offset 30 and none from 60.
        return from < text.size() ? text.substr(from, length) : std::string();
    }

    // The plain name of a code, or nothing for the codes that need more than a name.
    const char* PlainName(int code)
    {
        switch (code) {
        case kEventTimeout:
            return "Timeout    ";
        case kEventRetryFault:
            return "Retry Fault";
        case kEventControllerReset:
            return "ControllerReset";
        case kEventControllerStatus:
            return "ControllerStatus";
        case kEventControllerMute:
            return "ControllerMute";
        case kEventBeamError:
            return "BeamError";
        case kEventDeviceRestore:
            return "DeviceRestore";
        case kEventDeviceTest:
            return "DeviceTest";
        case kEventPowerOffAlarm:
            return "PowerOffAlarm";
        case kEventDeviceCheckSelf:
            return "DeviceCheckSelf";
        case kEventDeviceCheckSelfOver:
            return "DeviceCheckSelfOver";
        case kEventTimeLagStart:
            return "TimeLagStart";
        case kEventTimeLagStop:
            return "TimeLagStop";
        case kEventDeviceAlarm:
            return "DeviceAlarm";
        case kEventDeviceStart:
            return "DeviceStart";
        case kEventDeviceStop:
            return "DeviceStop ";
        case kEventDeviceSwitch:
            return "DeviceSwitch";
        case kEventDeviceIsolate:
            return "DeviceIsolate";
        case kEventDeviceRelease:
            return "DeviceRelease";
        default:
            // NamesNoDevice compares with this text, so the two must change together.
            return "Unknown";
        }
    }

    bool NamesNoDevice(int code)
    {
        switch (code) {
        case kEventTimeout:
        case kEventRetryFault:
        case kEventControllerReset:
        case kEventControllerStatus:
        case kEventControllerMute:
            return true;
        default:
            // Compares the characters, since equal literals need not share an address. An unlisted
            // code such as 11 thus prints without its device text.
            return std::string(PlainName(code)) == "Unknown";
        }
    }

} // namespace

std::vector<std::string> EventLines(
    int eventType, const std::string& device, int value, int testCount, int protocolCode)
{
    const int n = testCount + 1;
    const bool monitoringUnit = protocolCode == kProtocolMonitoringUnit;
    switch (eventType) {
    case kEventOk:
        return { Line(n, "OK         ", "", kOkFormat) };
    case kEventBeamInfo:
        // Gives three lines whatever the length: a 70-byte text stands whole on the first, with
        // bytes 30 to 59 on the second and 60 to 69 on the third.
        return { Line(n, "BeamInfo", device), BeamMore(Part(device, kBeamSecondFrom, kBeamSecondLength)),
            BeamMore(Part(device, kBeamThirdFrom)) };
    case kEventDeviceRestore:
        // Other protocols leave the switch for the plain DeviceRestore line at the end.
        if (!monitoringUnit)
            break;
        if (value == kTestRestoreValue)
            return { Line(n, "TestRestore", device) };
        if (value == kPowerOffRestoreValue)
            return { Line(n, "PowerOffRestore", device) };
        return { std::string() };
    case kEventDeviceAlarm:
        if (!monitoringUnit)
            break;
        {
            char line[kLineRoom];
            // The value is padded to three digits: 45 prints as "(045mA)".
            std::snprintf(line, sizeof line, kAlarmCurrentFormat, n, "DeviceAlarm", value, device.c_str());
            return { line };
        }
    case kEventDeviceFault:
        // Fault lines carry the test count itself: a count of 6 gives "0006" where an OK event
        // gives "0007".
        switch (value) {
        case kFaultDevice:
            return { Line(testCount, "DeviceFault", device) };
        case kFaultDamage:
            return { Line(testCount, "DamageFault", device) };
        case kFaultPowerOff:
            return { Line(testCount, "PowerOffFault", device) };
        case kFaultSensor:
            return { Line(testCount, "SensorFault", device) };
        default:
            return { std::string() };
        }
    case kEventFaultRestore:
        switch (value) {
        case kRestoreDamage:
            return { Line(testCount, "DamageRestore", device) };
        case kRestorePowerOff:
            return { Line(testCount, "PowerOffRestore", device) };
        case kRestoreSensor:
            return { Line(testCount, "SensorRestore", device) };
        default:
            // Unlike a fault with an unknown value, such a restore still gets a named line,
            // numbered one higher than the restores above.
            return { Line(n, "FaultRestore", device) };
        }
    default:
        break;
    }
    return { Line(n, PlainName(eventType), NamesNoDevice(eventType) ? std::string() : device) };
}

} // namespace qelcom
