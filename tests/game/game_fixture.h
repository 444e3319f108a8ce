// Shared set-up of the game tests: a fresh writable dir, settings store and package dir in a
// temp folder, English texts, a test harness driving the director, and recorders for log
// lines and host calls.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameManager.h"
#include "engine/engine.h"
#include "engine/testing/harness.h"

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
        m_harness = std::make_unique<engine::testing::Harness>();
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

    void reopenStore() {
        engine::SettingsStore::instance().close();
        ASSERT_TRUE(engine::SettingsStore::instance().open(storePath()));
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
