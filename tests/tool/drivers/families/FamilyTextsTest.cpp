// The texts the shared pane commands show take each family's own wording: the device pane's refresh
// question, the name of a loop renamed to nothing, and the title of the "检测正常" box of the multi-line
// and broadcast checks (the program's title where the family's box has none of its own).
#include "ClsControlInfo.h"
#include "ClsLoopInfo.h"
#include "FamilyPanesFixture.h"
#include "LoadedController.h"
#include "ModPublic.h"
#include "TextBox.h"

#include <gtest/gtest.h>

namespace
{
class FamilyTextsTest : public FamilyPanesFixture
{
protected:
    void Press(ui::TreeNode* node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, node), QString());
    }
    void Press(ui::Toolbar* bar, const char* key)
    {
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(userinput::PressToolbarButton(*bar, QString::fromLatin1(key))) << key;
        EXPECT_FALSE(ModPublic::g_bOperating);
    }
    // The title of the last box shown with `text`; "(none)" when there was none.
    QString TitleOf(const QString& text)
    {
        QString title = QStringLiteral("(none)");
        for (const prompter::ShownDialog& d : m_prompter->shown())
            if (d.text == text)
                title = d.title;
        return title;
    }
};

const QString kCheckClear = QStringLiteral("检测正常");
const QString kNoTitle = QStringLiteral("QelCfg"); // the program's title
const QString kTitled = QStringLiteral("提示");
} // namespace

TEST_F(FamilyTextsTest, EachFamilyShowsItsOwnTexts)
{
    struct Expected {
        int id;
        const char* refreshQuestion;
        const char* emptyLoopName;
        const char* checkClearTitle; // nullptr: the family has no multi-line or broadcast pane
    };
    const Expected expected[] = {
        { 1, "确定吗？", "回路 1", "提示" },
        { 2, "确定吗？", "回路 1", "QelCfg" },
        { 3, "确定吗?", "Loop 1", "提示" },
        { 4, "确定吗？", "回路 1", nullptr },
        { 5, "确定吗?", "Loop 1", nullptr },
    };
    Start();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(kNoTitle, prompter::applicationTitle());
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        m_prompter->clear();

        // The device pane's refresh asks first; No leaves everything.
        ui::TreeNode* loopNode = NodeOfKind(e.id, QStringLiteral("LOOP"));
        Press(loopNode);
        const QString question = QString::fromUtf8(e.refreshQuestion);
        m_prompter->answerMsgBox(question, prompter::vbNo);
        Press(m_main->TLBDevicesDetail, "refresh");
        EXPECT_EQ(TitleOf(question), kTitled);

        // The loop renamed to nothing takes the family's default name, the tree node too.
        EXPECT_EQ(userinput::ReplaceText(m_main->TxtDevicesInforDescription, QString()), QString());
        Press(m_main->TLBDevicesInfor, "modify");
        const QString name = QString::fromUtf8(e.emptyLoopName);
        const auto controller = LoadedController<ClsControlInfo>(e.id);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ((*controller->loops().Item(NumberKey(1)))->Description(), name);
        EXPECT_EQ(m_main->TxtDevicesInforDescription->Text(), name);
        EXPECT_EQ(loopNode->Text(), name);

        if (!e.checkClearTitle)
            continue;
        // The multi-line and broadcast checks that find nothing say so, titled as the family's box is.
        const QString title = QString::fromUtf8(e.checkClearTitle);
        Press(NodeOfKind(e.id, QStringLiteral("MULTIKZ")));
        m_prompter->clear();
        m_prompter->answerMsgBox(kCheckClear, prompter::vbOK);
        Press(m_main->TLBMultiKzDetail, "check");
        EXPECT_EQ(TitleOf(kCheckClear), title) << "multi-line";

        Press(NodeOfKind(e.id, QStringLiteral("BROADCAST")));
        m_prompter->clear();
        m_prompter->answerMsgBox(kCheckClear, prompter::vbOK);
        Press(m_main->TLBBroadCastDetail, "check");
        EXPECT_EQ(TitleOf(kCheckClear), title) << "broadcast";
    }
}
