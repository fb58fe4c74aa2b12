// The device a hand key names, released when the key is cleared or given a pattern.
#pragma once

class ClsControlInfo;
class ClsKeyInfo;

class KeyDeviceRelease
{
public:
    // Unbinds the device `key` names (its binding columns emptied, the device marked modified): on a
    // controller with one flat key list, the device of the first loop at the key's address while it
    // holds the key's number (a device another key holds keeps it); otherwise the device at the key's
    // address whose code is the key's, on whichever loop it is (a key of a panel may bind a device of
    // another loop). A device of another code at that address is not touched.
    static void Release(ClsControlInfo& controller, const ClsKeyInfo& key);
};
