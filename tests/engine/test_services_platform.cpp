// Device language and the application object.
#include <cstdlib>

#include "engine/platform/application.h"
#include "engine/platform/language.h"
#include "services_support.h"

using engine::Language;

namespace {

// Checks how a language code becomes a Language, how a set code and the system's preference
// combine, and that the application instance can be reached just as long as the object lives. The
// language tests change environment variables and the code held by the engine, both shared by the
// whole process.
TEST(Language, CodesMapByTheirFirstTwoLetters) {
    // Case and whatever follows the two letters make no difference. One letter is too short to
    // match, and "ez" shows that the order of the letters counts.
    const std::vector<std::pair<std::string, Language>> cases = {
        {"zh", Language::Chinese},    {"zh_CN", Language::Chinese}, {"zh-Hant", Language::Chinese},
        {"ZH-TW", Language::Chinese}, {"en", Language::English},    {"en_GB", Language::English},
        {"fr", Language::Other},      {"z", Language::Other},       {"", Language::Other},
        {"ez", Language::Other}};
    for (const auto& [code, language] : cases) {
        EXPECT_EQ(engine::languageFromCode(code), language) << code;
    }
}

// The system's preference comes from LANG (and LANGUAGE, which is cleared here).
TEST(Language, ASetCodeWinsAndAnEmptyOneFollowsTheSystem) {
    const char* oldLang = std::getenv("LANG");
    // The text is copied because a later setenv may overwrite what getenv pointed to. Afterwards
    // the old pointer only tells whether LANG was set.
    const std::string savedLang = oldLang ? oldLang : "";
    unsetenv("LANGUAGE");
    setenv("LANG", "zh_CN.UTF-8", 1);
    engine::setLanguageCode("");
    EXPECT_EQ(engine::deviceLanguage(), Language::Chinese);
    engine::setLanguageCode("en");
    // LANG still says Chinese here, so the answer can only come from the set code.
    EXPECT_EQ(engine::deviceLanguage(), Language::English);
    setenv("LANG", "de_DE.UTF-8", 1);
    engine::setLanguageCode("");
    EXPECT_EQ(engine::deviceLanguage(), Language::Other);
    if (oldLang) {
        setenv("LANG", savedLang.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
}

class CountingApplication : public engine::Application {
  public:
    void didFinishLaunching() override { ++launches; }
    void didEnterBackground() override {}
    void willEnterForeground() override {}
    int launches = 0;
};

TEST(Application, TheLiveInstanceIsReachableAndRunLaunchesIt) {
    EXPECT_EQ(engine::Application::instance(), nullptr);
    {
        CountingApplication application;
        EXPECT_EQ(engine::Application::instance(), &application);
        application.run();
        EXPECT_EQ(application.launches, 1);
    }
    EXPECT_EQ(engine::Application::instance(), nullptr);
}

}  // namespace
