// What the three loop variants share: LoopAdd registers the loop with the current controller (badd)
// and adds its node under the node selected in the controller tree (LoopAddUnder: under the node
// given); the 740 and 4600 variants also
// give the first loop of a new controller its first hand-key panel (and, for the newer-standard types,
// its first multi-line panel) through the loop menu's commands, except while a command runs.
#pragma once

#include "ClsLoopInfo.h"

class ClsLoopInfoVariant : public ClsLoopInfo
{
public:
    bool LoopAdd(bool& badd) override;
    bool LoopAddUnder(bool& badd, const std::shared_ptr<RecordTreeNode>& parent) override;

protected:
    explicit ClsLoopInfoVariant(bool firstLoopGetsPanels);

private:
    bool m_firstLoopGetsPanels;
};
