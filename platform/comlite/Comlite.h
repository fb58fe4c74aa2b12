#pragma once

// The whole COM layer in one include.

#include "ComBstr.h"
#include "ComClassFactory.h"
#include "ComConnectionPoint.h"
#include "ComCreate.h"
#include "ComDispatch.h"
#include "ComErrorInfo.h"
#include "ComGuid.h"
#include "ComModule.h"
#include "ComObject.h"
#include "ComPropertyNotify.h"
#include "ComPtr.h"
#include "ComRegistry.h"
#include "ComServerRegistration.h"
#include "ComTypes.h"
#include "ComUnknown.h"
#include "ComVariant.h"
