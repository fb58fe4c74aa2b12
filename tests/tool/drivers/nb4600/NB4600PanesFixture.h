// The main window, started offscreen on a seeded project database, with the NB4600 driver registered
// for type 300 (the seed rows and helpers are those of the 740 pane tests). The catalogue holds two gas
// types (203 and 205); type 250 is left out on purpose.
#pragma once

#include "ClsControlInfoNB4600.h"
#include "En740ViewsFixture.h"

class NB4600PanesFixture : public En740ViewsFixture
{
protected:
    static constexpr int kType = 300;

    void SetUp() override
    {
        En740ViewsFixture::SetUp();
        if (HasFatalFailure())
            return;
        ClsControlInfoNB4600::RegisterDriver();
    }

    void ReleaseRegistrations() override
    {
        En740ViewsFixture::ReleaseRegistrations();
        ControllerDrivers::Unregister(kType);
    }

    // Controller 1, the NB4600 at address 4: loops 1 and 2 (the panes show loop 1), zones 0, 5 and 6,
    // devices of gas types, keys 1-3 (key 2 bound to device 1), two repeaters, one node, two equations.
    // Controller 2, a 740 with its own name, is shown first by the tests that need another page before.
    void StartGas(const QStringList& more = {})
    {
        Start(QStringList { Controller(1, kType, 4, 1, "燃气", "锅炉房"), Controller(2, 50, 7, 0, "火警", "别的"),
            Loop(1, 1, "一号回路"), Loop(1, 2, "二号回路"), Zone(1, 0, "", 0, 0xFFFFFF),
            Zone(1, 5, "一楼", 255, 0xFFFFFF), Zone(1, 6, "", 0, 0x00FF00),
            DeviceRow(1, { 1, 1, 203, 5, true, 1, "401001", "探头", 1, 1, 2 }),
            DeviceRow(1, { 1, 2, 250, 0, false, 0, "401002", "" }),
            DeviceRow(1, { 1, 3, 205, 6, true, 0, "123456", "阀门" }),
            DeviceRow(1, { 1, 4, 201, 5, true, 1, "401004", "" }),
            DeviceRow(1, { 2, 1, 203, 5, true, 1, "402001", "二路" }), Key(1, 1, 0, 1, 0),
            Key(1, 1, 0, 2, 203, "401001"), Key(1, 1, 0, 3, 250),
            QStringLiteral("INSERT INTO repeaterinfo(ControllerID, SerialNumber, DeviceNumber, Description) "
                           "VALUES (1, 1, '12345678', '显示一'), (1, 2, '123', '')"),
            QStringLiteral("INSERT INTO netnodeinfo(ControllerID, SerialNumber, DeviceNumber, Description) "
                           "VALUES (1, 1, '654321', '节点')"),
            Equation(1, 1, 0, QStringLiteral("001\t40100103\t=\t4010030300")),
            Equation(1, 7, 0, QStringLiteral("007\t40100103\t+\t40100403\t=\t4010030300")),
            QStringLiteral("INSERT INTO devicetype(DeviceTypeID, DeviceTypeName, ImageID) VALUES "
                           "(203, '可燃气体探测器', 7), (205, '电磁阀', 9)"),
            // Codes 01 and 50 are named by no row: the gas types 201 and 250 are ones the catalogue lacks.
            QStringLiteral("DELETE FROM devicetype WHERE DeviceTypeID IN (1, 50)") }
            + more);
        ASSERT_NE(Gas(), nullptr);
    }

    // Closes the main window and starts it again on the same project database, as a user's restart
    // does: the controllers are loaded afresh from the stored rows.
    void Restart()
    {
        CloseWindow();
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
        m_main->resize(1400, 900);
        m_main->show();
    }

    static std::shared_ptr<ClsControlInfoNB4600> Gas()
    {
        std::shared_ptr<ClsControlInfo>* c = ModPublic::g_colControllers.Item(NumberKey(1));
        return c ? std::dynamic_pointer_cast<ClsControlInfoNB4600>(*c) : nullptr;
    }
    // Shows the pane of `kind` for the node (nodeKind, controller 1, number), as the tree routing does.
    static std::shared_ptr<ClsNodeType> ShowGas(const QString& kind, const QString& nodeKind, int number)
    {
        auto gas = Gas();
        auto tag = std::make_shared<ClsNodeType>();
        if (!gas)
            return tag;
        tag->SetNodeType(nodeKind, gas, static_cast<std::int16_t>(number));
        ModPublic::g_curController = gas;
        gas->SetContainer(kind, tag);
        return tag;
    }
    static ClsDevInfo& Device(int loop, int onecode)
    {
        return **(*Gas()->loops().Item(NumberKey(loop)))->Devices().Item(NumberKey(onecode));
    }
};
