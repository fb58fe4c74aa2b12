/*
 * Checks two start-up loaders of ModPublic: the device icons read from numbered files under
 * Data/devico, and the controller type registry together with the model combo box. Each icon case
 * gets its own temporary program folder filled from copies of one real icon, so the result turns
 * on the file names and on whether a picture decodes. The registry is a global, so its test clears
 * it before filling it and again after the checks.
 */
#include "StartupRegistries.h"

#include "ComboBox.h"
#include "ImageList.h"
#include "ModPublic.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
struct IconCase {
    const char* name;
    // A trailing '!' marks a file to be written with plain text in place of a picture: "02.ico!"
    // becomes a 02.ico that cannot be decoded.
    std::vector<const char*> files;
    bool ok;
    // Expected count even when the load fails: icons added before the failure stay, so 01.ico with
    // 03.ico gives false and 1.
    int images;
};
} // namespace

TEST(StartupRegistries, DeviceIconsLoadInNumberOrderWithoutGaps)
{
    const QString source = QStringLiteral(QEL_BUILT_PROGRAM_DIR) + QStringLiteral("/Data/devico/01.ico");
    ASSERT_TRUE(QFile::exists(source));
    const IconCase cases[] = {
        { "three in order", { "03.ico", "01.ico", "02.ico" }, true, 3 },
        { "short and long names ignored", { "01.ico", "1.ico", "100.ico" }, true, 1 },
        { "a gap fails", { "01.ico", "03.ico" }, false, 1 },
        { "a name that is no number fails", { "01.ico", "ab.ico" }, false, 0 },
        { "no icon at all fails", { "1.ico" }, false, 0 },
        { "a picture that does not load fails", { "01.ico", "02.ico!" }, false, 1 },
        { "an extension in capitals loads", { "01.ico", "02.ICO" }, true, 2 },
    };
    for (const IconCase& c : cases) {
        // A fresh folder for each case, or a 02.ico left by one case would fill the gap another
        // one tests.
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("Data/devico")));
        for (const char* name : c.files) {
            QString file = QString::fromLatin1(name);
            if (file.endsWith(QLatin1Char('!'))) {
                file.chop(1);
                QFile bad(dir.filePath(QStringLiteral("Data/devico/") + file));
                ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
                bad.write("not an icon");
            } else {
                ASSERT_TRUE(QFile::copy(source, dir.filePath(QStringLiteral("Data/devico/") + file)));
            }
        }
        ui::ImageList images;
        EXPECT_EQ(ModPublic::LoadDeviceIcons(images, dir.path()), c.ok) << c.name;
        EXPECT_EQ(images.Count(), c.images) << c.name;
    }
}

TEST(StartupRegistries, ControllerTypeRegistryAndModelList)
{
    ModPublic::g_colControllerTypes.Clear();
    ui::ComboBox models(nullptr, ui::vbComboDropdownList);
    ModPublic::InitControllerTypes(&models);
    const QStringList listed { QStringLiteral("QEL310CH"), QStringLiteral("QEL740CH"),
        QStringLiteral("QEL740CH_C"), QStringLiteral("QEL7400CH"), QStringLiteral("QEL7400CH_C"),
        QStringLiteral("QEL4600CH"), QStringLiteral("QEL4600CH(1.01以及之前版本)"),
        QStringLiteral("DORID4600"), QStringLiteral("DIVUZ4600") };
    ASSERT_EQ(models.count(), listed.size());
    for (int i = 0; i < listed.size(); ++i)
        EXPECT_EQ(models.List(i), listed[i]);
    // The registry holds models the combo box does not offer: 13 entries against 9 listed, key250
    // and key290 among the extra ones.
    EXPECT_EQ(*ModPublic::g_colControllerTypes.Item(QStringLiteral("key250")), QStringLiteral("QEL740NCH"));
    EXPECT_EQ(*ModPublic::g_colControllerTypes.Item(QStringLiteral("key290")), QStringLiteral("QEL4600NCH"));
    // The gas controller has its model string, so its controller page and default name are complete.
    EXPECT_EQ(*ModPublic::g_colControllerTypes.Item(QStringLiteral("key300")), QStringLiteral("DIVUZ4600"));
    EXPECT_EQ(ModPublic::g_colControllerTypes.Count(), 13);
    ModPublic::g_colControllerTypes.Clear();
}
