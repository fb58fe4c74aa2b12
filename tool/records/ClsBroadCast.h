// One key of a fire-broadcast (消防广播盘) or fire-telephone (消防电话盘) panel: the key at (loop, panel,
// key number) bound to one device, and its row in the project table BroadCastinfo. The device type
// is also the kind of key: 12 broadcast, 14 telephone. Description, BroadCastProperty and DevAddress
// live in memory only. ClsBroadCast740Ch adds the panel transfers; here they answer false.
//
// Setters convert a loosely typed value to the stored type and answer false (field unchanged) for a
// value that does not convert or fit; SetDescription keeps the old text for a value that is no text.
#pragma once

#include "PanelContext.h"
#include "PanelPointReply.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class ClsBroadCast
{
public:
    // BroadCastType values that select a transfer.
    static constexpr int kBroadcastType = 12;
    static constexpr int kTelephoneType = 14;

    ClsBroadCast() = default;
    virtual ~ClsBroadCast() = default;
    ClsBroadCast(const ClsBroadCast&) = delete;
    ClsBroadCast& operator=(const ClsBroadCast&) = delete;

    virtual bool Compare(const PanelContext& link);
    virtual bool Download(const PanelContext& link);
    virtual bool Upload(const PanelContext& link);
    // Whether the last Upload failed because the panel answered that no device is on the key (an unused
    // key, or a panel the loop does not have), rather than giving no answer or one that could not be taken.
    bool AnsweredEmpty() const { return m_answeredEmpty; }

    // Writes the key's row (the first row of controller, loop, panel and key) at every ModifyFlag; a
    // missing row is added unless ModifyFlag is 3. Looks the type name up in the catalogue first.
    bool Save();
    // Re-reads the row; false without reading for ModifyFlag 0 and 1.
    bool Refresh();

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    std::int32_t ControllerType() const { return m_ControllerType; }
    bool SetControllerType(const QVariant& v);
    QString BroadCastNumber() const { return m_BroadCastNumber; }
    bool SetBroadCastNumber(const QVariant& v);
    std::uint8_t BroadCastType() const { return m_BroadCastType; }
    bool SetBroadCastType(const QVariant& v);
    std::uint8_t DevAddress() const { return m_DevAddress; }
    bool SetDevAddress(const QVariant& v);
    std::uint8_t KeyNo() const { return m_KeyNo; }
    bool SetKeyNo(const QVariant& v);
    std::int16_t LoopNumber() const { return m_LoopNumber; }
    bool SetLoopNumber(const QVariant& v);
    std::int16_t BroadCastProperty() const { return m_BroadCastProperty; }
    bool SetBroadCastProperty(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    QString BroadCastTypeName() const { return m_BroadCastTypeName; }
    bool SetBroadCastTypeName(const QVariant& v);
    bool RegisteredFlag() const { return m_RegisteredFlag; }
    bool SetRegisteredFlag(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }
    std::uint8_t PanelNo() const { return m_PanelNo; }
    bool SetPanelNo(const QVariant& v);

protected:
    void SetAnsweredEmpty(bool empty) { m_answeredEmpty = empty; }

private:
    // The shared fields as the row sequence of PanelPointReply reads and writes them.
    PanelPointReply::PointFields fields();

    std::int16_t m_ControllerID = 0;
    std::int32_t m_ControllerType = 0;
    QString m_BroadCastNumber;
    std::uint8_t m_BroadCastType = 0;
    QString m_BroadCastTypeName;
    std::uint8_t m_PanelNo = 0;
    std::uint8_t m_KeyNo = 0;
    std::int16_t m_LoopNumber = 0;
    std::int16_t m_BroadCastProperty = 0;
    QString m_Description;
    bool m_RegisteredFlag = false;
    int m_ModifyFlag = RecordState::kUnchanged;
    std::uint8_t m_DevAddress = 0;
    bool m_answeredEmpty = false;
};
