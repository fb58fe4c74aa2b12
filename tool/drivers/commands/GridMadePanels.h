// The hand-key panels the device grid's binding acts made on a loop that lacked them, and the keys they
// added to a panel stored in part, kept per controller. An edit taken back (Escape in a key cell) takes
// away what it made, and so does the device pane's refresh, which discards the grid's edits: the project
// keeps no panel that only a discarded edit asked for.
#pragma once

#include "RecordCollections.h"

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

class ClsControlInfoDriver;
class ClsKeyInfo;
class ClsLoopInfo;
class HandKeyBinding;

class GridMadePanels
{
public:
    // How many acts were noted: an edit keeps the mark at its start and takes away what came after it.
    std::size_t Mark() const { return m_made.size(); }
    // The key (loop, panel, key) as HandKeyBinding::MakeKeyAt makes it where a listed loop lacks it, the
    // panels or the key made noted.
    std::shared_ptr<ClsKeyInfo> MakeKeyAt(
        ClsControlInfoDriver& driver, HandKeyBinding& keeper, int loop, int panel, int key, int newKeyType);
    // Takes away, last made first, what was noted since `mark` and still holds nothing: keys never stored,
    // free, named by no device, with no text but one a binding act gave them. A panel with another after
    // it on its loop stays, as does one holding a key in use (panels are kept by position, and the later
    // one would move). A panel taken away leaves the controller tree too. What is kept is no longer noted.
    void TakeAway(ClsControlInfoDriver& driver, std::size_t mark = 0);

private:
    struct Made {
        std::weak_ptr<ClsLoopInfo> loop;
        std::weak_ptr<KeyPanel> panel;
        int position = 0;
        // The key added to a panel stored in part; none: the whole panel was made.
        std::weak_ptr<ClsKeyInfo> key;
        bool wholePanel = true;
    };
    // A key never stored, free, named by no device (`named`: the keys devices name), with no text but one
    // a binding act gave it.
    static bool HoldsNothing(
        const ClsKeyInfo& key, const std::set<const ClsKeyInfo*>& named, const HandKeyBinding& keeper);
    static void RemoveNode(ClsControlInfoDriver& driver, int loopNumber, int position);

    std::vector<Made> m_made;
};
