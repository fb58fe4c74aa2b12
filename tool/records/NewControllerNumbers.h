// The numbers of a controller the user or an import adds to the project. Its record number is the lowest 1-255
// that neither a controller of the project nor a row of any project table uses, so that it takes over
// no rows it did not write. Its address is the lowest 1-255 that is not taken: no controller of the
// project has it and no stored controller row the project did not load (of a type no driver knows)
// has it; the two numbers may differ. The same rule refuses an address chosen by the user.
#pragma once

#include <QString>
#include <set>

class ClsControlInfo;

class NewControllerNumbers
{
public:
    // Reads the record numbers the project tables hold.
    NewControllerNumbers();

    // The lowest free record number; above 255 when every one is used.
    int RecordNumber() const;
    // The lowest address not taken; above 255 when every one is.
    int Address() const;
    // Whether a controller placed at this address would share it: another controller of the project
    // has it, or a stored row the project did not load has it. `mover` is the controller being moved
    // (null for a new one); it may keep its own current address.
    bool AddressTaken(int address, const ClsControlInfo* mover = nullptr) const;
    // The name a new controller gets: its address of two digits at least, "_" and the text.
    static QString Name(int address, const QString& text);

private:
    std::set<int> m_stored;
    std::set<int> m_unloadedAddresses;
};
