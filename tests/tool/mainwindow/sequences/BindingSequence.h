// Random sequences of a user's acts on the hand-key bindings of a small project, drawn from a seed, as
// scenario scripts (docs/scenario.md) for the real main window and a simulated panel. Each step is one
// act (type, count or clear key cells in the device grid; type, pick or fuzzy-pick a key's device; free
// a key; refresh a pane; upload a row, a pane or the whole controller; save the device pane, the key pane
// or the controller; delete a key panel or a loop; paste a loop; quit with or without saving and start
// again) with its questions answered by a draw, followed by the checks that must hold after it:
//  - after every step the bindings held in memory and the stored rows agree both ways;
//  - after a save the rows it wrote hold the bindings the program holds;
//  - after a new start the program holds the stored rows;
//  - after the exit's save and a new start every pane shows every row as it did before the exit.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace sequence
{
// The small project of one family and where its panes are.
struct Family {
    QString name; // "740", "4600", "310", "NB4600"
    QString fixture; // the project database, relative to the sequences folder
    QString panel; // the "panel" step's arguments (COM1, protocol, address, the panel's state); empty: none
    bool flat = false; // one key list for the controller (keys by number) instead of panels per loop
    QString loopText; // the loop node's text for loop 1 ("回路 %1" with the number as the family shows it)
    int loopDigits = 3; // digits of the loop number in the node's text
    std::vector<int> loops; // loop numbers
    std::vector<int> devices; // devices (addresses 1..n) of each loop
    std::vector<std::pair<int, int>> panels; // (loop, panel) of the key panels
    std::vector<int> deviceKeyColumns; // the device grid's key columns (loop, panel, key; or key)
    int keyCodeColumn = 0; // the key pane's column of the device code
    bool typedCodes = false; // the key pane takes a typed code
    std::vector<QString> codes; // the devices' codes, for the picker
    // What the start does after the login, before its checks (the TS4600's first device saves, which
    // make the key panels its devices name).
    QStringList prepare;
    // The key pane's loop, panel and key numbers take a typed number that moves the key (TS4600).
    bool keyPlaces = false;
    // The loop popup's delete and paste (the TS4600's loop popup does nothing).
    bool loopMenu = true;
    // A loaded controller shows its key panels in the tree; the TS4600 shows only those a device save
    // made since the start.
    bool storedPanelsShown = true;
    int deviceDescriptionColumn = 6; // the device grid's description column
};

// The families whose grids and key panes bind. The TS4600 has no key cells in its device grid: its
// devices are bound in the key pane (typed codes, the picker, the key's place) and read from the panel.
const std::vector<Family>& Families();
const Family* FindFamily(const QString& name);

struct Step {
    QString label; // what the user does, in words
    QStringList lines; // the scenario lines: the act, its answers and the checks after it
};

// The steps of a sequence: `count` steps drawn from `seed` (8-30 when count is 0).
std::vector<Step> Draw(const Family& family, std::uint32_t seed, int count = 0);

// The whole script: the project, the panel, the start and the steps.
QStringList Script(const Family& family, const std::vector<Step>& steps);

// The number of the step (from 0) the script's line (from 1) belongs to; -1 for the start.
int StepOfLine(const Family& family, const std::vector<Step>& steps, int line);
} // namespace sequence
