/*
 * Pins the text export from a single padded line up to the file on disk. Controllers are built in
 * memory, turned into lines by DeviceLines or EquationLines, and the device lines go on through
 * Encode and WriteFile, whose bytes must agree. The equation tests change the controller type to
 * see which of the controller's lists are written and in what order.
 */
#include "TextExport.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsLoopInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Zones are 14 columns wide, and Step pads with spaces to the start of the next one. Number(1)
// keeps the first column for the sign, so the digit is in column 2, 12 spaces follow and the comma
// lands in column 15; Number(-5) puts its minus in that first column, so the text after it starts
// at the same place.
TEST(PrintLine, ZoneStepsAndNumbers)
{
    struct Case {
        PrintLine line;
        const char* text;
    };
    const Case cases[] = {
        { PrintLine().Number(1).Step().Text(QStringLiteral(",")), " 1            ," },
        { PrintLine().Number(-5).Step().Text(QStringLiteral("x")), "-5            x" },
        // A step taken at a zone start moves on by a whole zone.
        { PrintLine().Text(QStringLiteral("12345678901234")).Step().Text(QStringLiteral("|")),
            "12345678901234              |" },
        { PrintLine().Step().Text(QStringLiteral("a")), "              a" },
        // A double-byte character takes two columns.
        { PrintLine().Text(QStringLiteral("感烟")).Step().Text(QStringLiteral(",")), "感烟          ," },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.line.Line(), QString::fromUtf8(c.text));
}

namespace
{
std::shared_ptr<ClsDevInfo> Device(
    int loop, int address, int zone, const char* type, const char* text, bool registered)
{
    auto d = std::make_shared<ClsDevInfo>();
    d->SetLoopNumber(loop);
    d->Setonecode(address);
    d->SetZoneNumber(zone);
    d->SetDeviceTypeName(QString::fromUtf8(type));
    d->SetDescription(QString::fromUtf8(text));
    d->SetRegisteredFlag(registered);
    return d;
}

// The content is tab-separated: the equation number, the code, then the rest, as in "001",
// "01001003", "=".
std::shared_ptr<ClsEquationInfo> Equation(int id, const QString& content)
{
    auto e = ClsEquationInfo::CreateForControllerType(50);
    e->SetEquationID(id);
    e->SetContent(content);
    return e;
}
} // namespace

TEST(TextExport, DeviceFileIsByteExact)
{
    ClsControlInfo controller;
    controller.ID = 1;
    auto loop = std::make_shared<ClsLoopInfo>();
    loop->SetLoopNumber(1);
    loop->Devices().Add(Device(1, 7, 0, "感烟", "一层,大厅", true), QStringLiteral("key7"));
    loop->Devices().Add(Device(1, 8, 0, "感烟", "未登记", false), QStringLiteral("key8"));
    controller.loops().Add(loop, QStringLiteral("key1"));
    const QStringList lines = TextExport::DeviceLines(controller, QStringLiteral("2026/12/12"));
    // Title, heading and one device: key8 is not registered, so it gets no line. The assertion
    // stops the test before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("QelCfg Devices Information 2026/12/12"));
    EXPECT_EQ(lines[1].indexOf(QLatin1Char(',')), 14);
    const QByteArray bytes = TextExport::Encode(lines);
    QByteArray expected = QByteArrayLiteral("QelCfg Devices Information 2026/12/12\r\n");
    // The type name takes two zones. Its 14-letter heading plus 13 spaces fills columns 58 to 84,
    // and so do the 4 GBK bytes of the device's type plus 23 spaces, which puts both commas in
    // column 85.
    expected += "FACP ID       ,LoopNumber   ,Address      ,ZoneNumber   ,DeviceTypeName             "
                ",Description\r\n";
    // GBK: 感烟 = B8 D0 D1 CC; the comma of the description is not escaped.
    expected += QByteArray(" 1            , 1           , 7           , 0           ,")
        + QByteArray::fromHex("b8d0d1cc") + QByteArray(23, ' ') + "," + QByteArray::fromHex("d2bbb2e3") + ","
        + QByteArray::fromHex("b4f3ccfc") + "\r\n";
    // Compared as hex so that a mismatch in the GBK bytes can be read in the failure message.
    EXPECT_EQ(bytes.toHex(), expected.toHex());
    // Commas in columns 15, 29, 43, 57 and 85.
    const QByteArray line = bytes.split('\n')[2];
    for (int column : { 15, 29, 43, 57, 85 })
        EXPECT_EQ(line[column - 1], ',') << column;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devices.txt"));
    QString error;
    ASSERT_TRUE(TextExport::WriteFile(path, lines, &error));
    QFile file(path);
    // Opened without QIODevice::Text, which would turn each CRLF into a bare line feed and make
    // the comparison fail.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

TEST(TextExport, EquationOrderDependsOnTheFamily)
{
    ClsControlInfo controller;
    controller.ID = 3;
    controller.SetControllerType(50);
    controller.NormalEquations().Add(Equation(1, QStringLiteral("001\t01001003\t=")), QStringLiteral("key1"));
    controller.NormalEquations().Add(Equation(2, QString()), QStringLiteral("key2"));
    controller.GasEquations().Add(Equation(3, QStringLiteral("003\t02001013\t=")), QStringLiteral("key3"));
    QStringList lines = TextExport::EquationLines(controller, QStringLiteral("D"));
    // Title, heading and two equations: equation 2 has empty content and is left out.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("QelCfg Equation Information D"));
    EXPECT_EQ(lines[1], QStringLiteral("FACP ID       ,Content"));
    // The leading 3 is the controller's ID; the equation's own number 001 is not written.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(" 3            ,01001003")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral(" 3            ,02001013")));

    // The 310 family exports its Equations list only.
    controller.SetControllerType(220);
    lines = TextExport::EquationLines(controller, QStringLiteral("D"));
    // The equations put in the normal and gas lists above must add nothing here.
    EXPECT_EQ(lines.size(), 2 + controller.Equations().Count());
}

// Each family exports the lists it keeps its equations in: the 740 family its normal then its gas
// list, the one-list families (4600 types, 310, NB4600, TS4600) their one list. A list the family
// does not use is not written even when it holds something.
TEST(TextExport, EquationListsOfEachFamily)
{
    struct Case {
        int type;
        bool twoLists;
    };
    const Case cases[] = { { 50, true }, { 51, true }, { 150, true }, { 151, true }, { 250, true },
        { 255, true }, { 200, false }, { 190, false }, { 193, false }, { 290, false }, { 20, false }, { 220, false },
        { 300, false } };
    for (const Case& c : cases) {
        const bool wide = c.type == 190 || c.type == 193 || c.type == 290; // four-digit numbers
        // Pads the number to the family's width: id 1 starts the content with 0001 for type 190
        // and with 001 for type 50.
        const auto make = [&](int id, const char* code) {
            auto e = ClsEquationInfo::CreateForControllerType(c.type);
            e->SetEquationID(id);
            e->SetContent(QStringLiteral("%1\t%2\t=").arg(id, wide ? 4 : 3, 10, QLatin1Char('0')).arg(
                QString::fromLatin1(code)));
            return e;
        };
        ClsControlInfo controller;
        controller.ID = 5;
        controller.SetControllerType(c.type);
        // All three lists are filled for every type, each with its own codes, so a line from a
        // wrong list shows at once. Both outcomes have two lines, so a count alone could not tell
        // them apart.
        controller.NormalEquations().Add(make(1, "01001003"), QStringLiteral("key1"));
        controller.GasEquations().Add(make(1, "02001013"), QStringLiteral("key1"));
        controller.Equations().Add(make(1, "03001005"), QStringLiteral("key1"));
        controller.Equations().Add(make(2, "03001006"), QStringLiteral("key2"));
        const QStringList lines = TextExport::EquationLines(controller, QStringLiteral("D"));
        // The tabs are dropped as well as the number: "001", "01001003" and "=" come out as
        // 01001003= behind the controller ID 5.
        const QStringList expected = c.twoLists
            ? QStringList { QStringLiteral(" 5            ,01001003="), QStringLiteral(" 5            ,02001013=") }
            : QStringList { QStringLiteral(" 5            ,03001005="), QStringLiteral(" 5            ,03001006=") };
        // Skips the title and the heading; the order of the remaining lines counts too.
        EXPECT_EQ(lines.mid(2), expected) << c.type;
    }
}
