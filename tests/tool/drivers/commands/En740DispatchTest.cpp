/*
 * Checks what surrounds each toolbar command of a loaded 740 driver, whatever the command itself
 * does. One test sends a key with no handler and looks at the side effects on the equation editors
 * and the operating flag. The other goes through the main window's pane toolbar entry while a
 * global busy flag is set, and reads the result from the message window.
 */
#include "ComboBox.h"
#include "En740CommandsFixture.h"
#include "MaskEdBox.h"
#include "TextBox.h"

namespace f740_commands_test
{
namespace
{
    class En740FrameTest : public En740CommandsFixture
    {
    };

    TEST_F(En740FrameTest, EveryClickHidesTheEquationEditorsAndClearsItsFlag)
    {
        Load();
        // isVisibleTo needs the editors explicitly shown first, otherwise the later checks would
        // pass without the click hiding anything.
        m_main->show();
        for (QWidget* editor : { static_cast<QWidget*>(m_main->CmbEquationInforDevNumber),
                 static_cast<QWidget*>(m_main->TxtEquationInforDevNumber),
                 static_cast<QWidget*>(m_main->MedEquationInforCount),
                 static_cast<QWidget*>(m_main->CmbEquationInforCondition) })
            editor->setVisible(true);
        Click(QStringLiteral("downloadall"), kZoneBar); // a key this driver does not handle
        EXPECT_FALSE(m_main->CmbEquationInforDevNumber->isVisibleTo(m_main));
        EXPECT_FALSE(m_main->TxtEquationInforDevNumber->isVisibleTo(m_main));
        EXPECT_FALSE(m_main->MedEquationInforCount->isVisibleTo(m_main));
        EXPECT_FALSE(m_main->CmbEquationInforCondition->isVisibleTo(m_main));
        EXPECT_FALSE(ModPublic::g_bOperating);
        EXPECT_TRUE(FrmMsgBox::Text().isEmpty());
    }

    TEST_F(En740FrameTest, ClickThroughThePaneToolbarIsRefusedWhileAnotherCommandRuns)
    {
        Load();
        ShowLoop(1);
        ModPublic::g_bOperating = true;
        m_main->PaneToolbar_ButtonClick(kDetail, QStringLiteral("refresh")); // would ask "确定吗？"
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("正在进行操作，请等候...") });
        ModPublic::g_bOperating = false;
        ModPublic::g_bSaving = true;
        m_main->PaneToolbar_ButtonClick(kDetail, QStringLiteral("refresh"));
        // Still the one line from the first click: a click refused because of g_bSaving adds no
        // message of its own.
        EXPECT_EQ(Lines().size(), 1);
        EXPECT_FALSE(ModPublic::g_bOperating);
    }

} // namespace
} // namespace f740_commands_test
