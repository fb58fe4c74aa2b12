// The class registry file: keys, values, the file format and its bad forms.

#include "ComRegistry.h"

#include "ComServerRegistration.h"
#include "TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

using namespace comlite;

namespace
{

// Exercises ComRegistry through its public calls and through the raw text of the file behind it.
// The fixture gives each test its own temporary folder and a registry path inside it. Edits stay
// in the ComRegistry object until Save writes them out, so tests check persistence by loading a
// second object or reading the text directly. The last test drives the same class through
// ApplyRegistration and ApplyUnregistration, which turn a table of entries into keys.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before the caller loads it.
void WriteAll(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class ComRegistryTest : public ::testing::Test
{
protected:
    TempFolder temp;
    // Initialised from temp, so it must stay declared after it: members are built in declaration
    // order.
    std::string path = temp.File("ComRegistry.ini");
};

TEST_F(ComRegistryTest, KeysAndValuesSurviveASaveAndLoad)
{
    ComRegistry reg(path);
    ASSERT_EQ(reg.Load(), S_OK); // missing file: empty registry
    EXPECT_FALSE(reg.KeyExists("CLSID"));
    ASSERT_EQ(reg.SetValue("CLSID\\{A}\\InprocServer32", "", "/opt/lib/libX.so"), S_OK);
    ASSERT_EQ(reg.SetValue("CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment"), S_OK);
    // Stores an empty string as the default value, which is not the same as having no default
    // value. The checks after loading tell the two apart.
    ASSERT_EQ(reg.SetValue("CLSID\\{A}", "", ""), S_OK);
    ASSERT_EQ(reg.CreateKey("CLSID\\{A}\\Programmable"), S_OK);
    // Only the first equals sign may split name from value, and a semicolon starts a comment only
    // at the start of a line. This value would come back cut short otherwise.
    ASSERT_EQ(reg.SetValue("Prog.Id", "", "value = with = signs; and ; semicolons"), S_OK);
    ASSERT_EQ(reg.Save(), S_OK);

    // A second object has nothing in memory, so what it answers can only come from the saved file.
    ComRegistry again(path);
    ASSERT_EQ(again.Load(), S_OK);
    EXPECT_TRUE(again.KeyExists("CLSID")); // parents are created
    EXPECT_TRUE(again.KeyExists("clsid\\{a}\\programmable")); // case does not matter
    EXPECT_EQ(again.GetValue("CLSID\\{A}\\INPROCSERVER32"), "/opt/lib/libX.so");
    EXPECT_EQ(again.GetValue("CLSID\\{A}\\InprocServer32", "threadingmodel"), "Apartment");
    EXPECT_EQ(again.GetValue("CLSID\\{A}"), ""); // an empty default value is kept...
    EXPECT_EQ(again.GetValue("CLSID\\{A}\\Programmable"), std::nullopt); // ...and differs from none
    EXPECT_EQ(again.GetValue("Prog.Id"), "value = with = signs; and ; semicolons");
    // Only direct children are listed, with the spelling they were created with.
    EXPECT_EQ(again.SubKeys("CLSID\\{A}"), (std::vector<std::string> { "InprocServer32", "Programmable" }));
    EXPECT_EQ(
        again.ValueNames("CLSID\\{A}\\InprocServer32"), (std::vector<std::string> { "", "ThreadingModel" }));

    const std::string text = ReadAll(path);
    // Pins the file format: a section per key, @ for the default value, then the named values,
    // with no blanks around the equals sign.
    EXPECT_NE(text.find("[CLSID\\{A}\\InprocServer32]\n@=/opt/lib/libX.so\nThreadingModel=Apartment\n"),
        std::string::npos)
        << text;
    // No temporary file is left beside the registry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
}

TEST_F(ComRegistryTest, DeletingAKeyTakesItsSubkeysOnly)
{
    ComRegistry reg(path);
    ASSERT_EQ(reg.CreateKey("CLSID\\{A}\\InprocServer32"), S_OK);
    ASSERT_EQ(reg.CreateKey("CLSID\\{A}\\Control"), S_OK);
    // Deleting by plain text prefix would take this key and {A}.1 too. A subkey is one whose path
    // continues with a backslash after the deleted key.
    ASSERT_EQ(reg.CreateKey("CLSID\\{A}x"), S_OK); // a sibling whose name starts alike
    ASSERT_EQ(reg.CreateKey("CLSID\\{A}.1"), S_OK);
    ASSERT_EQ(reg.DeleteKey("clsid\\{a}"), S_OK);
    EXPECT_FALSE(reg.KeyExists("CLSID\\{A}"));
    EXPECT_FALSE(reg.KeyExists("CLSID\\{A}\\Control"));
    EXPECT_TRUE(reg.KeyExists("CLSID\\{A}x"));
    EXPECT_TRUE(reg.KeyExists("CLSID\\{A}.1"));
    EXPECT_TRUE(reg.KeyExists("CLSID"));
    // The key is already gone, so a second delete reports it as missing instead of succeeding
    // silently.
    EXPECT_EQ(reg.DeleteKey("CLSID\\{A}"), REGDB_E_KEYMISSING);

    ASSERT_EQ(reg.SetValue("K", "N", "v"), S_OK);
    EXPECT_EQ(reg.DeleteValue("K", "n"), S_OK);
    EXPECT_EQ(reg.DeleteValue("K", "N"), REGDB_E_KEYMISSING);
    EXPECT_EQ(reg.DeleteValue("Nope", "N"), REGDB_E_KEYMISSING);
}

TEST_F(ComRegistryTest, MalformedKeysNamesAndValuesAreRefused)
{
    ComRegistry reg(path);
    // Covers an empty path, a leading, trailing or doubled backslash, and the brackets and line
    // breaks that would corrupt a section header in the file.
    const char* badKeys[] = { "", "\\CLSID", "CLSID\\", "CLSID\\\\X", "A[B]", "A\nB" };
    for (const char* key : badKeys) {
        EXPECT_EQ(reg.CreateKey(key), E_INVALIDARG) << key;
        EXPECT_EQ(reg.SetValue(key, "", "v"), E_INVALIDARG) << key;
    }
    // Each of these names would read back as something else: @ is the default value, = ends the
    // name, [ opens a section and ; opens a comment.
    const char* badNames[] = { "@", "a=b", "a\nb", "[x", ";x" };
    for (const char* name : badNames)
        EXPECT_EQ(reg.SetValue("K", name, "v"), E_INVALIDARG) << name;
    EXPECT_EQ(reg.SetValue("K", "", "line\nbreak"), E_INVALIDARG);
    EXPECT_EQ(reg.SetValue("K", "", "carriage\rreturn"), E_INVALIDARG);
    // A refused value must leave no trace. SetValue creates missing keys, so the checks have to
    // come before the key is made.
    EXPECT_FALSE(reg.KeyExists("K"));
}

TEST_F(ComRegistryTest, MalformedFilesGiveAnErrorAndAnEmptyRegistry)
{
    struct Case {
        const char* name;
        const char* text;
        HRESULT expected;
    };
    const Case cases[] = {
        { "value before any key", "@=x\n[K]\n", REGDB_E_INVALIDVALUE },
        { "line without =", "[K]\njunk\n", REGDB_E_INVALIDVALUE },
        { "unclosed section", "[K\n@=x\n", REGDB_E_INVALIDVALUE },
        { "malformed key", "[K\\\\L]\n", REGDB_E_INVALIDVALUE },
        { "empty value name", "[K]\n=x\n", REGDB_E_INVALIDVALUE },
        { "comments, blanks and CRLF are fine", "; c\r\n\r\n[K]\r\n@=x\r\n  \n", S_OK },
    };
    for (const auto& c : cases) {
        WriteAll(path, c.text);
        ComRegistry reg(path);
        EXPECT_EQ(reg.Load(), c.expected) << c.name;
        // K exists exactly when the load succeeded. In the case of the junk line, [K] was already
        // read before the error, so a failed load must drop what it had parsed so far.
        EXPECT_EQ(reg.KeyExists("K"), SUCCEEDED(c.expected)) << c.name;
    }
    ComRegistry folder(temp.Path().string()); // a folder, not a file
    EXPECT_EQ(folder.Load(), REGDB_E_READREGDB);
}

TEST_F(ComRegistryTest, AFailedSaveLeavesTheOldFile)
{
    WriteAll(path, "[Old]\n");
    ComRegistry missingFolder(temp.File("no/such/folder/ComRegistry.ini"));
    // Editing works without a usable folder because nothing touches the disk until Save.
    ASSERT_EQ(missingFolder.CreateKey("K"), S_OK);
    EXPECT_EQ(missingFolder.Save(), REGDB_E_WRITEREGDB);

    if (geteuid() != 0) { // permissions do not stop the superuser
        ComRegistry reg(path);
        ASSERT_EQ(reg.CreateKey("New"), S_OK);
        // Takes write permission from the folder, not from the file. Overwriting the file in place
        // would still work, so the expected failure shows that Save needs to create an entry in
        // the folder.
        chmod(temp.Path().c_str(), 0500);
        EXPECT_EQ(reg.Save(), REGDB_E_WRITEREGDB);
        // Write permission must return before the test ends, or TempFolder could not remove its
        // contents.
        chmod(temp.Path().c_str(), 0700);
        EXPECT_EQ(ReadAll(path), "[Old]\n");
    }
}

TEST_F(ComRegistryTest, DefaultPathComesFromTheSettingOrTheProgramFolder)
{
    const char* savedRegistry = std::getenv(ComRegistry::kPathVariable);
    // Copied at once, because the pointer from getenv may go stale when the variable is changed.
    // The pointer itself later serves only to tell unset from empty.
    const std::string saved = savedRegistry ? savedRegistry : "";
    setenv(ComRegistry::kPathVariable, path.c_str(), 1);
    EXPECT_EQ(ComRegistry::DefaultPath(), path);
    // The setting takes precedence, so it has to be removed before the fallback to the program
    // folder can be seen.
    unsetenv(ComRegistry::kPathVariable);
    const char* savedHome = std::getenv("QELCFG_HOME");
    const std::string home = savedHome ? savedHome : "";
    setenv("QELCFG_HOME", temp.Path().c_str(), 1);
    EXPECT_EQ(ComRegistry::DefaultPath(), (temp.Path() / "ComRegistry.ini").string());
    if (savedHome)
        setenv("QELCFG_HOME", home.c_str(), 1);
    else
        unsetenv("QELCFG_HOME");
    if (savedRegistry)
        setenv(ComRegistry::kPathVariable, saved.c_str(), 1);
}

TEST_F(ComRegistryTest, RegistrationTableWritesAndRemovesItsKeys)
{
    const RegistryEntry entries[] = {
        { "CLSID", "", "", RegistryEntry::kKeyOnly | RegistryEntry::kKeepOnUnregister },
        { "CLSID\\{A}", "", "A Class", RegistryEntry::kRemoveBeforeWrite },
        { "CLSID\\{A}\\InprocServer32", "", "%MODULE%" },
        { "CLSID\\{A}\\InprocServer32", "ThreadingModel", "Apartment" },
        { "CLSID\\{A}\\ToolboxBitmap32", "", "%MODULE%, 102", RegistryEntry::kRemoveBeforeWrite },
        { "CLSID\\{A}\\Control", "", "", RegistryEntry::kKeyOnly | RegistryEntry::kRemoveBeforeWrite },
        { "A.Prog.1", "", "A Class" },
    };
    ComRegistry reg(path);
    // Stale is not in the table. It disappears only because its parent {A} is marked
    // kRemoveBeforeWrite, which deletes the whole subtree.
    ASSERT_EQ(reg.SetValue("CLSID\\{A}\\Stale", "", "left from an older registration"), S_OK);
    ASSERT_EQ(reg.SetValue("CLSID\\{Other}", "", "another class"), S_OK);
    ASSERT_EQ(ApplyRegistration(reg, entries, "/p/libA.so"), S_OK);
    EXPECT_FALSE(reg.KeyExists("CLSID\\{A}\\Stale")); // removed before written again
    EXPECT_EQ(reg.GetValue("CLSID\\{A}\\InprocServer32"), "/p/libA.so");
    // %MODULE% is replaced inside a longer value too: "%MODULE%, 102" becomes "/p/libA.so, 102".
    EXPECT_EQ(reg.GetValue("CLSID\\{A}\\ToolboxBitmap32"), "/p/libA.so, 102");
    EXPECT_TRUE(reg.KeyExists("CLSID\\{A}\\Control"));
    EXPECT_EQ(reg.GetValue("CLSID\\{A}\\Control"), std::nullopt);
    EXPECT_EQ(reg.GetValue("CLSID"), std::nullopt);

    ApplyUnregistration(reg, entries);
    EXPECT_FALSE(reg.KeyExists("CLSID\\{A}"));
    EXPECT_FALSE(reg.KeyExists("A.Prog.1"));
    // CLSID stays because its entry carries kKeepOnUnregister. Removing it would also take
    // {Other}, which belongs to another class.
    EXPECT_TRUE(reg.KeyExists("CLSID"));
    EXPECT_TRUE(reg.KeyExists("CLSID\\{Other}"));

    EXPECT_EQ(ApplyRegistration(reg, entries, "relative/libA.so"), E_INVALIDARG);
    const RegistryEntry bad[] = { { "CLSID\\[bad]", "", "x" } };
    // The registry refuses brackets in a key, and ApplyRegistration reports that as a registration
    // error rather than passing on E_INVALIDARG.
    EXPECT_EQ(ApplyRegistration(reg, bad, "/p/libA.so"), SELFREG_E_CLASS);
}

} // namespace
