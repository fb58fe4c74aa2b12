// What a batch-family panel (the 38400-baud 4600 panels) is known to hold, as far as this run's
// transfers with it tell. The batch download writes only the records it is sent, each to its own slot,
// and carries no record that empties a slot: a slot once filled stays filled until the panel itself is
// cleared. A whole download therefore cannot take from the panel what the project no longer has; this
// record lets it name such items instead.
//
// Slots join from the downloads a link closes with (the server sends its batch then) and from the reads
// that find them defined; a read that finds a slot empty takes it out. Formulas are numbered as the
// server numbers them: the first formula of a download run (download type 0) is the panel's formula 1,
// every later one takes the next number.
#pragma once

#include <set>
#include <utility>

class BatchPanelHoldings
{
public:
    using Slot = std::pair<int, int>; // (loop, address) or (loop, panel)

    // Downloads of the open link: they reach the panel only when the link closes.
    void DeviceDownloaded(int loop, int address);
    void FormulaDownloaded(int downloadType);
    void KeyDownloaded(int loop, int panel);
    void PointDownloaded(int loop, int panel);
    // The link closed: the batch went out (its slots are held now), or it stayed unsent in the server,
    // to go with a later batch.
    void LinkClosed(bool sent);

    // Reads: formula `number` (from 1) found defined or not; a device slot found defined or not.
    void FormulaRead(int number, bool defined);
    void DeviceRead(int loop, int address, bool defined);

    const std::set<int>& Formulas() const { return m_formulas; }
    const std::set<Slot>& DeviceSlots() const { return m_devices; }
    const std::set<Slot>& KeyPanels() const { return m_keyPanels; }
    const std::set<Slot>& PointPanels() const { return m_pointPanels; }

private:
    std::set<int> m_formulas;
    std::set<Slot> m_devices;
    std::set<Slot> m_keyPanels;
    std::set<Slot> m_pointPanels;

    // Formulas the server holds for its next batch (its list is empty after each batch it sent).
    int m_formulasQueued = 0;
    std::set<int> m_pendingFormulas;
    std::set<Slot> m_pendingDevices;
    std::set<Slot> m_pendingKeyPanels;
    std::set<Slot> m_pendingPointPanels;
};
