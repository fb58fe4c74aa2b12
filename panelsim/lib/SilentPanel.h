#pragma once

#include "FamilyPanel.h"

namespace panelsim
{

// A panel that listens and never answers (a code without a family panel, or a switched-off panel).
class SilentPanel final : public FamilyPanel
{
public:
    void OnChar(const serial::SimChar&, SimPanel&, PanelLine&) override { }
};

} // namespace panelsim
