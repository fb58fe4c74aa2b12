/*
 * Decides how an operation is served for a protocol code by table lookup. CellOf takes the row's
 * text, finds the code's position in kCodes and turns the letter at that position into an HsCell;
 * HasFrame reduces the cell to a yes or no. Nothing is kept between calls.
 */
#include "HsOperationTable.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace qelcom::hs
{

namespace
{

    // Column order of the rows below.
    constexpr std::array<int, 12> kCodes { 50, 51, 55, 56, 150, 151, 155, 156, 190, 195, 200, 210 };

    // H family procedure, C F-encoding procedure, K cache, - 255, 0 nothing, G no frame for the code.
    std::string_view RowText(HsRow row)
    {
        switch (row) {
        case HsRow::ControllerCommands:
            return "HHHHH-H-HHH-";
        case HsRow::Mute:
            return "HHHHH-H-H-H-";
        case HsRow::ClearController:
            return "HHHHH-H-HH--";
        case HsRow::Delay:
            return "----------H-";
        case HsRow::SystemData:
            return "HHHHH-H-KK--";
        case HsRow::DeviceCurrent:
            return "HHHHHHHHHHHH";
        case HsRow::DownDevice:
            return "HHHGHHHG00H-";
        case HsRow::UpDevice:
            return "HHH-HHHG00H-";
        case HsRow::DownManualKey:
            return "HHHGHGHG00--";
        case HsRow::UpManualKey:
            return "HHHGHHHG00--";
        case HsRow::MultiKz:
            return "HGGGHGGG00--";
        case HsRow::TelBroad:
            return "H---H-------";
        case HsRow::DownZone:
            return "H-H-H-H-----";
        case HsRow::UpZoneOrTitle:
            return "--H---H-----";
        case HsRow::DownFormula:
            // C falls on codes 51, 56, 151 and 156, which therefore get FormulaF, while 190 and
            // 195 get Nothing.
            return "HCHCHCHC00--";
        case HsRow::UpFormula:
            return "HCHCHCHC0000";
        case HsRow::ClearDefinition:
            return "HHHGH-H-----";
        case HsRow::ChineseWord:
            return "HH--HH--H---";
        case HsRow::EventPoll:
            return "HHHHHHHHHHH-";
        }
        // Reached only by a value outside the listed rows; twelve dashes keep the index in CellOf
        // within range.
        return "------------";
    }

} // namespace

HsCell CellOf(HsRow row, int protocolCode)
{
    const std::string_view text = RowText(row);
    for (std::size_t i = 0; i < kCodes.size(); ++i) {
        if (kCodes[i] != protocolCode)
            continue;
        // The index is unchecked, so every row needs twelve characters. MultiKz with code 55 stops
        // at i = 2, reads G and gives NoFrame.
        switch (text[i]) {
        case 'H':
            return HsCell::Family;
        case 'C':
            return HsCell::FormulaF;
        case 'K':
            return HsCell::Cache;
        case '0':
            return HsCell::Nothing;
        case 'G':
            return HsCell::NoFrame;
        // Takes the dash, and also any letter without a case above.
        default:
            return HsCell::NotSupported;
        }
    }
    return HsCell::NotSupported;
}

bool HasFrame(HsRow row, int protocolCode)
{
    const HsCell cell = CellOf(row, protocolCode);
    // False also covers Cache and Nothing, so it does not by itself mean 255; CellOf tells them
    // apart.
    return cell == HsCell::Family || cell == HsCell::FormulaF;
}

} // namespace qelcom::hs
