#pragma once

// The panel side of one protocol family: what the simulated panel does with each character the server
// sends. Each protocol family provides one (FamilyPanels.cpp makes the one a code selects).

#include "IClock.h"
#include "SimLine.h"

#include <cstdint>
#include <memory>
#include <span>

namespace panelsim
{

class SimPanel;

// Where the panel's characters go: the simulated line or an in-process fake port.
class PanelLine
{
public:
    virtual ~PanelLine() = default;
    virtual void Send(uint8_t byte, serial::Parity parity) = 0;
    void Send(std::span<const uint8_t> bytes, serial::Parity parity)
    {
        for (const uint8_t b : bytes)
            Send(b, parity);
    }
};

class FamilyPanel
{
public:
    virtual ~FamilyPanel() = default;
    // One character from the server (its ninth bit tells Mark from Space).
    virtual void OnChar(const serial::SimChar& c, SimPanel& panel, PanelLine& line) = 0;
};

// The family panel of a protocol code; a panel that never answers for a code no family serves yet. The
// clock tells the panel the gaps between characters (the system clock by default).
std::unique_ptr<FamilyPanel> MakeFamilyPanel(int protocolCode, const timing::IClock* clock = nullptr);

} // namespace panelsim
