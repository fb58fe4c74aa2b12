// The check of the equation editor and the list row it makes: the condition rows (device code and the
// relation to the next condition), the relation mark and the action rows (device code and delay) become
// one row of the equation list, or the first rule they break becomes a refusal with its message and its
// title. The family's device limit and gas rule come with its EquationRules. Pure logic: the commands
// read the editor grids into rows and write the result back.
#pragma once

#include "EquationRules.h"

#include <QString>
#include <optional>
#include <vector>

class EquationEditorCheck
{
public:
    struct ConditionRow {
        QString code; // column 1
        QString relation; // column 2: "+" or "x" to the next condition
    };
    struct ActionRow {
        QString code; // column 1: 8-character code, characters 7-8 the device type
        QString delay; // column 2
    };

    // How a refusal's message box is titled.
    enum class Title {
        Prompt, // "提示"
        Empty, // an empty caption
        Omitted, // the message box's default title
    };
    struct Refusal {
        QString message;
        Title title = Title::Prompt;
    };

    struct Outcome {
        std::optional<Refusal> refusal;
        // The relation cell of the last condition row is emptied (also when a later rule refuses).
        bool clearLastRelation = false;
        // The list row: "1", Tab, conditions, Tab, relation mark, Tab, action terms (Tab-separated cells).
        QString rowText;
        // The list grid's FormatString for this row, and the columns it needs.
        QString header;
        int cols = 0;
    };

    // Checks the rows in the editor's order and builds the row: at most rules.maxDevices rows of the
    // two grids together, and (two lists) the gas rule of the list on show (`gasList`: the gas list).
    static Outcome Build(const std::vector<ConditionRow>& conditions, const QString& relationMark,
        const std::vector<ActionRow>& actions, const EquationRules& rules, bool gasList);

    // The refusal of an equation that names `devices` condition and action devices where the family's
    // formula holds fewer (none within it): the editor's check, and the equation dialog's for a text
    // typed whole.
    static std::optional<Refusal> DeviceLimit(std::size_t devices, const EquationRules& rules);
    // The caption of a refusal's message box.
    static QString TitleText(Title title);

    // The list grid's header cells.
    static const QString kIdHeader;
    static const QString kDeviceHeader;
    static const QString kRelationHeader;
};
