// The started main window with every family's drivers registered and the device icons in the program
// folder; the registrations are undone after the window has gone.
#pragma once

#include "ControllerDrivers.h"
#include "ModelDrivers.h"
#include "StartedWindowFixture.h"

class FamilyWindowFixture : public StartedWindowFixture
{
protected:
    void SetUp() override
    {
        StartedWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        ModelDrivers::RegisterAll();
        CopyIcons();
    }
    void ReleaseRegistrations() override
    {
        for (int type : { 20, 220, 50, 51, 150, 151, 250, 255, 190, 193, 290, 200, 300 })
            ControllerDrivers::Unregister(type);
    }
};
