// Shared set-up of the game tests: a fresh writable dir, settings store and package dir in a
// temp folder, English texts, a test harness driving the director, recorders for log lines
// and host calls, and helpers that write pictures into the pack and run and read screens.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameManager.h"
#include "Helper.h"
#include "PSModalAlert.h"
#include "Scramble.h"
#include "engine/engine.h"
#include "engine/testing/harness.h"

/// A picture of one colour.
inline engine::Image solidPicture(engine::Size size, engine::Color3B color = {200, 200, 200},
                                  std::uint8_t alpha = 255) {
    engine::Image image;
    image.width = int(size.width);
    image.height = int(size.height);
    image.rgba.resize(std::size_t(image.width) * std::size_t(image.height) * 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = color.r;
        image.rgba[i + 1] = color.g;
        image.rgba[i + 2] = color.b;
        image.rgba[i + 3] = alpha;
    }
    return image;
}

/// Names parameterised cases after their `name` member.
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& p) const {
        return p.param.name;
    }
};

struct HostCall {
    std::string method;
    std::string signature;
    std::vector<engine::HostArgument> arguments;
};

class RecordingHostBackend : public engine::HostBackend {
  public:
    explicit RecordingHostBackend(std::vector<HostCall>* calls) : m_calls(calls) {}
    void callStaticVoidMethod(const std::string& method, const std::string& signature,
                              const std::vector<engine::HostArgument>& arguments) override {
        m_calls->push_back({method, signature, arguments});
    }

  private:
    std::vector<HostCall>* m_calls;
};

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/corvana-game-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root + "/pack");
        engine::FileUtils::instance().setPackageDir(m_root + "/pack");
        engine::FileUtils::instance().setWritableDir(m_root + "/data");
        ASSERT_TRUE(engine::SettingsStore::instance().open(storePath()));
        engine::setLanguageCode("en");
        engine::Audio::instance().clearRecord();
        engine::setLogSink([this](const std::string& line) { m_logLines.push_back(line); });
        engine::setHostBackend(std::make_unique<RecordingHostBackend>(&m_hostCalls));
        m_harness = std::make_unique<engine::testing::Harness>(GameApplication::kDesignSize);
        GameManager::setGameMode(GameModeClassic);
        srand48(1);
    }

    void TearDown() override {
        m_harness.reset();
        engine::setHostBackend(nullptr);
        engine::setLogSink(nullptr);
        engine::setLanguageCode("");
        engine::SettingsStore::instance().close();
        std::filesystem::remove_all(m_root);
    }

    std::string storePath() const { return m_root + "/data/settings.sqlite"; }
    std::string packagePath(const std::string& name) const { return m_root + "/pack/" + name; }
    std::string writablePath() const { return engine::FileUtils::instance().writablePath(); }

    /// A relaunch: closing commits whatever is pending, so this shows what a later launch
    /// reads, not what a kill would have left (committedStore() shows that).
    void reopenStore() {
        engine::SettingsStore::instance().close();
        ASSERT_TRUE(engine::SettingsStore::instance().open(storePath()));
    }

    /// What a second connection sees: all that a kill at this moment would leave.
    std::map<std::string, int> committedStore() const {
        std::map<std::string, int> values;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* select = nullptr;
            sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &select, nullptr);
            while (select && sqlite3_step(select) == SQLITE_ROW) {
                values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
                    sqlite3_column_int(select, 1);
            }
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return values;
    }
    /// One committed value; -1 when the key is not committed.
    int committedInt(const std::string& key) const {
        const std::map<std::string, int> values = committedStore();
        const auto found = values.find(key);
        return found == values.end() ? -1 : found->second;
    }

    /// A store with no keys at all (the store itself never deletes one).
    void emptyStore() {
        engine::SettingsStore::instance().close();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(storePath() + suffix);
        }
        ASSERT_TRUE(engine::SettingsStore::instance().open(storePath()));
    }

    /// The manager with sound on and the given mode set up afresh.
    GameManager* managerFor(GameModes mode) {
        GameManager::setGameMode(mode);
        GameManager* manager = GameManager::sharedManager();
        manager->setsoundEnabled(true);
        manager->setUp();
        return manager;
    }

    /// The class of the main layer of a scene (through a transition to its incoming scene).
    static std::string mainLayerClass(engine::Scene* scene) {
        if (!scene) return "(none)";
        if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
            scene = transition->incomingScene();
        }
        if (!scene || scene->children().empty()) return "(empty)";
        return scene->children().front()->className();
    }

    std::string pendingClass() const {
        return mainLayerClass(engine::Director::instance().pendingScene());
    }

    engine::testing::Harness& harness() { return *m_harness; }
    std::string runningClass() const { return mainLayerClass(m_harness->runningScene()); }
    engine::Node* mainLayer() const { return m_harness->runningScene()->children().front(); }

    /// Runs `scene` and waits until its entrance is over and its menus have slid in.
    void runScreen(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        harness().advance(1.5f);
    }

    /// The first label among `layer`'s direct children showing `text`.
    static engine::Label* labelWithText(const engine::Node* layer, const std::string& text) {
        for (engine::Node* child : layer->children()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->string() == text) return label;
        }
        return nullptr;
    }

    /// The centre of a node's box in design space: where a tap hits it.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->worldBoundingBox();
        return {box.midX(), box.midY()};
    }
    void tapNode(const engine::Node* node) { harness().tap(centreOf(node)); }

    void writePicture(const std::string& name, engine::Size size,
                      engine::Color3B color = {200, 200, 200}) {
        ASSERT_TRUE(solidPicture(size, color).savePng(packagePath(name)));
    }
    /// A byte for each photo and patch file of `world` the pack lacks: the play screen opens
    /// only on files it can read, and these show no picture.
    void writePhotoStandIns(int world) {
        const auto standIn = [this](const std::string& name) {
            if (!std::filesystem::exists(packagePath(name))) {
                ASSERT_TRUE(engine::FileUtils::instance().write(packagePath(name), {0}));
            }
        };
        for (int level = 1; level <= 8; ++level) {
            for (int image = 1; image <= 3; ++image) {
                standIn(Helper::photoFileName(world, level, image));
                for (int patch = 1; patch <= 5; ++patch) {
                    standIn(Helper::patchFileName(world, level, image, patch));
                }
            }
        }
    }
    /// `picture` scrambled under `name` into the pack; the decoder sniffs PNG.
    void writeScrambled(const std::string& name, const engine::Image& picture) {
        const std::string temp = m_root + "/plain.png";
        ASSERT_TRUE(picture.savePng(temp));
        std::optional<engine::Bytes> bytes = engine::FileUtils::instance().read(temp);
        ASSERT_TRUE(bytes);
        corvana::scrambleBytes(bytes->data(), bytes->size(), corvana::scrambleKeyFor(name));
        ASSERT_TRUE(engine::FileUtils::instance().write(packagePath(name), *bytes));
    }

    int effectCount(const std::string& file) const {
        const auto& record = engine::Audio::instance().record();
        return int(std::count(record.begin(), record.end(), "effect " + file));
    }
    bool recorded(const std::string& entry) const {
        const auto& record = engine::Audio::instance().record();
        return std::find(record.begin(), record.end(), entry) != record.end();
    }

    /// The alert layers open on `layer`, oldest first.
    static std::vector<engine::Node*> alerts(const engine::Node* layer) {
        std::vector<engine::Node*> found;
        for (engine::Node* child : layer->children()) {
            if (child->tag() == PSModalAlert::kAlertLayerTag) found.push_back(child);
        }
        return found;
    }
    static engine::Node* dialogOf(engine::Node* alert) {
        return alert->getChildByTag(PSModalAlert::kDialogTag);
    }
    static engine::Menu* alertMenu(engine::Node* alert) {
        for (engine::Node* child : dialogOf(alert)->children()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        }
        return nullptr;
    }
    static engine::Label* alertMessage(engine::Node* alert) {
        for (engine::Node* child : dialogOf(alert)->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label;
        }
        return nullptr;
    }
    /// The text on button `index` of an alert.
    static std::string alertButtonText(engine::Node* alert, std::size_t index) {
        engine::Node* button = alertMenu(alert)->children().at(index);
        for (engine::Node* child : button->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->string();
        }
        return "";
    }
    /// The texts of an alert: its message first, then its buttons'.
    static std::vector<std::string> alertTexts(engine::Node* alert) {
        std::vector<std::string> texts;
        if (engine::Label* message = alertMessage(alert)) texts.push_back(message->string());
        for (std::size_t i = 0; i < alertMenu(alert)->children().size(); ++i) {
            texts.push_back(alertButtonText(alert, i));
        }
        return texts;
    }
    /// Taps button `index` of the newest alert on `layer` and waits for it to close.
    void tapAlertButton(const engine::Node* layer, std::size_t index = 0) {
        tapNode(alertMenu(alerts(layer).back())->children().at(index));
        harness().advance(0.3f);
    }

    /// The one application object of the process (only one may exist).
    static GameApplication& theApplication() {
        static GameApplication application;
        return application;
    }

    std::string m_root;
    std::vector<std::string> m_logLines;
    std::vector<HostCall> m_hostCalls;
    std::unique_ptr<engine::testing::Harness> m_harness;
};
