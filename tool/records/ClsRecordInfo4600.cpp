/*
 * Builds an event record with fixed starting values and fills it from one reply of the panel-link
 * client, asked for by the kind and Index set beforehand.
 */
#include "ClsRecordInfo4600.h"

#include "ClsComm.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "RecordValue.h"

ClsRecordInfo4600::ClsRecordInfo4600()
{
    SetControllerID(1);
    SetRunType(QString());
    SetDeviceNumber(QStringLiteral("000000"));
    SetSerialNumber(0);
    SetDescription(QString());
    SetOccurTime(QStringLiteral("00-00-00"));
    SetIndex(0);
    Setuptype(0);
    SetModifyFlag(RecordState::kUnchanged);
}

bool ClsRecordInfo4600::Upload()
{
    // The kind travels as one byte: a kind that does not fit fails before any traffic.
    const std::optional<std::uint8_t> kind = RecordValue::ToUInt8(uptype());
    ClsComm* comm = ModPublic::g_objComm.get();
    if (!kind || !comm)
        return false;
    // The reply lands in locals and reaches the fields after success, so a failed call cannot
    // leave a half-filled record.
    QString type;
    QString time;
    QString device;
    QString description;
    if (!comm->UploadRunRecord(Index(), *kind, type, time, device, description))
        return false;
    SetDescription(description);
    SetOccurTime(time);
    SetDeviceNumber(device);
    SetRunType(type);
    return true;
}
