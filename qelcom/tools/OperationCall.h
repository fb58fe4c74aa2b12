#pragma once

// Calls one operation of the control object by name through IDispatch, with its input arguments given
// as texts (numbers in decimal, texts in UTF-8), and gives back the result code and every output
// argument as text.

#include "ComDispatch.h"
#include "QelComMembers.h"

#include <string>
#include <utility>
#include <vector>

namespace qelcom
{

struct OperationOutcome {
    comlite::HRESULT hr = comlite::S_OK;
    long result = 0;
    std::vector<std::pair<std::string, std::string>> outputs; // name, value (texts in UTF-8)
};

// Checks the input texts against the operation's parameters: their number and each number's range.
// Answers an error message, empty when they fit.
std::string CheckOperationInputs(const MemberInfo& member, const std::vector<std::string>& inputs);

// Calls the operation (inputs must have passed CheckOperationInputs). The result argument starts as
// `initialResult`, so an operation that leaves it untouched reports that value.
OperationOutcome CallOperation(comlite::IDispatch& target, const MemberInfo& member,
    const std::vector<std::string>& inputs, long initialResult = 0);

// "name result=N out=value ...", the line qelcom-call prints.
std::string FormatOutcome(const MemberInfo& member, const OperationOutcome& outcome);

} // namespace qelcom
