// A loop (回路) of a controller: its row of the table loopinfo, the collections of everything that
// hangs on it (devices, hand-key panels, multi-line panels, broadcast and telephone panels), its node
// in the controller tree and the device list that the device pane shows (tmpdevices, re-ordered by
// SortDevice). The families use the variants ClsLoopInfoEn740, ClsLoopInfoCh4600 and ClsLoopInfoVa310,
// which register the loop with the current controller and give it its tree node (LoopAdd).
//
// Save and Refresh leave ModifyFlag as it was (unlike the other records).
#pragma once

#include "RecordCollections.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class RecordTreeNode;

class ClsLoopInfo : public std::enable_shared_from_this<ClsLoopInfo>
{
public:
    // SortDevice keys.
    enum SortKey : std::uint8_t {
        SortByDeviceNumber = 0,
        SortByDeviceType = 1,
        SortByOnecode = 2,
        SortByZone = 3,
    };

    ClsLoopInfo() = default;
    virtual ~ClsLoopInfo() = default;
    ClsLoopInfo(const ClsLoopInfo&) = delete;
    ClsLoopInfo& operator=(const ClsLoopInfo&) = delete;

    // ---- collections (each exists from the start; a set replaces it by the very object given)
    DeviceCollection& Devices() { return *m_Devices; }
    KeyPanels& handkeys() { return *m_handkeys; }
    // The loop's multi-line panels; nullptr in the families that keep them on the controller.
    virtual MultiKzPanels* MultiKzs() { return m_MultiKzs.get(); }
    BroadCastPanels& BroadCasts() { return *m_BroadCasts; }
    BroadCastPanels& Telephones() { return *m_Telephones; }
    DeviceCollection& tmpdevices() { return *m_tmpdevices; }
    std::shared_ptr<RecordTreeNode> treenode() const { return m_treenode; }

    void SetDevices(std::shared_ptr<DeviceCollection> c);
    void Sethandkeys(std::shared_ptr<KeyPanels> c);
    virtual void SetMultiKzs(std::shared_ptr<MultiKzPanels> c);
    void SetBroadCasts(std::shared_ptr<BroadCastPanels> c);
    void SetTelephones(std::shared_ptr<BroadCastPanels> c);
    void Settmpdevices(std::shared_ptr<DeviceCollection> c);
    void Settreenode(std::shared_ptr<RecordTreeNode> node) { m_treenode = std::move(node); }

    // ---- properties
    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    bool ExistingFlag() const { return m_ExistingFlag; }
    bool SetExistingFlag(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }
    std::int16_t LoopNumber() const { return m_LoopNumber; }
    bool SetLoopNumber(const QVariant& v);

    // The first device of the loop holding hand key `keyNumber` (its traycode), other than `except`;
    // nullptr when none does. In a family with one flat list of keys the number alone names the key.
    std::shared_ptr<ClsDevInfo> DeviceHoldingKey(int keyNumber, const ClsDevInfo* except = nullptr);

    // ---- operations
    // Writes the row (ModifyFlag 1, 2) or deletes it and removes the loop from the current controller's
    // loops (3); nothing for 0. True when it got through; a database error is reported and answers false.
    bool Save();
    // Re-reads the row; true without reading for ModifyFlag 0 and 1, false when the row is missing.
    bool Refresh();
    // Registers the loop with the current controller (badd) and gives it its tree node: nothing here,
    // the variants do it. False when a step fails (the loop number is already registered, ...).
    virtual bool LoopAdd(bool& badd);
    // LoopAdd with the loop's node put under `parent` rather than under the node selected in the
    // controller tree.
    virtual bool LoopAddUnder(bool& badd, const std::shared_ptr<RecordTreeNode>& parent);
    // Re-orders tmpdevices by one device field, alternately descending and ascending (g_bSortToggle),
    // and has the main window show the pane again. False for an empty list or an unknown key.
    bool SortDevice(std::uint8_t& SortType);

private:
    std::shared_ptr<DeviceCollection> m_Devices = std::make_shared<DeviceCollection>();
    std::shared_ptr<KeyPanels> m_handkeys = std::make_shared<KeyPanels>();
    std::shared_ptr<MultiKzPanels> m_MultiKzs = std::make_shared<MultiKzPanels>();
    std::shared_ptr<BroadCastPanels> m_BroadCasts = std::make_shared<BroadCastPanels>();
    std::shared_ptr<BroadCastPanels> m_Telephones = std::make_shared<BroadCastPanels>();
    std::shared_ptr<DeviceCollection> m_tmpdevices = std::make_shared<DeviceCollection>();
    std::shared_ptr<RecordTreeNode> m_treenode;

    std::int16_t m_ControllerID = 0;
    std::int16_t m_LoopNumber = 0;
    QString m_Description;
    bool m_ExistingFlag = false;
    int m_ModifyFlag = 0;
};
