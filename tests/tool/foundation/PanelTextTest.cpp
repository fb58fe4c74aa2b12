/*
 * Checks how text is tested against the character set of the panels: which character is refused
 * first, what remains without such characters, and what the user is told. Accept ties these
 * together, as it returns false and shows the refusal message for the first bad character.
 */
#include "PanelText.h"

#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace
{

struct FitCase {
    QString text;
    QString refused; // the first character the panels' code page lacks
    QString kept; // the text without such characters
};

TEST(PanelTextTest, FirstCharacterTheCodePageLacksAndTheRestKept)
{
    const QString lone(QChar(0xD800));
    // An empty refused text means that nothing was refused. An emoji is a surrogate pair and is
    // reported and removed as one character, while a lone surrogate is refused by itself. The
    // no-break space is dropped, not turned into a plain space.
    const FitCase cases[] = {
        { QString(), QString(), QString() },
        { QStringLiteral("A€B门 ,.-"), QString(), QStringLiteral("A€B门 ,.-") },
        { QStringLiteral("A😀B🔥"), QStringLiteral("😀"), QStringLiteral("AB") },
        { QStringLiteral("한국门"), QStringLiteral("한"), QStringLiteral("门") },
        { QStringLiteral("A") + lone + QStringLiteral("B"), lone, QStringLiteral("AB") },
        { QStringLiteral("A\uFFFD"), QStringLiteral("\uFFFD"), QStringLiteral("A") },
        { QStringLiteral("x\u00A0y"), QStringLiteral("\u00A0"), QStringLiteral("xy") },
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(PanelText::FirstUnencodable(c.text), c.refused) << c.text.toStdString();
        EXPECT_EQ(PanelText::WithoutUnencodable(c.text), c.kept) << c.text.toStdString();
    }
}

TEST(PanelTextTest, TheMessageNamesTheCharacterAndItsCode)
{
    // The pair is joined into one code point, U+1F600, and short codes are padded to four hex
    // digits, as in U+00A0.
    EXPECT_EQ(PanelText::RefusalMessage(QStringLiteral("😀")),
        QStringLiteral("字符“😀”(U+1F600)不能下载到控制器: 控制器的字符集中没有它"));
    EXPECT_EQ(PanelText::RefusalMessage(QStringLiteral("\u00A0")),
        QStringLiteral("字符“\u00A0”(U+00A0)不能下载到控制器: 控制器的字符集中没有它"));
    // An unpaired surrogate cannot be shown; its code says what it was.
    EXPECT_EQ(PanelText::RefusalMessage(QString(QChar(0xDC01))),
        QStringLiteral("字符“”(U+DC01)不能下载到控制器: 控制器的字符集中没有它"));
}

TEST(PanelTextTest, AcceptShowsOneBoxForARefusedText)
{
    prompter::ScriptedPrompter prompts;
    prompts.setErrorHandler([](const QString& error) { ADD_FAILURE() << error.toStdString(); });
    const prompter::ScopedPrompter scope(prompts);
    EXPECT_TRUE(PanelText::Accept(QStringLiteral("一号楼")));
    prompts.answerMsgBox(QStringLiteral("字符“한”(U+D55C)不能下载到控制器: 控制器的字符集中没有它"), prompter::vbOK);
    EXPECT_FALSE(PanelText::Accept(QStringLiteral("한😀")));
    // One box in total: the accepted text showed none, and the second bad character got no box of
    // its own.
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(prompts.shown()[0].buttons, prompter::vbOKOnly);
}

} // namespace
