#include "BatchPanelHoldings.h"

void BatchPanelHoldings::DeviceDownloaded(int loop, int address)
{
    m_pendingDevices.insert({ loop, address });
}

void BatchPanelHoldings::FormulaDownloaded(int downloadType)
{
    // Type 0 starts the server's formula list again; the others follow the last one.
    if (downloadType == 0)
        m_formulasQueued = 0;
    ++m_formulasQueued;
    m_pendingFormulas.insert(m_formulasQueued);
}

void BatchPanelHoldings::KeyDownloaded(int loop, int panel)
{
    m_pendingKeyPanels.insert({ loop, panel });
}

void BatchPanelHoldings::PointDownloaded(int loop, int panel)
{
    m_pendingPointPanels.insert({ loop, panel });
}

void BatchPanelHoldings::LinkClosed(bool sent)
{
    if (!sent)
        return;
    m_formulas.insert(m_pendingFormulas.begin(), m_pendingFormulas.end());
    m_devices.insert(m_pendingDevices.begin(), m_pendingDevices.end());
    m_keyPanels.insert(m_pendingKeyPanels.begin(), m_pendingKeyPanels.end());
    m_pointPanels.insert(m_pendingPointPanels.begin(), m_pendingPointPanels.end());
    m_pendingFormulas.clear();
    m_pendingDevices.clear();
    m_pendingKeyPanels.clear();
    m_pendingPointPanels.clear();
    // The server empties its lists once the batch went out.
    m_formulasQueued = 0;
}

void BatchPanelHoldings::FormulaRead(int number, bool defined)
{
    if (defined) {
        m_formulas.insert(number);
        return;
    }
    // The panel holds its formulas one after another: none from this number on.
    m_formulas.erase(m_formulas.lower_bound(number), m_formulas.end());
}

void BatchPanelHoldings::DeviceRead(int loop, int address, bool defined)
{
    if (defined)
        m_devices.insert({ loop, address });
    else
        m_devices.erase({ loop, address });
}
