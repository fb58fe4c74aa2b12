// A device on a detector loop: the device at loop address onecode (一次码) of loop LoopNumber, with its
// device code (设备编码), type, zone, property byte, text, registration and the hand key it is bound to
// (trayroad = loop of the panel, traynum = panel, traycode = key; on 310-family controllers traycode
// alone names the controller's key). Stored as one row of the table deviceinfo, found by
// (ControllerID, LoopNumber, onecode); the record never deletes its row.
//
// Save follows the current controller (g_curController): it takes its ControllerID, names the type
// from its catalogue, creates the hand-key panels that the binding names but the loop lacks and saves
// the bound key when it is marked modified. The five family variants add the panel transfers.
#pragma once

#include "CompactText.h"
#include "PanelContext.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

class ClsControlInfo;
class ClsKeyInfo;
class ClsLoopInfo;
class ClsDevType;

class ClsDevInfo
{
public:
    // The kind of hand keys that fill a created panel.
    enum class HandKeyKind { En740, Ch4600 };
    // Hand-key panels per loop and keys per panel.
    static constexpr int kMaxPanelsPerLoop = 4;
    static constexpr int kKeysPerPanel = 64;

    // The fields of a stored row in their own types, as the stored-item reader takes them in one step.
    struct StoredFields {
        std::int16_t controllerId = 0;
        std::uint8_t deviceType = 0;
        bool registered = false;
        std::int16_t onecode = 0;
        std::int16_t loopNumber = 0;
        std::int16_t zoneNumber = 0;
        std::int16_t devProperty = 0;
        std::int16_t trayroad = 0;
        std::int16_t traynum = 0;
        std::int16_t traycode = 0;
        std::int16_t imageId = 0;
        CompactText<16> deviceNumber;
        CompactText<24> description;
        QString deviceTypeName;
    };
    // Picks the constructor that leaves every field at its initial value: the record is about to
    // take a whole stored row (TakeStored), so the family's defaults would only be overwritten.
    struct ForStoredRow {
    };

    ClsDevInfo() = default;
    virtual ~ClsDevInfo() = default;
    ClsDevInfo(const ClsDevInfo&) = delete;
    ClsDevInfo& operator=(const ClsDevInfo&) = delete;

    // Panel transfers over `link`: nothing here (not sent, false); the variants give them their
    // meaning.
    virtual bool Compare(const PanelContext& link);
    virtual LinkResult Download(const PanelContext& link);
    virtual LinkResult Upload(const PanelContext& link);
    // The read of a whole upload that walks every loop the panel reports: as Upload (where an answer
    // naming no device unregisters any device), and a device the project has never stored (a new
    // controller's or loop's slot, registered only by default) becomes unregistered also where the
    // panel's answer is one it could not take. A read that got no answer, or that a cancel came
    // during, changes no registration. Here: as Upload.
    virtual LinkResult UploadFromPanelWalk(const PanelContext& link);
    // Whether the last upload failed because the panel answered the address with its empty slot
    // (nothing there), rather than giving no answer or one that could not be taken.
    bool AnsweredEmpty() const { return m_answeredEmpty; }
    // The same over the current controller's link (CurrentPanelContext).
    bool Compare();
    bool Download();
    bool Upload();
    // Writes the row for every ModifyFlag but 0 (then 0). A database error is reported and answers
    // false with the flag unchanged.
    bool Save();
    // Re-reads the row: false without reading for ModifyFlag 0 and 1, false when the row is missing,
    // false (reported, every field as it was) when a column cannot be read. A Null column gives its
    // field the default of a new record of the same class, as loading the row does.
    bool Refresh();

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    std::int32_t ControllerType() const { return m_ControllerType; }
    bool SetControllerType(const QVariant& v);
    QString DeviceNumber() const { return m_DeviceNumber.Get(); }
    bool SetDeviceNumber(const QVariant& v);
    std::uint8_t DeviceType() const { return m_DeviceType; }
    bool SetDeviceType(const QVariant& v);
    std::int16_t onecode() const { return m_onecode; }
    bool Setonecode(const QVariant& v);
    std::int16_t LoopNumber() const { return m_LoopNumber; }
    bool SetLoopNumber(const QVariant& v);
    std::int16_t ZoneNumber() const { return m_ZoneNumber; }
    bool SetZoneNumber(const QVariant& v);
    std::int16_t DevProperty() const { return m_DevProperty; }
    bool SetDevProperty(const QVariant& v);
    QString Description() const { return m_Description.Get(); }
    bool SetDescription(const QVariant& v);
    std::int16_t trayroad() const { return m_trayroad; }
    bool Settrayroad(const QVariant& v);
    std::int16_t traynum() const { return m_traynum; }
    bool Settraynum(const QVariant& v);
    std::int16_t traycode() const { return m_traycode; }
    bool Settraycode(const QVariant& v);
    QString DeviceTypeName() const { return m_DeviceTypeName; }
    bool SetDeviceTypeName(const QVariant& v);
    std::int16_t TimeLapse() const { return m_TimeLapse; }
    bool SetTimeLapse(const QVariant& v);
    bool RegisteredFlag() const { return m_RegisteredFlag; }
    bool SetRegisteredFlag(const QVariant& v);
    std::int16_t ImageID() const { return m_ImageID; }
    bool SetImageID(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }

    // Takes `row` into the fields the table holds and the rest (controller type, delay, modified
    // flag) from `defaults`, a record of the same family made with its defaults.
    void TakeStored(StoredFields&& row, const ClsDevInfo& defaults);

    // The DeviceID this record sends: DeviceNumber followed by DeviceType ("00").
    virtual QString DeviceID() const;

    // Catalogue entries: g_colDevTypes under "key" & type (0-99), g_colDevTypesHigh under
    // "key" & (type mod 100) (100-199); nullptr when there is none.
    static std::shared_ptr<ClsDevType> CatalogueEntry(int type);
    static std::shared_ptr<ClsDevType> HighCatalogueEntry(int type);
    // g_colDevTypesGas under "key" & type (201-299, the gas controller's types).
    static std::shared_ptr<ClsDevType> GasCatalogueEntry(int type);
    // The entry of a type in the catalogue a controller type's devices come from: the high catalogue
    // for the TS4600 (which takes a hand key's panel code too: 1 finds type 101), the gas catalogue
    // for the NB4600, else the catalogue of types 0-99.
    static std::shared_ptr<ClsDevType> FamilyCatalogueEntry(int controllerType, int type);

    // The hand key that (trayroad, traynum, traycode) names on the current controller; nullptr for
    // none. On 310-family controllers (20, 220) traycode alone names the controller's key.
    std::shared_ptr<ClsKeyInfo> BoundHandKey() const;

protected:
    void SetAnsweredEmpty(bool empty) { m_answeredEmpty = empty; }
    // A new record of this record's class, with the defaults a new one starts with.
    virtual std::unique_ptr<ClsDevInfo> NewDefaultRecord() const;
    // Where `device` names a key of `loop` the controller lacks (its panel never made, or a panel stored in
    // part), makes it (with the panels before it, as the controller's keeper makes keys) and binds it to the
    // device. Only when device.trayroad is the loop's number; a panel number above 4 creates nothing and is
    // reported.
    static void CreateHandkeyPanels(ClsControlInfo& controller, ClsLoopInfo& loop, ClsDevInfo& device);

private:
    // Ordered to pack (a project holds a record per device); the variants' own fields go into the
    // space after the last one. The code (a few digits) and a description of a few words are kept
    // inside the record.
    QString m_DeviceTypeName;
    CompactText<24> m_Description;
    CompactText<16> m_DeviceNumber;
    std::int32_t m_ControllerType = 0;
    int m_ModifyFlag = 0;
    std::int16_t m_ControllerID = 0;
    std::int16_t m_onecode = 0;
    std::int16_t m_LoopNumber = 0;
    std::int16_t m_ZoneNumber = 0;
    std::int16_t m_DevProperty = 0;
    std::int16_t m_trayroad = 0;
    std::int16_t m_traynum = 0;
    std::int16_t m_traycode = 0;
    std::int16_t m_TimeLapse = 0;
    std::int16_t m_ImageID = 0;
    std::uint8_t m_DeviceType = 0;
    bool m_RegisteredFlag = false;
    bool m_answeredEmpty = false;
};
