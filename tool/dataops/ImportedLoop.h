// A loop an import makes for a loop number the new controller does not have yet: the family's loop
// record ("回路 " and the number in three digits, marked new) holding the family's default device in
// every slot a loop of that number has (the 4600's loops 63-66: 128 slots of type 40; the newer 310
// standard: 248, the slots beyond the usual ones free). Each device carries its generated code: the
// controller's address as one digit (9 from 10 on), the loop in two digits, the address in three.
// The workbook import and the older-database import both make their loops here, so a loop comes in
// the same whichever file it came from.
#pragma once

#include <QString>
#include <memory>

class ClsControlInfo;
class ClsLoopInfo;
struct FamilyRecords;

class ImportedLoop
{
public:
    // The loop, not yet added to the controller.
    static std::shared_ptr<ClsLoopInfo> Make(
        const FamilyRecords& records, const ClsControlInfo& controller, int loopNumber);
    // The description such a loop gets: "回路 " and the number in three digits.
    static QString Description(int loopNumber);
};
