// One event record as a panel keeps it in its logs (run, fire-alarm or operation record): its type
// text, time, device and description. Never stored: Save and Refresh answer false. The 4600 variant
// ClsRecordInfo4600 reads one record from the panel-link client by kind (uptype) and number (Index).
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

class ClsRecordInfo
{
public:
    // uptype values.
    static constexpr int kRunRecord = 0;
    static constexpr int kFireAlarmRecord = 1;
    static constexpr int kOperationRecord = 2;

    ClsRecordInfo() = default;
    virtual ~ClsRecordInfo() = default;
    ClsRecordInfo(const ClsRecordInfo&) = delete;
    ClsRecordInfo& operator=(const ClsRecordInfo&) = delete;

    virtual bool Upload();
    bool Save();
    bool Refresh();

    std::int16_t ControllerID() const { return m_ControllerID; }
    bool SetControllerID(const QVariant& v);
    std::int16_t uptype() const { return m_uptype; }
    bool Setuptype(const QVariant& v);
    std::int16_t Index() const { return m_Index; }
    bool SetIndex(const QVariant& v);
    QString RunType() const { return m_RunType; }
    bool SetRunType(const QVariant& v);
    QString DeviceNumber() const { return m_DeviceNumber; }
    bool SetDeviceNumber(const QVariant& v);
    std::int16_t SerialNumber() const { return m_SerialNumber; }
    bool SetSerialNumber(const QVariant& v);
    QString Description() const { return m_Description; }
    bool SetDescription(const QVariant& v);
    int ModifyFlag() const { return m_ModifyFlag; }
    void SetModifyFlag(int v) { m_ModifyFlag = v; }
    QString OccurTime() const { return m_OccurTime; }
    bool SetOccurTime(const QVariant& v);

private:
    std::int16_t m_ControllerID = 0;
    QString m_RunType;
    QString m_DeviceNumber;
    std::int16_t m_SerialNumber = 0;
    QString m_Description;
    QString m_OccurTime;
    std::int16_t m_Index = 0;
    std::int16_t m_uptype = 0;
    int m_ModifyFlag = 0;
};
