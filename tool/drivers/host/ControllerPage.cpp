/*
 * Copies one controller's values into the host's page inputs. Fill first finds whether the type is
 * a new-standard one, because that decides the standard box, its lock and the model string. Every
 * input is written on each call, so nothing remains from the controller shown before.
 */
#include "ControllerPage.h"

#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "DriverHost.h"
#include "ModPublic.h"
#include "TextBox.h"

namespace
{
const QString kNewStandard = QStringLiteral("新国标");
const QString kOldStandard = QStringLiteral("旧国标");

// Selects the entry of a list-style combo that reads `text`; none when there is no such entry.
void SelectOrNone(ui::ComboBox& combo, const QString& text)
{
    // Index -1 clears the selection, so a text without an entry does not leave the previous one
    // showing.
    if (text.isEmpty() || !combo.SetText(text))
        combo.SetListIndex(-1);
}
} // namespace

const std::map<int, int>& ControllerPage::AllNewStandards()
{
    using C = ClsControlInfo;
    static const std::map<int, int> bases { { C::kType310New, C::kType310 }, { C::kType740New, C::kType740 },
        { C::kType7400New, C::kType7400 }, { C::kType4600New, C::kType4600 } };
    return bases;
}

void ControllerPage::Fill(DriverHost& main, const ClsControlInfo& controller,
    const std::map<int, int>& newStandardBase, const Options& options)
{
    const int address = controller.ID;
    // Address 255 is looked up as "255", while 0 or 256 becomes an empty text and selects nothing.
    SelectOrNone(*main.CmbComtrolsAddress,
        address >= 1 && address <= kMaxAddress ? QString::number(address) : QString());

    const int type = controller.ControllerType();
    const auto base = newStandardBase.find(type);
    const bool newStandard = base != newStandardBase.end();
    if (options.writesStandard) {
        main.CmbControlsPrinciple->SetText(newStandard ? kNewStandard : kOldStandard);
        // Changeable only for a type that is neither new-standard nor listed as fixed.
        main.CmbControlsPrinciple->setEnabled(!newStandard && !options.fixedStandardTypes.contains(type));
    } else {
        // A family without standards stores no choice: the box shows none and takes none, rather than
        // keeping what the previous controller's page left.
        main.CmbControlsPrinciple->SetListIndex(-1);
        main.CmbControlsPrinciple->setEnabled(false);
    }
    // A new-standard type is looked up under its base: kType740New shows the model string of
    // kType740.
    const QString* model = ModPublic::g_colControllerTypes.Item(NumberKey(newStandard ? base->second : type));
    SelectOrNone(*main.CmbControlsMT, model ? *model : QString());

    main.TxtControlsName->SetText(controller.ControllerName());
    const int startZone = controller.StartZone();
    main.TextStartZone->SetText(QString::number(startZone));
    // With StartZone 5, the option selects index 1; without it, 5 selects nothing. Values 0 and 1
    // select their own index either way.
    if (options.networkedAboveZero && startZone > kNetworked)
        main.ComboNet->SetListIndex(kNetworked);
    else
        main.ComboNet->SetListIndex(startZone == kStandAlone || startZone == kNetworked ? startZone : -1);
    main.TxtControlsDescription->SetText(controller.Description());
}
