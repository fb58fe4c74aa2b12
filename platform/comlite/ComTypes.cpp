/*
 * Turns result codes into text by a linear search through a constant table, with hexadecimal
 * digits for a code the table lacks.
 */
#include "ComTypes.h"

#include <array>
#include <cstdio>
#include <utility>

namespace comlite
{

namespace
{
    // Pairs a code with its spelling; the names are string literals, so the pointers stay valid
    // for the whole run.
    struct NamedCode {
        HRESULT code;
        const char* name;
    };

    // Where two names share a number, the first listed is shown.
    constexpr std::array kNamedCodes {
        NamedCode { S_OK, "S_OK" },
        NamedCode { S_FALSE, "S_FALSE" },
        NamedCode { E_NOTIMPL, "E_NOTIMPL" },
        NamedCode { E_NOINTERFACE, "E_NOINTERFACE" },
        NamedCode { E_POINTER, "E_POINTER" },
        NamedCode { E_ABORT, "E_ABORT" },
        NamedCode { E_FAIL, "E_FAIL" },
        NamedCode { E_UNEXPECTED, "E_UNEXPECTED" },
        NamedCode { E_ACCESSDENIED, "E_ACCESSDENIED" },
        NamedCode { E_OUTOFMEMORY, "E_OUTOFMEMORY" },
        NamedCode { E_INVALIDARG, "E_INVALIDARG" },
        NamedCode { CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION" },
        NamedCode { CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE" },
        NamedCode { REGDB_E_READREGDB, "REGDB_E_READREGDB" },
        NamedCode { REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB" },
        NamedCode { REGDB_E_KEYMISSING, "REGDB_E_KEYMISSING" },
        NamedCode { REGDB_E_INVALIDVALUE, "REGDB_E_INVALIDVALUE" },
        NamedCode { REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG" },
        NamedCode { CO_E_CLASSSTRING, "CO_E_CLASSSTRING" },
        NamedCode { CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND" },
        NamedCode { CO_E_ERRORINDLL, "CO_E_ERRORINDLL" },
        NamedCode { SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB" },
        NamedCode { SELFREG_E_CLASS, "SELFREG_E_CLASS" },
        NamedCode { CONNECT_E_CANNOTCONNECT, "CONNECT_E_CANNOTCONNECT" },
        NamedCode { DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE" },
        NamedCode { DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND" },
        NamedCode { DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND" },
        NamedCode { DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH" },
        NamedCode { DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME" },
        NamedCode { DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS" },
        NamedCode { DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE" },
        NamedCode { DISP_E_OVERFLOW, "DISP_E_OVERFLOW" },
        NamedCode { DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT" },
    };
} // namespace

// The first match decides, so table order matters for shared numbers: CONNECT_E_NOCONNECTION and
// SELFREG_E_TYPELIB are both 0x80040200, and the result is `SELFREG_E_TYPELIB`. A connection
// point's code can therefore show up under a self-registration name.
std::string HResultName(HRESULT hr)
{
    for (const auto& named : kNamedCodes) {
        if (named.code == hr)
            return named.name;
    }
    // The text needs 11 characters: `0x`, eight digits and the terminating null. Failure codes are
    // negative, and the cast to unsigned gives %X the type it expects while keeping the bits, so
    // an unlisted 0x80040155 prints as `0x80040155` and an unlisted 2 as `0x00000002`.
    std::array<char, 16> text {};
    std::snprintf(text.data(), text.size(), "0x%08X", static_cast<unsigned>(hr));
    return text.data();
}

} // namespace comlite
