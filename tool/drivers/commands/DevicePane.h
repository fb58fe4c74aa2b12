// What the device-pane commands share: the pane grid and the current loop (both required: a
// command that finds neither ends as an unexpected failure of the command frame), the grid row that
// shows a device of the loop on show, and the message-box title.
#pragma once

#include <QString>
#include <memory>
#include <optional>

class ClsControlInfoDriver;
class ClsLoopInfo;
namespace ui
{
class FlexGrid;
}

namespace DevicePane
{
inline const QString kTitle = QStringLiteral("提示");
inline const QString kCheckWord = QStringLiteral("检查");
inline const QString kDeviceLabel = QStringLiteral(" 设备:");
// Progress and status of the checks are refreshed for the 1st, 11th, 21st ... device.
constexpr int kCheckStatusEvery = 10;

// The grid of the pane on show (m_MSFDetailGrid); throws CommandFailure when none is bound.
ui::FlexGrid& Grid(ClsControlInfoDriver& driver);
// g_curLoop; throws CommandFailure when there is none.
ClsLoopInfo& CurrentLoop();
// The data row whose column 0 reads `onecode`; nullopt when the grid has none.
std::optional<int> RowOfOnecode(const ui::FlexGrid& grid, int onecode);
// Makes the row that shows `onecode` current and marks it - only for a device of the loop on show
// (`sameLoop`); a device of another loop has no row in this grid and nothing is marked.
void MarkDeviceRow(ui::FlexGrid& grid, int onecode, bool sameLoop);
// The progress of a check over a loop's `max` devices: the bar is shown, then the 1st, 11th, 21st ...
// device checked (`counter`, from 1) moves it and writes "<kCheckWord><label> counter/max".
void BeginCheckProgress(int max);
void ShowCheckProgress(int counter, int max, const QString& label);
// Asks whether to go on when the device at `onecodeA` of loop `loopA` and the one at `onecodeB` of loop
// `loopB` share a hand key (the question names the loop once where both are on it); a No resets the
// command display and answers false.
bool GoOnWithSharedKey(int loopA, int onecodeA, int loopB, int onecodeB);
} // namespace DevicePane
