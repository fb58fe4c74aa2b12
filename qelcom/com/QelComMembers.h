#pragma once

// The operations of IQelComCtl as data: name, DISPID and parameters in interface order. Tools and
// tests use it to call the operations by name.

#include "ComDispatch.h"

#include <string_view>
#include <vector>

namespace qelcom
{

enum class ParamKind {
    Byte, // 8-bit unsigned in
    Short, // 16-bit signed in
    Int, // 32-bit signed in
    Text, // text in
    OutShort,
    OutLong,
    OutText,
    Result, // the result code (out long), always the last parameter
};

struct ParamInfo {
    const char* name;
    ParamKind kind;
};

struct MemberInfo {
    const char* name;
    comlite::DISPID id;
    std::vector<ParamInfo> params;

    bool IsInput(std::size_t index) const;
    std::size_t InputCount() const;
};

// Every operation (the members after the stock properties), in interface order.
const std::vector<MemberInfo>& QelComOperations();
// The operation of that name (exact spelling), or nullptr.
const MemberInfo* FindOperation(std::string_view name);

} // namespace qelcom
