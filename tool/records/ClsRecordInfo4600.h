// Event record of the 4600 family: Upload reads record Index of kind uptype through
// ClsComm::UploadRunRecord (one call, no retry); on success RunType, OccurTime, DeviceNumber and
// Description take the reply, on failure every field keeps its value. A kind that does not fit 8 bits
// fails before any traffic.
#pragma once

#include "ClsRecordInfo.h"

class ClsRecordInfo4600 : public ClsRecordInfo
{
public:
    ClsRecordInfo4600();
    bool Upload() override;
};
