// What a model family gives the workbook exchange: the controller it creates for an import (type at
// creation, the type a nine-sheet workbook raises it to, the name's type string), the record classes
// its loops, devices, panels and equations are made of, how it numbers and files its equations, and
// whether it keeps its hand keys in one flat list. The export and import procedures hold no family
// knowledge of their own; a family plugs in by its entry here and by registering its driver.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClsBroadCast;
class ClsControlInfo;
class ClsDevInfo;
class ClsEquationInfo;
class ClsKeyInfo;
class ClsLoopInfo;
class ClsMultiKz;

struct ExchangeFamily {
    enum class Option { F4600, F7400, F310 };

    Option option = Option::F4600;
    QString caption; // the option's text in the dialog
    int createdType = 0; // ControllerType of a new controller
    int raisedType = 0; // ControllerType when the workbook has more than seven sheets
    QString typeString; // in the new controller's name: "03_" + typeString
    int equationDigits = 3; // the number in front of a stored equation
    bool gasEquations = false; // equations are filed into normal and gas lists
    bool flatHandKeys = false; // hand keys live in ClsControlInfo::handkeys (not in loop panels)

    std::function<std::shared_ptr<ClsLoopInfo>()> newLoop;
    std::function<std::shared_ptr<ClsDevInfo>()> newDevice;
    std::function<std::shared_ptr<ClsKeyInfo>()> newKey;
    std::function<std::shared_ptr<ClsEquationInfo>()> newEquation;
    std::function<std::shared_ptr<ClsMultiKz>()> newMultiKz;
    std::function<std::shared_ptr<ClsBroadCast>()> newBroadCast;

    // The entry of an option.
    static const ExchangeFamily& Of(Option option);
    // Whether this build has the family's driver (otherwise an import cannot create the controller).
    bool DriverAvailable() const;
};
