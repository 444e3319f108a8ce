// Set-up shared by the benchmarks that run the game's own screens over the content pack: a
// temp writable dir and settings store, the pack of corvana::settings::kAssetsDir, and a
// window whose renderer can record the draws of a frame. The window is a real one when
// $DISPLAY names an X server (scripts/bench runs under Xvfb, as the SFML peer does), else a
// headless offscreen one. Everything is torn down with the session.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameManager.h"
#include "Helper.h"
#include "PSModalAlert.h"
#include "SlideShowScene.h"
#include "corvana/settings.h"
#include "engine/engine.h"
#include "engine/platform/window.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60;

/// Hands everything to the window's renderer and keeps the draws of the frame it records, so
/// they can be drawn again without the scene graph.
class RecordingPassThrough : public engine::Renderer {
  public:
    struct Draw {
        const engine::Texture* texture;
        std::vector<engine::Vertex> vertices;
        engine::Color4B color;
        bool additive;
    };

    explicit RecordingPassThrough(engine::Renderer& inner) : m_inner(inner) {}

    /// Records the draws of the next frame, dropping the earlier ones.
    void record() {
        m_recording = true;
        m_draws.clear();
        m_offscreen = false;
    }
    const std::vector<Draw>& draws() const { return m_draws; }
    /// Whether the recorded frame drew into a render target or clipped (replaying it would
    /// differ).
    bool drewOffscreen() const { return m_offscreen; }
    engine::Renderer& inner() { return m_inner; }

    engine::Size surfaceSize() const override { return m_inner.surfaceSize(); }
    void setSurfaceSize(engine::Size pixels) override { m_inner.setSurfaceSize(pixels); }
    void setDesignSize(engine::Size points) override { m_inner.setDesignSize(points); }
    void setClearColor(engine::Color3B color) override { m_inner.setClearColor(color); }
    void beginFrame() override { m_inner.beginFrame(); }
    void endFrame() override {
        m_inner.endFrame();
        m_recording = false;
    }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices, int count,
                       engine::Color4B color) override {
        if (m_recording) {
            m_draws.push_back({texture, {vertices, vertices + count}, color, m_additive});
        }
        m_inner.drawTriangles(texture, vertices, count, color);
    }
    void pushClipRect(const engine::Rect& designRect) override {
        if (m_recording) m_offscreen = true;  // a replay would draw unclipped
        m_inner.pushClipRect(designRect);
    }
    void popClipRect() override { m_inner.popClipRect(); }
    void setAdditiveBlending(bool additive) override {
        m_additive = additive;
        m_inner.setAdditiveBlending(additive);
    }
    std::unique_ptr<engine::TextureHandle> createTexture(const engine::Image& image,
                                                         bool nearest) override {
        return m_inner.createTexture(image, nearest);
    }
    void setNearestSampling(engine::TextureHandle& handle, bool nearest) override {
        m_inner.setNearestSampling(handle, nearest);
    }
    std::unique_ptr<engine::RenderTarget> createRenderTarget() override {
        return m_inner.createRenderTarget();
    }
    void pushRenderTarget(engine::RenderTarget& target) override {
        if (m_recording) m_offscreen = true;
        m_inner.pushRenderTarget(target);
    }
    void popRenderTarget() override { m_inner.popRenderTarget(); }
    bool readPixels(engine::Image& out) override { return m_inner.readPixels(out); }

  private:
    engine::Renderer& m_inner;
    std::vector<Draw> m_draws;
    bool m_recording = false;
    bool m_additive = false;
    bool m_offscreen = false;
};

/// A temp writable dir and store over the real pack, the window's renderer (or `drawInto`,
/// when given, and then no window) behind a RecordingPassThrough as the director's, and the
/// first-launch theme colour.
class GameSession {
  public:
    explicit GameSession(const std::string& name,
                         std::unique_ptr<engine::Renderer> drawInto = nullptr)
        : m_drawInto(std::move(drawInto)) {
        std::string pattern = "/tmp/corvana-bench-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data())) return;
        m_root = pattern;
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setPackageDir(corvana::settings::kAssetsDir);
        engine::FileUtils::instance().setWritableDir(m_root);
        engine::SettingsStore::instance().open(m_root + "/settings.sqlite");
        engine::Audio::instance().init(true);
        if (!m_drawInto) {
            engine::WindowOptions options;
            options.width = int(GameApplication::kDesignSize.width);
            options.height = int(GameApplication::kDesignSize.height);
            options.headless = std::getenv("DISPLAY") == nullptr;
            options.title = "corvana-bench";
            m_window = engine::Window::create(options);
            if (!m_window) return;
        }
        m_renderer =
            std::make_unique<RecordingPassThrough>(m_window ? m_window->renderer() : *m_drawInto);
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setDesignSize(GameApplication::kDesignSize);
        director.setFrameSize(GameApplication::kDesignSize);
        director.setRenderer(m_renderer.get());
        engine::setCurrentRenderer(m_renderer.get());
        Helper::setThemeColorWithRGB(233, 152, 166);
    }
    ~GameSession() {
        engine::Director::instance().reset();
        engine::TextureCache::instance().removeAll();
        engine::Director::instance().setRenderer(nullptr);
        engine::setCurrentRenderer(nullptr);
        m_renderer.reset();
        m_window.reset();
        m_drawInto.reset();
        engine::SettingsStore::instance().close();
        engine::setLogSink(nullptr);
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// False (and the benchmark skipped with the reason) without a window or the pack.
    bool ready(benchmark::State& state) const {
        if (m_root.empty() || !m_renderer) {
            state.SkipWithError("no temp dir or no window");
            return false;
        }
        if (!engine::FileUtils::instance().exists("w1.plist") ||
            !engine::FileUtils::instance().exists(Helper::photoFileName(1, 1, 1))) {
            state.SkipWithError("no content pack in CORVANA_ASSETS_DIR: build the pack first");
            return false;
        }
        return true;
    }

    const std::string& root() const { return m_root; }
    engine::Window& window() { return *m_window; }
    RecordingPassThrough& renderer() { return *m_renderer; }

    /// A fresh photo of package 1, level 1 in the given mode, unmirrored, with or without mask;
    /// the same differences in every process, so two benchmarks draw the same scene.
    static void setUpPhoto(GameModes mode, bool mask) {
        srand48(1);
        GameManager::setGameMode(mode);
        GameManager* manager = GameManager::sharedManager();
        manager->setworld(1);
        manager->setlevel(1);
        manager->setUp();
        manager->setimage(1);
        manager->setmirrorFlip(false);
        manager->setwithMask(mask);
    }

    /// The seven pictures the play screen of that photo shows (the photo twice).
    static std::vector<std::string> playPictures() {
        std::vector<std::string> names(2, Helper::photoFileName(1, 1, 1));
        for (int patch = 1; patch <= 5; ++patch)
            names.push_back(Helper::patchFileName(1, 1, 1, patch));
        return names;
    }

  private:
    std::string m_root;
    std::unique_ptr<engine::Renderer> m_drawInto;
    std::unique_ptr<engine::Window> m_window;
    std::unique_ptr<RecordingPassThrough> m_renderer;
};

/// The class name of the running scene's main layer, "" when there is none.
inline std::string runningScreen() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    if (!scene || scene->children().empty()) return "";
    return scene->children().front()->className();
}

/// A fresh album on photo 1-1-1 with its message closed and 2 s a photo.
inline SlideShowScene* openAlbum() {
    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::TextureCache::instance().removeAll();
    GameManager* manager = GameManager::sharedManager();
    manager->setworld(1);
    manager->setlevel(1);
    manager->setimage(1);
    director.runWithScene(SlideShowScene::scene());
    director.mainLoop(kFrame);
    engine::Scene* scene = director.runningScene();
    auto* album = scene ? dynamic_cast<SlideShowScene*>(scene->children().front()) : nullptr;
    if (!album) return nullptr;
    for (int i = 0; i < 30; ++i) director.mainLoop(kFrame);  // the message has opened
    if (engine::Node* alert = album->getChildByTag(PSModalAlert::kAlertLayerTag)) {
        engine::Node* dialog = alert->getChildByTag(PSModalAlert::kDialogTag);
        for (engine::Node* child : dialog ? dialog->children() : std::vector<engine::Node*>()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                const engine::Rect box = menu->children().front()->worldBoundingBox();
                director.queueTouch(engine::TouchPhase::Began, 0, {box.midX(), box.midY()});
                director.mainLoop(kFrame);
                director.queueTouch(engine::TouchPhase::Ended, 0, {box.midX(), box.midY()});
            }
        }
    }
    for (int i = 0; i < 30; ++i) director.mainLoop(kFrame);
    album->call_downItem();  // 2 s a photo, a full interval from now
    return album;
}

}  // namespace bench
