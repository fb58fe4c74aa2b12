// What the panel-link client needs of a controller: its type (for the protocol code), its address on
// the link, and the flag that the 4600 driver reads after an upload answered "invalid parameter".
// The controller record implements it.
#pragma once

class PanelLinkTarget
{
public:
    virtual ~PanelLinkTarget() = default;
    // ControllerType as kept in memory (20, 50, 51, 150, 151, 190, 193, 200, 220, 250, 255, 290, 300).
    virtual int PanelControllerType() const = 0;
    // The controller's address on the link (its ID).
    virtual int PanelAddress() const = 0;
    // Sets BDownload (never cleared by the client).
    virtual void MarkBDownload() = 0;
};
