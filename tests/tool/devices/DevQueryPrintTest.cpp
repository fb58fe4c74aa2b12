#include "DevQueryPrint.h"

#include "Printer.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace
{
std::vector<DevQueryPrint::Row> Rows(int n)
{
    std::vector<DevQueryPrint::Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({ QStringLiteral("1000%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i),
            QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("03-感烟探测器"), QStringLiteral("一层走廊") });
    return rows;
}

TEST(DevQueryPrintLayout, PagesAndPlaces)
{
    struct Case {
        int rows;
        int pages;
        int lastPage;
        double lastY;
    };
    // 27 rows on the first page, 28 on each further one; a full last page leaves no empty page; an
    // empty list prints the header alone.
    const Case cases[] = { { 0, 1, 1, 10 }, { 27, 1, 1, 280 }, { 28, 2, 2, 10 }, { 55, 2, 2, 280 }, { 56, 3, 3, 10 } };
    for (const Case& k : cases) {
        ui::Printer printer(nullptr);
        ASSERT_TRUE(DevQueryPrint::Print(printer, Rows(k.rows)));
        EXPECT_EQ(printer.PageCount(), k.pages) << k.rows;
        const auto& printed = printer.printed();
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back().page, k.lastPage) << k.rows;
        EXPECT_DOUBLE_EQ(printed.back().y, k.lastY) << k.rows;
        EXPECT_EQ(printed.size(), static_cast<std::size_t>(6 + 6 * k.rows));
    }
    ui::Printer printer(nullptr);
    DevQueryPrint::Print(printer, Rows(28));
    const auto first = printer.printedOn(1);
    const double headerX[] = { 7, 28, 45.5, 59.5, 73.5, 126 };
    const double rowX[] = { 7, 35, 49, 63, 73.5, 98 };
    for (int c = 0; c < 6; ++c) {
        EXPECT_DOUBLE_EQ(first[static_cast<std::size_t>(c)].x, headerX[c]);
        EXPECT_DOUBLE_EQ(first[static_cast<std::size_t>(c)].y, 10);
        EXPECT_DOUBLE_EQ(first[static_cast<std::size_t>(6 + c)].x, rowX[c]);
        EXPECT_DOUBLE_EQ(first[static_cast<std::size_t>(6 + c)].y, 20);
        EXPECT_DOUBLE_EQ(first[static_cast<std::size_t>(c)].fontSize, 12);
    }
    EXPECT_EQ(first[0].text, QStringLiteral("设备编码"));
    EXPECT_EQ(first[5].text, QStringLiteral("描述"));
    // The second page has no header: its first text is the 28th row's code.
    EXPECT_EQ(printer.printedOn(2).front().text, QStringLiteral("100028"));
}

QString RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(DevQueryPrintPdf, ChineseTextAtItsPlaces)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps)";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    {
        QPdfWriter pdf(path);
        ui::Printer printer(&pdf);
        ASSERT_TRUE(DevQueryPrint::Print(printer, Rows(30)));
    }
    const QString info = RunProgram(QStringLiteral("pdfinfo"), { path });
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();

    // Each word's top left corner, page by page.
    const QString bbox = RunProgram(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    ASSERT_FALSE(bbox.isEmpty());
    struct Word {
        int page;
        double x;
        double y;
    };
    std::multimap<QString, Word> words;
    int page = 0;
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    for (const QString& line : bbox.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const auto m = word.match(line);
        if (m.hasMatch())
            words.insert({ m.captured(3), { page, m.captured(1).toDouble(), m.captured(2).toDouble() } });
    }
    const auto at = [&](const QString& text) -> Word {
        const auto it = words.find(text);
        return it == words.end() ? Word { 0, -1, -1 } : it->second;
    };
    const Word code = at(QStringLiteral("设备编码"));
    const Word onecode = at(QStringLiteral("一次码"));
    const Word description = at(QStringLiteral("描述"));
    const Word row1 = at(QStringLiteral("100001"));
    const Word row2 = at(QStringLiteral("100002"));
    const Word row28 = at(QStringLiteral("100028"));
    ASSERT_EQ(code.page, 1) << bbox.left(2000).toStdString();
    EXPECT_EQ(description.page, 1);
    EXPECT_EQ(row28.page, 2);
    // Horizontal places in the 210-unit grid: header 7, 28 and 126; the codes under the header.
    const double unit = (onecode.x - code.x) / 21.0;
    EXPECT_GT(unit, 2.0); // about 2.8 points a unit on A4
    EXPECT_NEAR(description.x - code.x, 119 * unit, 1.0);
    EXPECT_NEAR(row1.x, code.x, 0.5);
    EXPECT_NEAR(row28.x, code.x, 0.5);
    // Rows 10 units apart, the first row 10 units below the header; page 2 starts at the header line.
    EXPECT_NEAR(row2.y - row1.y, 10 * unit, 1.0);
    EXPECT_NEAR(row1.y - code.y, 10 * unit, 1.0);
    EXPECT_NEAR(row28.y, code.y, 1.0);

    // On A4 a unit is a millimetre of the sheet: the rows stay 10 mm apart to the foot of the page
    // (the 27th row 270 mm below the header), 21 mm between the first two headers.
    constexpr double kPointsPerMm = 72 / 25.4;
    const Word row27 = at(QStringLiteral("100027"));
    EXPECT_EQ(row27.page, 1);
    EXPECT_NEAR(row2.y - row1.y, 10 * kPointsPerMm, 0.1);
    EXPECT_NEAR(row27.y - code.y, 270 * kPointsPerMm, 0.1);
    EXPECT_NEAR(onecode.x - code.x, 21 * kPointsPerMm, 0.1);
}
} // namespace
