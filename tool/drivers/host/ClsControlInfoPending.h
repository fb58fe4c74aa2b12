// The driver of a controller whose model family has no driver of its own in this build. It loads the
// controller's row, loops, devices, zones and equations from the project database, registers the
// controller, adds its nodes to both trees and its row to the controller list, and says in the message
// window that the family's panes are not available yet. It shows the controller page and otherwise
// brings the empty pane of a kind to the front; it writes nothing to the database.
#pragma once

#include "ClsControlInfo.h"

class ClsControlInfoPending : public ClsControlInfo
{
public:
    explicit ClsControlInfoPending(int controllerType);

    // "型号 <type> 的配置窗格尚未提供" (the type string, or the code when the registry has none).
    QString NotAvailableLine() const;

    void AddController() override;
    void SetContainer(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt) override;
    void TLBButtonClick(const QString& buttonKey, const QString& strType) override;
    void TLBButtonClickAdd(const QString& buttonKey, const QString& strType) override;
    void MenuClick(std::int16_t index) override;
    void DelController() override;
    // Writes nothing: says that the family's save is not available, and answers false when the
    // controller holds changes made in memory (so that they are not reported as saved).
    bool Save() override;

private:
    bool loadRow();
    void loadLoops();
    void loadZones();
    void loadEquations();
};
