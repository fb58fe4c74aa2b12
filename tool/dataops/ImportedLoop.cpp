/*
 * Builds a complete loop in memory from the family's records: the loop's own fields first, then
 * one device per slot, each added under its address. The controller is only read, so the caller
 * has to add the returned loop to it.
 */
#include "ImportedLoop.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "FamilyRecords.h"
#include "ImportedCell.h"
#include "Workbook.h"

namespace
{
constexpr int kMaxAddressDigit = 9;
} // namespace

QString ImportedLoop::Description(int loopNumber)
{
    return QStringLiteral("回路 ") + CellValue::Digits(loopNumber, 3);
}

std::shared_ptr<ClsLoopInfo> ImportedLoop::Make(
    const FamilyRecords& records, const ClsControlInfo& controller, int loopNumber)
{
    const std::shared_ptr<ClsLoopInfo> loop = records.newLoop();
    loop->SetLoopNumber(loopNumber);
    loop->SetControllerID(controller.ControllerID());
    loop->SetDescription(Description(loopNumber));
    loop->SetModifyFlag(RecordState::kNew);
    // The digit comes from the panel address `ID`, not from the record number ControllerID() that
    // the loop and devices store. With ID 12, loop 5 and address 17 the parts are 9, 05 and 017,
    // giving the code 905017.
    const QString idDigit = QString::number(controller.ID <= kMaxAddressDigit ? controller.ID : kMaxAddressDigit);
    const bool shortLoop = records.IsShortLoop(loopNumber);
    for (int onecode = 1; onecode <= records.SlotsPerLoop(loopNumber); ++onecode) {
        const std::shared_ptr<ClsDevInfo> device = records.newDevice();
        device->SetControllerID(controller.ControllerID());
        device->SetLoopNumber(loopNumber);
        device->Setonecode(onecode);
        if (shortLoop)
            device->SetDeviceType(records.shortLoopDeviceType);
        device->SetModifyFlag(RecordState::kNew);
        if (onecode > FamilyRecords::kDefaultSlots) {
            // The addresses a loop of the newer 310 standard has beyond the usual ones start free.
            device->SetDeviceNumber(ImportedCell::kFreeCode);
            device->SetDeviceType(0);
            device->SetDeviceTypeName(QStringLiteral("00-未定义"));
            device->SetDevProperty(0);
            device->SetRegisteredFlag(false);
        } else {
            device->SetDeviceNumber(idDigit + CellValue::Digits(loopNumber, 2) + CellValue::Digits(onecode, 3));
        }
        // The key is the address, so a reader can fetch a row's slot with Item(NumberKey(onecode))
        // and overwrite these defaults.
        loop->Devices().Add(device, NumberKey(onecode));
    }
    return loop;
}
