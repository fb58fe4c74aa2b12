#include "KnownCharacters.h"

#include <gtest/gtest.h>

using namespace datagen;

TEST(KnownCharactersTest, Level1HanziInCodeOrder)
{
    const std::string text = Level1HanziGbk();
    ASSERT_EQ(text.size(), 3755u * 2);
    EXPECT_EQ(text.substr(0, 2), "\xB0\xA1"); // 啊
    EXPECT_EQ(text.substr(text.size() - 2), "\xD7\xF9"); // 座
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto trail = static_cast<unsigned char>(text[i + 1]);
        ASSERT_TRUE(lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1 && trail <= 0xFE) << i;
        if (i > 0) { // strictly rising codes: nothing twice, nothing out of order
            ASSERT_LT(text.compare(i - 2, 2, text, i, 2), 0) << i;
        }
    }
    // Zone 55 ends at position 89: its five empty cells are not listed.
    EXPECT_EQ(text.find("\xD7\xFA"), std::string::npos);
}

TEST(KnownCharacterFile, OneLineTheToolReadsWhole)
{
    const std::string content = KnownCharacterFileContent();
    ASSERT_GE(content.size(), 2u);
    EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
    const std::string line = content.substr(0, content.size() - 2);
    EXPECT_EQ(line, Level1HanziGbk());
    // The tool takes the first item up to a comma or line end, and strips enclosing quotes.
    EXPECT_EQ(line.find_first_of(",\"\r\n"), std::string::npos);
}
