// The numbers of a controller the user or an import adds to the project. Its record number is the lowest 1-255
// that neither a controller of the project nor a row of any project table uses, so that it takes over
// no rows it did not write. Its address is the lowest 1-255 that no controller of the project has as
// its address (as the add-controller dialog refuses an address in use); the two may differ.
#pragma once

#include <QString>
#include <set>

class NewControllerNumbers
{
public:
    // Reads the record numbers the project tables hold.
    NewControllerNumbers();

    // The lowest free record number; above 255 when every one is used.
    int RecordNumber() const;
    // The lowest free address; above 255 when every one is used.
    static int Address();
    // Whether a stored controller row the project did not load (of a type no driver knows) has this
    // address: a new controller there would share it.
    bool UnloadedRowHasAddress(int address) const { return m_unloadedAddresses.contains(address); }
    // The name a new controller gets: its address of two digits at least, "_" and the text.
    static QString Name(int address, const QString& text);

private:
    std::set<int> m_stored;
    std::set<int> m_unloadedAddresses;
};
