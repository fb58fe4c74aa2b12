// The percent bar of the transfer-progress window and the window itself, offscreen.

#include "CPercentProgressBar.h"
#include "CTransferProgressDlg.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace qelcom
{
namespace
{

    // Counts the bar's paints.
    class CountingBar final : public CPercentProgressBar
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent* event) override
        {
            ++paints;
            CPercentProgressBar::paintEvent(event);
        }
    };

    class PercentProgressBarTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_bar.resize(400, 26);
            m_bar.show();
            QApplication::processEvents();
            m_bar.paints = 0;
        }
        QImage Picture() { return m_bar.grab().toImage(); }
        bool AnyPixel(const QImage& image, QRect area, const QColor& colour)
        {
            for (int x = area.left(); x <= area.right(); ++x)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    if (image.pixelColor(x, y) == colour)
                        return true;
            return false;
        }

        bool AnyOtherPixel(const QImage& image, QRect area, const QColor& colour)
        {
            for (int x = area.left(); x <= area.right(); ++x)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    if (image.pixelColor(x, y) != colour)
                        return true;
            return false;
        }

        CountingBar m_bar;
    };

    TEST_F(PercentProgressBarTest, EmptyRangeDrawsNothing)
    {
        m_bar.SetRange(0, 0);
        m_bar.SetPos(5);
        EXPECT_EQ(m_bar.DisplayText(), "");
        (void)Picture(); // painting an empty range neither divides by zero nor draws
    }

    TEST_F(PercentProgressBarTest, PositionAboveTheRangeFillsTheBarAndPrintsMoreThanHundred)
    {
        m_bar.SetRange(0, 100);
        m_bar.SetPos(112);
        EXPECT_EQ(m_bar.DisplayText(), "112%");
        const QImage picture = Picture();
        EXPECT_EQ(picture.pixelColor(picture.width() - 1, 0), m_bar.BarColor());
    }

    TEST_F(PercentProgressBarTest, QuarterFillsTheLeftQuarter)
    {
        m_bar.SetRange(0, 100);
        m_bar.SetPos(25);
        EXPECT_EQ(m_bar.DisplayText(), "25%");
        const QImage picture = Picture();
        const int edge = picture.width() / 4;
        EXPECT_EQ(picture.pixelColor(edge - 2, 1), m_bar.BarColor());
        EXPECT_EQ(picture.pixelColor(edge + 2, 1), m_bar.BackgroundColor());
    }

    TEST_F(PercentProgressBarTest, TextChangesColourWhereTheBarEnds)
    {
        m_bar.SetRange(0, 2);
        m_bar.SetPos(1);
        ASSERT_EQ(m_bar.DisplayText(), "50%");
        const QImage picture = Picture();
        const int edge = picture.width() / 2;
        const QRect barPart(edge - 40, 0, 38, picture.height());
        const QRect restPart(edge + 2, 0, 38, picture.height());
        // Thin strokes are smoothed, so look for the text's own colour over the bar and for any drawn text
        // over the rest, in a colour that is not the rest's.
        EXPECT_TRUE(AnyPixel(picture, barPart, m_bar.TextOverBar()))
            << "text over the bar in the window colour";
        EXPECT_TRUE(AnyOtherPixel(picture, restPart, m_bar.BackgroundColor())) << "text over the rest";
    }

    TEST_F(PercentProgressBarTest, RedrawsOnlyWhenTheBarWidthChanges)
    {
        m_bar.SetRange(0, 1000);
        EXPECT_EQ(m_bar.SetPos(500), 0);
        EXPECT_EQ(m_bar.paints, 1) << "a new width redraws at once";
        EXPECT_EQ(m_bar.SetPos(501), 500) << "the previous position";
        EXPECT_EQ(m_bar.paints, 1) << "same width, no redraw";
    }

    TEST_F(PercentProgressBarTest, SameWindowTextTwiceRepaintsOnce)
    {
        m_bar.SetWindowText("abc");
        QApplication::processEvents();
        const int afterFirst = m_bar.paints;
        EXPECT_GE(afterFirst, 1);
        m_bar.SetWindowText("abc");
        QApplication::processEvents();
        EXPECT_EQ(m_bar.paints, afterFirst);
        EXPECT_EQ(m_bar.DisplayText(), "abc");
    }

    TEST(TransferProgressDlgTest, WindowShowsTheStatusAndTheBar)
    {
        std::unique_ptr<TransferProgress> progress = CreateTransferProgress();
        auto* dialog = dynamic_cast<CTransferProgressDlg*>(progress.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->StatusText(), "正在上传数据,请等待......");
        EXPECT_EQ(dialog->windowTitle(), "");
        dialog->SetRange(0, 4);
        dialog->SetStep(1);
        dialog->ShowProgress("开始下载... <设备定义>");
        dialog->StepIt();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->StatusText(), "开始下载... <设备定义>");
        EXPECT_EQ(dialog->Bar().DisplayText(), "25%");
    }

} // namespace
} // namespace qelcom
