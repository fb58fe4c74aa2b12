// The controller record and the controller contract. As a record it keeps the controller's fields,
// its twelve item collections and its row of the table controllerinfo; as the contract it is the type
// through which the rest of the tool holds every controller (g_curController, g_colControllers, the
// tree-node tags). The model drivers derive from it: they keep the record part as it is and give
// Save, Delete and the driver hooks (AddController ... CopyLoops) their own bodies; here the hooks do
// nothing.
//
// Property setters take a loosely typed value and convert it to the stored type; a value that does not
// convert is refused (the setter answers false and the field keeps its value).
//
// The newer national-standard types are stored as the older code with Principle set:
// 220 <-> 20, 250 <-> 50, 255 <-> 150, 290 <-> 190; other codes are stored as they are (200 and 300
// leave the row's Principle alone).
#pragma once

#include "PanelLinkTarget.h"
#include "RecordCollections.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class QSqlDatabase;
class ClsNodeType;

class ClsControlInfo : public PanelLinkTarget, public std::enable_shared_from_this<ClsControlInfo>
{
public:
    // Model codes (ControllerType).
    static constexpr int kType310 = 20;
    static constexpr int kType740 = 50;
    static constexpr int kType740Card = 51;
    static constexpr int kType7400 = 150;
    static constexpr int kType7400Card = 151;
    static constexpr int kType4600 = 190;
    static constexpr int kType4600Batch = 193;
    static constexpr int kTypeTS4600 = 200;
    static constexpr int kType310New = 220;
    static constexpr int kType740New = 250;
    static constexpr int kType7400New = 255;
    static constexpr int kType4600New = 290;
    static constexpr int kTypeNB4600 = 300;
    // Types above this one follow the newer national standard (or have no older code).
    static constexpr int kNewStandardThreshold = 200;
    // Device addresses per loop that the drivers set.
    static constexpr int kDefaultMaxDevicesPerLoop = 242;

    ClsControlInfo();
    ~ClsControlInfo() override;
    ClsControlInfo(const ClsControlInfo&) = delete;
    ClsControlInfo& operator=(const ClsControlInfo&) = delete;

    // How a type is stored: the code of the column ControllerType and the Principle to write (nullopt:
    // leave the column alone).
    struct StoredType {
        int code = 0;
        std::optional<bool> principle;
    };
    static StoredType ToStored(int controllerType);
    // The type in memory from the stored code and Principle (a Null Principle counts as false).
    static int FromStored(int code, bool principle);

    // ---- public variables
    std::int32_t ID = 0; // the controller's address on the panel link
    QString Chineses; // characters the panel already holds (skipped by the Chinese-library download)
    bool BDownload = false; // a 190/193 panel answered an upload with "invalid parameter"

    // ---- collections (shared: a replaced collection is the very object given)
    LoopCollection& loops() { return *m_loops; }
    ZoneCollection& zones() { return *m_zones; }
    KeyCollection& handkeys() { return *m_handkeys; }
    // Each device and key that a binding act bound to each other or freed from each other since the
    // controller was read, both ways (device to key, key to device): a refresh that puts one back as stored
    // reaches the other through it, also where neither names the other any more.
    std::set<std::pair<const void*, const void*>>& BindingPartners() { return m_bindingPartners; }
    // What the binding acts since the controller was read did to each device and key they changed: the
    // latest act (numbered as the acts are done), the record it was done for (none for an act done for no
    // record), the record it left bound to this one (none where it freed it), and the first act done for
    // each record that changed this one. A refresh keeps a binding a later act done for another record
    // made over what the refreshed records had done.
    struct BindingTouch {
        std::uint64_t act = 0;
        const void* by = nullptr;
        const void* boundTo = nullptr;
        std::map<const void*, std::uint64_t> firstActBy;
    };
    std::map<const void*, BindingTouch>& BindingTouches() { return m_bindingTouches; }
    std::uint64_t NextBindingAct() { return ++m_bindingActs; }
    EquationList& Equations() { return *m_Equations; }
    EquationList& GasEquations() { return *m_GasEquations; }
    EquationList& NormalEquations() { return *m_NormalEquations; }
    NetNodeCollection& NetNodes() { return *m_NetNodes; }
    RepeaterCollection& Repeaters() { return *m_Repeaters; }
    MultiKzCollection& MultiKzs() { return *m_MultiKzs; }
    BroadCastCollection& BroadCasts() { return *m_BroadCasts; }
    BroadCastCollection& Telephones() { return *m_Telephones; }
    LoopCollection& cloneloops() { return *m_cloneloops; }

    std::shared_ptr<LoopCollection> loopsRef() const { return m_loops; }
    std::shared_ptr<ZoneCollection> zonesRef() const { return m_zones; }
    std::shared_ptr<KeyCollection> handkeysRef() const { return m_handkeys; }
    std::shared_ptr<EquationList> EquationsRef() const { return m_Equations; }
    std::shared_ptr<EquationList> GasEquationsRef() const { return m_GasEquations; }
    std::shared_ptr<EquationList> NormalEquationsRef() const { return m_NormalEquations; }
    std::shared_ptr<NetNodeCollection> NetNodesRef() const { return m_NetNodes; }
    std::shared_ptr<RepeaterCollection> RepeatersRef() const { return m_Repeaters; }
    std::shared_ptr<MultiKzCollection> MultiKzsRef() const { return m_MultiKzs; }
    std::shared_ptr<BroadCastCollection> BroadCastsRef() const { return m_BroadCasts; }
    std::shared_ptr<BroadCastCollection> TelephonesRef() const { return m_Telephones; }
    std::shared_ptr<LoopCollection> cloneloopsRef() const { return m_cloneloops; }

    // A null collection is replaced by a new empty one.
    void Setloops(std::shared_ptr<LoopCollection> c);
    void Setzones(std::shared_ptr<ZoneCollection> c);
    void Sethandkeys(std::shared_ptr<KeyCollection> c);
    void SetEquations(std::shared_ptr<EquationList> c);
    void SetGasEquations(std::shared_ptr<EquationList> c);
    void SetNormalEquations(std::shared_ptr<EquationList> c);
    void SetNetNodes(std::shared_ptr<NetNodeCollection> c);
    void SetRepeaters(std::shared_ptr<RepeaterCollection> c);
    void SetMultiKzs(std::shared_ptr<MultiKzCollection> c);
    void SetBroadCasts(std::shared_ptr<BroadCastCollection> c);
    void SetTelephones(std::shared_ptr<BroadCastCollection> c);
    void Setcloneloops(std::shared_ptr<LoopCollection> c);

    // ---- properties
    std::uint8_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    std::int32_t ControllerType() const { return m_ControllerType; }
    bool SetControllerType(const QVariant& v);
    std::int32_t StartZone() const { return m_StartZone; }
    bool SetStartZone(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    bool MasterController() const { return m_MasterController; }
    bool SetMasterController(const QVariant& v);
    std::int16_t TotalZone() const { return m_TotalZone; }
    bool SetTotalZone(const QVariant& v);
    std::int16_t MaxDevicesPerLoop() const { return m_MaxDevicesPerLoop; }
    bool SetMaxDevicesPerLoop(const QVariant& v);
    QString ControllerName() const { return m_ControllerName; }
    bool SetControllerName(const QVariant& v);
    std::int16_t MachineType() const { return m_MachineType; }
    bool SetMachineType(const QVariant& v);
    std::int16_t LinkageFlag() const { return m_LinkageFlag; }
    bool SetLinkageFlag(const QVariant& v);
    std::int16_t TotalBranch() const { return m_TotalBranch; }
    bool SetTotalBranch(const QVariant& v);
    std::int16_t TotalLoop() const { return m_TotalLoop; }
    bool SetTotalLoop(const QVariant& v);
    std::int16_t TotalDev() const { return m_TotalDev; }
    bool SetTotalDev(const QVariant& v);
    std::int16_t TotalRepeater() const { return m_TotalRepeater; }
    bool SetTotalRepeater(const QVariant& v);
    std::int16_t TotalNode() const { return m_TotalNode; }
    bool SetTotalNode(const QVariant& v);
    std::int16_t TotalEquNormal() const { return m_TotalEquNormal; }
    bool SetTotalEquNormal(const QVariant& v);
    std::int16_t TotalEquGas() const { return m_TotalEquGas; }
    bool SetTotalEquGas(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }
    // Kept unconverted; empty (invalid) in a bare record, false/true in the drivers.
    QVariant bSaved() const { return m_bSaved; }
    void SetbSaved(const QVariant& v) { m_bSaved = v; }

    // ---- record operations
    // Writes (or for ModifyFlag 3 deletes) the controllerinfo row. A failed write is reported
    // ("数据库错误:" + the error) and answers false with ModifyFlag unchanged.
    virtual bool Save();
    // Why the controller cannot be saved at all (empty where it can): the save of every controller
    // leaves it out, says why, and saves the others.
    virtual QString SaveRefusal() const { return {}; }
    // Re-reads the row (not ControllerName); true without reading for ModifyFlag 0 and 1.
    virtual bool Refresh();
    // Deletes the row of ControllerID; true when there was one. The error text goes to *error.
    virtual bool Delete(QString* error = nullptr);
    // Reads the panel's machine type and totals: 4 attempts, 1 for types 190 and 193.
    virtual bool GetControllerInformation();
    // The panel's multi-line point total read by GetControllerInformation (no column keeps it).
    std::int16_t PanelMultiKzTotal() const { return m_TotalMulKz; }

    // ---- driver hooks (nothing here; each driver gives them their bodies)
    virtual void AddController() { }
    // The items a new controller of the family starts with, added to what it holds already (a default
    // never replaces an item of the same number); registers and shows nothing. AddController gives them
    // to a controller without a stored row; an import asks for them first and then fills them.
    virtual void AddNewControllerItems() { }
    // Start-up reads the stored items of several controllers at once on worker threads: ReadAhead
    // reads them through `db`, a connection of the calling thread, and keeps them for the coming
    // AddController, touching nothing else of the program. A family that reads everything while it
    // loads has no reader (CanReadAhead false).
    virtual bool CanReadAhead() const { return false; }
    virtual void ReadAhead(const QSqlDatabase& /*db*/) { }
    virtual void DelController() { }
    virtual void SetContainer(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt);
    virtual void MenuClick(std::int16_t index);
    virtual void NullAllEventControl() { }
    virtual void DisableAllEvnentControl() { }
    virtual void TLBButtonClick(const QString& buttonKey, const QString& strType);
    virtual void TLBButtonClickAdd(const QString& buttonKey, const QString& strType);
    virtual void CopyLoops() { }
    // The type a hand key of this controller holds for a device of `deviceType` (the family's key form).
    virtual int HandKeyType(int deviceType) const { return deviceType; }

    // ---- PanelLinkTarget
    int PanelControllerType() const override { return m_ControllerType; }
    int PanelAddress() const override { return ID; }
    void MarkBDownload() override { BDownload = true; }

protected:
    // The construction defaults of a driver for `controllerType` (called by every driver's constructor).
    void SetDriverDefaults(int controllerType);

private:
    std::shared_ptr<LoopCollection> m_loops;
    std::shared_ptr<ZoneCollection> m_zones;
    std::shared_ptr<KeyCollection> m_handkeys;
    std::set<std::pair<const void*, const void*>> m_bindingPartners;
    std::map<const void*, BindingTouch> m_bindingTouches;
    std::uint64_t m_bindingActs = 0;
    std::shared_ptr<EquationList> m_Equations;
    std::shared_ptr<EquationList> m_NormalEquations;
    std::shared_ptr<EquationList> m_GasEquations;
    std::shared_ptr<NetNodeCollection> m_NetNodes;
    std::shared_ptr<RepeaterCollection> m_Repeaters;
    std::shared_ptr<MultiKzCollection> m_MultiKzs;
    std::shared_ptr<LoopCollection> m_cloneloops;
    std::shared_ptr<BroadCastCollection> m_BroadCasts;
    std::shared_ptr<BroadCastCollection> m_Telephones;

    std::uint8_t m_ControllerID = 0;
    std::int32_t m_ControllerType = 0;
    std::int16_t m_MachineType = 0;
    std::int16_t m_LinkageFlag = 0;
    std::int16_t m_TotalBranch = 0;
    std::int16_t m_TotalLoop = 0;
    std::int16_t m_TotalDev = 0;
    std::int16_t m_TotalRepeater = 0;
    std::int16_t m_TotalNode = 0;
    std::int16_t m_TotalEquNormal = 0;
    std::int16_t m_TotalEquGas = 0;
    QString m_Description;
    QString m_ControllerName;
    bool m_MasterController = false;
    std::int16_t m_TotalZone = 0;
    std::int32_t m_StartZone = 0;
    std::int16_t m_MaxDevicesPerLoop = 0;
    std::int16_t m_TotalMulKz = 0;
    int m_ModifyFlag = 0;
    QVariant m_bSaved;
};
