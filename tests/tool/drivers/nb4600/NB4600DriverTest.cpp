// The NB4600 driver against a real project database: registration for type 300, a new controller's
// items, stored controllers through save and reload (device types 201 and up kept exactly as stored,
// free texts verbatim), the delete, and the gas catalogue the types are named from.
#include "ClsControlInfoNB4600.h"

#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ClsZoneInfo.h"
#include "ControllerDrivers.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "ProjectDbTest.h"
#include "ModelDrivers.h"
#include "Recordset.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{
// An NB4600 (3) with devices of gas types, one of them (250) not in the catalogue, hand keys bound to a
// device, zones, equations, repeaters and network nodes; another controller (9) whose rows the saves
// and the delete must leave alone.
const std::vector<std::string> kFixture = {
    "insert into controllerinfo (ControllerID, ID, ControllerType, ControllerName, Description, "
    "StartZone) values (3, 5, 300, '燃气', '锅炉房', 1)",
    "insert into loopinfo (ControllerID, LoopNumber, Description, ExistingFlag) values (3, 1, '回路 001', 1)",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, Description, "
    "ZoneNumber, DevProperty, RegisteredFlag, traycode, traynum, trayroad) "
    "values (3, 1, 1, '501001', 203, '探头', 5, 1, 1, 2, 1, 1)",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, DevProperty, "
    "RegisteredFlag) values (3, 1, 2, '501002', 250, 0, 0)",
    "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType) "
    "values (3, 1, 3, '501003', 201)",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType, DevAddress, DeviceNumber, "
    "Devtype, Description) values (2, 3, 1, 0, 2, 2, 1, '501001', 203, '排风')",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType) values (1, 3, 1, 0, 1, 2)",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
    "values (3, 0, '分区 0', 0, 16777215)",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description, ForeColor, BackColor) "
    "values (3, 5, '一楼', 255, 16776960)",
    "insert into equationinfo (ControllerID, EquationID, EquationType, Content, contentadd) "
    "values (3, 1, 0, '001\t50100103\t=\t', '5010020300')",
    "insert into repeaterinfo (ControllerID, SerialNumber, DeviceNumber, Description) "
    "values (3, 1, '123456', '显示一')",
    "insert into netnodeinfo (ControllerID, SerialNumber, DeviceNumber, Description) "
    "values (3, 1, '654321', '节点')",
    "insert into controllerinfo (ControllerID, ID, ControllerType, ControllerName) values (9, 9, 20, '乙')",
    "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (9, 1, '乙一')",
    "insert into keyinfo (ID, ControllerID, loopnum, panelnum, KeyNum, KeyType) values (1, 9, 1, 0, 1, 2)",
};

const char* const kTables[] = { "controllerinfo", "loopinfo", "deviceinfo", "keyinfo", "zoneinfo",
    "equationinfo", "repeaterinfo", "netnodeinfo" };

class NB4600DriverTest : public ProjectDbTest
{
protected:
    static std::shared_ptr<ClsControlInfoNB4600> Load(int id, int address = 0)
    {
        auto driver = std::make_shared<ClsControlInfoNB4600>();
        driver->SetControllerID(id);
        if (address != 0) {
            driver->ID = address;
            driver->SetModifyFlag(1);
        }
        driver->AddController();
        return driver;
    }
};

// Everything a controller holds, one line per item.
QStringList Snapshot(ClsControlInfo& c)
{
    QStringList out;
    auto n = [](long long v) { return QString::number(v); };
    out << QStringLiteral("controller %1 %2 %3 %4 %5 %6")
               .arg(n(c.ID), n(c.ControllerID()), n(c.ControllerType()), c.ControllerName(), c.Description(),
                   n(c.StartZone()));
    for (const auto& loop : c.loops()) {
        out << QStringLiteral("loop %1 %2").arg(n(loop->LoopNumber()), loop->Description());
        for (const auto& d : loop->Devices())
            out << QStringLiteral("device %1 %2 %3 %4 %5 %6 %7 %8 %9")
                       .arg(n(d->onecode()), d->DeviceNumber(), n(d->DeviceType()), d->Description(),
                           n(d->ZoneNumber()), n(d->DevProperty()), n(d->RegisteredFlag()), n(d->traycode()),
                           n(d->traynum()));
        EXPECT_EQ(loop->handkeys().Count(), 0) << "no hand-key panels on a loop";
    }
    for (const auto& k : c.handkeys())
        out << QStringLiteral("key %1 %2 %3 %4 %5 %6 %7")
                   .arg(n(k->ID()), n(k->KeyNum()), n(k->KeyType()), n(k->DevAddress()), k->DeviceNumber(),
                       n(k->Devtype()), k->Description());
    for (const auto& z : c.zones())
        out << QStringLiteral("zone %1 %2 %3 %4")
                   .arg(n(z->ZoneNumber()), z->Description(), n(z->ForeColor()), n(z->BackColor()));
    for (const auto& e : c.Equations())
        out << QStringLiteral("equation %1 %2").arg(n(e->EquationID()), e->Content());
    for (const auto& r : c.Repeaters())
        out << QStringLiteral("repeater %1 %2 %3").arg(n(r->SerialNumber()), r->DeviceNumber(), r->Description());
    for (const auto& r : c.NetNodes())
        out << QStringLiteral("netnode %1 %2 %3").arg(n(r->SerialNumber()), r->DeviceNumber(), r->Description());
    return out;
}
} // namespace

TEST_F(NB4600DriverTest, Type300GetsTheGasControllerDriver)
{
    ModelDrivers::RegisterAll();
    const auto driver = std::dynamic_pointer_cast<ClsControlInfoNB4600>(ControllerDrivers::Create(300));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->ControllerType(), 300);
    ControllerDrivers::Unregister(300);
}

TEST_F(NB4600DriverTest, NewControllerGetsOneLoopOfGasDevicesKeysRepeatersAndNodes)
{
    struct Case {
        int address;
        const char* first;
        const char* last;
    };
    // The first digit of a device code is the address, 9 above 9.
    const Case cases[] = { { 1, "101001", "101242" }, { 4, "401001", "401242" }, { 9, "901001", "901242" },
        { 10, "901001", "901242" }, { 255, "901001", "901242" } };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.address);
        ClearModule();
        auto c = Load(4, k.address);
        EXPECT_EQ(c->ModifyFlag(), 1);
        EXPECT_EQ(c->bSaved(), QVariant(false));
        EXPECT_TRUE(ModPublic::g_bModified);
        ASSERT_EQ(c->zones().Count(), 1);
        EXPECT_EQ((*c->zones().Item(1))->Description(), QStringLiteral("分区 0"));
        ASSERT_EQ(c->loops().Count(), 1);
        ClsLoopInfo& loop = **c->loops().Item(1);
        EXPECT_EQ(loop.Description(), QStringLiteral("回路 001"));
        ASSERT_EQ(loop.Devices().Count(), 242);
        const ClsDevInfo& first = **loop.Devices().Item(1);
        EXPECT_EQ(first.DeviceNumber(), QString::fromLatin1(k.first));
        EXPECT_EQ((*loop.Devices().Item(242))->DeviceNumber(), QString::fromLatin1(k.last));
        EXPECT_EQ(first.DeviceType(), 201);
        EXPECT_EQ(first.DevProperty(), 1);
        EXPECT_FALSE(first.RegisteredFlag());
        EXPECT_EQ(first.ModifyFlag(), 1);
        ASSERT_EQ(c->handkeys().Count(), 64);
        EXPECT_EQ((*c->handkeys().Item(NumberKey(64)))->KeyNum(), 64);
        EXPECT_EQ((*c->handkeys().Item(NumberKey(1)))->KeyType(), 2);
        EXPECT_EQ(c->Repeaters().Count(), 64);
        EXPECT_EQ(c->NetNodes().Count(), 32);
        EXPECT_EQ(c->Equations().Count(), 0);
        EXPECT_EQ(c->MultiKzs().Count(), 0);
        EXPECT_EQ(loop.BroadCasts().Count(), 0);
    }
}

// A new controller's save writes its defaults, without a line per device for the type 201 the
// catalogue of a new project does not name; the reload gives back the same controller.
TEST_F(NB4600DriverTest, NewControllerSavesAndReloadsWhole)
{
    auto c = Load(4, 2);
    c->SetControllerName(QStringLiteral("气体"));
    ModPublic::g_curController = c;
    const QStringList before = Snapshot(*c);
    ASSERT_TRUE(c->Save());
    EXPECT_FALSE(FrmMsgBox::Text().contains(QStringLiteral("不存在"))) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(Rows("deviceinfo", 4), 242);
    EXPECT_EQ(Rows("keyinfo", 4), 64);
    EXPECT_EQ(Rows("repeaterinfo", 4), 64);
    EXPECT_EQ(Rows("netnodeinfo", 4), 32);
    EXPECT_EQ(Column("select * from controllerinfo where controllerid = ?", { 4 }, "ControllerType").toInt(), 300);
    ClearModule();
    auto again = Load(4);
    EXPECT_EQ(again->bSaved(), QVariant(true));
    EXPECT_EQ(Snapshot(*again).join(QLatin1Char('\n')).toStdString(), before.join(QLatin1Char('\n')).toStdString());
}

TEST_F(NB4600DriverTest, StoredControllerKeepsEveryValueThroughSaveAndReload)
{
    Run(kFixture);
    auto c = Load(3);
    EXPECT_FALSE(ModPublic::g_bModified); // loading changes nothing
    EXPECT_EQ(c->ControllerType(), 300);
    const QStringList loaded = Snapshot(*c);
    // Gas types, the one the catalogue lacks included, are kept as stored.
    EXPECT_TRUE(loaded.contains(QStringLiteral("device 2 501002 250  0 0 0 0 0"))) << loaded.join('\n').toStdString();
    EXPECT_TRUE(loaded.contains(QStringLiteral("equation 1 001\t50100103\t=\t5010020300")));

    // Every record written again, then read back twice over.
    ModPublic::g_curController = c;
    for (const auto& loop : c->loops())
        for (const auto& d : loop->Devices())
            d->SetModifyFlag(2);
    for (const auto& k : c->handkeys())
        k->SetModifyFlag(2);
    c->SetModifyFlag(2);
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(c->Save()) << round;
        ClearModule();
        c = Load(3);
        ModPublic::g_curController = c;
        EXPECT_EQ(Snapshot(*c).join(QLatin1Char('\n')).toStdString(), loaded.join(QLatin1Char('\n')).toStdString())
            << round;
    }
    EXPECT_EQ(Column("select * from deviceinfo where controllerid = ? and onecode = ?", { 3, 2 }, "DeviceType").toInt(),
        250);
    // The other controller's rows are untouched.
    EXPECT_EQ(Rows("zoneinfo", 9), 1);
    EXPECT_EQ(Rows("keyinfo", 9), 1);
}

// Free texts reach the database as bound values: quotes and statement text are stored verbatim.
TEST_F(NB4600DriverTest, FreeTextsAreStoredVerbatim)
{
    Run(kFixture);
    auto c = Load(3);
    ModPublic::g_curController = c;
    const QString texts[] = { QStringLiteral("O'Brien"), QStringLiteral("'; drop table zoneinfo; --") };
    ClsDevInfo& device = **(*c->loops().Item(1))->Devices().Item(NumberKey(3));
    device.SetDescription(texts[0]);
    device.SetModifyFlag(2);
    (*c->zones().Item(NumberKey(5)))->SetDescription(texts[1]);
    (*c->Repeaters().Item(NumberKey(1)))->SetDescription(texts[0]);
    c->SetDescription(texts[1]);
    c->SetModifyFlag(2);
    ASSERT_TRUE(c->Save());
    ClearModule();
    c = Load(3);
    EXPECT_EQ((*(*c->loops().Item(1))->Devices().Item(NumberKey(3)))->Description(), texts[0]);
    EXPECT_EQ((*c->zones().Item(NumberKey(5)))->Description(), texts[1]);
    EXPECT_EQ((*c->Repeaters().Item(NumberKey(1)))->Description(), texts[0]);
    EXPECT_EQ(c->Description(), texts[1]);
    EXPECT_EQ(Rows("zoneinfo", 9), 1);
}

// A device bound to a key of the flat list writes that key's binding; the key's own description edit is
// the key list's to save, and stays pending. No hand-key panel is made on the loop.
TEST_F(NB4600DriverTest, BoundDeviceSavesTheBindingOfItsKeyOfTheFlatList)
{
    Run(kFixture);
    auto c = Load(3);
    ModPublic::g_curController = c;
    ClsKeyInfo& key = **c->handkeys().Item(NumberKey(2));
    const QString stored = Column("select * from keyinfo where controllerid = ? and id = ?", { 3, 2 }, "Description")
                               .toString();
    ASSERT_NE(stored, QStringLiteral("新"));
    key.SetDescription(QStringLiteral("新"));
    key.SetModifyFlag(2);
    ClsDevInfo& device = **(*c->loops().Item(1))->Devices().Item(NumberKey(1));
    device.SetModifyFlag(2);
    ASSERT_TRUE(device.Save());
    EXPECT_EQ(key.ModifyFlag(), 2);
    EXPECT_EQ((*c->loops().Item(1))->handkeys().Count(), 0);
    EXPECT_EQ(Column("select * from keyinfo where controllerid = ? and id = ?", { 3, 2 }, "DeviceNumber").toString(),
        key.DeviceNumber());
    EXPECT_EQ(Column("select * from keyinfo where controllerid = ? and id = ?", { 3, 2 }, "Description").toString(),
        stored);

    // Without an edit of its own the key is stored whole by the device's save.
    key.SetDescription(stored);
    device.SetModifyFlag(2);
    ASSERT_TRUE(device.Save());
    EXPECT_EQ(key.ModifyFlag(), 0);
}

TEST_F(NB4600DriverTest, DeleteTakesEveryRowOfTheControllerAndNoOther)
{
    Run(kFixture);
    auto c = Load(3);
    ModPublic::g_curController = c;
    ASSERT_TRUE(c->Delete());
    for (const char* table : kTables)
        EXPECT_EQ(Rows(table), 0) << table;
    EXPECT_EQ(Rows("controllerinfo", 9), 1);
    EXPECT_EQ(Rows("zoneinfo", 9), 1);
    EXPECT_EQ(Rows("keyinfo", 9), 1);
    EXPECT_FALSE(ModPublic::g_colControllers.Contains(NumberKey(3)));
    EXPECT_EQ(ModPublic::g_curController, nullptr);
}

// The gas types are named by the catalogue's own rows of 201-299; a code a device can hold (201-255)
// without a row of its own takes the name and icon of the same code of the first catalogue; the other
// catalogues never hold them.
TEST_F(NB4600DriverTest, GasCatalogueHoldsTheTableRowsAbove200)
{
    Run({ "insert into devicetype (DeviceTypeID, DeviceTypeName, ImageID) values (203, '可燃气体探测器', 7)",
        "insert into devicetype (DeviceTypeID, DeviceTypeName, ImageID) values (300, '超出', 0)" });
    ModPublic::LoadDeviceTypes();
    const auto entry = ClsDevInfo::GasCatalogueEntry(203);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mDeviceTypeName, QStringLiteral("可燃气体探测器"));
    const auto low = ClsDevInfo::CatalogueEntry(1);
    ASSERT_NE(low, nullptr);
    const auto fallback = ClsDevInfo::GasCatalogueEntry(201);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->mDeviceTypeID, 201);
    EXPECT_EQ(fallback->mDeviceTypeName, low->mDeviceTypeName);
    EXPECT_EQ(fallback->mImageID, low->mImageID);
    EXPECT_EQ(ClsDevInfo::GasCatalogueEntry(256), nullptr);
    EXPECT_EQ(ClsDevInfo::GasCatalogueEntry(300), nullptr);
    // 201 to 255 in type order, the row of 203 in its place.
    ASSERT_EQ(ModPublic::g_colDevTypesGas.Count(), 55);
    EXPECT_EQ((*ModPublic::g_colDevTypesGas.Item(1))->mDeviceTypeID, 201);
    EXPECT_EQ((*ModPublic::g_colDevTypesGas.Item(3))->mDeviceTypeName, QStringLiteral("可燃气体探测器"));
    EXPECT_EQ(ClsDevInfo::CatalogueEntry(203), nullptr);

    // A saved device of that type stores the catalogue's name and icon.
    Run(kFixture);
    auto c = Load(3);
    ModPublic::g_curController = c;
    ClsDevInfo& device = **(*c->loops().Item(1))->Devices().Item(NumberKey(1));
    device.SetModifyFlag(2);
    ASSERT_TRUE(device.Save());
    EXPECT_EQ(Column("select * from deviceinfo where controllerid = ? and onecode = ?", { 3, 1 }, "DeviceTypeName")
                  .toString(),
        QStringLiteral("可燃气体探测器"));
    EXPECT_EQ(Column("select * from deviceinfo where controllerid = ? and onecode = ?", { 3, 1 }, "ImageID").toInt(), 7);
}
