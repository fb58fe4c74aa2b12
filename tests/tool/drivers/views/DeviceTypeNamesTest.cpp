/*
 * Checks how device types, hand-key types and zones are written in grids and pickers, and how a
 * tree node's number splits into loop and position. The type texts, icons and picker items come
 * from two global catalogues, which CatalogueTest fills before each of its tests and empties
 * afterwards. A cell looks its type up by key, while a picker walks the catalogue by position, so
 * both the keys and the order of insertion matter. The name rule, the panel address and the zone
 * text need no catalogue and are tested without the fixture.
 */
#include "DeviceTypeNames.h"

#include "ClsDevType.h"
#include "ClsZoneInfo.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "ModPublic.h"
#include "PanelAddress.h"
#include "ZoneText.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace
{
// A catalogue of types 0 (built in, no name under the new standard, icon 0), 3, 7 and 99.
class CatalogueTest : public ::testing::Test
{
protected:
    // The catalogues are global and outlive a test, so they are cleared first: a leftover entry
    // would shift the positions that the picker test counts on.
    void SetUp() override
    {
        ModPublic::g_colDevTypes.Clear();
        ModPublic::g_colDevTypesHigh.Clear();
        // The order of these calls sets the positions: type 0 is at 1, type 3 at 2, type 7 at 3
        // and type 99 at 4.
        add(0, "未定义", "", 0);
        add(3, "感烟", "点型感烟", 1);
        add(7, "旧七", "新七", 2);
        add(99, "九九", "新九九", 7);
        auto high = std::make_shared<ClsDevType>();
        high->mDeviceTypeID = 101;
        high->mDeviceTypeName = QStringLiteral("电流");
        high->mDeviceTypenewName = QStringLiteral("剩余电流");
        // Type 101 is stored under 101 mod 100 = 1, the key by which the high catalogue is
        // searched.
        ModPublic::g_colDevTypesHigh.Add(high, NumberKey(1));
    }
    void TearDown() override
    {
        ModPublic::g_colDevTypes.Clear();
        ModPublic::g_colDevTypesHigh.Clear();
    }
    // The entry is keyed by its own type number. Both numbers are narrowed to 16 bits and must
    // fit.
    static void add(int id, const char* name, const char* newName, int image)
    {
        auto t = std::make_shared<ClsDevType>();
        t->mDeviceTypeID = static_cast<std::int16_t>(id);
        t->mDeviceTypeName = QString::fromUtf8(name);
        t->mDeviceTypenewName = QString::fromUtf8(newName);
        t->mImageID = static_cast<std::int16_t>(image);
        ModPublic::g_colDevTypes.Add(t, NumberKey(id));
    }
};
} // namespace

// The list holds single types and not a range: 51 lies between 50 and 150 and still does not use
// the catalogue name. With the first member true, an empty list is enough for every type tried.
TEST(TypeNameRuleTest, CatalogueNameForListedTypesOrAlways)
{
    const TypeNameRule listed { false, { 50, 150 } };
    const TypeNameRule always { true, {} };
    struct Case {
        int type;
        bool listedUsesCatalogue;
    };
    for (const Case& c : { Case { 50, true }, Case { 150, true }, Case { 51, false }, Case { 250, false } }) {
        EXPECT_EQ(listed.UsesCatalogueName(c.type), c.listedUsesCatalogue) << c.type;
        EXPECT_TRUE(always.UsesCatalogueName(c.type)) << c.type;
    }
}

// The number is padded to two digits but never cut, so 150 keeps all three. The dash stays even
// when no name follows it.
TEST_F(CatalogueTest, CellTextsByNameChoice)
{
    struct Case {
        int type;
        bool catalogueName;
        const char* text;
    };
    const Case cases[] = {
        { 7, true, "07-旧七" },
        { 7, false, "07-新七" },
        { 0, false, "00-" }, // type 0 has no new-standard name
        { 0, true, "00-未定义" },
        { 99, true, "99-九九" },
        // Types the catalogue lacks are shown as stored, never as type 0.
        { 150, true, "150-" },
        { 42, false, "42-" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceTypeNames::CellText(c.type, c.catalogueName), QString::fromUtf8(c.text)) << c.type;
}

TEST_F(CatalogueTest, HighCatalogueIsKeyedByTypeModHundred)
{
    EXPECT_EQ(DeviceTypeNames::CellText(101, false, DeviceCatalogue::High), QStringLiteral("101-剩余电流"));
    // Without a catalogue argument the search goes to the low catalogue, which has no type 101.
    EXPECT_EQ(DeviceTypeNames::Entry(101), nullptr);
    // 102 gives key 2, which the high catalogue lacks, so the number stands without a name.
    EXPECT_EQ(DeviceTypeNames::CellText(102, true, DeviceCatalogue::High), QStringLiteral("102-"));
}

// A hand key's type cell: type 100 is a pattern of any type whichever catalogue the family's types come
// from (a high-catalogue key holds the panel's code, 1 for type 101); any other type as CellText.
TEST_F(CatalogueTest, KeyCellTextsNameAnyTypeUnderEveryCatalogue)
{
    struct Case {
        int devtype;
        DeviceCatalogue catalogue;
        const char* text;
    };
    // In the high catalogue, code 1 finds the entry of type 101 and the cell shows that entry's
    // whole number. Code 2 finds none and keeps its own number, "02-".
    const Case cases[] = {
        { 100, DeviceCatalogue::Low, "**-任何类型" },
        { 100, DeviceCatalogue::High, "**-任何类型" },
        { 100, DeviceCatalogue::Gas, "**-任何类型" },
        { 7, DeviceCatalogue::Low, "07-旧七" },
        { 1, DeviceCatalogue::High, "101-电流" },
        { 2, DeviceCatalogue::High, "02-" },
        { 99, DeviceCatalogue::Low, "99-九九" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceTypeNames::KeyCellText(c.devtype, true, c.catalogue), QString::fromUtf8(c.text))
            << c.devtype << " in catalogue " << static_cast<int>(c.catalogue);
}

TEST_F(CatalogueTest, CellPictureIsTheEntrysIconOrNone)
{
    ui::ImageList icons;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    // Icon numbers count from 1, so two pictures make 1 and 2 valid; type 3 uses icon 1.
    icons.Add(red);
    icons.Add(red);
    EXPECT_FALSE(DeviceTypeNames::CellPicture(&icons, 3).isNull());
    EXPECT_TRUE(DeviceTypeNames::CellPicture(&icons, 0).isNull()); // icon 0 does not exist
    EXPECT_TRUE(DeviceTypeNames::CellPicture(&icons, 99).isNull()); // icon 7 not in the list
    EXPECT_TRUE(DeviceTypeNames::CellPicture(&icons, 150).isNull()); // no entry
    EXPECT_TRUE(DeviceTypeNames::CellPicture(nullptr, 3).isNull());
}

TEST_F(CatalogueTest, PickerOrdersAndItems)
{
    ui::ImageCombo picker;
    struct Case {
        bool lastFirst;
        int firstPosition;
        bool catalogueName;
        std::vector<const char*> texts;
    };
    const Case cases[] = {
        { false, 1, true, { "00-未定义", "03-感烟", "07-旧七", "99-九九" } },
        { false, 1, false, { "00-", "03-点型感烟", "07-新七", "99-新九九" } },
        // The last entry first, then positions 2 .. Count - 1 (type 0 left out).
        { true, 2, true, { "99-九九", "03-感烟", "07-旧七" } },
        // The last entry first, then positions 3 .. Count - 1.
        { true, 3, false, { "99-新九九", "07-新七" } },
    };
    // One picker serves all cases, so each fill must replace the items of the one before; appended
    // items would break the count.
    for (const Case& c : cases) {
        PickerOrder order;
        order.lastFirst = c.lastFirst;
        order.firstPosition = c.firstPosition;
        DeviceTypeNames::FillPicker(picker, order, c.catalogueName);
        ASSERT_EQ(picker.ComboCount(), static_cast<int>(c.texts.size()));
        // Picker items count from 1 and the expected texts from 0.
        for (int i = 0; i < picker.ComboCount(); ++i)
            EXPECT_EQ(picker.ItemText(i + 1), QString::fromUtf8(c.texts[static_cast<std::size_t>(i)]));
    }
    // Keys always carry the catalogue name, whatever the text shows.
    DeviceTypeNames::FillPicker(picker, { false, 1 }, false);
    // Item 3 is type 7: its text now reads "新七", but its key still has "旧七".
    EXPECT_EQ(picker.ItemKey(3), QStringLiteral("key07-旧七"));
    EXPECT_EQ(picker.ItemKey(1), QStringLiteral("key00-未定义"));
}

// The last digit is the position and the digits before it are the loop: 129 gives loop 12,
// position 9.
TEST(PanelAddressTest, SplitsNodeNumbers)
{
    struct Case {
        int number;
        int loop;
        int position;
    };
    for (const Case& c : { Case { 32, 3, 2 }, Case { 129, 12, 9 }, Case { 991, 99, 1 }, Case { 11, 1, 1 } }) {
        const PanelAddress a = PanelAddress::FromNodeNumber(c.number);
        EXPECT_EQ(a.loopNumber, c.loop) << c.number;
        EXPECT_EQ(a.position, c.position) << c.number;
        // Putting the parts together must give the same number back: 12 * 10 + 9 = 129.
        EXPECT_EQ(a.NodeNumber(), c.number);
    }
}

// The dash appears only together with a description, unlike in a type's text, where it always
// stands.
TEST(ZoneTextTest, ThreeDigitsAndDescription)
{
    ClsZoneInfo zone;
    zone.SetZoneNumber(7);
    EXPECT_EQ(ZoneText::Of(zone), QStringLiteral("007"));
    zone.SetDescription(QStringLiteral("一楼"));
    EXPECT_EQ(ZoneText::Of(zone), QStringLiteral("007-一楼"));
    EXPECT_EQ(ZoneText::Number(255), QStringLiteral("255"));
}
