/*
 * Checks the handshake family's operation table against the route the control object picks for the
 * same operation and code. One test pairs table rows with operations, turns each cell from CellOf
 * into the route it implies, and compares that with RouteOf. The other pins single cells and the
 * codes for which HasFrame finds a frame. Everything here is a lookup, so no port or panel is
 * opened.
 */
#include "HsOperationTable.h"

#include "ProtocolCodes.h"

#include <gtest/gtest.h>

namespace qelcom::hs
{
namespace
{

    // The family's own table agrees with the dispatch of the control object for every code of the family.
    TEST(HsOperationTable, AgreesWithTheDispatch)
    {
        // One table row can stand for several operations, and each of them must then route as the
        // row's cell says. DownTitle, for example, shares its row with UpZone.
        struct Row {
            HsRow row;
            std::vector<Operation> operations;
        };
        // EventPoll has no entry in this list; two of its cells are pinned in the test below
        // instead.
        const Row rows[] = {
            { HsRow::ControllerCommands,
                { Operation::ResetController, Operation::SetDeviceState, Operation::SetControllerState,
                    Operation::SetControllerTime } },
            { HsRow::Mute, { Operation::MuteController } },
            { HsRow::ClearController, { Operation::ClearController } },
            { HsRow::Delay, { Operation::SetControllerDelay } },
            { HsRow::SystemData, { Operation::GetSystemData } },
            { HsRow::DownDevice, { Operation::DownDevice } },
            { HsRow::UpDevice, { Operation::UpDevice } },
            { HsRow::DownManualKey, { Operation::DownManualKey } },
            { HsRow::UpManualKey, { Operation::UpManualKey } },
            { HsRow::MultiKz, { Operation::DownMultiKz, Operation::UpMultiKz } },
            { HsRow::TelBroad,
                { Operation::DownTelKey, Operation::DownBroadKey, Operation::UpTelKey,
                    Operation::UpBroadKey } },
            { HsRow::DownZone, { Operation::DownZone } },
            { HsRow::UpZoneOrTitle, { Operation::UpZone, Operation::DownTitle } },
            { HsRow::DownFormula, { Operation::DownFormula } },
            { HsRow::UpFormula, { Operation::UpFormula } },
            { HsRow::ClearDefinition, { Operation::ClearDefinition } },
            { HsRow::ChineseWord, { Operation::DownChineseWord } },
        };
        const int codes[] = { 50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200, 210 };
        for (const Row& row : rows) {
            for (const Operation op : row.operations) {
                for (const int code : codes) {
                    // The NotSupported cell leaves this starting value in place.
                    Route expected = Route::NotSupported;
                    switch (CellOf(row.row, code)) {
                    case HsCell::Family:
                    case HsCell::FormulaF:
                    // A cell without a frame still expects the handshake route: which route an
                    // operation takes and whether the code has a frame for it are separate
                    // questions.
                    case HsCell::NoFrame:
                        expected = Route::Handshake;
                        break;
                    case HsCell::Cache:
                        expected = Route::BatchCache;
                        break;
                    case HsCell::Nothing:
                        expected = Route::Nothing;
                        break;
                    case HsCell::NotSupported:
                        break;
                    }
                    EXPECT_EQ(RouteOf(op, code), expected) << OperationName(op) << " " << code;
                }
            }
        }
    }

    TEST(HsOperationTable, CodesWithoutAFrame)
    {
        EXPECT_FALSE(HasFrame(HsRow::DownDevice, 56));
        EXPECT_FALSE(HasFrame(HsRow::UpDevice, 156));
        EXPECT_FALSE(HasFrame(HsRow::DownManualKey, 151));
        // Under 151 a manual key can be uploaded but not downloaded, so the two directions need
        // separate rows.
        EXPECT_TRUE(HasFrame(HsRow::UpManualKey, 151));
        EXPECT_FALSE(HasFrame(HsRow::MultiKz, 55));
        EXPECT_FALSE(HasFrame(HsRow::ClearDefinition, 56));
        EXPECT_TRUE(HasFrame(HsRow::DownFormula, 56));
        EXPECT_EQ(CellOf(HsRow::DownFormula, 56), HsCell::FormulaF);
        EXPECT_EQ(CellOf(HsRow::EventPoll, 210), HsCell::NotSupported);
        EXPECT_EQ(CellOf(HsRow::EventPoll, 20), HsCell::NotSupported);
    }

} // namespace
} // namespace qelcom::hs
