// One key of a controller's manual-control panel (手动盘) and its row in the project table KeyInfo.
// The family variants (ClsKeyInfoVa310, ClsKeyInfoEn740, ClsKeyInfoCh4600) set their defaults and add
// the panel transfers; here Upload and Download do nothing and answer false, and nothing is read for a
// comparison.
//
// Setters take a loosely typed value (a number, a text, a database field) and convert it to the
// stored type; a value that does not convert (text that is no number, a number outside the 16-bit
// range, Null) is refused: the setter answers false and the field keeps its value.
#pragma once

#include "CompareOutcome.h"
#include "HandKeyCode.h"
#include "PanelContext.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>

class ClsDevInfo;

class ClsKeyInfo
{
public:
    // KeyType values.
    static constexpr int kKeyZoneIndication = HandKeyCode::kZoneIndicationKey;
    static constexpr int kKeyStartDevice = HandKeyCode::kStartDeviceKey;
    static constexpr int kKeySilence = HandKeyCode::kSilenceKey;

    // The fields of a stored row in their own types, as the stored-item reader takes them in one step.
    struct StoredFields {
        std::int16_t id = 0;
        std::int16_t controllerId = 0;
        std::int16_t devAddress = 0;
        std::int16_t devtype = 0;
        std::int16_t keyNum = 0;
        std::int16_t keyType = 0;
        std::int16_t loopnum = 0;
        std::int16_t panelnum = 0;
        std::int16_t zoneNum = 0;
        QString deviceNumber;
        QString description;
    };
    // Picks the constructor that leaves every field at its initial value: the key is about to take a
    // whole stored row (TakeStored).
    struct ForStoredRow {
    };

    ClsKeyInfo() = default;
    virtual ~ClsKeyInfo() = default;
    ClsKeyInfo(const ClsKeyInfo&) = delete;
    ClsKeyInfo& operator=(const ClsKeyInfo&) = delete;

    // The variant that serves a controller type: 20, 220, 300 -> ClsKeyInfoVa310; 190, 193, 290 ->
    // ClsKeyInfoCh4600; every other type -> ClsKeyInfoEn740.
    static std::shared_ptr<ClsKeyInfo> CreateForControllerType(int controllerType);

    // Whether the panel's key equals this one (Same), differs from it, or could not be read.
    virtual CompareOutcome CompareWithPanel(const PanelContext& link);
    bool Compare(const PanelContext& link) { return CompareWithPanel(link) == CompareOutcome::Same; }
    virtual bool Download(const PanelContext& link);
    virtual bool Upload(const PanelContext& link);
    // Whether the last Upload failed because the panel answered that it holds no device on the key (an
    // unused key), rather than giving no answer or one that could not be taken.
    bool AnsweredEmpty() const { return m_answeredEmpty; }

    // Writes the key's row (found by controller, loop, panel and ID; for a key moved since its row was
    // written, by the loop and panel the row is under, so that the row moves with it); nothing to do
    // for ModifyFlag 0.
    bool Save();
    // Writes only what a binding act changed: the device columns (code, address, type), and the
    // description while the key holds the text a binding act gave it (GiveBindingText); the key's other
    // edits wait for its own pane's save (its flag stays). A key never written, deleted or moved since its
    // row was written is written whole (Save).
    bool SaveBinding();
    // Sets the description a binding act gives the key (the device's text, or none for a key the act
    // frees). A binding save writes it while the key still holds it; a text typed into the key afterwards
    // is its own pane's to save.
    void GiveBindingText(const QString& text);
    // The text a binding act gave the key that no save has written since; none when there is none. Set
    // back by a save that rolled back, and by an edit taken back.
    std::optional<QString> GivenText() const;
    void SetGivenText(const std::optional<QString>& text);
    // Re-reads the key's row (found by controller, loop, panel and KeyNum); false for ModifyFlag 0/1.
    bool Refresh();

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    QString DeviceNumber() const { return m_DeviceNumber; }
    bool SetDeviceNumber(const QVariant& v);
    std::int16_t DevAddress() const { return m_DevAddress; }
    bool SetDevAddress(const QVariant& v);
    std::int16_t KeyNum() const { return m_KeyNum; }
    bool SetKeyNum(const QVariant& v);
    std::int16_t KeyType() const { return m_KeyType; }
    bool SetKeyType(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    std::int16_t ZoneNum() const { return m_ZoneNum; }
    bool SetZoneNum(const QVariant& v);
    std::int16_t Devtype() const { return m_Devtype; }
    bool SetDevtype(const QVariant& v);
    std::int16_t panelnum() const { return m_panelnum; }
    bool Setpanelnum(const QVariant& v);
    std::int16_t loopnum() const { return m_loopnum; }
    bool Setloopnum(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = static_cast<std::int8_t>(v); }
    std::int16_t ID() const { return m_ID; }
    bool SetID(const QVariant& v);

    // The code of a key that starts no device.
    static const QString kNoDeviceNumber;
    // The types a freed key takes: none, or the type a key of the 740 and 4600 families holds until it is
    // first given a device (what a panel of those families is sent for a key that starts nothing).
    static constexpr int kNoDevtype = 0;
    static constexpr int kNeverUsedDevtype = 3;
    // Frees the key: it starts no device, names no address and takes `devtype` (one of the two above, as
    // the place that frees it asks), so that neither a save nor a download carries the device it held.
    // Description and place stay; the modified flag is the caller's.
    void Release(int devtype);
    // The code of the device the key started when a release last freed it, until a device download
    // has sent the panel the freed key (ForgetLeftCode); none when no device has left it since the key
    // was loaded. Kept in memory only: a save does not tell the panel that the device left the key.
    std::optional<QString> LeftCode() const;
    void ForgetLeftCode() { m_leftCode.reset(); }
    // Whether the key holds what a transfer would carry: a code naming a device (not empty, not the free
    // code) or a text. A free key without a text holds nothing a panel would lose.
    bool HoldsDefinition() const;
    // Gives the key a device: its code, its one-code as the address and `devtype` (the type in the
    // family's key form).
    void TakeDevice(const QString& deviceNumber, int onecode, int devtype);
    // The device the key named (code, type, address) before TakeDevice or Release first changed that
    // since its row was last written; none once the row is written again. Kept in memory only: a key
    // save releases that device when the key has become free, as the freed key may name no address.
    struct Binding {
        QString deviceNumber;
        std::int16_t devtype = 0;
        std::int16_t address = 0;
        // Whether the binding names the device: by its address, or by code and type where it held none.
        bool Names(const ClsDevInfo& device) const;
    };
    std::optional<Binding> FormerBinding() const;
    void SetFormerBinding(const std::optional<Binding>& binding);

    // Gives the key another loop and panel. A key that has a stored row remembers where the row is
    // until its next save moves it.
    void MoveTo(int loop, int panel);
    // Loop `from` takes the number `to`: the key takes it where the key is on that loop, and, apart from
    // that, the place of its stored row takes it where the row is under that loop (the loop's rows take
    // the number with it). A key moved away from the loop keeps its own place.
    void RenumberLoop(int from, int to);
    // The loop and panel its stored row is under (its own while it has not moved), and setting them
    // back (a save that rolled back).
    struct RowPlace {
        std::int16_t loop = kAtOwnPlace;
        std::int16_t panel = kAtOwnPlace;
    };
    RowPlace StoredRowPlace() const { return m_rowPlace; }
    void SetStoredRowPlace(RowPlace place) { m_rowPlace = place; }
    // The loop and panel its stored row stands under, as its save finds the row: where the row still is
    // for a key moved since it was written, else its own.
    int RowLoop() const { return m_rowPlace.loop != kAtOwnPlace ? m_rowPlace.loop : m_loopnum; }
    int RowPanel() const { return m_rowPlace.loop != kAtOwnPlace ? m_rowPlace.panel : m_panelnum; }

    // Takes `row` into the fields the table holds and the modified flag from `defaults`, a key of the
    // same family made with its defaults.
    void TakeStored(StoredFields&& row, const ClsKeyInfo& defaults);

protected:
    void SetAnsweredEmpty(bool empty) { m_answeredEmpty = empty; }

private:
    // Ordered to pack: a project holds many keys.
    QString m_DeviceNumber;
    QString m_Description;
    std::int16_t m_ID = 0;
    std::int16_t m_ControllerID = 0;
    std::int16_t m_DevAddress = 0;
    std::int16_t m_Devtype = 0;
    std::int16_t m_KeyNum = 0;
    std::int16_t m_panelnum = 0;
    std::int16_t m_loopnum = 0;
    std::int16_t m_ZoneNum = 0;
    std::int16_t m_KeyType = 0;
    static constexpr std::int16_t kAtOwnPlace = -1;
    RowPlace m_rowPlace; // where the stored row is, while the key has moved away from it
    std::int8_t m_ModifyFlag = RecordState::kUnchanged; // RecordState: 0..3
    bool m_answeredEmpty = false;
    // Held apart: few keys ever have one, and a project holds many keys.
    std::unique_ptr<Binding> m_formerBinding;
    std::unique_ptr<QString> m_givenText;
    std::unique_ptr<QString> m_leftCode;
};
