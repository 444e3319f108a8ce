// Texts in the device language, the warning for missing entries, the rotating slogan and the
// label factories.
#include <set>

#include "Helper.h"
#include "game_fixture.h"

namespace {

using LocalisationTest = GameTest;

// Each row sets the device language, looks a key up and compares the text, so a new entry needs
// only a new row. A key with no entry for the device comes back as itself, which is why English
// and French rows expect the key.
TEST_F(LocalisationTest, KeysShowInTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* key;
        const char* shown;
    };
    // The lookup is exact. The relaunch sentence is translated with its trailing space and comes
    // back unchanged without it, and "Paused..." misses because of its capital P.
    const Case cases[] = {
        {"en", "paused...", "paused..."},
        {"zh", "paused...", "暂停中"},
        {"fr", "paused...", "paused..."},
        {"de", "new best!", "new best!"},
        {"zh_TW", "loading", "加载中"},  // one Chinese: always the simplified column
        {"zh", "score: ", "分数: "},
        {"zh", "-360 levels\n-5 game modes\n-15 light music\n-update forever",
         "-360张精美图片\n-5个游戏模式\n-15首动听音乐\n-永久更新"},
        {"zh", "welcome to the infinite zone. please relaunch me! ",
         "欢迎来到这个未定义的空间，请重新把我启动"},
        {"zh", "welcome to the infinite zone. please relaunch me!",
         "welcome to the infinite zone. please relaunch me!"},
        {"zh", "my other apps", "my other apps"},  // only a traditional entry
        {"zh", "Paused...", "Paused..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        // The language is global state read by the lookup, so it has to be set before the call in
        // every row.
        engine::setLanguageCode(c.language);
        EXPECT_EQ(Helper::getLocalizedStringWithString(c.key), c.shown);
    }
}

// A refused photo's reason: words translated, figures kept; a decoder's own English message is
// no text a Chinese player can read, so it says the file cannot be read.
TEST_F(LocalisationTest, ARefusedPhotosReasonShowsInTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* why;
        const char* shown;
    };
    // In the Chinese size row only the leading words change, and the text from the bracket on
    // passes through. The decoder's message is replaced on a Chinese device but kept word for word
    // on an English one.
    const Case cases[] = {
        {"en", "too small (40 × 30, needs 185 px a side)",
         "too small (40 × 30, needs 185 px a side)"},
        {"zh", "too small (40 × 30, needs 185 px a side)", "太小 (40 × 30, needs 185 px a side)"},
        {"zh", "not a JPEG, PNG, WebP or HEIF picture", "不是 JPEG、PNG、WebP 或 HEIF 图片"},
        {"zh", "Premature end of JPEG file", "无法读取"},
        {"en", "Premature end of JPEG file", "Premature end of JPEG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.why);
        engine::setLanguageCode(c.language);
        EXPECT_EQ(Helper::localizedRefusal(c.why), c.shown);
    }
}

// "zh_CN" answers yes to both the simplified and the traditional question, so the two do not
// exclude each other. "fr" is neither Chinese nor English, so code must not take "not Chinese" to
// mean English.
TEST_F(LocalisationTest, LanguagePredicates) {
    engine::setLanguageCode("zh_CN");
    EXPECT_TRUE(Helper::isChinese());
    EXPECT_TRUE(Helper::isSimplifiedChinese());
    EXPECT_TRUE(Helper::isTraditionalChinese());
    EXPECT_FALSE(Helper::isEnglish());
    engine::setLanguageCode("fr");
    EXPECT_FALSE(Helper::isChinese());
    EXPECT_FALSE(Helper::isEnglish());
    engine::setLanguageCode("en_GB");
    EXPECT_TRUE(Helper::isEnglish());
}

TEST_F(LocalisationTest, MissingEntriesAreLoggedOnlyOnChineseDevices) {
    engine::setLanguageCode("zh");
    // Dropping earlier lines lets the comparison below demand exactly one warning, with the key at
    // its end.
    m_logLines.clear();
    EXPECT_EQ(Helper::getLocalizedStringWithString("ok"), "ok");
    EXPECT_EQ(m_logLines, (std::vector<std::string>{"WARNING: STR NOT LOCALIZED! ok"}));
    m_logLines.clear();
    Helper::getLocalizedStringWithString("pause");
    EXPECT_TRUE(m_logLines.empty());

    // The log is not cleared between these two lookups, so the single check at the end covers both
    // languages.
    engine::setLanguageCode("en");
    Helper::getLocalizedStringWithString("ok");
    engine::setLanguageCode("fr");
    Helper::getLocalizedStringWithString("winner");
    EXPECT_TRUE(m_logLines.empty());
}

// The pick is random, so the lines are counted over many draws. If all eight are equally likely,
// the chance that 400 draws miss one is about 8 × (7/8)^400, far below one in a billion.
TEST_F(LocalisationTest, TheSloganIsPickedFromSixEnglishOrEightChineseLines) {
    const std::pair<const char*, std::size_t> cases[] = {{"en", 6}, {"fr", 6}, {"zh", 8}};
    for (const auto& [language, lines] : cases) {
        SCOPED_TRACE(language);
        engine::setLanguageCode(language);
        // A set drops repeats, so its size is the number of different lines; one line too many
        // fails as well as one too few.
        std::set<std::string> seen;
        for (int i = 0; i < 400; ++i) {
            seen.insert(Helper::getLocalizedStringWithString("this game is so cool"));
        }
        EXPECT_EQ(seen.size(), lines);
        EXPECT_FALSE(seen.count("this game is so cool"));
    }
    // The loop above ended on Chinese, so English is set again before looking for two of its
    // lines.
    engine::setLanguageCode("en");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
        seen.insert(Helper::getLocalizedStringWithString("this game is so cool"));
    EXPECT_TRUE(seen.count("5 Game Modes, 15 Music, 360 Photos"));
    EXPECT_TRUE(seen.count("Update coming soon with more exciting levels!"));
}

TEST_F(LocalisationTest, LabelFactoriesUseArialWithTheirSizeColourAndOpacity) {
    engine::setLanguageCode("zh");
    struct Case {
        engine::Label* label;
        const char* text;
        float size;
        engine::Color3B color;
        int opacity;
    };
    const engine::Color3B red{255, 0, 0};
    // The labels are made while this table is built, so the language must already be set above.
    // Leaving the size out gives 40, and the huge labels are 90 with opacity 100.
    const Case cases[] = {
        {Helper::createLocalizedLabelWithString("play", red, 30), "开始游戏", 30, red, 255},
        {Helper::createLocalizedLabelWithString("play", red), "开始游戏", 40, red, 255},
        {Helper::createUnlocalizedLabelWithString("play", red, 24), "play", 24, red, 255},
        {Helper::createUnlocalizedLabelWithString("play", red), "play", 40, red, 255},
        {Helper::createItemLabelWithString("cancel"), "取消", 40, engine::colors::kWhite, 255},
        {Helper::createTextLabelWithString("select"), "选择", 40, engine::colors::kWhite, 255},
        {Helper::createLocalizedHugeLabelWithString("loading"), "加载中", 90,
         engine::colors::kWhite, 100},
        {Helper::createUnlocalizedHugeLabelWithString("loading"), "loading", 90,
         engine::colors::kWhite, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A null label ends the test here, because the checks below dereference it.
        ASSERT_NE(c.label, nullptr);
        EXPECT_EQ(c.label->string(), c.text);
        EXPECT_EQ(c.label->fontName(), "Arial");
        EXPECT_FLOAT_EQ(c.label->fontSize(), c.size);
        EXPECT_EQ(c.label->color(), c.color);
        EXPECT_EQ(c.label->opacity(), c.opacity);
        // The factories return a label that hangs on no node; the caller has to add it to one.
        EXPECT_EQ(c.label->parent(), nullptr);
    }
}

}  // namespace
