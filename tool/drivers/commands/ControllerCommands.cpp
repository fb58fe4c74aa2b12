#include "ControllerCommands.h"

#include "ClsControlInfoDriver.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "ControllerList.h"
#include "ControllerPage.h"
#include "DriverHost.h"
#include "ListView.h"
#include "ModPublic.h"
#include "NewControllerNumbers.h"
#include "PanelText.h"
#include "Prompter.h"
#include "TextBox.h"
#include "TreeView.h"
#include "WholeDownload.h"
#include "WholeUpload.h"

namespace
{
const QString kTitle = QStringLiteral("提示");
const QString kNetworked = QStringLiteral("联网");
const QString kStandAlone = QStringLiteral("单机");
const QString kControllerNode = QStringLiteral("CONTROLLER");
const QString kZonesNode = QStringLiteral("ZONES");
constexpr int kNameAddressDigits = 2;
constexpr int kModelColumn = 2;
constexpr int kNetColumn = 3;

QString NodeKey(const QString& kind, ClsControlInfoDriver& driver)
{
    ClsNodeType tag;
    tag.SetNodeType(kind, driver.shared_from_this(), driver.ControllerID());
    return tag.Getkey().value_or(QString());
}

QString ModelText(int controllerType)
{
    const QString* text = ModPublic::g_colControllerTypes.Item(NumberKey(controllerType));
    return text ? *text : QString();
}
} // namespace

ControllerCommands::ControllerCommands(ClsControlInfoDriver& driver, WholeTransfers transfers)
    : m_driver(driver)
    , m_transfers(std::move(transfers))
{
}

void ControllerCommands::Run(PaneButton button)
{
    if (button == PaneButton::Modify)
        modify(false);
    else if (button == PaneButton::Save)
        modify(true);
    else if (button == PaneButton::Delete)
        remove();
    else if (button == PaneButton::Download && m_transfers.download)
        m_transfers.download();
    else if (button == PaneButton::Upload && m_transfers.upload)
        m_transfers.upload();
}

QString ControllerCommands::DefaultControllerName(int address, const QString& modelText)
{
    return QStringLiteral("%1").arg(address, kNameAddressDigits, 10, QLatin1Char('0')) + QStringLiteral("_")
        + modelText;
}

void ControllerCommands::modify(bool save)
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    // The address box lists the family's addresses; it shows none for a stored address outside them. Any
    // other text ends the command before anything changes, saying so: the engineer picks one from the list.
    bool ok = false;
    const int address = main->CmbComtrolsAddress->Text().trimmed().toInt(&ok);
    const FamilyCommandRules& rules = m_driver.CommandRules();
    if (!ok || address < rules.minControllerAddress || address > rules.maxControllerAddress) {
        prompter::MsgBox(QStringLiteral("控制器地址无效，请在地址列表中选择 %1 到 %2 之间的地址")
                             .arg(rules.minControllerAddress)
                             .arg(rules.maxControllerAddress),
            prompter::vbOKOnly, kTitle);
        ModPublic::g_bOperating = false;
        return;
    }
    // Another controller of the project at that address, or a stored row the project did not load (of a
    // type no driver knows): two controllers would share one panel address.
    if (NewControllerNumbers().AddressTaken(address, &m_driver)) {
        prompter::MsgBox(QStringLiteral("这个控制器已经存在"), prompter::vbOKOnly, kTitle);
        main->CmbComtrolsAddress->SetText(QString::number(m_driver.ID));
        ModPublic::g_bOperating = false;
        return;
    }
    const QString startZone = main->TextStartZone->Text();
    bool numeric = false;
    startZone.trimmed().toDouble(&numeric);
    if (startZone.isEmpty() || startZone.contains(QLatin1Char('.')) || !numeric) {
        const bool malformed = startZone.isEmpty() || startZone.contains(QLatin1Char('.'));
        prompter::MsgBox(malformed ? QStringLiteral("无效的起始分区号") : rules.startZoneNotNumberText,
            prompter::vbOKOnly, kTitle);
        main->TextStartZone->SetText(QStringLiteral("0"));
        ModPublic::g_bOperating = false;
        return;
    }

    // The name and description may reach the panel: a character its code page lacks is refused, and
    // the box keeps the rest of its text for the next try.
    for (ui::TextBox* box : { main->TxtControlsName, main->TxtControlsDescription }) {
        if (!PanelText::Accept(box->Text())) {
            box->SetText(PanelText::WithoutUnencodable(box->Text()));
            ModPublic::g_bOperating = false;
            return;
        }
    }

    m_driver.ID = address;
    m_driver.SetDescription(main->TxtControlsDescription->Text());
    m_driver.SetControllerName(main->TxtControlsName->Text());
    // A stored value the choice does not list (none selected) stays as stored until the user picks one.
    if (main->ComboNet->ListIndex() >= 0)
        m_driver.SetStartZone(main->ComboNet->ListIndex());
    m_driver.SetModifyFlag(2);
    const int typeBefore = m_driver.ControllerType();
    if (rules.typeForStandard) {
        m_driver.SetControllerType(rules.typeForStandard(main->CmbControlsPrinciple->Text(), typeBefore));
        // The loops of the new type may hold panels the old type's were never given at loading.
        m_driver.TakeStoredLoopPanels(typeBefore);
        if (rules.standardSwitchLocksChoice && m_driver.ControllerType() != typeBefore
            && ControllerPage::AllNewStandards().count(m_driver.ControllerType()))
            main->CmbControlsPrinciple->setEnabled(false);
    }
    ModPublic::g_bModified = true;

    const QString modelText = ModelText(m_driver.ControllerType());
    if (m_driver.ControllerName().isEmpty()) {
        m_driver.SetControllerName(DefaultControllerName(address, modelText));
        main->TxtControlsName->SetText(m_driver.ControllerName());
    }
    if (ui::TreeNode* node = main->TVController->Node(NodeKey(kControllerNode, m_driver)))
        node->SetText(m_driver.ControllerName());
    if (ui::TreeNode* node = main->TVZone->Node(NodeKey(kZonesNode, m_driver)))
        node->SetText(m_driver.ControllerName());
    const QString net = m_driver.StartZone() > 0 ? kNetworked : kStandAlone;
    if (ui::ListItem* item = main->LVControlsDetail->Item(
            ControllerList::RowOf(*main->LVControlsDetail, m_driver.ControllerID()))) {
        item->SetText(QString::number(m_driver.ID));
        item->SetSubItem(1, m_driver.ControllerName());
        // The model column follows a change of standard at once.
        item->SetSubItem(kModelColumn, modelText);
        item->SetSubItem(kNetColumn, net);
    }
    if (save) {
        m_driver.SetControllerName(main->TxtControlsName->Text());
        m_driver.SetModifyFlag(2);
        if (rules.beforeControllerSave)
            rules.beforeControllerSave(m_driver);
        // Panels the new type's loops hold none of go from memory once saved, as a restart leaves them
        // out; a save that failed keeps them, so nothing unsaved is lost.
        if (m_driver.Save())
            m_driver.DropLoopPanels(typeBefore);
    }
}

void ControllerCommands::remove()
{
    if (prompter::MsgBox(QStringLiteral("确定吗?"), prompter::vbYesNo, kTitle) == prompter::vbYes)
        m_driver.DelController();
}
