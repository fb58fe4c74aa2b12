/*
 * Holds the class registry data as one constant table and hands it out as a span, so registering
 * and unregistering work from the same rows. Macros join the identifiers into key paths and values
 * at compile time. The order of the rows matters, because keys are listed ahead of their own
 * subkeys.
 */
#include "QelComRegistration.h"

namespace qelcom
{

namespace
{

    using comlite::RegistryEntry;

// A macro rather than a constant, so that the compiler can join it with neighbouring literals into
// one key path. It must name the same class as CLSID_QelComCtl, or the registry would announce a
// class that DllGetClassObject does not serve.
#define QELCOM_CLSID_TEXT "{FBD17353-931E-4422-B22E-48AB17E718F4}"
#define QELCOM_LIBID_TEXT "{0CC0E8C9-4384-4682-82D9-E090F813F227}"
#define QELCOM_CLASS_KEY "CLSID\\" QELCOM_CLSID_TEXT

    constexpr const char* kClassName = "QelComCtl Class";

    // The CLSID root is shared with the other COM classes of the system, hence its flag to keep it
    // on unregistering. The class key is flagged for removal before writing, so it must stay ahead
    // of its subkeys; placed later, it would endanger rows already written.
    const RegistryEntry kEntries[] = {
        { "QelCom.QelComCtl.1", "", kClassName },
        { "QelCom.QelComCtl.1\\CLSID", "", QELCOM_CLSID_TEXT },
        { "QelCom.QelComCtl", "", kClassName },
        { "QelCom.QelComCtl\\CLSID", "", QELCOM_CLSID_TEXT },
        { "QelCom.QelComCtl\\CurVer", "", "QelCom.QelComCtl.1" },
        { "CLSID", "", "", RegistryEntry::kKeyOnly | RegistryEntry::kKeepOnUnregister },
        { QELCOM_CLASS_KEY, "", kClassName, RegistryEntry::kRemoveBeforeWrite },
        { QELCOM_CLASS_KEY "\\ProgID", "", "QelCom.QelComCtl.1" },
        { QELCOM_CLASS_KEY "\\VersionIndependentProgID", "", "QelCom.QelComCtl" },
        { QELCOM_CLASS_KEY "\\Programmable", "", "",
            RegistryEntry::kKeyOnly | RegistryEntry::kRemoveBeforeWrite },
        { QELCOM_CLASS_KEY "\\InprocServer32", "", "%MODULE%" },
        { QELCOM_CLASS_KEY "\\InprocServer32", "ThreadingModel", "Apartment" },
        { QELCOM_CLASS_KEY "\\Control", "", "", RegistryEntry::kKeyOnly | RegistryEntry::kRemoveBeforeWrite },
        { QELCOM_CLASS_KEY "\\Insertable", "", "",
            RegistryEntry::kKeyOnly | RegistryEntry::kRemoveBeforeWrite },
        { QELCOM_CLASS_KEY "\\ToolboxBitmap32", "", "%MODULE%, 102", RegistryEntry::kRemoveBeforeWrite },
        { QELCOM_CLASS_KEY "\\MiscStatus", "", "0" },
        { QELCOM_CLASS_KEY "\\MiscStatus\\1", "", "139665" },
        { QELCOM_CLASS_KEY "\\TypeLib", "", QELCOM_LIBID_TEXT },
        { QELCOM_CLASS_KEY "\\Version", "", "1.0" },
    };

} // namespace

std::span<const comlite::RegistryEntry> RegistrationEntries()
{
    // The span refers to the static table, so it stays valid as long as the library is loaded.
    return kEntries;
}

} // namespace qelcom
