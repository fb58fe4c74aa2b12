/*
 * Classifies a protocol code by looking it up in constant sets: FamilyOf gives its family,
 * SettingsFor its port settings, and RouteOf the procedure that serves one operation. RouteOf
 * takes the row that RowOf keeps for the operation and tests the row's sets in a fixed order, so
 * the first match decides. A code that no set holds falls through to a default and not to an
 * error: Family::None, an empty optional, or one of the routes NotSupported and Nothing. The
 * tables are not written after initialization, so the functions depend on no order of calls.
 */
#include "ProtocolCodes.h"

#include <algorithm>
#include <initializer_list>

namespace qelcom
{

namespace
{

    using Codes = std::initializer_list<int>;

    constexpr int kSlowBaud = 2400;
    constexpr int kBatchBaud = 38400;

    const Codes kSequencedCodes { 20, 25 };
    const Codes kHandshakeCodes { 50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200 };
    const Codes kBatchCodes { 191, 193, 196 };
    // SettingsFor accepts these three, so they get port settings, but FamilyOf gives None for them
    // and no row of the dispatch table names them.
    const Codes kAcceptedWithoutProcedures { 10, 15, 210 };

    // A linear search. An empty set matches no code, which is how a row switches one of its routes
    // off.
    bool In(int code, const Codes& codes)
    {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    // One row of the dispatch table.
    struct RouteRow {
        // A Codes member is a view that owns no elements. The rows stay valid because brace
        // initialization of an aggregate extends the life of each list to that of the static row;
        // a constructor taking Codes parameters would leave the views dangling.
        Codes sequenced;
        Codes handshake;
        Codes handshakeFromCache; // handshake codes served from the batch cache without prompts
        // NotSupported here does not end the lookup: the batch code then falls to the last line of
        // RouteOf, where nothingForOthers decides.
        Route batch; // what 191, 193, 196 get
        Codes nothing;
        bool nothingForOthers = false; // codes the row does not name keep the caller's value instead of 255
    };

    // Frequently used code sets of the handshake family.
    const Codes kHsControl { 50, 51, 55, 56, 150, 155, 190, 195, 200 };
    // Unlike kHsControl, this set holds 151 and 156 and leaves out 190, 195 and 200, so neither
    // can replace the other in a row.
    const Codes kHsDefinitions { 50, 51, 55, 56, 150, 151, 155, 156 };
    const Codes kHsNoDefinitions { 190, 195 };

    const RouteRow& RowOf(Operation operation)
    {
        // The rows are function-local statics, built on the first call, so the reference returned
        // below stays valid for the caller.
        static const RouteRow kNotSupported { {}, {}, {}, Route::NotSupported, {} };
        static const RouteRow kReset { kSequencedCodes, kHsControl, {}, Route::NotSupported, {} };
        static const RouteRow kClearController { {}, { 50, 51, 55, 56, 150, 155, 190, 195 }, {},
            Route::NotSupported, {} };
        static const RouteRow kChineseWord { {}, { 50, 51, 150, 151, 190 }, {}, Route::NotSupported, {} };
        static const RouteRow kFormula { kSequencedCodes, { 50, 55, 150, 155, 51, 56, 151, 156 }, {},
            Route::BatchCache, kHsNoDefinitions };
        static const RouteRow kDownDevice { kSequencedCodes, { 50, 51, 55, 56, 150, 151, 155, 156, 200 }, {},
            Route::BatchCache, kHsNoDefinitions };
        // The one row with handshake codes served from the cache: 190 and 195 get BatchCache,
        // while 191, 193 and 196 get BatchWithPrompts.
        static const RouteRow kSystemData { kSequencedCodes, { 50, 51, 55, 56, 150, 155 }, kHsNoDefinitions,
            Route::BatchWithPrompts, {} };
        static const RouteRow kUpDevice { kSequencedCodes, { 50, 51, 55, 150, 151, 155, 156, 200 }, {},
            Route::BatchWithPrompts, kHsNoDefinitions };
        // With the flag set, 190, 195, 200 and even 10 end in Nothing, so an unserved formula
        // upload leaves the caller's result as it was.
        static const RouteRow kUpFormula { kSequencedCodes, { 50, 55, 150, 155, 51, 56, 151, 156 }, {},
            Route::BatchWithPrompts, {}, true };
        static const RouteRow kSequencedOnly { kSequencedCodes, {}, {}, Route::NotSupported, {} };
        static const RouteRow kMute { kSequencedCodes, { 50, 51, 55, 56, 150, 155, 190, 200 }, {},
            Route::NotSupported, {} };
        static const RouteRow kDownKey { kSequencedCodes, kHsDefinitions, {}, Route::BatchCache,
            kHsNoDefinitions };
        static const RouteRow kUpKey { kSequencedCodes, kHsDefinitions, {}, Route::BatchWithPrompts,
            kHsNoDefinitions };
        static const RouteRow kDownZone { kSequencedCodes, { 50, 55, 150, 155 }, {}, Route::NotSupported,
            {} };
        // Narrower than the download row: 50 and 150 can send a zone text but get NotSupported
        // when asked to read one.
        static const RouteRow kUpZone { kSequencedCodes, { 55, 155 }, {}, Route::NotSupported, {} };
        static const RouteRow kClearDefinition { kSequencedCodes, { 50, 51, 55, 56, 150, 155 }, {},
            Route::NotSupported, {} };
        // Code 25 alone has a procedure here; the flag turns other codes, such as 20 or 50, into
        // Nothing instead of 255.
        static const RouteRow kClearDefinitionKind1 { { 25 }, {}, {}, Route::Nothing, {}, true };
        static const RouteRow kNothing { {}, {}, {}, Route::Nothing, {}, true };
        static const RouteRow kTitle { { 25 }, { 55, 155 }, {}, Route::NotSupported, {} };
        static const RouteRow kDelay { {}, { 200 }, {}, Route::NotSupported, {} };
        // Code 25 is left out, in line with SequencedFrameFamily, whose telephone and broadcast
        // methods answer Unsupported unless Is20() holds.
        static const RouteRow kDownTelBroad { { 20 }, { 50, 150 }, {}, Route::BatchCache, {} };
        static const RouteRow kUpTelBroad { { 20 }, { 50, 150 }, {}, Route::BatchWithPrompts, {} };

        // There is no default label, so a compiler can warn when a new enumerator has no row.
        switch (operation) {
        case Operation::ResetController:
        case Operation::SetDeviceState:
        case Operation::SetControllerState:
        case Operation::SetControllerTime:
            return kReset;
        case Operation::ClearController:
            return kClearController;
        case Operation::DownChineseWord:
            return kChineseWord;
        case Operation::DownFormula:
            return kFormula;
        case Operation::DownDevice:
            return kDownDevice;
        case Operation::GetSystemData:
            return kSystemData;
        case Operation::UpDevice:
            return kUpDevice;
        case Operation::UpFormula:
            return kUpFormula;
        case Operation::DownRepeater:
        case Operation::UpRepeater:
        case Operation::DownNode:
        case Operation::UpNode:
            return kSequencedOnly;
        case Operation::MuteController:
            return kMute;
        case Operation::DownManualKey:
        case Operation::DownMultiKz:
            return kDownKey;
        case Operation::UpManualKey:
        case Operation::UpMultiKz:
            return kUpKey;
        case Operation::DownZone:
            return kDownZone;
        case Operation::UpZone:
            return kUpZone;
        case Operation::ClearDefinition:
            return kClearDefinition;
        case Operation::ClearDefinitionKind1:
            return kClearDefinitionKind1;
        case Operation::ClearDefinitionOther:
            return kNothing;
        case Operation::DownTitle:
            return kTitle;
        case Operation::SetControllerDelay:
            return kDelay;
        case Operation::DownTelKey:
        case Operation::DownBroadKey:
            return kDownTelBroad;
        case Operation::UpTelKey:
        case Operation::UpBroadKey:
            return kUpTelBroad;
        }
        // Reached only with a value outside the enumeration.
        return kNotSupported;
    }

} // namespace

// The three sets share no code, so the order of the tests does not affect the answer.
Family FamilyOf(int protocolCode)
{
    if (In(protocolCode, kSequencedCodes))
        return Family::Sequenced;
    if (In(protocolCode, kHandshakeCodes))
        return Family::Handshake;
    if (In(protocolCode, kBatchCodes))
        return Family::Batch;
    return Family::None;
}

bool IsBatchProtocol(int protocolCode)
{
    return In(protocolCode, kBatchCodes);
}

std::optional<LinkSettings> SettingsFor(int protocolCode)
{
    // Batch codes must be tested first, because FamilyOf is not None for them either and the next
    // test would give them the slow settings. So 191 gets 38400 baud without parity, 210 gets 2400
    // baud with mark parity, and 99 gets nullopt.
    if (IsBatchProtocol(protocolCode))
        return LinkSettings { kBatchBaud, 'N', 8, 1 };
    if (FamilyOf(protocolCode) != Family::None || In(protocolCode, kAcceptedWithoutProcedures))
        return LinkSettings { kSlowBaud, 'M', 8, 1 };
    return std::nullopt;
}

// For DownFormula, code 20 gives Sequenced, 51 Handshake, 190 Nothing through the row's last set,
// 191 BatchCache, and 200, which the row does not name, NotSupported.
Route RouteOf(Operation operation, int protocolCode)
{
    const RouteRow& row = RowOf(operation);
    if (In(protocolCode, row.sequenced))
        return Route::Sequenced;
    if (In(protocolCode, row.handshake))
        return Route::Handshake;
    if (In(protocolCode, row.handshakeFromCache))
        return Route::BatchCache;
    if (In(protocolCode, row.nothing))
        return Route::Nothing;
    if (IsBatchProtocol(protocolCode) && row.batch != Route::NotSupported)
        return row.batch;
    return row.nothingForOthers ? Route::Nothing : Route::NotSupported;
}

const char* OperationName(Operation operation)
{
    switch (operation) {
    case Operation::ResetController:
        return "ResetController";
    case Operation::SetDeviceState:
        return "SetDeviceState";
    case Operation::ClearController:
        return "ClearController";
    case Operation::SetControllerState:
        return "SetControllerState";
    case Operation::SetControllerTime:
        return "SetControllerTime";
    case Operation::DownChineseWord:
        return "DownChineseWord";
    case Operation::DownFormula:
        return "DownFormula";
    case Operation::DownDevice:
        return "DownDevice";
    case Operation::GetSystemData:
        return "GetSystemData";
    case Operation::UpDevice:
        return "UpDevice";
    case Operation::UpFormula:
        return "UpFormula";
    case Operation::DownRepeater:
        return "DownRepeater";
    case Operation::UpRepeater:
        return "UpRepeater";
    case Operation::DownNode:
        return "DownNode";
    case Operation::UpNode:
        return "UpNode";
    case Operation::MuteController:
        return "MuteController";
    case Operation::DownManualKey:
        return "DownManualKey";
    case Operation::UpManualKey:
        return "UpManualKey";
    case Operation::DownZone:
        return "DownZone";
    case Operation::UpZone:
        return "UpZone";
    // The three enumerators split one member by its nType, so they share a name and the name
    // cannot serve as a unique key.
    case Operation::ClearDefinition:
    case Operation::ClearDefinitionKind1:
    case Operation::ClearDefinitionOther:
        return "ClearDefinition";
    case Operation::DownTitle:
        return "DownTitle";
    case Operation::SetControllerDelay:
        return "SetControllerDelay";
    case Operation::UpMultiKz:
        return "UpMultiKz";
    case Operation::DownMultiKz:
        return "DownMultiKz";
    case Operation::DownTelKey:
        return "DownTelKey";
    case Operation::DownBroadKey:
        return "DownBroadKey";
    case Operation::UpTelKey:
        return "UpTelKey";
    case Operation::UpBroadKey:
        return "UpBroadKey";
    }
    // A value outside the enumeration gives an empty string, so callers never receive null.
    return "";
}

} // namespace qelcom
