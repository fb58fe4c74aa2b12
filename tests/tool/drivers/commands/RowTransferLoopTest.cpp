// The row transfer loop on a fake panel link: direction and range, skip and stop rows, failure and
// difference lines, cancel (also on the last row), the download question, a link that does not open,
// a row without an item, the success line, progress and status.
#include "RowTransferLoop.h"

#include "CommandFrame.h"
#include "CommandsTestSupport.h"
#include "FlexGrid.h"
#include "ModPublicGrid.h"

#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace commands_test
{

namespace
{
    using RowTransfer::Comparison;
    using RowTransfer::Mode;
    using RowTransfer::Op;

    // Compared as a whole line of the message window: the cancel tests look for it both at the end
    // of an interrupted run and as absent from a completed one.
    const QString kCancelled = QStringLiteral("这个操作将被取消");
    // Downloads put this question unless the policy sets askDownload to false; the scripted
    // answers are registered under exactly this text.
    const QString kPrompt = QStringLiteral("此操作将改变控制器相关定义，是否下载？");

    // Fill builds items by aggregate initialisation with number and description only, so field
    // order matters and registered stays true until a test clears it.
    struct Item {
        int number = 0;
        QString description;
        bool registered = true;
    };

    // The panel behind the fake link: what each item's transfer answers and what was asked of it.
    struct FakePanel {
        // Only downloads and uploads heed this set, because the policy's compare drops what
        // transfer returns.
        std::set<int> failing; // numbers whose transfer fails
        std::map<int, Comparison> comparisons; // default Same
        std::function<void(int number)> during; // runs inside a transfer (e.g. the user presses cancel)
        std::vector<std::pair<Op, int>> calls;

        // Every operation of the policy ends up here, so calls holds the order in which the loop
        // really worked the rows.
        bool transfer(Op op, const Item& item)
        {
            // The call is recorded before the hook runs, so a row during which cancel is pressed
            // still appears in numbers().
            calls.emplace_back(op, item.number);
            if (during)
                during(item.number);
            return !failing.count(item.number);
        }
        std::vector<int> numbers() const
        {
            std::vector<int> n;
            for (const auto& c : calls)
                n.push_back(c.second);
            return n;
        }
    };

    class RowTransferLoopTest : public CommandsFixture
    {
    protected:
        // A grid of `count` rows showing items numbered 10, 20, ... (row i shows item 10 i).
        void Fill(int count)
        {
            // Row 0 is the header, hence count + 1 rows. Fill(3) puts 10, 20 and 30 in column 0 of
            // rows 1 to 3, with the items under key10, key20 and key30. Items from an earlier Fill
            // are not removed, so tests that fill twice clear m_items first.
            m_grid.SetCols(2);
            m_grid.SetRows(count + 1);
            for (int i = 1; i <= count; ++i) {
                auto item = std::make_shared<Item>(Item { i * 10, QStringLiteral("D%1").arg(i) });
                m_items[QStringLiteral("key%1").arg(i * 10)] = item;
                m_grid.SetTextMatrix(i, 0, QString::number(i * 10));
            }
        }
        // rowSel may lie above row: Select(7, 3) describes a selection dragged upwards, which the
        // loop must then work from 7 down to 3.
        void Select(int row, int rowSel)
        {
            m_grid.SetRow(row);
            m_grid.SetRowSel(rowSel);
        }

        // Builds a fresh policy on each call, so a test can change fields of its copy without
        // touching other runs. The callbacks capture the fixture, not a snapshot: items and panel
        // answers changed after this call still take effect.
        RowTransfer::Policy<Item> Policy()
        {
            RowTransfer::Policy<Item> p;
            // The key is "key" followed by the row's column 0 text, so an empty cell asks for the
            // bare "key". A null result tells the loop that the row has no item.
            p.find = [this](const QString& key) -> std::shared_ptr<Item> {
                const auto it = m_items.find(key);
                return it == m_items.end() ? nullptr : it->second;
            };
            p.allRowsMax = [this] { return static_cast<int>(m_items.size()); };
            p.kindLabel = QStringLiteral(" 设备:");
            p.failureLine = [](Op op, const Item& item) {
                return (op == Op::Download ? QStringLiteral("下载出错: 设备 ")
                                           : QStringLiteral("上传出错: 设备 "))
                    + QString::number(item.number) + QStringLiteral(" - ") + item.description;
            };
            p.differenceLine = [](const Item& item) {
                return QStringLiteral("比较不同: 设备 ") + QString::number(item.number);
            };
            p.successSelected = QStringLiteral("设备成功");
            p.successAll = QStringLiteral(" 设备成功");
            // An unregistered item is treated differently by mode: a download of all rows passes
            // over it, while a download of selected rows ends there through stop. Uploads and
            // compares do neither.
            p.skip = [](Op op, Mode mode, const Item& item) {
                return op == Op::Download && mode == Mode::AllRows && !item.registered;
            };
            p.stop = [](Op op, Mode mode, const Item& item) {
                return op == Op::Download && mode == Mode::SelectedRows && !item.registered;
            };
            p.download = [this](Item& item) { return m_panel.transfer(Op::Download, item); };
            p.upload = [this](Item& item) { return m_panel.transfer(Op::Upload, item); };
            // The transfer is made only to record the call and run the hook. The outcome comes
            // from comparisons, and a number not listed there counts as Same.
            p.compare = [this](Item& item) {
                m_panel.transfer(Op::Compare, item);
                const auto it = m_panel.comparisons.find(item.number);
                return it == m_panel.comparisons.end() ? Comparison::Same : it->second;
            };
            // Stores the grid row, not the item number: the upload of item 30 adds 3.
            p.afterUpload = [this](int row, Item&) { m_followUps.push_back(row); };
            return p;
        }

        // Runs the loop inside the command frame, as a real command would, and checks after every
        // run that the operating flag has been released. The result is assigned within the
        // callback, so if the loop is left before it returns, the caller gets a default Result.
        RowTransfer::Result Run(Op op, Mode mode, const RowTransfer::Policy<Item>& policy)
        {
            RowTransfer::Result result;
            CommandFrame::Run(m_controller, [&] { result = RowTransfer::Run(m_grid, op, mode, policy); });
            EXPECT_FALSE(ModPublic::g_bOperating);
            return result;
        }
        RowTransfer::Result Run(Op op, Mode mode) { return Run(op, mode, Policy()); }

        ui::FlexGrid m_grid;
        std::map<QString, std::shared_ptr<Item>> m_items;
        FakePanel m_panel;
        std::vector<int> m_followUps;
    };

    // ---- direction, range, progress and status

    struct RangeCase {
        const char* name;
        int rows;
        int row;
        int rowSel;
        // Its size also serves as the expected bar maximum, rowsDone and number of follow-ups, so
        // these need no fields of their own.
        std::vector<int> visited; // item numbers in transfer order
        QStringList status;
    };

    // GoogleTest finds this overload by argument-dependent lookup and prints the case's name
    // instead of a dump of its bytes.
    void PrintTo(const RangeCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    // The fixture already derives from ::testing::Test, so only the parameter interface is added;
    // TestWithParam would bring in a second Test base.
    class RowTransferRangeTest : public RowTransferLoopTest, public ::testing::WithParamInterface<RangeCase>
    {
    };

    TEST_P(RowTransferRangeTest, SelectedRowsAreVisitedFromRowToRowSelCountingRowsDone)
    {
        const RangeCase& c = GetParam();
        Fill(c.rows);
        Select(c.row, c.rowSel);
        const RowTransfer::Result r = Run(Op::Upload, Mode::SelectedRows);
        EXPECT_EQ(m_panel.numbers(), c.visited);
        // Only the leading texts are compared, since the clearing of the status adds an empty one
        // after the last count.
        EXPECT_EQ(StatusTexts().mid(0, c.status.size()), c.status);
        EXPECT_EQ(StatusTexts().last(), QString()) << "status emptied at the end";
        // After the run the bar keeps its maximum while its value is back at 0, so the maximum
        // still tells how many rows were planned.
        EXPECT_EQ(m_bar.Max(), static_cast<double>(c.visited.size()));
        EXPECT_EQ(m_bar.Value(), 0);
        EXPECT_EQ(r.rowsDone, static_cast<int>(c.visited.size()));
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传设备成功") });
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(m_followUps.size(), c.visited.size());
    }

    // Both ends of the selection are included: row 7 to rowSel 3 gives 7 - 3 + 1 = 5 rows, visited
    // as items 70 down to 30 and counted 1/5 to 5/5 even though the row numbers fall.
    INSTANTIATE_TEST_SUITE_P(Ranges, RowTransferRangeTest,
        ::testing::Values(RangeCase { "Upwards", 10, 7, 3, { 70, 60, 50, 40, 30 },
                              { QStringLiteral("正在 上传 设备:1/5"), QStringLiteral("正在 上传 设备:2/5"),
                                  QStringLiteral("正在 上传 设备:3/5"), QStringLiteral("正在 上传 设备:4/5"),
                                  QStringLiteral("正在 上传 设备:5/5") } },
            RangeCase { "Downwards", 10, 5, 7, { 50, 60, 70 },
                { QStringLiteral("正在 上传 设备:1/3"), QStringLiteral("正在 上传 设备:2/3"),
                    QStringLiteral("正在 上传 设备:3/3") } },
            RangeCase { "SingleRow", 10, 4, 4, { 40 }, { QStringLiteral("正在 上传 设备:1/1") } }),
        [](const auto& info) { return std::string(info.param.name); });

    TEST_F(RowTransferLoopTest, AllRowsDownloadSkipsUnregisteredRowsButCountsThem)
    {
        Fill(6);
        // The map's operator[] would insert a null pointer for an unknown key, so Fill has to run
        // before this line.
        m_items[QStringLiteral("key40")]->registered = false;
        m_prompter->answerMsgBox(kPrompt, prompter::vbYes);
        const RowTransfer::Result r = Run(Op::Download, Mode::AllRows);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 20, 30, 50, 60 }));
        // Five transfers but six rows done: the skipped row 4 still advances the count, and it
        // does not hold back the success line.
        EXPECT_EQ(r.rowsDone, 6);
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 下载 设备:6/6")));
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("下载 设备成功") });
        ASSERT_EQ(m_prompter->shown().size(), 1u);
        EXPECT_EQ(m_prompter->shown()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(m_prompter->shown()[0].buttons, prompter::vbYesNo);
    }

    // The selection covers rows 2 to 6 and row 4 is unregistered, so rows 2 and 3 are sent and the
    // stopping row is not counted. Neither a success nor a failure line appears, yet the link is
    // closed as after a full run.
    TEST_F(RowTransferLoopTest, SelectedDownloadStopsSilentlyAtAnUnregisteredRow)
    {
        Fill(8);
        m_items[QStringLiteral("key40")]->registered = false;
        Select(2, 6);
        m_prompter->answerMsgBox(kPrompt, prompter::vbYes);
        const RowTransfer::Result r = Run(Op::Download, Mode::SelectedRows);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 20, 30 }));
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.rowsDone, 2);
        EXPECT_TRUE(Lines().isEmpty()) << Lines().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(closes, 1) << "the normal end follows";
    }

    TEST_F(RowTransferLoopTest, FailedRowsWriteTheirLineAndTheLoopGoesOnWithoutSuccessLine)
    {
        Fill(10);
        m_panel.failing = { 30, 80 };
        m_prompter->answerMsgBox(kPrompt, prompter::vbYes);
        const RowTransfer::Result r = Run(Op::Download, Mode::AllRows);
        // All ten rows are tried although the third and the eighth fail; a failure costs only its
        // own line and the closing success line.
        EXPECT_EQ(m_panel.calls.size(), 10u);
        EXPECT_EQ(Lines(),
            (QStringList {
                QStringLiteral("下载出错: 设备 30 - D3"), QStringLiteral("下载出错: 设备 80 - D8") }));
        EXPECT_FALSE(r.allOk);
        EXPECT_EQ(closes, 1);
    }

    // With failureStops the loop quits after the failing row 2, but through the normal end: the
    // link is closed once. This is what sets it apart from failureEndsCommand, which leaves the
    // link open.
    TEST_F(RowTransferLoopTest, FailureStopsTheLoopWhenThePolicySaysSo)
    {
        Fill(5);
        m_panel.failing = { 20 };
        auto policy = Policy();
        policy.failureStops = [](Op op, Mode) { return op == Op::Upload; };
        Select(1, 5);
        Run(Op::Upload, Mode::SelectedRows, policy);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 20 }));
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传出错: 设备 20 - D2") });
        EXPECT_EQ(closes, 1);
    }

    TEST_F(RowTransferLoopTest, AFailureThatEndsTheCommandWritesItsLineOnlyAndLeavesLinkAndProgress)
    {
        Fill(5);
        m_panel.failing = { 30 };
        auto policy = Policy();
        // The predicate is asked per operation, so the same policy ends an upload at its first
        // failure and lets a download carry on.
        policy.failureEndsCommand = [](Op op) { return op == Op::Upload; };
        Select(1, 5);
        const RowTransfer::Result r = Run(Op::Upload, Mode::SelectedRows, policy);
        EXPECT_TRUE(r.ended);
        // The failing third row is not counted. Rows 1 and 2 were done, and the bar is left
        // standing at 2 as well.
        EXPECT_EQ(r.rowsDone, 2);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 20, 30 }));
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传出错: 设备 30 - D3") });
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(m_bar.Value(), 2);
        // A download failure still goes by the loop's own rules.
        m_panel.failing = { 20 };
        // Without the question no answer has to be scripted. The message window is not emptied
        // between the runs, so the final check expects the upload's line followed by the
        // download's.
        policy.askDownload = false;
        Run(Op::Download, Mode::AllRows, policy);
        EXPECT_EQ(Lines(),
            (QStringList { QStringLiteral("上传出错: 设备 30 - D3"), QStringLiteral("下载出错: 设备 20 - D2") }));
    }

    TEST_F(RowTransferLoopTest, FailedItemsCarryTheirCodesAndUnsentChangesAtTheCloseClaimNoSuccess)
    {
        Fill(3);
        m_panel.failing = { 20 };
        auto policy = Policy();
        policy.askDownload = false;
        // Gives the loop a link result instead of a plain bool: an empty LinkResult for a transfer
        // that went through, code 3 for one that failed. That code must come back in the failure
        // entry.
        policy.uploadCode = [this](Item& item) {
            return m_panel.transfer(Op::Upload, item) ? LinkResult {} : LinkResult { 3 };
        };
        RowTransfer::Result r = Run(Op::Upload, Mode::AllRows, policy);
        ASSERT_EQ(r.failures.size(), 1U);
        // Failures name the grid row, so item 20 is reported as row 2.
        EXPECT_EQ(r.failures[0].row, 2);
        EXPECT_EQ(r.failures[0].code, 3);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传出错: 设备 20 - D2") });

        // Every item went through, but the panel was left without the changes when the link closed.
        FrmMsgBox::Unload();
        m_panel.failing.clear();
        // Replaces the link with one whose third function yields 8. No item fails in the coming
        // run, so this code alone has to turn allOk false and suppress the success line.
        CommandLink::Install({ [] { return true; }, [this] { ++closes; }, [] { return 8L; } });
        r = Run(Op::Download, Mode::AllRows, policy);
        EXPECT_TRUE(r.failures.empty());
        EXPECT_EQ(r.closeCode, 8);
        EXPECT_FALSE(r.allOk);
        EXPECT_TRUE(Lines().isEmpty());
    }

    TEST_F(RowTransferLoopTest, APaneWithoutClosingWordsWritesNoSuccessLine)
    {
        Fill(3);
        auto policy = Policy();
        // The run uses Mode::AllRows, so successAll is the wording that counts; successSelected
        // stays set and must not be used in its place.
        policy.successAll = std::nullopt;
        Run(Op::Upload, Mode::AllRows, policy);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 20, 30 }));
        EXPECT_TRUE(Lines().isEmpty());
        EXPECT_EQ(closes, 1);
    }

    // Cancel is raised inside the transfer of item 40, which also fails. The loop finishes that
    // row first, so its failure line precedes the cancel line, and item 50 is never asked for. The
    // flag, the bar and the status text are all reset, but the link is not closed.
    TEST_F(RowTransferLoopTest, CancelDuringARowEndsBeforeTheNextWithTheLinkLeftOpen)
    {
        Fill(10);
        m_panel.during = [](int number) {
            if (number == 40)
                ModPublic::g_bCancel = true;
        };
        m_panel.failing = { 40 }; // the record gave up its retries
        m_prompter->answerMsgBox(kPrompt, prompter::vbYes);
        const RowTransfer::Result r = Run(Op::Download, Mode::AllRows);
        EXPECT_TRUE(r.cancelled);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 20, 30, 40 }));
        EXPECT_EQ(Lines(), (QStringList { QStringLiteral("下载出错: 设备 40 - D4"), kCancelled }));
        EXPECT_FALSE(ModPublic::g_bCancel);
        EXPECT_EQ(m_bar.Value(), 0);
        EXPECT_EQ(m_status.PanelText(1), QString());
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(closes, 0) << "a cancelled command leaves the port open";
    }

    // Cancel raised in the last transfer has no next row to prevent, so the run ends normally and
    // closes the link. The second run then proves that the request does not carry over into a new
    // command.
    TEST_F(RowTransferLoopTest, CancelOnTheLastRowDoesNotStopTheNextCommand)
    {
        Fill(3);
        m_panel.during = [](int number) {
            if (number == 30)
                ModPublic::g_bCancel = true;
        };
        Select(1, 3);
        Run(Op::Upload, Mode::SelectedRows);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 20, 30 }));
        EXPECT_EQ(closes, 1) << "the normal end";
        EXPECT_FALSE(Lines().contains(kCancelled));

        // Removes the hook, which would otherwise raise cancel again at item 30, and empties the
        // calls so that the numbers below belong to the second run alone.
        m_panel = {};
        FrmMsgBox::Unload();
        Select(1, 3);
        const RowTransfer::Result again = Run(Op::Upload, Mode::SelectedRows);
        EXPECT_FALSE(again.cancelled);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 20, 30 }));
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("上传设备成功") });
    }

    TEST_F(RowTransferLoopTest, NoToTheDownloadQuestionSendsNothingAndLeavesTheLinkOpen)
    {
        Fill(4);
        m_prompter->answerMsgBox(kPrompt, prompter::vbNo);
        const RowTransfer::Result r = Run(Op::Download, Mode::AllRows);
        EXPECT_TRUE(r.declined);
        EXPECT_TRUE(m_panel.calls.empty());
        EXPECT_TRUE(FrmMsgBox::Text().isEmpty());
        // One open and no close: the link is opened before the question is put, and a No does not
        // close it.
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(closes, 0);
    }

    TEST_F(RowTransferLoopTest, ALinkThatDoesNotOpenEndsTheCommandBeforeAnyRow)
    {
        Fill(4);
        linkOpens = false;
        // The bar starts at a value other than 0, so the check below shows that the failed command
        // reset it. No answer is scripted, because the question comes only after the link has
        // opened.
        m_bar.SetMax(4);
        m_bar.SetValue(2);
        const RowTransfer::Result r = Run(Op::Download, Mode::AllRows);
        EXPECT_TRUE(r.linkFailed);
        EXPECT_TRUE(m_panel.calls.empty());
        EXPECT_TRUE(FrmMsgBox::Text().isEmpty()) << "the client has reported it";
        EXPECT_EQ(m_bar.Value(), 0);
        EXPECT_EQ(closes, 0);
    }

    TEST_F(RowTransferLoopTest, ARowWithoutItemEndsAtTheCommonExit)
    {
        Fill(3);
        m_grid.SetTextMatrix(2, 0, QString()); // an empty row: the bare key "key"
        Select(1, 3);
        Run(Op::Upload, Mode::SelectedRows);
        EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10 }));
        // The message names the grid row and the key that was looked up. Row 1 has already been
        // sent by then, row 3 is never reached, and the link stays open.
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("操作出错: 第2行没有对应的记录(key)") });
        EXPECT_EQ(closes, 0);
    }

    // Two of the four rows have no item, each for a different reason. Only items 10 and 40 are
    // transferred, yet rowsDone is 4, allOk holds and the success line is written.
    TEST_F(RowTransferLoopTest, RowsWithoutItemAreCountedAndPassedOverWhenThePolicySaysSo)
    {
        for (const Op op : { Op::Download, Op::Upload }) {
            SCOPED_TRACE(op == Op::Download ? "download" : "upload");
            m_items.clear();
            // calls would otherwise still hold the download's 10 and 40 when the upload is
            // checked.
            m_panel.calls.clear();
            FrmMsgBox::Unload();
            Fill(4);
            // The cell still shows 20, so the key is complete but the lookup fails. Row 3 is the
            // opposite: key30 is still in the map, but its empty cell asks for "key".
            m_items.erase(QStringLiteral("key20")); // a row whose item the pane does not hold
            m_grid.SetTextMatrix(3, 0, QString()); // a row without its number
            auto policy = Policy();
            policy.askDownload = false;
            policy.skipRowsWithoutItem = true;
            const RowTransfer::Result r = Run(op, Mode::AllRows, policy);
            EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 10, 40 }));
            EXPECT_EQ(r.rowsDone, 4);
            EXPECT_TRUE(r.allOk);
            EXPECT_EQ(Lines(),
                QStringList { (op == Op::Download ? QStringLiteral("下载") : QStringLiteral("上传"))
                    + QStringLiteral(" 设备成功") });
        }
    }

    // Three outcomes take three ways: a difference writes its line and marks the row, an unread
    // item goes through failureLine, and an equal one leaves no trace. All five rows are compared,
    // and no download question is asked.
    TEST_F(RowTransferLoopTest, CompareReportsDifferencesAndUnreadItemsAndClaimsNoSuccess)
    {
        Fill(5);
        m_panel.comparisons
            = { { 20, Comparison::Differs }, { 40, Comparison::Differs }, { 50, Comparison::NotRead } };
        auto policy = Policy();
        // An unread item must arrive here with Op::Compare. The fixture's own failureLine tells
        // only download from the rest, so this test supplies wording for a compare.
        policy.failureLine = [](Op op, const Item& item) {
            EXPECT_EQ(op, Op::Compare);
            return QStringLiteral("比较出错: 设备 ") + QString::number(item.number);
        };
        const RowTransfer::Result r = Run(Op::Compare, Mode::AllRows, policy);
        EXPECT_EQ(m_panel.calls.size(), 5u);
        EXPECT_EQ(Lines(),
            (QStringList { QStringLiteral("比较不同: 设备 20"), QStringLiteral("比较不同: 设备 40"),
                QStringLiteral("比较出错: 设备 50") }));
        // These are grid rows, not item numbers: items 20 and 40 sit in rows 2 and 4. Item 50 was
        // not read, so row 5 is not among them.
        EXPECT_EQ(r.differingRows, (std::vector<int> { 2, 4 }));
        // The rows that differ stay marked, the others do not.
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(m_grid.cellState(row, 0)->backColor == ModPublic::kGridMarkColor, row == 2 || row == 4)
                << row;
        EXPECT_TRUE(StatusTexts().contains(QStringLiteral("正在 comparing 设备:5/5")));
    }

    // No comparison is set, so every item counts as Same; only then may a compare claim success.
    TEST_F(RowTransferLoopTest, CompareWithEverythingEqualWritesTheSuccessLine)
    {
        Fill(2);
        Run(Op::Compare, Mode::AllRows);
        EXPECT_EQ(Lines(), QStringList { QStringLiteral("comparing 设备成功") });
    }

    TEST_F(RowTransferLoopTest, SelectedModeWithoutStatusTextWhenThePolicySaysSo)
    {
        Fill(3);
        auto policy = Policy();
        policy.statusInSelectedMode = false;
        Select(1, 3);
        Run(Op::Upload, Mode::SelectedRows, policy);
        // Clearing the status may still leave empty entries, so each text is checked for emptiness
        // instead of requiring an empty list.
        for (const QString& text : StatusTexts())
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        EXPECT_EQ(m_panel.calls.size(), 3u);
    }

    TEST_F(RowTransferLoopTest, MarkBeforeTransferLeavesOnlyTheRowBeingWorkedOnMarked)
    {
        Fill(4);
        std::vector<int> markedDuring;
        // The hook runs within the transfer and so sees the colours at the moment the row is being
        // worked on. It collects every marked row: if row 4 kept its mark while row 3 is sent, the
        // list would read 4, 3, 4 and so on instead of 4, 3, 2, 1.
        m_panel.during = [&](int) {
            for (int row = 1; row <= 4; ++row) {
                const auto state = m_grid.cellState(row, 0);
                if (state && state->backColor == ModPublic::kGridMarkColor)
                    markedDuring.push_back(row);
            }
        };
        Select(4, 1);
        Run(Op::Upload, Mode::SelectedRows);
        EXPECT_EQ(markedDuring, (std::vector<int> { 4, 3, 2, 1 }));
    }

    TEST_F(RowTransferLoopTest, ARowThePolicyLeavesUnmarkedIsNeitherMarkedNorMadeCurrent)
    {
        // The last row is the blank row a list keeps for a new item, passed over without a transfer.
        using RowTransfer::Mark;
        for (const Mark mark : { Mark::BeforeTransfer, Mark::AfterTransfer }) {
            SCOPED_TRACE(mark == Mark::BeforeTransfer ? "before" : "after");
            m_items.clear();
            m_panel.calls.clear();
            Fill(3);
            // Five rows are the header, the three items and one blank row, whose key is the bare
            // "key".
            m_grid.SetRows(5);
            m_grid.SetTextMatrix(4, 0, QString());
            auto policy = Policy();
            policy.askDownload = false;
            policy.skipRowsWithoutItem = true;
            policy.markDownload = mark;
            // Besides choosing the blank row, the callback checks that it is given the operation
            // and mode of the current run.
            policy.leaveUnmarked = [&](Op op, Mode mode, const QString& key) {
                EXPECT_EQ(op, Op::Download);
                EXPECT_EQ(mode, Mode::SelectedRows);
                return key == QStringLiteral("key");
            };
            // The selection runs from row 2 to the blank row 4. Items 20 and 30 are transferred
            // and the blank row only counts, giving rowsDone 3, while the current row and the mark
            // stay on row 3 whether marking comes before or after the transfer.
            Select(2, 4);
            const RowTransfer::Result r = Run(Op::Download, Mode::SelectedRows, policy);
            EXPECT_EQ(m_panel.numbers(), (std::vector<int> { 20, 30 }));
            EXPECT_EQ(r.rowsDone, 3);
            EXPECT_TRUE(r.allOk);
            EXPECT_EQ(m_grid.Row(), 3);
            for (int row = 1; row <= 4; ++row)
                EXPECT_EQ(m_grid.cellState(row, 0)->backColor == ModPublic::kGridMarkColor, row == 3) << row;
        }
    }

    TEST_F(RowTransferLoopTest, AllRowsDownloadScrollsTheRowDoneIntoViewButCompareNeverScrolls)
    {
        Fill(60);
        // The grid needs a real, small size and has to be shown: sixty rows do not fit into a
        // height of 200, so the last one is visible only if the loop scrolled.
        m_grid.resize(300, 200);
        m_grid.show();
        m_prompter->answerMsgBox(kPrompt, prompter::vbYes);
        Run(Op::Download, Mode::AllRows);
        EXPECT_GT(m_grid.TopRow(), 1);
        EXPECT_TRUE(m_grid.RowIsVisible(60));

        // Moves the view away from the top first, so that finding row 1 there afterwards is the
        // work of the compare run and not what the download left behind.
        m_grid.SetTopRow(30);
        Run(Op::Compare, Mode::AllRows);
        EXPECT_EQ(m_grid.TopRow(), 1) << "TopRow 1 at the start, no scrolling after";
    }

} // namespace
} // namespace commands_test
