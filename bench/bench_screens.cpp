// Frame time of each of the game's screens, drawn by the engine (a whole director frame:
// input, timers, actions, drawing, present) beside the same frame's vertices submitted
// straight to SDL_RenderGeometry, one call per draw the engine made, on the same SDL renderer
// (goal: the engine within 1.25 times the raw calls). Every frame ends waiting for the
// renderer (SDL_RenderFlush and, on GL, glFinish): a GL renderer works on after present.
// Under Xvfb the window is a real X window with GL, as for the SFML peer (bench_peer_sfml),
// whose scene is the "GameSceneMaskNoSnow" screen here. Also the launch to the main menu's
// first frame in that window. Needs the content pack.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "GameScene.h"
#include "LevelSelectionScene.h"
#include "MainScene.h"
#include "WorldSelectionScene.h"
#include "bench_frame.h"
#include "bench_session.h"

namespace {

using bench::Finisher;
using bench::GameSession;
using bench::kFrame;

/// The recorded draws of one engine frame as SDL vertices on an 800 x 480 surface.
class RawFrame {
  public:
    RawFrame(SDL_Renderer* renderer, const std::vector<bench::RecordingPassThrough::Draw>& draws)
        : m_renderer(renderer) {
        for (const auto& draw : draws) {
            Draw raw{nullptr, draw.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND, {}};
            if (draw.texture) {
                const auto* handle =
                    dynamic_cast<const engine::render::SdlTextureHandle*>(draw.texture->handle());
                raw.texture = handle ? handle->texture() : nullptr;
                // The engine draws nothing for a texture without pixels; neither does this.
                if (!raw.texture) continue;
            }
            const SDL_Color color{draw.color.r, draw.color.g, draw.color.b, draw.color.a};
            for (const engine::Vertex& v : draw.vertices) {
                raw.vertices.push_back(
                    {{v.position.x, 480 - v.position.y}, color, {v.uv.x, v.uv.y}});
            }
            m_draws.push_back(std::move(raw));
        }
    }

    void draw() const {
        SDL_SetRenderTarget(m_renderer, nullptr);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        for (const Draw& draw : m_draws) {
            if (draw.texture) SDL_SetTextureBlendMode(draw.texture, draw.mode);
            SDL_RenderGeometry(m_renderer, draw.texture, draw.vertices.data(),
                               int(draw.vertices.size()), nullptr, 0);
        }
        SDL_RenderPresent(m_renderer);
    }
    std::size_t drawCount() const { return m_draws.size(); }

  private:
    struct Draw {
        SDL_Texture* texture;
        SDL_BlendMode mode;
        std::vector<SDL_Vertex> vertices;
    };
    SDL_Renderer* m_renderer;
    std::vector<Draw> m_draws;
};

/// Runs the screen until it is settled; false when it did not open.
using Opener = std::function<bool()>;

bool runSettled(engine::Scene* scene, const char* screen, int frames = 120) {
    engine::Director& director = engine::Director::instance();
    director.runWithScene(scene);
    for (int i = 0; i < frames; ++i) director.mainLoop(kFrame);
    return bench::runningScreen() == screen;
}

bool openMainMenu() {
    GameSession::setUpPhoto(GameModeClassic, false);
    return runSettled(MainScene::scene(), "MainScene");
}

bool openPackages() {
    GameSession::setUpPhoto(GameModeClassic, false);
    return runSettled(WorldSelectionScene::scene(), "WorldSelectionScene");
}

bool openLevelGrid() {
    GameSession::setUpPhoto(GameModeClassic, false);
    return runSettled(LevelSelectionScene::scene(), "LevelSelectionScene");
}

/// An expert photo with the mask and snow, 2 s into play.
bool openMaskedPlay() {
    GameSession::setUpPhoto(GameModeMM, true);
    return runSettled(GameScene::scene(), "GameScene");
}

/// The same without the snow: the scene the SFML peer draws.
bool openMaskedPlayNoSnow() {
    if (!openMaskedPlay()) return false;
    GameScene::sharedScene()->removeChildByTag(GameScene::kTagSnow);
    engine::Director::instance().mainLoop(kFrame);
    return true;
}

/// The album on its first photo, paused, so every frame shows the same.
bool openAlbum() {
    SlideShowScene* album = bench::openAlbum();
    if (!album) return false;
    album->call_prItem();
    for (int i = 0; i < 180; ++i) engine::Director::instance().mainLoop(kFrame);
    return bench::runningScreen() == "SlideShowScene";
}

/// Frames of the engine and of the raw replay taken in turn, each timed on its own, so a load
/// that comes and goes on the machine falls on both alike. The benchmark's time is the
/// engine's frame; raw_ms and ratio (engine / raw) are counters.
void screenFrame(benchmark::State& state, const std::string& name, const Opener& open) {
    GameSession session("screens");
    if (!session.ready(state)) return;
    engine::render::SdlRenderer* sdl = bench::sdlRendererOf(session.renderer().inner());
    if (!sdl) {
        state.SkipWithError("the window has no SDL renderer");
        return;
    }
    if (sdl->surfaceSize().width != 800 || sdl->surfaceSize().height != 480) {
        state.SkipWithError("the window is not 800 x 480, the design size");
        return;
    }
    if (!open()) {
        state.SkipWithError("the screen did not open");
        return;
    }
    const Finisher finish(sdl->sdlRenderer());
    engine::Director& director = engine::Director::instance();
    // The cost of drawing the screen: drawn whether or not it changed since the last frame.
    director.setDrawEveryFrame(true);
    session.renderer().record();
    director.mainLoop(kFrame);
    if (session.renderer().drewOffscreen()) {
        state.SkipWithError("the frame draws offscreen; the raw replay would differ");
        return;
    }
    const RawFrame raw(sdl->sdlRenderer(), session.renderer().draws());
    sdl->present();
    finish();
    // To compare with the SFML peer's picture: CORVANA_BENCH_SNAPSHOTS=DIR saves the frame.
    if (const char* dir = std::getenv("CORVANA_BENCH_SNAPSHOTS")) {
        session.window().saveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    state.SetLabel(finish.name());
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{};
    Clock::duration rawTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        director.mainLoop(kFrame);
        sdl->present();  // here rather than lazily in the next frame, which is the raw one
        finish();
        const auto middle = Clock::now();
        raw.draw();
        finish();
        const auto end = Clock::now();
        engineTime += middle - start;
        rawTime += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double frames = double(state.iterations());
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(rawTime).count() / frames;
    state.counters["ratio"] =
        rawTime.count() > 0 ? double(engineTime.count()) / double(rawTime.count()) : 0;
    state.counters["draws"] = double(raw.drawCount());
}

/// Launch to the main menu's first frame shown, in the open window: the launch sequence, the
/// first frame drawn, presented and finished. The window itself is the platform's and opened
/// once; every launch starts from an empty texture cache, as a new process does.
void BM_LaunchToFirstMainMenuFrame(benchmark::State& state) {
    GameSession session("launch");
    if (!session.ready(state)) return;
    engine::render::SdlRenderer* sdl = bench::sdlRendererOf(session.renderer().inner());
    if (!sdl) {
        state.SkipWithError("the window has no SDL renderer");
        return;
    }
    const Finisher finish(sdl->sdlRenderer());
    engine::Director& director = engine::Director::instance();
    GameApplication::setSeedOverride(1);
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        engine::TextureCache::instance().removeAll();
        state.ResumeTiming();
        GameApplication application;
        application.didFinishLaunching();
        director.mainLoop(kFrame);
        sdl->present();
        finish();
    }
    GameApplication::clearSeedOverride();
    if (bench::runningScreen() != "MainScene") state.SkipWithError("the main menu did not open");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::pair<const char*, Opener> screens[] = {
        {"MainScene", openMainMenu},
        {"WorldSelectionScene", openPackages},
        {"LevelSelectionScene", openLevelGrid},
        {"GameSceneMaskSnow", openMaskedPlay},
        {"GameSceneMaskNoSnow", openMaskedPlayNoSnow},
        {"SlideShowScene", openAlbum},
    };
    for (const auto& [name, open] : screens) {
        benchmark::RegisterBenchmark(
            (std::string("ScreenFrame/") + name).c_str(),
            [name = name, open = open](benchmark::State& state) { screenFrame(state, name, open); })
            ->Unit(benchmark::kMicrosecond)
            ->UseManualTime();
    }
    benchmark::RegisterBenchmark("BM_LaunchToFirstMainMenuFrame", BM_LaunchToFirstMainMenuFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
