/*
 * Turns a few choices in a modal form into a new controller object. The constructor builds the
 * boxes first and fills them afterwards, with the click handlers already attached. Picking an
 * address or a model rewrites the proposed name, and a model also brings its description and
 * decides whether the standard box shows. On OK the inputs are checked one after the other; then
 * the factory supplies a driver, which is filled in, registered and made the current controller. A
 * check that fails leaves the project as it was and the dialog open.
 */
#include "FrmAddController.h"

#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "ControllerDrivers.h"
#include "Label.h"
#include "ModPublic.h"
#include "NewControllerNumbers.h"
#include "PanelContext.h"
#include "PanelText.h"
#include "Prompter.h"
#include "QuietScope.h"
#include "TextBox.h"
#include "UiControl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <array>

namespace
{
using DC = FrmAddController::DriverClass;

// The row order is the order of the model box, and SelectedModel uses the box's list index
// directly as an index here, so rows and items must stay in step. The last two numbers are the
// old-standard and the new-standard type code. A model without a standard carries the same code
// twice, so the standard text cannot change its type.
constexpr std::array<FrmAddController::Model, 8> kModels { {
    { "QEL310CH", "QEL310型中文控制器", true, DC::ClsControlInfoVa310, 20, 220 },
    { "QEL740CH", "QEL740型中文控制器", true, DC::ClsControlInfoEn740, 50, 250 },
    { "QEL7400CH", "QEL7400型中文控制器", true, DC::ClsControlInfoEn740, 150, 255 },
    { "QEL7400CH_C", "QEL7400插件型中文控制器", false, DC::ClsControlInfoEn740, 151, 151 },
    { "QEL4600CH", "QEL4600型中文控制器", true, DC::ClsControlInfoCh4600, 190, 290 },
    { "QEL4600CH(1.01之前版本)", "QEL4600型1.01和QEL8100型控制器", false, DC::ClsControlInfoCh4600, 193,
        193 },
    { "DORID4600", "电气火灾监控设备", false, DC::ClsControlInfoTS4600, 200, 200 },
    { "DIVUZ4600", "可燃气体控制器", false, DC::ClsControlInfoNB4600, 300, 300 },
} };

// Form_Load offers this text and TypeCode compares with it, so both must go on using the one
// constant: a box text that differs by a character counts as the new standard.
const QString kOldStandard = QStringLiteral("旧国标");
const QString kNewStandard = QStringLiteral("新国标");
const QString kStandAlone = QStringLiteral("单机");
const QString kNetworked = QStringLiteral("联网");
const QString kTitle = QStringLiteral("提示");
const QString kAddressInUse = QStringLiteral("这个控制器已经存在");
// Every record number 1..255 is in use: a new controller could not be stored.
const QString kNoFreeRecordNumber = QStringLiteral("系统最大控制器数为255");
constexpr int kAddressDigits = 2;
} // namespace

std::span<const FrmAddController::Model> FrmAddController::Models()
{
    return kModels;
}

// Whatever is not exactly the old-standard text gives the new-standard code, an empty text
// included. For QEL310CH the old text gives 20 and any other gives 220.
int FrmAddController::TypeCode(const Model& model, const QString& principleText)
{
    return principleText == kOldStandard ? model.oldStandardCode : model.newStandardCode;
}

// Address "5" and model "QEL310CH" give "05_QEL310CH".
QString FrmAddController::DefaultName(const QString& addressText, const QString& modelText)
{
    // Zero-filled to two digits; a three-digit address stays as it is (120 -> "120_").
    const QString address = addressText.size() < kAddressDigits
        ? ModPublic::PadString(addressText, QStringLiteral("0"), kAddressDigits, 1)
        : addressText;
    return address + QLatin1Char('_') + modelText;
}

FrmAddController::FrmAddController(QWidget* owner, DriverFactory factory)
    : QDialog(owner)
    , m_factory(std::move(factory))
{
    // Calling an empty std::function throws, so the default goes in before OK can be pressed. It
    // ignores the driver class and picks the driver by type code alone.
    if (!m_factory)
        m_factory = [](DriverClass, int controllerType) { return ControllerDrivers::Create(controllerType); };
    BuildControls();
    Form_Load();
}

// The widgets are children of the dialog and are deleted with it. The handlers are attached at the
// end, so nothing done here can run one while a box is still missing; the filling in Form_Load
// happens with them attached.
void FrmAddController::BuildControls()
{
    setWindowTitle(QStringLiteral("添加控制器"));
    setWindowFlags(
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    TxtControlsName = new ui::TextBox(this);
    CmbComtrolsAddress = new ui::ComboBox(this, ui::vbComboDropdownList);
    CmbControlsMT = new ui::ComboBox(this, ui::vbComboDropdownList);
    Labprinciple = new ui::Label(QStringLiteral("控制器标准："), this);
    cmbprinciple = new ui::ComboBox(this, ui::vbComboDropdown);
    ComboNet = new ui::ComboBox(this, ui::vbComboDropdownList);
    TxtControlsDescription = new ui::TextBox(this);
    CmdOK = new ui::CommandButton(QStringLiteral("确定"), this);
    CmdCancel = new ui::CommandButton(QStringLiteral("取消"), this);
    ui::SetControlName(TxtControlsName, QStringLiteral("TxtControlsName"));
    ui::SetControlName(CmbComtrolsAddress, QStringLiteral("CmbComtrolsAddress"));
    ui::SetControlName(CmbControlsMT, QStringLiteral("CmbControlsMT"));
    ui::SetControlName(Labprinciple, QStringLiteral("Labprinciple"));
    ui::SetControlName(cmbprinciple, QStringLiteral("cmbprinciple"));
    ui::SetControlName(ComboNet, QStringLiteral("ComboNet"));
    ui::SetControlName(TxtControlsDescription, QStringLiteral("TxtControlsDescription"));
    ui::SetControlName(CmdOK, QStringLiteral("CmdOK"));
    ui::SetControlName(CmdCancel, QStringLiteral("CmdCancel"));

    auto* grid = new QGridLayout;
    int line = 0;
    // The shared counter puts each pair on the next row. After six pairs it stands at 6, which is
    // the row the buttons take.
    auto addLine = [&](QWidget* label, QWidget* field) {
        grid->addWidget(label, line, 0);
        grid->addWidget(field, line, 1);
        ++line;
    };
    addLine(new ui::Label(QStringLiteral("控制器名称:"), this), TxtControlsName);
    addLine(new ui::Label(QStringLiteral("控制器地址:"), this), CmbComtrolsAddress);
    addLine(new ui::Label(QStringLiteral("控制器类型:"), this), CmbControlsMT);
    addLine(Labprinciple, cmbprinciple);
    addLine(new ui::Label(QStringLiteral("联网设置："), this), ComboNet);
    addLine(new ui::Label(QStringLiteral("控制器描述:"), this), TxtControlsDescription);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCancel);
    grid->addLayout(buttons, line, 0, 1, 2);
    setLayout(grid);

    ui::ClearAutoDefaults(this);
    CmdOK->SetDefault(true);

    // Typing stops at 20 characters; the proposed name may be longer and is kept whole.
    TxtControlsName->SetTypingLimit(kNameMaxLength);
    CmbControlsMT->onClick = [this] { CmbControlsMT_Click(); };
    CmbComtrolsAddress->onClick = [this] { CmbComtrolsAddress_Click(); };
    CmdOK->onClick = [this] { CmdOK_Click(); };
    CmdCancel->onClick = [this] { CmdCancel_Click(); };
}

// The order matters: the address list exists before the free address is looked up in it, the
// standard text is set before the model selection decides on its visibility, and the name comes
// last because it is made from the texts then selected.
void FrmAddController::Form_Load()
{
    for (int a = 1; a <= kMaxAddress; ++a)
        CmbComtrolsAddress->AddItem(QString::number(a));
    CmbComtrolsAddress->SetListIndex(0);
    // The lowest address OK accepts (the record number is chosen apart, when the dialog is accepted);
    // with every address taken, 256 is no item and the first one stays.
    const int firstFree = NewControllerNumbers().Address();
    CmbComtrolsAddress->SetText(QString::number(firstFree));

    for (const Model& m : kModels)
        CmbControlsMT->AddItem(QString::fromUtf8(m.name));

    cmbprinciple->AddItem(kOldStandard);
    cmbprinciple->AddItem(kNewStandard);
    // The standard of the current controller is proposed for the new one; without a current
    // controller it is the new standard.
    const std::shared_ptr<ClsControlInfo> current = ModPublic::g_curController;
    if (!current) {
        SetStandardShown(true);
        cmbprinciple->SetText(kNewStandard);
    } else {
        const int type = current->ControllerType();
        // These two types have no standard, so the text is left empty. If the user leaves it so,
        // TypeCode takes the new-standard code.
        if (type == ClsControlInfo::kTypeTS4600 || type == ClsControlInfo::kTypeNB4600) {
            SetStandardShown(false);
            cmbprinciple->SetText(QString());
        } else {
            cmbprinciple->SetText(
                type > ClsControlInfo::kNewStandardThreshold && type < ClsControlInfo::kTypeNB4600
                    ? kNewStandard
                    : kOldStandard);
            SetStandardShown(true);
        }
    }

    {
        // The load runs the model selection itself, whether or not the selection raises Click.
        const ui::QuietScope quiet;
        CmbControlsMT->SetListIndex(0);
    }
    // Sets the name, the description and the visibility of the standard box for the first model.
    // That visibility replaces the one chosen above, while the standard text stays.
    CmbControlsMT_Click();
    ComboNet->AddItem(kStandAlone);
    ComboNet->AddItem(kNetworked);
    ComboNet->SetListIndex(0);
    TxtControlsName->SetText(DefaultName(CmbComtrolsAddress->Text(), CmbControlsMT->Text()));
}

// The pointer leads into the constant table and stays valid for the whole run. It is null when the
// list index lies outside the table, so callers must test it.
const FrmAddController::Model* FrmAddController::SelectedModel() const
{
    const int i = CmbControlsMT->ListIndex();
    if (i < 0 || i >= static_cast<int>(kModels.size()))
        return nullptr;
    return &kModels[static_cast<std::size_t>(i)];
}

void FrmAddController::SetStandardShown(bool shown)
{
    ui::SetVisible(cmbprinciple, shown);
    ui::SetVisible(Labprinciple, shown);
}

// Replaces a name and a description the user has typed. Without a matching model the name is still
// rewritten, but the description and the standard box stay as they are.
void FrmAddController::CmbControlsMT_Click()
{
    TxtControlsName->SetText(DefaultName(CmbComtrolsAddress->Text(), CmbControlsMT->Text()));
    const Model* model = SelectedModel();
    if (!model)
        return;
    TxtControlsDescription->SetText(QString::fromUtf8(model->description));
    SetStandardShown(model->hasStandard); // a hidden box keeps its text
}

// The address is part of the proposed name, so a new pick overwrites a typed name too.
void FrmAddController::CmbComtrolsAddress_Click()
{
    TxtControlsName->SetText(DefaultName(CmbComtrolsAddress->Text(), CmbControlsMT->Text()));
}

// Nothing in the project changes until the last check has passed: a model and a readable address,
// an address not yet taken, a free record number, accepted characters, and a driver for the type.
void FrmAddController::CmdOK_Click()
{
    const Model* model = SelectedModel();
    bool ok = false;
    const int address = CmbComtrolsAddress->Text().toInt(&ok);
    if (!model || !ok)
        return;
    // A number no stored row uses: a row the start-up did not load (of a type no driver knows) keeps its
    // number and its address, and the new controller takes over none of its rows.
    const NewControllerNumbers numbers;
    if (numbers.AddressTaken(address)) {
        prompter::MsgBox(kAddressInUse, prompter::vbOKOnly, kTitle);
        return;
    }
    const int recordNumber = numbers.RecordNumber();
    if (recordNumber > ModPublic::kMaxControllerID) {
        prompter::MsgBox(kNoFreeRecordNumber, prompter::vbOKOnly, kTitle);
        return;
    }
    // The name and description may reach the panel; the dialog stays open for a refused character.
    if (!PanelText::Accept(TxtControlsName->Text()) || !PanelText::Accept(TxtControlsDescription->Text()))
        return;
    // The text of a hidden standard box is read as well, which does no harm because models without
    // a standard have two equal codes. QEL740CH with the new standard gives 250.
    const int type = TypeCode(*model, cmbprinciple->Text());
    const std::shared_ptr<ClsControlInfo> driver = m_factory(model->driver, type);
    if (!driver)
        return;

    // Two numbers with different roles: ID takes the panel address the user picked, the controller
    // ID takes the record number found above. They need not be equal.
    driver->ID = address;
    driver->SetControllerID(recordNumber);
    driver->SetControllerName(TxtControlsName->Text());
    driver->SetControllerType(type);
    driver->SetDescription(TxtControlsDescription->Text());
    // The start zone holds the networking choice: 0 for stand-alone and 1 for networked, the order
    // in which Form_Load adds the items. Reordering that list would change what is stored.
    driver->SetStartZone(ComboNet->ListIndex());
    driver->SetModifyFlag(RecordState::kNew);
    ModPublic::g_bModified = true;
    // Called once the record is complete, as the driver registers the controller and builds its
    // nodes here. The controller becomes the current one only afterwards.
    driver->AddController();
    ModPublic::g_curController = driver;
    m_created = driver;
    accept();
}

void FrmAddController::CmdCancel_Click()
{
    reject();
}
