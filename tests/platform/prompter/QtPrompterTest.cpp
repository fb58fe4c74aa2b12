#include "QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace prompter;

namespace
{

struct FilterCase {
    const char* name;
    const char* vb;
    QStringList qt;
};

class FilterConversion : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(FilterConversion, MatchesQtNameFilters)
{
    EXPECT_EQ(toQtNameFilters(QString::fromUtf8(GetParam().vb)), GetParam().qt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterConversion,
    ::testing::Values(FilterCase { "One", "Database File(*.mdb)|*.mdb", { "Database File(*.mdb) (*.mdb)" } },
        FilterCase { "Two", "图标 (*.ico)|*.ico|All|*.*", { "图标 (*.ico) (*.ico)", "All (*.*)" } },
        FilterCase { "SeveralPatterns", "Excel|*.xls;*.xlsx", { "Excel (*.xls *.xlsx)" } },
        FilterCase { "Empty", "", {} }, FilterCase { "NoPattern", "Lonely", {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The real prompter, driven by pressing a button of the modal box once it is open.
class QtPrompterTest : public ::testing::Test
{
protected:
    QtPrompter qt;
    ScopedPrompter scope { qt };
};

TEST_F(QtPrompterTest, MessageBoxShowsPlainTextAndMapsTheButtonPressed)
{
    QString seenTitle;
    QString seenText;
    Qt::TextFormat seenFormat = Qt::AutoText;
    bool noWasDefault = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenFormat = box->textFormat();
        noWasDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::Yes)->click();
    });
    const int result = MsgBox(QStringLiteral("<b>A&B</b>"), vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(result, vbYes);
    EXPECT_EQ(seenTitle, QStringLiteral("QelCfg"));
    EXPECT_EQ(seenText, QStringLiteral("<b>A&B</b>"));
    EXPECT_EQ(seenFormat, Qt::PlainText);
    EXPECT_TRUE(noWasDefault);
}

TEST_F(QtPrompterTest, InputBoxCancelAnswersNothing)
{
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    EXPECT_EQ(InputBox(QStringLiteral("名称"), {}, QStringLiteral("x")), std::nullopt);
}

TEST_F(QtPrompterTest, InputBoxAcceptAnswersTheText)
{
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setTextValue(QStringLiteral("新名称"));
        dialog->accept();
    });
    EXPECT_EQ(InputBox(QStringLiteral("名称")), QStringLiteral("新名称"));
}

} // namespace
