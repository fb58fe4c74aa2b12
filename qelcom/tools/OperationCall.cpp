/*
 * Calls an operation through IDispatch from plain text arguments and turns the outcome into a line
 * of text. The member's parameter list drives it all: it decides which inputs are parsed, what
 * storage the outputs get and what is read back after Invoke. CheckOperationInputs has to accept
 * the inputs before CallOperation runs, because the call neither counts them nor reports a number
 * that fails to parse. FormatOutcome then prints the result.
 */
#include "OperationCall.h"

#include "ComBstr.h"
#include "ComVariant.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace qelcom
{

namespace
{

    // The whole text must be the number: "12x" fails because parsing stops before the end, and a
    // leading blank or plus sign is refused by from_chars.
    bool ParseNumber(const std::string& text, long long low, long long high, long long& value)
    {
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        return !text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high;
    }

    // False means the kind has no numeric range, as for texts, and leaves low and high untouched.
    bool RangeOf(ParamKind kind, long long& low, long long& high)
    {
        switch (kind) {
        case ParamKind::Byte:
            low = 0;
            high = std::numeric_limits<uint8_t>::max();
            return true;
        case ParamKind::Short:
            low = std::numeric_limits<int16_t>::min();
            high = std::numeric_limits<int16_t>::max();
            return true;
        case ParamKind::Int:
            low = std::numeric_limits<int32_t>::min();
            high = std::numeric_limits<int32_t>::max();
            return true;
        default:
            return false;
        }
    }

} // namespace

// Returns an empty string when the inputs are fine, otherwise the message for the user.
std::string CheckOperationInputs(const MemberInfo& member, const std::vector<std::string>& inputs)
{
    if (inputs.size() != member.InputCount())
        return std::string(member.name) + " takes " + std::to_string(member.InputCount()) + " argument(s), "
            + std::to_string(inputs.size()) + " given";
    // Inputs are counted apart from parameters, since outputs use up a parameter but no input.
    // With a byte, an output text and a short, the third parameter reads inputs[1].
    std::size_t next = 0;
    for (std::size_t i = 0; i < member.params.size(); ++i) {
        if (!member.IsInput(i))
            continue;
        const std::string& text = inputs[next++];
        long long low = 0;
        long long high = 0;
        long long value = 0;
        if (RangeOf(member.params[i].kind, low, high) && !ParseNumber(text, low, high, value))
            return std::string(member.name) + ": " + member.params[i].name + " must be a number from "
                + std::to_string(low) + " to " + std::to_string(high) + ", not \"" + text + "\"";
    }
    return {};
}

OperationOutcome CallOperation(comlite::IDispatch& target, const MemberInfo& member,
    const std::vector<std::string>& inputs, long initialResult)
{
    // The variants below point straight into these vectors, so they are sized once and must not
    // grow until the outputs have been read.
    const std::size_t count = member.params.size();
    // Storage of the output arguments, one slot per parameter.
    std::vector<comlite::SHORT> shorts(count, 0);
    std::vector<comlite::LONG> longs(count, 0);
    std::vector<comlite::BSTR> texts(count, nullptr);
    std::vector<comlite::ComVariant> args(count);
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const ParamKind kind = member.params[i].kind;
        long long value = 0;
        switch (kind) {
        case ParamKind::Byte:
            // The parse result is ignored here; the range was settled by CheckOperationInputs,
            // which is also what keeps inputs[next++] within bounds.
            ParseNumber(inputs[next++], 0, std::numeric_limits<uint8_t>::max(), value);
            args[i] = comlite::ComVariant(comlite::MakeVariantUI1(static_cast<comlite::BYTE>(value)));
            break;
        case ParamKind::Short:
            ParseNumber(inputs[next++], std::numeric_limits<int16_t>::min(),
                std::numeric_limits<int16_t>::max(), value);
            args[i] = comlite::ComVariant(comlite::MakeVariantI2(static_cast<comlite::SHORT>(value)));
            break;
        case ParamKind::Int:
            ParseNumber(inputs[next++], std::numeric_limits<int32_t>::min(),
                std::numeric_limits<int32_t>::max(), value);
            args[i] = comlite::ComVariant(comlite::MakeVariantI4(static_cast<comlite::LONG>(value)));
            break;
        case ParamKind::Text: {
            comlite::VARIANT v;
            v.vt = comlite::VT_BSTR;
            v.bstrVal = comlite::BstrFromUtf8(inputs[next++]);
            args[i] = comlite::ComVariant(v);
            break;
        }
        case ParamKind::OutShort:
            args[i] = comlite::ComVariant(comlite::MakeVariantRef(&shorts[i]));
            break;
        case ParamKind::OutLong:
            args[i] = comlite::ComVariant(comlite::MakeVariantRef(&longs[i]));
            break;
        case ParamKind::OutText:
            args[i] = comlite::ComVariant(comlite::MakeVariantRef(&texts[i]));
            break;
        case ParamKind::Result:
            // The result slot starts with the caller's value, so that value is what comes back if
            // the target never writes a result.
            longs[i] = static_cast<comlite::LONG>(initialResult);
            args[i] = comlite::ComVariant(comlite::MakeVariantRef(&longs[i]));
            break;
        }
    }
    // Invoke takes the arguments last first.
    std::vector<comlite::VARIANT> reversed;
    reversed.reserve(count);
    // Counts down from count and uses i - 1, because an unsigned index could never fall below zero
    // to end the loop. Parameters a, b, c are passed as c, b, a.
    for (std::size_t i = count; i > 0; --i)
        reversed.push_back(args[i - 1].Get());
    comlite::DISPPARAMS params;
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<comlite::UINT>(count);
    // Receives Invoke's own return value, which is not used: the operation's result comes back
    // through its Result parameter.
    comlite::ComVariant ignored;
    OperationOutcome outcome;
    outcome.hr = target.Invoke(member.id, comlite::GUID_NULL, comlite::LOCALE_USER_DEFAULT,
        comlite::DISPATCH_METHOD, &params, ignored.Ptr(), nullptr, nullptr);
    // Read even when Invoke failed, so the slots then show their starting values or whatever was
    // written before the failure. Outputs keep the order of the parameters.
    for (std::size_t i = 0; i < count; ++i) {
        const ParamInfo& param = member.params[i];
        switch (param.kind) {
        case ParamKind::OutShort:
            outcome.outputs.emplace_back(param.name, std::to_string(shorts[i]));
            break;
        case ParamKind::OutLong:
            outcome.outputs.emplace_back(param.name, std::to_string(longs[i]));
            break;
        case ParamKind::OutText:
            outcome.outputs.emplace_back(param.name, comlite::Utf8FromBstr(texts[i]));
            // A string handed back through an output argument belongs to the caller, so it is
            // freed here, after its text has been copied. SysFreeString accepts null, which covers
            // an output that was never set.
            comlite::SysFreeString(texts[i]);
            break;
        case ParamKind::Result:
            outcome.result = longs[i];
            break;
        default:
            break;
        }
    }
    return outcome;
}

std::string FormatOutcome(const MemberInfo& member, const OperationOutcome& outcome)
{
    // For a result of 0 and one output n of 7 the line ends in "result=0 n=7". Values are written
    // without quotes or escapes, so a text with blanks appears as it is.
    std::string line = std::string(member.name) + " result=" + std::to_string(outcome.result);
    for (const auto& [name, value] : outcome.outputs)
        line += " " + name + "=" + value;
    // The code appears only on failure; without it, the result shown came from a call that went
    // through.
    if (comlite::FAILED(outcome.hr))
        line += " hr=" + comlite::HResultName(outcome.hr);
    return line;
}

} // namespace qelcom
