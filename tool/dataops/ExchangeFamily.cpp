#include "ExchangeFamily.h"

#include "ClsBroadCast740Ch.h"
#include "ClsControlInfo.h"
#include "ClsControlInfoPending.h"
#include "ClsDevInfoEn740.h"
#include "ClsDevInfoVa310.h"
#include "ClsEquationInfoCh4600.h"
#include "ClsEquationInfoEn740.h"
#include "ClsEquationInfoVa310.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsKeyInfoVa310.h"
#include "ClsLoopInfoCh4600.h"
#include "ClsLoopInfoEn740.h"
#include "ClsLoopInfoVa310.h"
#include "ClsMultiKz740Ch.h"
#include "ControllerDrivers.h"
#include "clsDevInfoCh4600.h"

namespace
{

template <typename T, typename Base> std::function<std::shared_ptr<Base>()> make()
{
    return [] { return std::static_pointer_cast<Base>(std::make_shared<T>()); };
}

ExchangeFamily family4600()
{
    ExchangeFamily f;
    f.option = ExchangeFamily::Option::F4600;
    f.caption = QStringLiteral("QEL4600控制器");
    f.createdType = ClsControlInfo::kType4600;
    f.raisedType = ClsControlInfo::kType4600New;
    f.typeString = QStringLiteral("QEL4600CH");
    f.equationDigits = 4;
    f.newLoop = make<ClsLoopInfoCh4600, ClsLoopInfo>();
    f.newDevice = make<clsDevInfoCh4600, ClsDevInfo>();
    f.newKey = make<ClsKeyInfoCh4600, ClsKeyInfo>();
    f.newEquation = make<ClsEquationInfoCh4600, ClsEquationInfo>();
    f.newMultiKz = make<ClsMultiKz740Ch, ClsMultiKz>();
    f.newBroadCast = make<ClsBroadCast740Ch, ClsBroadCast>();
    return f;
}

ExchangeFamily family7400()
{
    ExchangeFamily f;
    f.option = ExchangeFamily::Option::F7400;
    f.caption = QStringLiteral("QEL740/7400控制器");
    f.createdType = ClsControlInfo::kType740;
    f.raisedType = ClsControlInfo::kType740New;
    f.typeString = QStringLiteral("QEL7400CH");
    f.equationDigits = 3;
    f.gasEquations = true;
    f.newLoop = make<ClsLoopInfoEn740, ClsLoopInfo>();
    f.newDevice = make<ClsDevInfoEn740, ClsDevInfo>();
    f.newKey = make<ClsKeyInfoEn740, ClsKeyInfo>();
    f.newEquation = make<ClsEquationInfoEn740, ClsEquationInfo>();
    f.newMultiKz = make<ClsMultiKz740Ch, ClsMultiKz>();
    f.newBroadCast = make<ClsBroadCast740Ch, ClsBroadCast>();
    return f;
}

ExchangeFamily family310()
{
    ExchangeFamily f;
    f.option = ExchangeFamily::Option::F310;
    f.caption = QStringLiteral("QEL310控制器");
    f.createdType = ClsControlInfo::kType310;
    f.raisedType = ClsControlInfo::kType310New;
    f.typeString = QStringLiteral("QEL310CH");
    f.equationDigits = 3;
    f.flatHandKeys = true;
    f.newLoop = make<ClsLoopInfoVa310, ClsLoopInfo>();
    f.newDevice = make<ClsDevInfoVa310, ClsDevInfo>();
    f.newKey = make<ClsKeyInfoVa310, ClsKeyInfo>();
    f.newEquation = make<ClsEquationInfoVa310, ClsEquationInfo>();
    f.newMultiKz = make<ClsMultiKz740Ch, ClsMultiKz>();
    f.newBroadCast = make<ClsBroadCast740Ch, ClsBroadCast>();
    return f;
}

} // namespace

const ExchangeFamily& ExchangeFamily::Of(Option option)
{
    static const ExchangeFamily f4600 = family4600();
    static const ExchangeFamily f7400 = family7400();
    static const ExchangeFamily f310 = family310();
    switch (option) {
    case Option::F7400:
        return f7400;
    case Option::F310:
        return f310;
    case Option::F4600:
        break;
    }
    return f4600;
}

bool ExchangeFamily::DriverAvailable() const
{
    const std::shared_ptr<ClsControlInfo> driver = ControllerDrivers::Create(createdType);
    return driver && !std::dynamic_pointer_cast<ClsControlInfoPending>(driver);
}
