// The large project database the benchmarks share: 64 controllers x 8 loops x 242 devices (about
// 120 000 devices; a quarter of the controllers are 4600s with a short loop 63, another quarter 310s),
// with zones, hand keys and equations (and repeaters and network nodes on the 310s), written into a
// database that already has the tool's schema. Also the plain sqlite3 reads the benchmarks compare
// against.
#pragma once

#include <string>

namespace BenchProject
{
constexpr int kControllers = 64;
constexpr int kLoops = 8;
constexpr int kDevicesPerLoop = 242;
// The controllers' type: a model family of the tool (loaded by its driver, or the pending one).
constexpr int kControllerType = 50;
// Every k4600Every-th controller is a 4600 of the new standard (stored as 190 with Principle) whose
// last loop is loop 63, a loop of 128 devices.
constexpr int k4600Every = 4;
constexpr int k4600StoredType = 190;
constexpr int k4600ShortLoop = 63;
constexpr int k4600ShortLoopDevices = 128;
constexpr int kDevices = kControllers * kLoops * kDevicesPerLoop
    - (kControllers / k4600Every) * (kDevicesPerLoop - k4600ShortLoopDevices);
// The first of every kTS4600Every controllers is a TS4600 (type 200, device types 100 + the panel's
// code); it is never a 4600.
constexpr int kTS4600Every = 8;
constexpr int kTS4600Type = 200;
constexpr int kTS4600DeviceType = 101;
// The controllers numbered 2, 6, 10 ... are of the 310 family (every second of them of type 220),
// with one flat list of 64 hand keys, 64 repeaters and 32 network nodes.
constexpr int k310Every = 4;
constexpr int k310Offset = 2;
constexpr bool Is310(int controller)
{
    return controller % k310Every == k310Offset;
}

// Fills the database at path (schema already created) with the project. False on any SQLite error.
bool Generate(const std::string& path);

// Reads every column of every device row (texts as UTF-16 strings, the form the tool works with);
// returns a checksum of the values and sets rows.
long long PlainRead(const std::string& path, long long& rows);
// The same for every row the start-up reads: controllers, loops, devices, hand keys, zones and
// equations of every controller.
long long PlainReadProject(const std::string& path, long long& rows);
} // namespace BenchProject
