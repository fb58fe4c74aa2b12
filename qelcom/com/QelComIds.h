/*
 * Gives server and client the same compile-time identifiers, so that the class one side offers is
 * the class the other asks for.
 */
#pragma once

// The fixed identifiers shared by the communication server and its client.

#include "ComGuid.h"

namespace qelcom
{

inline constexpr comlite::CLSID CLSID_QelComCtl
    = comlite::GuidLiteral("{FBD17353-931E-4422-B22E-48AB17E718F4}");
inline constexpr comlite::IID IID_IQelComCtl = comlite::GuidLiteral("{07686B9E-7227-4855-B629-3E783C44695F}");
inline constexpr comlite::IID DIID__IQelComCtlEvents
    = comlite::GuidLiteral("{75B2517E-F2A1-49A7-9A4C-D19E35496121}");
inline constexpr comlite::GUID LIBID_QELCOMLib
    = comlite::GuidLiteral("{0CC0E8C9-4384-4682-82D9-E090F813F227}");

// The versioned name is the version-independent one with ".1" added; the two must keep that common
// stem.
inline constexpr const char* kProgId = "QelCom.QelComCtl.1";
inline constexpr const char* kVersionIndependentProgId = "QelCom.QelComCtl";

} // namespace qelcom
