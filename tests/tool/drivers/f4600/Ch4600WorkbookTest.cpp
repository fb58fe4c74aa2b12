// A 4600 controller through the data dialog's workbook, now that the family has its driver: exported,
// imported as a new controller of the family, saved and loaded again with the same items.
#include "ClsControlInfoCh4600.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsLoopInfo.h"
#include "DataOpsFixture.h"
#include "DefineTemplate.h"
#include "ExchangeFamily.h"
#include "RunFrame.h"
#include "WorkbookExport.h"
#include "WorkbookImport.h"

#include <QStringList>

namespace
{
class Ch4600WorkbookTest : public DataOpsFixture
{
protected:
    // The driver has to be registered before the test asks the family whether its driver is
    // available and creates a controller by type.
    void SetUp() override
    {
        DataOpsFixture::SetUp();
        ClsControlInfoCh4600::RegisterDriver();
    }
    void TearDown() override
    {
        DataOpsFixture::TearDown();
        // The family's three type numbers, the same ones the window fixture for this driver
        // releases.
        for (int type : { 190, 193, 290 })
            ControllerDrivers::Unregister(type);
    }
    // Loads a controller from its rows without starting the program. The number is set first
    // because AddController works by it; that call also enters the controller in the project's
    // collection.
    static std::shared_ptr<ClsControlInfo> Load(int id)
    {
        auto driver = std::make_shared<ClsControlInfoCh4600>();
        driver->SetControllerID(id);
        driver->AddController();
        return driver;
    }
    // The items the workbook carries for this family (devices with code, type and description, and
    // equations), one line each.
    static QStringList Items(ClsControlInfo& c)
    {
        QStringList out;
        // The first seeded device gives "device 1 1 030101 2 大厅". The description is filled in
        // last, so a percent sign with a digit inside it is not taken for a place still to be
        // filled.
        for (const auto& loop : c.loops())
            for (const auto& d : loop->Devices())
                out << QStringLiteral("device %1 %2 %3 %4 %5")
                           .arg(d->LoopNumber())
                           .arg(d->onecode())
                           .arg(d->DeviceNumber())
                           .arg(d->DeviceType())
                           .arg(d->Description());
        for (const auto& e : c.Equations())
            out << QStringLiteral("equation %1 %2").arg(e->EquationID()).arg(e->GetRealContent());
        return out;
    }
};
} // namespace

TEST_F(Ch4600WorkbookTest, ExportedAndImportedAsANewControllerOfTheFamily)
{
    // The two devices lie far apart, at loop 1 address 1 and loop 63 address 128, and the equation
    // refers to both ends of loop 1 by number.
    const char* const seed[] = {
        "insert into controllerinfo (ControllerID, ID, ControllerType, Principle, ControllerName, StartZone) "
        "values (3, 3, 190, 1, '主机', 0)",
        "insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 1, '回路 001')",
        "insert into loopinfo (ControllerID, LoopNumber, Description) values (3, 63, '回路 063')",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, ZoneNumber, "
        "Description, RegisteredFlag) values (3, 1, 1, '030101', 2, 1, '大厅', 1)",
        "insert into deviceinfo (ControllerID, LoopNumber, onecode, DeviceNumber, DeviceType, ZoneNumber, "
        "Description, RegisteredFlag) values (3, 63, 128, '036328', 40, 2, '楼梯', 1)",
        "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (3, 1, '一区')",
        "insert into zoneinfo (ControllerID, ZoneNumber, Description) values (3, 2, '二区')",
        "insert into equationinfo (ControllerID, EquationID, EquationType, Content) values (3, 1, 0, "
        "'0001\t03010102\t=\t0301012800\t')",
    };
    for (const char* sql : seed) {
        QString error;
        ASSERT_TRUE(ModPublic::g_objDatabase().Execute(QString::fromUtf8(sql), {}, &error)) << sql;
    }
    auto original = Load(3);
    // Stored as type 190 with Principle 1, the controller loads as 290. The reloaded copy has to
    // arrive at the same type.
    ASSERT_EQ(original->ControllerType(), 290);
    QString error;
    std::optional<Workbook> book = DefineTemplate::Load(DefineTemplate::DefaultPath(), &error);
    ASSERT_TRUE(book.has_value()) << error.toStdString();
    QuietRunFrame frame;
    WorkbookExport exporter(frame, *original);
    exporter.SetRecordSource([](int, int, ClsRecordInfo&) { return false; });
    bool cancelled = true;
    // The export fills the workbook in memory, and the import below reads that same object; no
    // file is written in between.
    ASSERT_EQ(exporter.Run(*book, cancelled), 0);

    const ExchangeFamily& family = ExchangeFamily::Of(ExchangeFamily::Option::F4600);
    ASSERT_TRUE(family.DriverAvailable());
    const int type = WorkbookImport::TypeFor(family, *book);
    auto imported = ControllerDrivers::Create(type);
    ASSERT_NE(std::dynamic_pointer_cast<ClsControlInfoCh4600>(imported), nullptr);
    // The new number keeps the imported controller apart from controller 3, whose rows stay as
    // they are for the comparison at the end.
    imported->ID = 5;
    imported->SetControllerID(5);
    imported->SetControllerType(type);
    imported->SetControllerName(QStringLiteral("05_QEL4600CH"));
    imported->SetModifyFlag(1);
    WorkbookImport importer(frame, family, *imported);
    // Check goes before Run, and a workbook it turns down ends the test before anything is
    // imported.
    ASSERT_TRUE(importer.Check(*book));
    ASSERT_EQ(importer.Run(*book), WorkbookImport::Outcome::Done);
    // Run has filled the object by now, and only Save writes it to the database. In between it
    // joins the project and becomes the current controller.
    imported->AddController();
    ModPublic::g_curController = imported;
    ASSERT_TRUE(imported->Save()) << FrmMsgBox::Text().toStdString();

    // Takes the imported object out of the project, so that number 5 is free for a new object
    // built from the saved rows alone.
    ModPublic::g_colControllers.Remove(NumberKey(5));
    auto reloaded = Load(5);
    EXPECT_EQ(reloaded->ControllerType(), 290);
    // Every item of the original comes back (the import also fills the loops' other addresses with
    // default devices).
    const QStringList back = Items(*reloaded);
    for (const QString& item : Items(*original))
        EXPECT_TRUE(back.contains(item)) << item.toStdString();
}
