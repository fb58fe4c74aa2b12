#include "Gbk.h"
#include "HsFixture.h"
#include "PrompterGuard.h"
#include "ResultCodes.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qelcom::testing
{
namespace
{

    using Bytes = std::vector<uint8_t>;

    // The font file the build generates in the program folder.
    std::filesystem::path GeneratedFont()
    {
        const char* program = std::getenv("QEL_PROGRAM_DIR");
        if (program == nullptr || *program == '\0')
            program = QEL_TEST_PROGRAM_DIR;
        return std::filesystem::path(program) / "Hzk16";
    }

    Bytes FileBytes(const std::filesystem::path& path, std::size_t offset, std::size_t count)
    {
        std::ifstream file(path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(offset));
        Bytes bytes(count, 0);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
        return bytes;
    }

    class HsGlyph : public HsFixture
    {
    protected:
        void SetUp() override
        {
            HsFixture::SetUp();
            ASSERT_TRUE(std::filesystem::exists(GeneratedFont())) << GeneratedFont();
            m_fontFile = GeneratedFont();
        }
    };

    TEST_F(HsGlyph, KnownCharacterGoesOutAsTheFontHoldsIt)
    {
        Open(150, 1);
        const std::string word = codepage::Utf8ToGbk("啊"); // zone 16, position 1
        ASSERT_EQ(m_family->DownChineseWord(1, word), kResultSuccess);
        const Bytes cell = FileBytes(m_fontFile, 45120, 32);
        ASSERT_NE(cell, Bytes(32, 0)); // the generated font has a glyph there

        const Bytes sent = TakeWrittenBytes();
        ASSERT_EQ(sent.size(), 3u + 38u);
        EXPECT_EQ((Bytes(sent.begin(), sent.begin() + 7)), (Bytes { 1, 0xA0, 0x0F, 0xE5, 0xE5, 0x16, 0x01 }));
        for (std::size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(sent[7 + i], cell[2 * i]) << i; // even offsets first
            EXPECT_EQ(sent[7 + 16 + i], cell[2 * i + 1]) << i;
        }
        // The panel keeps what it received, in the font's own order.
        const auto kept = panelsim::HandshakePanel::GlyphCell(Store(), 16, 1);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(Bytes(kept->begin(), kept->end()), cell);
    }

    TEST_F(HsGlyph, FirstAndLastCellsOfTheCharacterSetGoOut)
    {
        struct Case {
            const char* word;
            int zone;
            int position;
            uint8_t zoneByte; // zone and position travel in BCD
            uint8_t positionByte;
        };
        // The corners of GB2312: lead 0xA1-0xF7, trail 0xA1-0xFE.
        const Case cases[] = {
            { "\xA1\xA1", 1, 1, 0x01, 0x01 },
            { "\xA1\xFE", 1, 94, 0x01, 0x94 },
            { "\xF7\xA1", 87, 1, 0x87, 0x01 },
            { "\xF7\xFE", 87, 94, 0x87, 0x94 },
        };
        Open(150, 1);
        for (const Case& c : cases) {
            EXPECT_EQ(m_family->DownChineseWord(1, c.word), kResultSuccess) << c.zone << "/" << c.position;
            const Bytes sent = TakeWrittenBytes();
            ASSERT_EQ(sent.size(), 3u + 38u);
            EXPECT_EQ(sent[5], c.zoneByte) << c.zone << "/" << c.position;
            EXPECT_EQ(sent[6], c.positionByte) << c.zone << "/" << c.position;
            EXPECT_TRUE(panelsim::HandshakePanel::GlyphCell(Store(), c.zone, c.position).has_value())
                << c.zone << "/" << c.position;
        }
    }

    TEST_F(HsGlyph, FontFoundInTheProgramFolderByAbsolutePath)
    {
        // The default font file is Hzk16 in the program folder, whatever the current folder is.
        const std::filesystem::path home = m_folder / "home";
        std::filesystem::create_directories(home);
        std::filesystem::copy_file(GeneratedFont(), home / "Hzk16");
        ::setenv("QELCFG_HOME", home.c_str(), 1);
        HandshakeFamily family(*m_session);
        Open(51, 1);
        const std::string word = codepage::Utf8ToGbk("中");
        EXPECT_EQ(family.DownChineseWord(1, word), kResultSuccess);
        const int zone = static_cast<uint8_t>(word[0]) - 0xA0;
        const int position = static_cast<uint8_t>(word[1]) - 0xA0;
        const auto kept = panelsim::HandshakePanel::GlyphCell(Store(), zone, position);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(Bytes(kept->begin(), kept->end()),
            FileBytes(GeneratedFont(), static_cast<std::size_t>(((zone - 1) * 94 + position - 1) * 32), 32));
        ::unsetenv("QELCFG_HOME");
    }

    // A font file that is missing, or too short to hold the character (a damaged copy), is told once and
    // gives 4 after the handshake: no blank glyph goes out as if it were the character.
    TEST_F(HsGlyph, AMissingOrShortFontIsToldOnceAndGives4AfterTheHandshake)
    {
        struct Case {
            const char* folder;
            std::size_t fontBytes; // 0: no font file
        };
        const Case cases[] = {
            { "empty", 0 },
            { "short", 45120 + 16 }, // half of the glyph of 啊 (zone 16, position 1)
        };
        for (const Case& c : cases) {
            const std::filesystem::path home = m_folder / c.folder;
            std::filesystem::create_directories(home);
            if (c.fontBytes > 0) {
                const Bytes head = FileBytes(GeneratedFont(), 0, c.fontBytes);
                std::ofstream(home / "Hzk16", std::ios::binary)
                    .write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
            }
            ::setenv("QELCFG_HOME", home.c_str(), 1);
            PrompterGuard prompter;
            prompter->answerMsgBox(QStringLiteral("Chinese Word Lib Error!"), prompter::vbOK);
            HandshakeFamily family(*m_session);
            Open(150, 1);
            EXPECT_EQ(family.DownChineseWord(1, codepage::Utf8ToGbk("啊")), kResultInternalError) << c.folder;
            EXPECT_EQ(TakeWrittenBytes(), (Bytes { 1, 0xA0, 0x0F })) << c.folder; // no frame follows
            ::unsetenv("QELCFG_HOME");
        }
    }

} // namespace
} // namespace qelcom::testing
