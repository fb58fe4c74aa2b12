/*
 * Runs the one modeless window that edits device types, keeping the DeviceType table and the
 * loaded catalogues in step. Form_Load fixes the view and the name column and fills the number
 * list; picking a number loads its name and icon number, which stay in the dialog until a button
 * writes them. Saving inserts or updates the row and then mirrors it in the catalogue, while the
 * edit button pushes the name into devices in one transaction. Both write the database first and
 * touch memory only after that succeeded. The list shows short numbers, so typeNumber must convert
 * them before they reach SQL or a device comparison.
 */
#include "frmDevTypeAdd.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "DatabaseTransaction.h"
#include "DriverHost.h"
#include "FrmMsgBox.h"
#include "ImageList.h"
#include "ModPublic.h"
#include "ModifyRule.h"
#include "Prompter.h"
#include "Recordset.h"
#include "TextBox.h"

#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

namespace
{
// Serves both as the border between the two catalogues and as the offset between shown and stored
// numbers: shown 7 is stored as 107 in the TS4600 view.
constexpr int kHighBase = 100;
constexpr int kHighEnd = 200; // the TS4600 types are 101-199 (the rows above belong to other catalogues)
constexpr int kMaxNameLength = 50;
// Two digits and the extension, as in "05.ico".
constexpr int kIconNameLength = 6;
constexpr int kLowestType = 1;
constexpr int kHighestType = 99;
const QString kTitle = QStringLiteral("提示");

// The guarded pointer turns null by itself when the closed dialog is deleted, so Loaded() then
// returns null and ShowWindow builds a new window instead of raising a dead one.
QPointer<frmDevTypeAdd>& Instance()
{
    static QPointer<frmDevTypeAdd> dialog;
    return dialog;
}

bool TS4600View()
{
    return ModPublic::g_curController && ModPublic::g_curController->ControllerType() == ClsControlInfo::kTypeTS4600;
}

// Expects the stored number, not the shown one: 107 selects the high catalogue, 7 the standard
// one. Inside either catalogue the entry is keyed by the shown number.
Collection<std::shared_ptr<ClsDevType>>& CatalogueOf(int typeNumber)
{
    return typeNumber >= kHighBase ? ModPublic::g_colDevTypesHigh : ModPublic::g_colDevTypes;
}

// Pads to the form used in the icon file names: 5 gives "05", 12 stays "12".
QString TwoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString IconPath(const QString& number)
{
    return QDir(ModPublic::ProgramFolder()).filePath(QStringLiteral("Data/devico/") + number + QStringLiteral(".ico"));
}

void ReportDatabaseError(const QString& error)
{
    FrmMsgBox::WriteLine(QStringLiteral("数据库错误:") + error);
}
} // namespace

frmDevTypeAdd* frmDevTypeAdd::Loaded()
{
    return Instance().data();
}

frmDevTypeAdd* frmDevTypeAdd::ShowWindow(QWidget* owner)
{
    if (frmDevTypeAdd* open = Instance().data()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* dialog = new frmDevTypeAdd(owner);
    Instance() = dialog;
    // Runs after the constructor, because it fills controls that buildUi creates and relies on the
    // click handler wired there.
    dialog->Form_Load();
    dialog->show();
    return dialog;
}

frmDevTypeAdd::frmDevTypeAdd(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmDevTypeAdd"));
    // Closing destroys the dialog, so a pointer from ShowWindow or Loaded() must not be kept
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("设备类型"));
    buildUi();
}

void frmDevTypeAdd::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("设备类型"), this);
    auto* rows = new QVBoxLayout(frame);
    auto* typeRow = new QHBoxLayout;
    Combo1 = new ui::ComboBox(frame, ui::vbComboDropdownList);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    typeRow->addWidget(new QLabel(QStringLiteral("设备类型:"), frame));
    typeRow->addWidget(Combo1, 1);
    rows->addLayout(typeRow);
    auto* nameRow = new QHBoxLayout;
    Text1 = new ui::TextBox(frame);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Typing stops at the limit; a longer stored name is shown and kept whole.
    Text1->SetTypingLimit(kMaxNameLength);
    nameRow->addWidget(new QLabel(QStringLiteral("设备名称:"), frame));
    nameRow->addWidget(Text1, 1);
    rows->addLayout(nameRow);
    auto* iconRow = new QHBoxLayout;
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    Image1->setMinimumSize(48, 48);
    cmdBrowser = new ui::CommandButton(QStringLiteral("选择..."), frame);
    cmdBrowser->setObjectName(QStringLiteral("cmdBrowser"));
    iconRow->addWidget(new QLabel(QStringLiteral("设备图标:"), frame));
    iconRow->addWidget(Image1);
    iconRow->addWidget(cmdBrowser);
    iconRow->addStretch(1);
    rows->addLayout(iconRow);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    Command1 = new ui::CommandButton(QStringLiteral("保存"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new ui::CommandButton(QStringLiteral("编辑"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new ui::CommandButton(QStringLiteral("退出"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(Command1);
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    ui::ClearAutoDefaults(this);
    // Enter takes the typed name as "保存" does; Escape and the close box are the exit.
    Command1->SetDefault(true);

    Combo1->onClick = [this] { Combo1_Click(); };
    connect(cmdBrowser, &QPushButton::clicked, this, [this] { cmdBrowser_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// Goes by the view fixed at opening, so a shown 5 means 105 or 5 for the whole life of the window,
// whichever controller becomes current later.
int frmDevTypeAdd::typeNumber(int shown) const
{
    return m_ts4600View ? shown + kHighBase : shown;
}

void frmDevTypeAdd::Form_Load()
{
    // The window stays open beside the main window: what it shows and writes is fixed by the controller
    // current when it opened, not by one the user clicks meanwhile. The new-standard name above type
    // 200, the name otherwise (also with no controller).
    m_ts4600View = TS4600View();
    const bool newName = ModPublic::g_curController
        && ModPublic::g_curController->ControllerType() > ClsControlInfo::kNewStandardThreshold;
    // This text is used as an SQL column, as a recordset field and in the comparisons of both
    // write handlers, so its spelling has to stay the same in all of them.
    m_nameColumn = newName ? QStringLiteral("DeviceTypenewName") : QStringLiteral("DeviceTypeName");
    Recordset rs;
    const int count = ModPublic::g_objDatabase().OpenRecordSet(
        QStringLiteral("select * from DeviceType order by devicetypeid"), rs);
    // Without a controller only the numbers that have a row are listed; the gaps are filled only
    // in the standard view below.
    const bool plain = !ModPublic::g_curController;
    int last = 0;
    for (int i = 0; i < count; ++i) {
        bool ok = false;
        const int id = rs.Value(QStringLiteral("DeviceTypeID")).toInt(&ok);
        if (ok) {
            if (plain) {
                if (id < kHighBase)
                    Combo1->AddItem(QString::number(id));
            } else if (m_ts4600View) {
                // Both bounds are exclusive: 100 and 200 are left out, and 107 is listed as 7.
                if (id > kHighBase && id < kHighEnd)
                    Combo1->AddItem(QString::number(id % kHighBase));
            } else if (id < kHighBase) {
                // Fills the gaps so that an unused number can be picked and saved as a new type.
                // Stored ids 1, 2 and 5 list 1, 2, 3, 4, 5: on reaching 5, last is 2, so 3 and 4
                // are added first. This depends on the query's ascending order.
                while (last + 1 < id)
                    Combo1->AddItem(QString::number(++last));
                Combo1->AddItem(QString::number(id));
                last = id;
            }
        }
        // Advances for skipped rows too; otherwise one unreadable id would be read again on every
        // remaining pass.
        rs.MoveNext();
    }
    ModPublic::g_objDatabase().CloseRecordSet(rs);
    if (Combo1->ListCount() > 0)
        Combo1->SetListIndex(0);
}

void frmDevTypeAdd::setPicture(const QString& path)
{
    const QPixmap picture(path);
    if (!picture.isNull())
        Image1->setPixmap(picture);
}

// Reads the row of the picked number and fills the name box and m_iconNumber, the two values
// Command1_Click writes back.
void frmDevTypeAdd::Combo1_Click()
{
    bool ok = false;
    const int shown = Combo1->Text().toInt(&ok);
    if (!ok)
        return;
    Recordset rs;
    if (ModPublic::g_objDatabase().OpenRecordSet(
            QStringLiteral("select * from DeviceType where DeviceTypeID=?"), rs, { typeNumber(shown) })
        == 0) {
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return;
    }
    const QVariant name = rs.Value(m_nameColumn);
    if (!name.isNull())
        Text1->SetText(name.toString());
    const QVariant image = rs.Value(QStringLiteral("ImageID"));
    if (!image.isNull() && image.toInt() > 0) {
        // An ImageID of 5 becomes "05" and loads Data/devico/05.ico.
        m_iconNumber = TwoDigits(image.toInt());
        setPicture(IconPath(m_iconNumber));
    } else {
        // Converts to 0 on saving, and an ImageID of 0 is read back as no icon.
        m_iconNumber = QStringLiteral("00");
        Image1->clear();
    }
    ModPublic::g_objDatabase().CloseRecordSet(rs);
}

// Takes an icon by its file name: the two leading digits are the icon number, and only that number
// is kept for the next save.
void frmDevTypeAdd::cmdBrowser_Click()
{
    prompter::FileDialogRequest request;
    request.kind = prompter::DialogKind::FileOpen;
    request.filter = QStringLiteral("图标 (*.ico)|*.ico");
    request.initDir = QDir(ModPublic::ProgramFolder()).filePath(QStringLiteral("Data/devico"));
    const std::optional<QString> chosen = prompter::current().ShowOpen(request);
    if (!chosen)
        return; // cancelled: nothing changes
    QString name = *chosen;
    // Cuts after the last separator of either kind. With none, both searches give -1 and the whole
    // name is kept.
    name = name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    int images = 0;
    if (DriverHost* host = DriverHost::Current(); host && host->ilsSmallDev)
        images = host->ilsSmallDev->Count();
    const QString digits = name.left(2);
    const int number = digits.toInt();
    // Accepts numbers from 01 to one past the image count: with 20 images, 01 to 21. Without a
    // driver host the count is 0 and only 01 passes.
    if (name.size() != kIconNameLength || digits.size() != 2 || !ModPublic::IsAllDigits(digits) || number < 1
        || number > images + 1) {
        prompter::MsgBox(QStringLiteral("设备图标的名称必须介于 01 和 ") + TwoDigits(images + 1), prompter::vbOKOnly,
            kTitle);
        return;
    }
    // The picture is loaded before anything is changed, so a file that cannot be read leaves both
    // the shown icon and its number as they were.
    const QPixmap picture(*chosen);
    if (picture.isNull())
        return;
    Image1->setPixmap(picture);
    m_iconNumber = digits;
}

bool frmDevTypeAdd::nameGiven()
{
    // A name of blanks only would show the type with no name in every grid and list.
    if (!Text1->Text().trimmed().isEmpty())
        return true;
    prompter::MsgBox(QStringLiteral("设备类型名称不能为空！"), prompter::vbOKOnly + prompter::vbCritical, kTitle);
    return false;
}

// Saves the name and icon under the picked number. The checks come first, then the table write,
// and last the catalogue entry, which is changed in place or inserted.
void frmDevTypeAdd::Command1_Click()
{
    bool ok = false;
    const int shown = Combo1->Text().toInt(&ok);
    if (!ok) {
        prompter::MsgBox(QStringLiteral("设备类型编码必须是个数字!"), prompter::vbOKOnly + prompter::vbCritical, kTitle);
        return;
    }
    if (shown > kHighestType || shown < kLowestType) {
        prompter::MsgBox(
            QStringLiteral("设备类型编码必须介于 1 和 99之间 "), prompter::vbOKOnly + prompter::vbCritical, kTitle);
        return;
    }
    if (!nameGiven())
        return;
    const int type = typeNumber(shown);
    const QString name = Text1->Text().trimmed();
    const int icon = m_iconNumber.toInt();
    const QString& column = m_nameColumn;
    Recordset rs;
    // Whether the row exists chooses between update and insert here, and later decides whether a
    // missing catalogue entry may be created.
    const bool exists = ModPublic::g_objDatabase().OpenRecordSet(
                            QStringLiteral("select * from DeviceType where DeviceTypeID=?"), rs, { type })
        > 0;
    ModPublic::g_objDatabase().CloseRecordSet(rs);
    QString error;
    // A column name cannot be a bound parameter, so it is placed in the text; it is one of the two
    // literals of Form_Load. Both statements set processtype to 0, which the catalogue entry
    // repeats below.
    const bool written = exists
        ? ModPublic::g_objDatabase().Execute(
              QStringLiteral("update DeviceType set %1=?, ImageID=?, processtype=0 where DeviceTypeID=?").arg(column),
              { name, icon, type }, &error)
        : ModPublic::g_objDatabase().Execute(
              QStringLiteral("insert into DeviceType(DeviceTypeID, %1, ImageID, processtype) values (?, ?, ?, 0)")
                  .arg(column),
              { type, name, icon }, &error);
    if (!written) {
        // The catalogue follows the table: nothing was written, nothing changes.
        ReportDatabaseError(error);
        return;
    }
    Collection<std::shared_ptr<ClsDevType>>& catalogue = CatalogueOf(type);
    // Keyed by the shown number also in the high catalogue: type 107 is held under the key for 7.
    const QString key = NumberKey(shown);
    std::shared_ptr<ClsDevType> entry;
    if (const std::shared_ptr<ClsDevType>* held = catalogue.Item(key))
        entry = *held;
    else if (exists)
        return; // the row only
    // An entry already held is edited through its shared pointer, so whoever shares it sees the
    // new name and icon at once. Only a new one needs a place in the list.
    const bool added = !entry;
    if (added)
        entry = std::make_shared<ClsDevType>();
    entry->mDeviceTypeID = static_cast<std::int16_t>(type);
    (column == QStringLiteral("DeviceTypenewName") ? entry->mDeviceTypenewName : entry->mDeviceTypeName) = name;
    entry->mImageID = static_cast<std::int16_t>(icon);
    entry->mProcessType = 0;
    if (!added)
        return;
    // In number order, as the catalogue is loaded.
    for (int i = 1; i <= catalogue.Count(); ++i) {
        // Positions count from 1. Adding type 3 to a catalogue of 1, 2 and 5 stops at position 3,
        // where 5 is the first larger number, and inserts before it; a type larger than all the
        // others is appended after the loop.
        const std::shared_ptr<ClsDevType>* other = catalogue.Item(i);
        if (other && *other && (*other)->mDeviceTypeID > type) {
            catalogue.AddBefore(entry, key, i);
            return;
        }
    }
    catalogue.Add(entry, key);
}

// Pushes the typed name into the stored and loaded devices of the picked type, across all loaded
// controllers and not just the current one. The icon is not written here.
void frmDevTypeAdd::Command3_Click()
{
    bool ok = false;
    const int shown = Combo1->Text().toInt(&ok);
    if (!ok) {
        prompter::MsgBox(QStringLiteral("设备类型编码必须是个数字!"), prompter::vbOKOnly + prompter::vbCritical, kTitle);
        return;
    }
    if (!nameGiven())
        return;
    const int type = typeNumber(shown);
    const QString name = Text1->Text();
    // Under the newer standard a device save stores its type's new-standard name, not the device's own:
    // the pushed name becomes that name too, or the next save would put the old one back. Both rows
    // change in one transaction, so a failure leaves neither changed.
    const bool newStandardName = m_nameColumn == QStringLiteral("DeviceTypenewName");
    DatabaseTransaction transaction(ModPublic::g_objDatabase());
    ClsDatabase& db = ModPublic::g_objDatabase();
    // The chain stops at the first step that fails, so Commit is reached only when every update
    // before it succeeded.
    const bool written = transaction.Began()
        && db.Execute(QStringLiteral("update deviceinfo set DeviceTypeName=? where DeviceType = ?"), { name, type },
            transaction.ErrorSink())
        && (!newStandardName
            || db.Execute(QStringLiteral("update DeviceType set DeviceTypenewName=? where DeviceTypeID=?"),
                { name, type }, transaction.ErrorSink()))
        && transaction.Commit();
    if (!written) {
        transaction.Rollback();
        ReportDatabaseError(transaction.Error());
        return;
    }
    // The catalogue follows only after the commit, so a rolled-back push leaves the old name in
    // memory as well.
    if (newStandardName)
        if (const std::shared_ptr<ClsDevType>* held = CatalogueOf(type).Item(NumberKey(shown)); held && *held)
            (*held)->mDeviceTypenewName = name;
    // The stored rows hold the name already: the loaded devices take it without being marked, so a
    // later save rewrites no device for it (a marked device would have its hand-key binding written
    // again from its own side, moving a key the user never touched). A device not stored yet takes the
    // name with its own first save.
    for (const std::shared_ptr<ClsControlInfo>& controller : ModPublic::g_colControllers) {
        if (!controller)
            continue;
        for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops()) {
            if (!loop)
                continue;
            // Devices carry the stored number, so the comparison uses type and not shown: 107, not
            // 7.
            for (const std::shared_ptr<ClsDevInfo>& device : loop->Devices())
                if (device && device->DeviceType() == type)
                    device->SetDeviceTypeName(name);
        }
    }
    // A number that has been pushed leaves the list, though its row stays in the table, and the
    // first remaining number is loaded next. The handler is called directly when the list already
    // stands at index 0.
    Combo1->RemoveItem(Combo1->ListIndex());
    if (Combo1->ListCount() > 0) {
        if (Combo1->ListIndex() == 0)
            Combo1_Click();
        else
            Combo1->SetListIndex(0);
    }
}

void frmDevTypeAdd::Command2_Click()
{
    // Closes without asking; a name or icon not yet saved is dropped with the window.
    close();
}
