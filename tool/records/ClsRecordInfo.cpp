/*
 * Gives an event record its base behaviour: the transfer and the two storage calls answer false
 * without touching a field, and the setters pass their value to RecordValue::Assign along with the
 * typed member. Of those three calls a derived class can override Upload alone; the other two are
 * not virtual.
 */
#include "ClsRecordInfo.h"

#include "RecordValue.h"

bool ClsRecordInfo::Upload()
{
    return false;
}
bool ClsRecordInfo::Save()
{
    return false;
}
bool ClsRecordInfo::Refresh()
{
    return false;
}

bool ClsRecordInfo::SetControllerID(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerID, v);
}
bool ClsRecordInfo::Setuptype(const QVariant& v)
{
    return RecordValue::Assign(m_uptype, v);
}
bool ClsRecordInfo::SetIndex(const QVariant& v)
{
    return RecordValue::Assign(m_Index, v);
}
bool ClsRecordInfo::SetRunType(const QVariant& v)
{
    return RecordValue::Assign(m_RunType, v);
}
bool ClsRecordInfo::SetDeviceNumber(const QVariant& v)
{
    return RecordValue::Assign(m_DeviceNumber, v);
}
bool ClsRecordInfo::SetSerialNumber(const QVariant& v)
{
    return RecordValue::Assign(m_SerialNumber, v);
}
bool ClsRecordInfo::SetDescription(const QVariant& v)
{
    return RecordValue::Assign(m_Description, v);
}
bool ClsRecordInfo::SetOccurTime(const QVariant& v)
{
    return RecordValue::Assign(m_OccurTime, v);
}
