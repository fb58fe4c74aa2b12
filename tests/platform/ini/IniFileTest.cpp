/*
 * Tests reading and writing of INI files that are stored in GBK while names and values are passed
 * in and out as UTF-8. Each test stores exact bytes in its own folder, calls ini::ReadString,
 * ReadInt or WriteString, and compares the returned value or the whole file. Comparing whole files
 * shows that a write leaves the other lines, their order and their line ends alone. Several tests
 * also count the folder's entries to catch temporary files left by a write.
 */
#include "IniFile.h"

#include "Gbk.h"

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace
{

std::string Gbk(std::string_view utf8)
{
    return codepage::Utf8ToGbk(utf8);
}

// A fresh folder per test, removed afterwards.
class IniFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qel-ini-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable buffer, and pattern holds
        // the real folder name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // The error_code overload does not throw on a failed removal, so cleanup cannot turn a
        // passed test into a failed one.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    fs::path File(const char* name = "test.ini") const { return m_folder / name; }

    static void Store(const fs::path& file, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the caller goes on.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string Load(const fs::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        return { std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>() };
    }
    // Counts files, folders and links alike, without descending into subfolders.
    std::size_t EntriesInFolder() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()));
    }

    fs::path m_folder;
};

// A GBK file with CR LF line ends, as the programs find them.
std::string SampleFile()
{
    // [com] repeats [Com] in another case, with a different Port and a key of its own, to show
    // which section wins. The last section name is added outside Gbk() because it is already raw
    // GBK: one character whose second byte, 0x41, is also the ASCII letter A.
    return "; settings\r\n"
           "[Com]\r\n"
           "Port=3\r\n"
           "\r\n"
        + Gbk("[用户信息]\r\n"
              "PassWord = secret \r\n"
              "Empty=\r\n"
              "Quoted=\"  q  \"\r\n"
              "Single='x'\r\n"
              "Name=用户信息\r\n"
              "Number=12abc\r\n"
              "Neg=-5\r\n"
              "Spaced=  42\r\n"
              "Junk=abc\r\n"
              "Huge=99999999999\r\n"
              "Equals=a=b\r\n"
              ";Commented=1\r\n"
              "[com]\r\n"
              "Port=9\r\n"
              "Later=1\r\n")
        + "[x\x81\x41]\r\n"
          "K=upper\r\n";
}

struct ReadCase {
    const char* name;
    const char* section;
    const char* key;
    const char* defaultValue;
    // Size of the result buffer including its terminator, as in the Windows profile functions:
    // room 4 leaves three bytes of text, room 1 leaves none.
    std::size_t room;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniReadString : public IniFileTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(IniReadString, ReadsValueOrDefault)
{
    const ReadCase& c = GetParam();
    Store(File(), SampleFile());
    EXPECT_EQ(ini::ReadString(c.section, c.key, c.defaultValue, c.room, File()), c.expected);
}

// Only the first section of a matching name is searched, so Later, present just in the second
// [com], gives the default. An existing empty value wins over the default. With room 4, "secret"
// is cut to "sec", while the Chinese value keeps one character because a second would not fit
// whole. In the TrailByte cases, GBK 81 41 and 81 61 are different characters although their
// second bytes are A and a, so case folding must skip second bytes.
INSTANTIATE_TEST_SUITE_P(Cases, IniReadString,
    testing::Values(ReadCase { "Plain", "Com", "Port", "1", 256, "3" },
        ReadCase { "NamesIgnoreCase", "COM", "pORT", "1", 256, "3" },
        ReadCase { "FirstOfDuplicateSections", "com", "Port", "1", 256, "3" },
        ReadCase { "KeyOnlyInLaterDuplicateSection", "Com", "Later", "d", 256, "d" },
        ReadCase { "ChineseSection", "用户信息", "PassWord", "475", 256, "secret" },
        ReadCase { "BlanksAroundNamesIgnored", " 用户信息 ", " PassWord ", "475", 256, "secret" },
        ReadCase { "ChineseValue", "用户信息", "Name", "", 256, "用户信息" },
        ReadCase { "EmptyValueIsNotDefault", "用户信息", "Empty", "475", 256, "" },
        ReadCase { "DoubleQuotesRemoved", "用户信息", "Quoted", "", 256, "  q  " },
        ReadCase { "SingleQuotesRemoved", "用户信息", "Single", "", 256, "x" },
        ReadCase { "ValueMayHoldEquals", "用户信息", "Equals", "", 256, "a=b" },
        ReadCase { "MissingKey", "用户信息", "Nothing", "475", 256, "475" },
        ReadCase { "CommentIsNoKey", "用户信息", "Commented", "no", 256, "no" },
        ReadCase { "MissingSection", "Other", "Port", "1", 256, "1" },
        ReadCase { "KeyOfAnotherSection", "Com", "PassWord", "475", 256, "475" },
        ReadCase { "CutToRoomLessOne", "用户信息", "PassWord", "", 4, "sec" },
        ReadCase { "CutNeverSplitsCharacter", "用户信息", "Name", "", 4, "用" },
        ReadCase { "DefaultCutToo", "Other", "Port", "12345", 3, "12" },
        ReadCase { "RoomOne", "Com", "Port", "1", 1, "" }, ReadCase { "RoomZero", "Com", "Port", "1", 0, "" },
        ReadCase { "TrailByteNotFolded", "x\xE4\xB9\xA4", "K", "none", 256, "none" },
        ReadCase { "TrailByteExact", "x\xE4\xB8\x84", "K", "none", 256, "upper" }),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Reading stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0. A
// number too large is held at INT_MAX. An empty value counts as missing and gives the default,
// unlike in ReadString, where it is returned as empty.
TEST_F(IniFileTest, ReadIntTakesLeadingDigits)
{
    Store(File(), SampleFile());
    const struct {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {
        { "Com", "Port", 3 },
        { "用户信息", "Number", 12 },
        { "用户信息", "Neg", -5 },
        { "用户信息", "Spaced", 42 },
        { "用户信息", "Junk", 0 },
        { "用户信息", "Huge", INT_MAX },
        { "用户信息", "Empty", 3000 },
        { "用户信息", "Missing", 3000 },
        { "TimeParm", "COM1", 3000 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini::ReadInt(c.section, c.key, 3000, File()), c.expected) << c.key;
}

TEST_F(IniFileTest, MissingOrUnreadableFileGivesDefault)
{
    EXPECT_EQ(ini::ReadString("Com", "Port", "1", 256, File("absent.ini")), "1");
    EXPECT_EQ(ini::ReadInt("TimeParm", "COM3", 3000, File("absent.ini")), 3000);
    // A folder under the file's name exists but cannot be read as a file, a different path from
    // the absent file above.
    fs::create_directory(File("folder.ini"));
    EXPECT_EQ(ini::ReadString("Com", "Port", "1", 256, File("folder.ini")), "1");
    EXPECT_EQ(ini::ReadInt("Com", "Port", 7, File("folder.ini")), 7);
    Store(File("empty.ini"), "");
    EXPECT_EQ(ini::ReadString("Com", "Port", "1", 256, File("empty.ini")), "1");
}

TEST_F(IniFileTest, ReadsLfFilesAndInvalidBytes)
{
    // The literal is split after \xFF because a hex escape would otherwise take the following b as
    // another digit.
    Store(File(),
        "[Com]\nPort=5\nBad=a\xFF"
        "b\n");
    EXPECT_EQ(ini::ReadString("Com", "Port", "1", 256, File()), "5");
    // 0xFF is no valid GBK byte. It comes back as U+FFFD, EF BF BD in UTF-8, and the b after it
    // survives.
    EXPECT_EQ(ini::ReadString("Com", "Bad", "", 256, File()),
        "a\xEF\xBF\xBD"
        "b");
}

TEST_F(IniFileTest, WriteCreatesFileWithSectionAndKey)
{
    EXPECT_TRUE(ini::WriteString("Com", "Port", "5", File()));
    EXPECT_EQ(Load(File()), "[Com]\r\nPort=5\r\n");
    EXPECT_TRUE(ini::WriteString("用户信息", "PassWord", "密码", File()));
    // A new section goes to the end of the file, and its name, key and value are stored as GBK.
    EXPECT_EQ(Load(File()), "[Com]\r\nPort=5\r\n" + Gbk("[用户信息]\r\nPassWord=密码\r\n"));
    EXPECT_EQ(ini::ReadString("用户信息", "PassWord", "475", 256, File()), "密码");
    EXPECT_EQ(ini::ReadInt("Com", "Port", 1, File()), 5);
}

TEST_F(IniFileTest, WriteReplacesValueAndKeepsEverythingElse)
{
    const std::string before = SampleFile();
    Store(File(), before);
    EXPECT_TRUE(ini::WriteString("COM", "PORT", "7", File()));
    std::string expected = before;
    // find stops at the first match, the Port of [Com]; the 9 in the later [com] must stay. The
    // key keeps the file's spelling although the call says PORT.
    expected.replace(expected.find("Port=3"), 6, "Port=7");
    EXPECT_EQ(Load(File()), expected);

    // Blanks before the old value stay, the old value with its trailing blanks goes.
    EXPECT_TRUE(ini::WriteString("用户信息", "PassWord", "新", File()));
    // The 18 characters are the key, the " = ", the six letters of the old value and its trailing
    // blank.
    expected.replace(expected.find("PassWord = secret "), 18, "PassWord = " + Gbk("新"));
    EXPECT_EQ(Load(File()), expected);

    EXPECT_TRUE(ini::WriteString("用户信息", "Empty", "", File()));
    // Writing an empty value over an empty one succeeds and leaves the bytes as they were.
    EXPECT_EQ(Load(File()), expected);
    EXPECT_EQ(EntriesInFolder(), 1u); // no temporary file left behind
}

TEST_F(IniFileTest, WriteAddsKeyAfterLastEntryOfSection)
{
    Store(File(), "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n");
    EXPECT_TRUE(ini::WriteString("a", "z", "3", File()));
    // The key goes right after x=1, not before [B], so the blank line and the comment stay with
    // the section they introduce.
    EXPECT_EQ(Load(File()), "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\n");
    EXPECT_TRUE(ini::WriteString("B", "w", "4", File()));
    EXPECT_EQ(Load(File()), "[A]\r\nx=1\r\nz=3\r\n\r\n; about B\r\n[B]\r\ny=2\r\nw=4\r\n");
}

TEST_F(IniFileTest, WriteFollowsLineEndsOfTheFile)
{
    Store(File(), "[A]\nx=1"); // LF ends, no line break at the end
    EXPECT_TRUE(ini::WriteString("A", "y", "2", File()));
    // The last line had no line break, so one is added before the new key; otherwise the two would
    // run together as x=1y=2.
    EXPECT_EQ(Load(File()), "[A]\nx=1\ny=2\n");
    EXPECT_TRUE(ini::WriteString("TimeParm", "COM1", "1500", File()));
    EXPECT_EQ(Load(File()), "[A]\nx=1\ny=2\n[TimeParm]\nCOM1=1500\n");

    Store(File("b.ini"), "[A]"); // section line alone, no line break
    EXPECT_TRUE(ini::WriteString("A", "k", "v", File("b.ini")));
    // With no line end in the file to follow, CR LF is used.
    EXPECT_EQ(Load(File("b.ini")), "[A]\r\nk=v\r\n");
}

TEST_F(IniFileTest, RefusedWritesChangeNothing)
{
    const std::string before = "[Com]\r\nPort=3\r\n";
    Store(File(), before);
    // Values with line breaks, empty names, and names holding characters that are INI syntax would
    // be read back as something else. Text that cannot be converted to GBK is refused too, rather
    // than stored altered.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        { "Com", "Port", "1\r\n[Evil]" }, // would add lines
        { "Com", "Port", "a\nb" }, { "Com", "", "1" }, { "", "Port", "1" }, { "Com", "a=b", "1" },
        { "Com", "[X", "1" }, { "Co]m", "Port", "1" }, { "Com", "Port", "😀" }, // GBK cannot hold it
        { "Com\xFF", "Port", "1" }, // not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ini::WriteString(c.section, c.key, c.value, File())) << c.section << "/" << c.key;
        EXPECT_EQ(Load(File()), before);
    }
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(IniFileTest, WriteFailsWhereFileCannotBeWritten)
{
    EXPECT_FALSE(ini::WriteString("Com", "Port", "1", m_folder / "missing" / "ComPort.ini"));
    // A failed write must not create the missing parent folder.
    EXPECT_FALSE(fs::exists(m_folder / "missing"));
    fs::create_directory(File("folder.ini"));
    EXPECT_FALSE(ini::WriteString("Com", "Port", "1", File("folder.ini")));
    EXPECT_TRUE(fs::is_directory(File("folder.ini")));
}

// A write cut off by the file-size limit (the disk full, as the writer sees it) fails: an existing file
// keeps its content and no temporary file is left beside it; a new file is not left half-written.
TEST_F(IniFileTest, CutOffWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    const std::string before = "[Com]\r\nPort=3\r\n";
    Store(File("old.ini"), before);
    // The 15 bytes of the old file fit within the limit, while the value alone takes 256, so the
    // write is cut off partway.
    constexpr rlim_t kLimit = 64;
    const std::string value(4 * kLimit, 'v');
    // Returns true when the limit cannot be read or set, so that the EXPECT_FALSE below fails
    // instead of passing without having tested anything.
    const auto cutOffWrite = [&](const fs::path& file) {
        rlimit saved {};
        if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
            return true;
        // Past the limit a write answers EFBIG instead of ending the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered: a process may raise it again up to the hard limit
        // without special rights.
        limited.rlim_cur = kLimit;
        const bool limitSet = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
        const bool written = !limitSet || ini::WriteString("Com", "Port", value, file);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The handler returns only after the limit is lifted, since the default action of SIGXFSZ
        // ends the process.
        std::signal(SIGXFSZ, oldHandler);
        return written;
    };
    EXPECT_FALSE(cutOffWrite(File("old.ini")));
    EXPECT_EQ(Load(File("old.ini")), before);
    EXPECT_FALSE(cutOffWrite(File("new.ini")));
    EXPECT_FALSE(fs::exists(File("new.ini")));
    // Only old.ini remains, so neither attempt left a temporary file.
    EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(IniFileTest, WriteThroughLinkKeepsLink)
{
    Store(File("real.ini"), "[Com]\r\nPort=3\r\n");
    fs::create_symlink(File("real.ini"), File("link.ini"));
    EXPECT_TRUE(ini::WriteString("Com", "Port", "4", File("link.ini")));
    // Renaming a new file over the link's own path would replace the link with a plain file. The
    // write has to reach the target and leave the link in place.
    EXPECT_TRUE(fs::is_symlink(File("link.ini")));
    EXPECT_EQ(Load(File("real.ini")), "[Com]\r\nPort=4\r\n");
}

} // namespace
