// The PanelContext of the current controller (g_curController) for the transfers of the peripheral
// records: the panel-link client g_objComm, the controller, its address (ID) and the devices of its
// first loop (by position). Made by the drivers right before a run of transfers.
#pragma once

#include "PanelContext.h"

#include <memory>

class LoopDevicesView;

class CurrentPanelContext
{
public:
    CurrentPanelContext();
    ~CurrentPanelContext();
    CurrentPanelContext(const CurrentPanelContext&) = delete;
    CurrentPanelContext& operator=(const CurrentPanelContext&) = delete;

    const PanelContext& Get() const { return m_context; }
    operator const PanelContext&() const { return m_context; }

private:
    std::unique_ptr<LoopDevicesView> m_firstLoop;
    PanelContext m_context;
};
