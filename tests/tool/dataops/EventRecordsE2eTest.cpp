// The event records of a 4600-family panel in the definition workbook, end to end: the simulated batch
// panel holds run, fire-alarm and operation records; the controller's upload through the real
// communication library on the simulated line fills the server's cache; the data dialog's export then
// asks the server for the records one by one (it opens no port of its own) and writes the record sheets.
#include "BatchPanel.h"
#include "ClsControlInfoCh4600.h"
#include "CommandButton.h"
#include "TransferE2eTest.h"
#include "FrmDataOperator.h"
#include "XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace
{

// One record as the panel uploads it (32 bytes): kind, time (month, day, hour, minute), the device's
// code and type as four bytes, a detail byte, the description.
QString Record(int kind, int day, const QByteArray& codeAndType, const QByteArray& description)
{
    QByteArray r(32, '\0');
    r[0] = static_cast<char>(kind);
    r[1] = 3;
    r[2] = static_cast<char>(day);
    r[3] = 10;
    r[4] = 30;
    r.replace(5, 4, codeAndType);
    r.replace(10, description.size(), description);
    return QString::fromLatin1(r.toHex());
}

class EventRecordsE2eTest : public DriverTransferE2eTest<ClsControlInfoCh4600>
{
protected:
    static constexpr int kPanelAddress = 3;

    EventRecordsE2eTest()
        : DriverTransferE2eTest(kPanelAddress)
    {
    }
    int PanelType() const override { return ClsControlInfo::kType4600New; }

    void SetUp() override
    {
        DriverTransferE2eTest::SetUp();
        if (HasFatalFailure())
            return;
        // The workbook template of the program folder.
        QDir().mkpath(m_folder.path() + QStringLiteral("/data"));
        ASSERT_TRUE(QFile::copy(
            QStringLiteral(QEL_SOURCE_DIR "/data/define"), m_folder.path() + QStringLiteral("/data/define")));
    }

    void Store(const char* section, int n, const QString& hex)
    {
        m_line.WithPanel([&](panelsim::SimPanel& panel) {
            panel.Store().Set(QString::fromLatin1(section), panelsim::BatchPanel::Key(n), hex);
            return 0;
        });
    }

    // The controller's upload: the server's questions before it reads the panel.
    void Upload()
    {
        m_prompter
            ->answerMsgBox(
                QStringLiteral("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?"), prompter::vbYes)
            .answerMsgBox(QStringLiteral("控制器是否已处于<上传设备定义数据>状态?"), prompter::vbYes)
            .answerMsgBox(QStringLiteral("<上传设备定义数据>成功!"), prompter::vbOK);
        m_driver->TLBButtonClick(QStringLiteral("upload"), QStringLiteral("TLBControllerInfor"));
        ASSERT_EQ(m_prompter->pendingAnswers(), 0u) << FrmMsgBox::Text().toStdString();
    }

    // The current controller's export, from the data dialog's button, read back.
    std::optional<Workbook> Export(const QString& name)
    {
        const QString path = m_folder.path() + QLatin1Char('/') + name;
        FrmDataOperator dialog;
        dialog.show();
        m_prompter->answerSave(path).answerMsgBox(prompter::vbOK);
        QTest::mouseClick(dialog.cmdExportExcel, Qt::LeftButton, {}, dialog.cmdExportExcel->rect().center());
        EXPECT_FALSE(m_prompter->shownTexts().isEmpty());
        // The controller has no registered devices: the export says so and still writes the records.
        if (!m_prompter->shownTexts().isEmpty()) {
            EXPECT_TRUE(m_prompter->shownTexts().last().startsWith(
                QStringLiteral("导出完成，但控制器没有已登记的设备，没有导出任何设备，共用时：")))
                << m_prompter->shownTexts().last().toStdString();
        }
        QString error;
        std::optional<Workbook> book = XlsxFile::Read(path, &error);
        EXPECT_TRUE(book.has_value()) << error.toStdString();
        return book;
    }
};

TEST_F(EventRecordsE2eTest, TheExportWritesTheRecordsTheLastUploadBrought)
{
    // Three run records (devices of type 3, a main-power fault, a device of type "**"), one fire
    // record, no operation record.
    Store("runRecords", 1, Record(3, 1, QByteArray::fromHex("01020303"), "F1"));
    Store("runRecords", 2, Record(3, 2, QByteArray::fromHex("01020490"), "AC"));
    Store("runRecords", 3, Record(3, 3, QByteArray::fromHex("010205aa"), "x"));
    Store("alarmRecords", 1, Record(1, 4, QByteArray::fromHex("01020903"), "fire"));

    Upload();
    const std::optional<Workbook> book = Export(QStringLiteral("records.xlsx"));
    ASSERT_TRUE(book.has_value());
    const WorkbookSheet& run = *book->Sheet(QStringLiteral("运行记录器"));
    EXPECT_EQ(run.Cell(1, 1), QStringLiteral("运行记录（共3条）"));
    EXPECT_EQ(run.Cell(3, 1), QStringLiteral("1"));
    EXPECT_EQ(run.Cell(3, 2).trimmed(), QStringLiteral("动作"));
    EXPECT_EQ(run.Cell(3, 3).trimmed(), QStringLiteral("03-01 10:30"));
    EXPECT_EQ(run.Cell(3, 4), QStringLiteral("010203"));
    EXPECT_EQ(run.Cell(3, 5), (*ModPublic::g_colDevTypes.Item(NumberKey(3)))->mDeviceTypeName);
    EXPECT_EQ(run.Cell(3, 6), QStringLiteral("F1"));
    EXPECT_EQ(run.Cell(4, 5), QStringLiteral("主电故障"));
    EXPECT_EQ(run.Cell(5, 4), QStringLiteral("010205"));
    EXPECT_EQ(run.Cell(5, 5), QString()); // "**" is no catalogue type
    EXPECT_EQ(run.Cell(6, 1), QString());
    const WorkbookSheet& fire = *book->Sheet(QStringLiteral("火警记录器"));
    EXPECT_EQ(fire.Cell(1, 1), QStringLiteral("火警记录（共1条）"));
    EXPECT_EQ(fire.Cell(3, 2).trimmed(), QStringLiteral("03-04 10:30"));
    EXPECT_EQ(fire.Cell(3, 3), QStringLiteral("010209"));
    EXPECT_EQ(fire.Cell(3, 5), QStringLiteral("fire"));
    // No operation records: the sheet keeps the template's caption.
    EXPECT_EQ(book->Sheet(QStringLiteral("操作记录器"))->Cell(1, 1), QStringLiteral("操作记录"));
    EXPECT_EQ(book->Sheet(QStringLiteral("操作记录器"))->Cell(3, 1), QString());
}

TEST_F(EventRecordsE2eTest, AnotherControllersWorkbookGetsNoneOfTheRecords)
{
    Store("runRecords", 1, Record(3, 1, QByteArray::fromHex("01020303"), "F1"));
    Store("alarmRecords", 1, Record(1, 4, QByteArray::fromHex("01020903"), "fire"));
    Upload();
    // A second controller of the project, at another address, is exported after the first one's upload:
    // the server holds the first panel's records, which are not the second one's.
    const std::shared_ptr<ClsControlInfoCh4600> other = NewDriver(2);
    other->ID = kPanelAddress + 1;
    const std::optional<Workbook> book = Export(QStringLiteral("other.xlsx"));
    ASSERT_TRUE(book.has_value());
    for (const auto& [sheet, caption] : { std::pair { "运行记录器", "运行记录" }, { "火警记录器", "火警记录" } }) {
        EXPECT_EQ(book->Sheet(QString::fromUtf8(sheet))->Cell(1, 1), QString::fromUtf8(caption)) << sheet;
        EXPECT_EQ(book->Sheet(QString::fromUtf8(sheet))->Cell(3, 1), QString()) << sheet;
    }
    // The uploaded controller's export still carries them.
    ModPublic::g_curController = m_driver;
    const std::optional<Workbook> own = Export(QStringLiteral("own.xlsx"));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->Sheet(QStringLiteral("运行记录器"))->Cell(1, 1), QStringLiteral("运行记录（共1条）"));
    EXPECT_EQ(own->Sheet(QStringLiteral("火警记录器"))->Cell(3, 5), QStringLiteral("fire"));
}

} // namespace
