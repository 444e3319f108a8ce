// The play screen's build, from the loading screen's frame to the play screen's first frame,
// with a cold photo cache (no plain copies, no textures: every picture unscrambled and
// decoded) and a warm one (plain copies on disk, textures dropped), beside a plain in-memory
// decode of the seven JPEGs it shows (the photo twice, five patches). Then one frame of the
// play screen with the expert mask and snow, beside the raw renderer drawing the very same
// triangles without the scene graph, both through the SDL renderer of a headless window.
// Needs the content pack (corvana::settings::kAssetsDir); skips with a message without it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameManager.h"
#include "GameScene.h"
#include "Helper.h"
#include "LoadingScene.h"
#include "Scramble.h"
#include "corvana/settings.h"
#include "engine/engine.h"
#include "engine/platform/window.h"

namespace {

constexpr float kFrame = 1.0f / 60;

/// Hands everything to the window's renderer and keeps the draws of the frames it records,
/// so they can be drawn again without the scene graph.
class RecordingPassThrough : public engine::Renderer {
  public:
    explicit RecordingPassThrough(engine::Renderer& inner) : m_inner(inner) {}

    void record() {
        m_recording = true;
        m_draws.clear();
    }
    void replay() {
        m_inner.beginFrame();
        for (const Draw& draw : m_draws) {
            m_inner.drawTriangles(draw.texture, draw.vertices.data(), int(draw.vertices.size()),
                                  draw.color);
        }
        m_inner.endFrame();
    }
    std::size_t drawCount() const { return m_draws.size(); }

    engine::Size surfaceSize() const override { return m_inner.surfaceSize(); }
    void setSurfaceSize(engine::Size pixels) override { m_inner.setSurfaceSize(pixels); }
    void setDesignSize(engine::Size points) override { m_inner.setDesignSize(points); }
    void beginFrame() override { m_inner.beginFrame(); }
    void endFrame() override {
        m_inner.endFrame();
        m_recording = false;
    }
    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices, int count,
                       engine::Color4B color) override {
        if (m_recording) m_draws.push_back({texture, {vertices, vertices + count}, color});
        m_inner.drawTriangles(texture, vertices, count, color);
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
        m_inner.pushRenderTarget(target);
    }
    void popRenderTarget() override { m_inner.popRenderTarget(); }
    bool readPixels(engine::Image& out) override { return m_inner.readPixels(out); }

  private:
    struct Draw {
        const engine::Texture* texture;
        std::vector<engine::Vertex> vertices;
        engine::Color4B color;
    };
    engine::Renderer& m_inner;
    std::vector<Draw> m_draws;
    bool m_recording = false;
};

/// A temp writable dir and store over the real pack, a headless window as the renderer, and a
/// classic photo set up (package 1, level 1). Torn down at the end.
class PlaySession {
  public:
    PlaySession() {
        char pattern[] = "/tmp/corvana-bench-play-XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_root = pattern;
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::instance().setPackageDir(corvana::settings::kAssetsDir);
        engine::FileUtils::instance().setWritableDir(m_root);
        engine::SettingsStore::instance().open(m_root + "/settings.sqlite");
        engine::Audio::instance().init(true);
        engine::WindowOptions options;
        options.headless = true;
        m_window = engine::Window::create(options);
        if (!m_window) return;
        m_renderer = std::make_unique<RecordingPassThrough>(m_window->renderer());
        engine::Director& director = engine::Director::instance();
        director.reset();
        director.setRenderer(m_renderer.get());
        engine::setCurrentRenderer(m_renderer.get());
        Helper::setThemeColorWithRGB(233, 152, 166);
    }
    ~PlaySession() {
        engine::Director::instance().reset();
        engine::TextureCache::instance().removeAll();
        engine::Director::instance().setRenderer(nullptr);
        engine::setCurrentRenderer(nullptr);
        m_renderer.reset();
        m_window.reset();
        engine::SettingsStore::instance().close();
        engine::setLogSink(nullptr);
        if (!m_root.empty()) std::filesystem::remove_all(m_root);
    }
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    bool ready(benchmark::State& state) const {
        if (m_root.empty() || !m_window) {
            state.SkipWithError("no temp dir or no headless window");
            return false;
        }
        if (!engine::FileUtils::instance().exists("w1.plist")) {
            state.SkipWithError("no content pack in CORVANA_ASSETS_DIR: build the pack first");
            return false;
        }
        return true;
    }

    /// A fresh classic (or expert) photo of package 1, level 1 with the given mirror and mask.
    static void setUpPhoto(GameModes mode, bool mask) {
        GameManager::setGameMode(mode);
        GameManager* manager = GameManager::sharedManager();
        manager->setworld(1);
        manager->setlevel(1);
        manager->setUp();
        manager->setimage(1);
        manager->setmirrorFlip(false);
        manager->setwithMask(mask);
    }

    /// The seven pictures of the current photo (the photo twice).
    static std::vector<std::string> pictures() {
        std::vector<std::string> names(2, Helper::photoFileName(1, 1, 1));
        for (int patch = 1; patch <= 5; ++patch)
            names.push_back(Helper::patchFileName(1, 1, 1, patch));
        return names;
    }

    static void forgetPlainCopies() {
        for (const std::string& name : pictures())
            std::filesystem::remove(getWriteablePath(name, false));
    }

    RecordingPassThrough& renderer() { return *m_renderer; }

  private:
    std::string m_root;
    std::unique_ptr<engine::Window> m_window;
    std::unique_ptr<RecordingPassThrough> m_renderer;
};

bool runningPlayScreen() {
    engine::Scene* scene = engine::Director::instance().runningScene();
    return scene && !scene->children().empty() &&
           std::string(scene->children().front()->className()) == "GameScene";
}

void buildPlayScreen(benchmark::State& state, bool warm) {
    PlaySession session;
    if (!session.ready(state)) return;
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        engine::TextureCache::instance().removeAll();
        if (!warm) PlaySession::forgetPlainCopies();
        PlaySession::setUpPhoto(GameModeClassic, false);
        director.replaceScene(LoadingScene::sceneWithTargetScene(TargetSceneGame));
        director.mainLoop(kFrame);  // the loading screen enters
        state.ResumeTiming();
        int frames = 0;
        while (!runningPlayScreen() && frames++ < 10) director.mainLoop(kFrame);
        if (!runningPlayScreen()) {
            state.SkipWithError("the loading screen did not reach the play screen");
            break;
        }
    }
}

void BM_PlayScreenBuildColdCache(benchmark::State& state) {
    buildPlayScreen(state, false);
}
BENCHMARK(BM_PlayScreenBuildColdCache)->Unit(benchmark::kMillisecond);

void BM_PlayScreenBuildWarmCache(benchmark::State& state) {
    buildPlayScreen(state, true);
}
BENCHMARK(BM_PlayScreenBuildWarmCache)->Unit(benchmark::kMillisecond);

void BM_DecodeSevenJpegs(benchmark::State& state) {
    PlaySession session;
    if (!session.ready(state)) return;
    std::vector<engine::Bytes> plain;
    for (const std::string& name : PlaySession::pictures()) {
        engine::Bytes bytes = engine::FileUtils::instance().read(name).value_or(engine::Bytes());
        corvana::scrambleBytes(bytes.data(), bytes.size(), corvana::scrambleKeyFor(name));
        plain.push_back(std::move(bytes));
    }
    for (auto _ : state) {
        for (const engine::Bytes& bytes : plain) {
            engine::Image image = engine::Image::decode(bytes.data(), bytes.size(), "bench");
            benchmark::DoNotOptimize(image.rgba.data());
        }
    }
}
BENCHMARK(BM_DecodeSevenJpegs)->Unit(benchmark::kMillisecond);

/// An expert photo with the mask and snow, 2 s into play.
void runMaskedPhoto() {
    PlaySession::setUpPhoto(GameModeMM, true);
    engine::Director& director = engine::Director::instance();
    director.runWithScene(GameScene::scene());
    for (int i = 0; i < 120; ++i) director.mainLoop(kFrame);
}

void BM_PlayScreenFrameWithMaskAndSnow(benchmark::State& state) {
    PlaySession session;
    if (!session.ready(state)) return;
    runMaskedPhoto();
    for (auto _ : state) engine::Director::instance().mainLoop(kFrame);
    GameScene* screen = GameScene::sharedScene();
    auto* snow =
        screen ? dynamic_cast<engine::ParticleSystem*>(screen->getChildByTag(GameScene::kTagSnow))
               : nullptr;
    state.counters["particles"] = snow ? double(snow->particleCount()) : 0.0;
}
BENCHMARK(BM_PlayScreenFrameWithMaskAndSnow)->Unit(benchmark::kMicrosecond);

void BM_RawRendererSameDraws(benchmark::State& state) {
    PlaySession session;
    if (!session.ready(state)) return;
    runMaskedPhoto();
    session.renderer().record();
    engine::Director::instance().mainLoop(kFrame);
    for (auto _ : state) session.renderer().replay();
    state.counters["draws"] = double(session.renderer().drawCount());
}
BENCHMARK(BM_RawRendererSameDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
