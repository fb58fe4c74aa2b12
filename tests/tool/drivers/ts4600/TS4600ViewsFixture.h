// The main window, started offscreen on a seeded project database, with the TS4600 driver registered
// for type 200 (the seed rows and helpers are those of the 740 pane tests).
#pragma once

#include "ClsControlInfoTS4600.h"
#include "En740ViewsFixture.h"
#include "LoadedController.h"

class TS4600ViewsFixture : public En740ViewsFixture
{
protected:
    static constexpr int kType = 200;

    void SetUp() override
    {
        En740ViewsFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoTS4600::RegisterDriver();
    }

    void ReleaseRegistrations() override
    {
        En740ViewsFixture::ReleaseRegistrations();
        ControllerDrivers::Unregister(kType);
    }

    static std::shared_ptr<ClsControlInfoTS4600> Unit(int id)
    {
        return LoadedController<ClsControlInfoTS4600>(id);
    }
    // Shows the pane of `kind` for the node (nodeKind, unit, number), as the tree routing does.
    static std::shared_ptr<ClsNodeType> ShowUnit(int id, const QString& kind, const QString& nodeKind, int number)
    {
        auto unit = Unit(id);
        EXPECT_NE(unit, nullptr) << id;
        auto tag = std::make_shared<ClsNodeType>();
        if (!unit)
            return tag;
        tag->SetNodeType(nodeKind, unit, static_cast<std::int16_t>(number));
        ModPublic::g_curController = unit;
        unit->SetContainer(kind, tag);
        return tag;
    }
};
