#pragma once

// The event codes that AlarmEvent carries and the lines under which the communication-test window
// lists them. Pure text building; texts in and out are GBK bytes.

#include <string>
#include <vector>

namespace qelcom
{

// EventType: the values of nEventType in AlarmEvent.
enum EventType : int {
    kEventOk = 0,
    kEventTimeout = 1,
    kEventRetryFault = 2,
    kEventControllerReset = 3,
    kEventControllerStatus = 4,
    kEventControllerMute = 5,
    kEventBeamInfo = 6,
    kEventBeamError = 7,
    kEventDeviceRestore = 8,
    kEventDeviceTest = 9,
    kEventPowerOffAlarm = 10,
    kEventDeviceCheckSelf = 12,
    kEventDeviceCheckSelfOver = 13,
    kEventTimeLagStart = 14,
    kEventTimeLagStop = 15,
    kEventDeviceAlarm = 16,
    kEventDeviceStart = 32,
    kEventDeviceStop = 64,
    kEventDeviceSwitch = 128,
    kEventDeviceFault = 256,
    kEventDeviceIsolate = 512,
    kEventDeviceRelease = 1024,
    kEventFaultRestore = 2048,
};

// The electrical-fire monitoring unit, whose restore and alarm lines differ.
inline constexpr int kProtocolMonitoringUnit = 200;

// The lines one event adds to the list, top line first. testCount: the window's test count (most
// lines are numbered with it + 1). An event that names nothing gives one empty line.
std::vector<std::string> EventLines(
    int eventType, const std::string& device, int value, int testCount, int protocolCode);

} // namespace qelcom
