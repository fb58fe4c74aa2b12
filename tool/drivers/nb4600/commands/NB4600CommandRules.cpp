#include "NB4600CommandRules.h"

#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CommandDisplay.h"
#include "DeviceDuplicates.h"
#include "EditedRecords.h"
#include "ModPublic.h"
#include "NB4600ViewRules.h"
#include "Va310CommandRules.h"
#include "Va310HandKeySteps.h"
#include "Va310WholeTransfers.h"
#include "WholeDownload.h"
#include "WholeUpload.h"

namespace
{
using R = FamilyCommandRules;

// Of the devices pairing by code, the check reports a device of a zone (zone 0 included) against a
// device in a zone above 0; the save two devices in zones above 0, each pair of one loop once.
bool ReportsPair(const ClsDevInfo& a, const ClsDevInfo& b, R::DuplicateUse use)
{
    if (use == R::DuplicateUse::Check)
        return a.ZoneNumber() >= 0 && b.ZoneNumber() > 0;
    if (a.ZoneNumber() <= 0 || b.ZoneNumber() <= 0)
        return false;
    return a.LoopNumber() != b.LoopNumber() || b.onecode() > a.onecode();
}

// The check reports the pair; the save asks the shared question.
QString DuplicateText(const ClsDevInfo& a, const ClsDevInfo& b, R::DuplicateUse use)
{
    return use == R::DuplicateUse::Check ? DeviceDuplicates::PairReport(a, b) : QString();
}

// The whole upload's equations: each equation of the list read again by its number, in place.
bool ReadEquationsInPlace(WholeUpload& u)
{
    EquationList& list = u.Driver().Equations();
    if (list.Count() == 0)
        return true;
    u.BeginStage(list.Count());
    for (const auto& equation : list) {
        if (!equation)
            continue;
        if (!u.Item([&] { return equation->Upload(u.Link()); }, {},
                QStringLiteral("上传出错: 联动公式 ") + QString::number(equation->EquationID()),
                QStringLiteral(" 联动公式:")))
            return false;
    }
    u.EndStage();
    return true;
}

FamilyCommandRules Make()
{
    // The 310's commands for one flat list of keys on the controller's first loop, with what the gas
    // controller does otherwise.
    FamilyCommandRules r = Va310CommandRules::Make();
    // No download question anywhere.
    r.deviceTransfers.askDownload = false;
    r.handKeyTransfers.askDownload = false;
    r.equationTransfers.askDownload = false;
    r.wholeDownload.askDownload = false;
    // Duplicate codes whatever their loop, zones above 0 only in the save.
    r.reportsPair = ReportsPair;
    r.duplicateText = DuplicateText;
    r.duplicateQuestion = R::DuplicateQuestion::ReportInCheck;
    r.checkAsksSharedHandKeys = true;
    // The device save: devices sharing a key asked about, then the keys brought up to date.
    r.saveChecksSharedHandKeys = true;
    r.saveSharedKeysAsCheck = true;
    // The shared-key question pairs by code alone, a Yes is no finding, and the save asks it in a pass
    // of its own after the duplicate pass, only for a stored controller.
    r.sharedKeysCompareTypes = false;
    r.sharedKeyYesIsFinding = false;
    r.saveSharedKeysPerPair = false;
    r.saveSyncsBoundKeys = false;
    r.saveWritesPanelKeys = false;
    r.saveKeyPass = Va310HandKeySteps::DeviceSaveKeyPass;
    // A typed code binds its device when the edit ends: the refresh puts both ends of every binding its
    // keys take part in back as stored.
    r.handKeyRefresh = [](ClsControlInfoDriver& d, ui::FlexGrid& g) { Va310HandKeySteps::Refresh(d, g); };
    // The whole save runs the device save's key pass after the keys.
    r.wholeSaveRunsKeyPass = true;
    // No standard switch, no multi-line panel.
    r.typeForStandard = {};
    r.beforeControllerSave = {};
    r.multiKzPanel = {};
    // No broadcast or telephone panes: their toolbars' clicks do nothing.
    r.panelToolbarCommands = false;
    r.maxZones = 256;
    r.tooManyZonesText = QStringLiteral("最大分区数是255");
    r.catalogue = DeviceCatalogue::Gas;
    r.handKeyView = &NB4600ViewRules::Get();
    // One list of at most 17 terms, opened on the panel with the all-zero formula; no comparison, gas
    // devices not looked for.
    r.equations.normalAndGasLists = false;
    r.equations.numberDigits = 3;
    r.equations.maxDevices = 17;
    r.equations.openingRecord = true;
    r.equations.compare = false;
    r.equations.oneListRefusesGas = false;
    r.equations.gasTermsHoldAmpersand = false;
    // One walk of the panel's formula slots, gas and normal alike.
    r.equations.gasSlotsApart = false;
    // The editor grids show no row numbers, so "deletedevice" writes none.
    r.equations.editorRowNumber = EquationRules::RowNumber::None;
    r.equations.deleteRenumbers = false;
    // The whole download sends the repeaters, the equations and the keys; the whole upload reads the
    // repeaters, network nodes, devices, equations (in place) and keys, each key read bound to the
    // device at its address anywhere on the first loop.
    r.wholeDownload.steps = {
        Va310WholeTransfers::SendRepeaters,
        [](WholeDownload& d) { return d.Equations(); },
        Va310WholeTransfers::SendKeys,
    };
    r.wholeUpload.steps = {
        Va310WholeTransfers::ReadRepeaters,
        Va310WholeTransfers::ReadNetNodes,
        Va310WholeTransfers::ReadDevices,
        ReadEquationsInPlace,
        Va310WholeTransfers::ReadKeys,
    };
    return r;
}
} // namespace

const FamilyCommandRules& NB4600CommandRules::Get()
{
    static const FamilyCommandRules rules = Make();
    return rules;
}
