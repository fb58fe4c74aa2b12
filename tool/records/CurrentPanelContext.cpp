/*
 * Gathers from the globals what a transfer needs; without a current controller, the client pointer
 * alone is set.
 */
#include "CurrentPanelContext.h"

#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsLoopInfo.h"
#include "LoopDevicesView.h"
#include "ModPublic.h"

CurrentPanelContext::CurrentPanelContext()
{
    m_context.Comm = ModPublic::g_objComm.get();
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return;
    // A plain pointer: the context does not keep the controller alive.
    m_context.Controller = controller.get();
    m_context.ControllerAddress = controller->ID;
    if (const std::shared_ptr<ClsLoopInfo>* first = controller->loops().Item(1); first && *first) {
        m_firstLoop = std::make_unique<LoopDevicesView>(*first);
        m_context.FirstLoop = m_firstLoop.get();
    }
}

// Defined here because unique_ptr needs the complete LoopDevicesView to delete it.
CurrentPanelContext::~CurrentPanelContext() = default;
