// Frame time of a play-screen-like scene (two 370 x 370 photos, ten patches, a 925 x 925 veil
// with a round window, eight labels, colour layers) drawn through the engine, beside the very
// same vertices submitted straight to SDL_RenderGeometry, one call per draw, on the same SDL
// renderer: the software one and the offscreen GPU one. Prints engine / raw per renderer (goal
// <= 1.25). Also a frame of 2000 snow particles, and the load of a 370 x 370 JPEG into a
// texture. Every picture and definition is generated here.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/recording_renderer.h"
#include "render/sdl_renderer.h"

namespace {

using namespace engine;

Image patterned(int width, int height, unsigned seed) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p =
                &image.rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            // Depends on nothing but position and seed, so the same arguments give the same
            // picture. Unsigned products wrap without undefined behaviour, and the remainder keeps
            // the noise within 0 to 39.
            const unsigned noise = (unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ seed) % 40;
            // The ramp ends near 254, so noise can carry it past a byte and the remainder wraps
            // it: at x = 369 of 370 with noise 39, 254 + 39 = 293 becomes 37.
            p[0] = std::uint8_t((x * 255 / width + noise) % 256);
            p[1] = std::uint8_t((y * 255 / height + noise) % 256);
            // Blue stays below the wrap: the diagonal ramp reaches at most 127 and the doubled
            // noise 78, together 205.
            p[2] = std::uint8_t(((x + y) * 128 / (width + height) + noise * 2) % 256);
            p[3] = 255;
        }
    }
    return image;
}

/// Dark everywhere but a round window in the middle.
Image veil(int size, int radius) {
    Image image;
    image.width = size;
    image.height = size;
    image.rgba.resize(std::size_t(size) * std::size_t(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p =
                &image.rgba[(std::size_t(y) * std::size_t(size) + std::size_t(x)) * 4];
            const float d = std::hypot(float(x - size / 2), float(y - size / 2));
            // Alpha is zero up to the radius, then rises by 16 a pixel to a ceiling of 230, which
            // gives the window a soft rim about 14 pixels wide. With radius 90, a pixel 95 from
            // the centre gets 5 * 16 = 80.
            p[3] = std::uint8_t(std::clamp((d - float(radius)) * 16, 0.0f, 230.0f));
        }
    }
    return image;
}

Sprite* spriteOf(const Image& image, Vec2 position) {
    Texture* texture = Texture::create("");
    texture->setImage(image);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(position);
    return sprite;
}

// The z orders set the layering: ground at -10, bars and photos at 0, patches at 1, veil at 20,
// labels at 30. The veil therefore blends over photos and patches but leaves the labels bright.
// The contents are fixed, so every call builds an equal scene.
Scene* playScreenLike() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(233, 152, 166, 255)), -10);
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 120), 800, 50));
    LayerColor* top = LayerColor::create(Color4B(0, 0, 0, 120), 800, 50);
    top->setPosition(0, 430);
    scene->addChild(top);
    const Vec2 photos[2] = {Vec2(205, 240), Vec2(595, 240)};
    for (int i = 0; i < 2; ++i) scene->addChild(spriteOf(patterned(370, 370, 7), photos[i]));
    for (int i = 0; i < 10; ++i) {
        // Patches alternate between the photos, with offsets from -150 to 149 on each axis. Patch
        // 3 goes to the right photo at 159 - 150 = 9 across and 291 - 150 = 141 up, which is (604,
        // 381).
        const Vec2 at =
            photos[i % 2] + Vec2(float((i * 53) % 300 - 150), float((i * 97) % 300 - 150));
        scene->addChild(spriteOf(patterned(40 + i * 3, 30 + i * 2, unsigned(i)), at), 1);
    }
    scene->addChild(spriteOf(veil(925, 90), photos[1]), 20);
    const char* texts[8] = {"score 1200", "time 45",   "3 / 5",     "hint",
                            "pause",      "level 1-3", "best 4000", "combo x2"};
    for (int i = 0; i < 8; ++i) {
        Label* label = Label::create(texts[i], "Arial", 24);
        // Four columns 180 apart in two rows, the first four labels over the top bar and the rest
        // over the bottom one: label 5 stands at (240, 25).
        label->setPosition(60 + float(i % 4) * 180, i < 4 ? 455 : 25);
        scene->addChild(label, 30);
    }
    return scene;
}

/// An offscreen window with the named SDL render driver, the engine renderer on it, and the
/// scene's draws captured once as SDL vertices for the raw baseline.
class Stage {
  public:
    // The hints must be set before the video subsystem and the renderer are created, as SDL reads
    // them at that point. An early return leaves m_renderer null, which is how ready() reports
    // failure; the destructor copes with such a half-built stage.
    explicit Stage(const char* driver, Scene* (*makeScene)() = playScreenLike) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, driver, SDL_HINT_OVERRIDE);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        m_window = SDL_CreateWindow("bench", 0, 0, 800, 480, SDL_WINDOW_HIDDEN);
        m_sdl = m_window ? SDL_CreateRenderer(m_window, -1, 0) : nullptr;
        SDL_RendererInfo info{};
        // SDL may fall back to another driver when the wanted one cannot start, so the name is
        // compared; otherwise the times would be filed under the wrong renderer.
        if (!m_sdl || SDL_GetRendererInfo(m_sdl, &info) != 0 || std::string(info.name) != driver) {
            return;
        }
        m_renderer = std::make_unique<render::SdlRenderer>(m_sdl, Size(800, 480));
        // The renderer is made current before the scene is built, because capture() looks for SDL
        // texture handles behind the scene's textures.
        setCurrentRenderer(m_renderer.get());
        Director::instance().setRenderer(m_renderer.get());
        m_scene = makeScene();
        capture();
    }
    ~Stage() {
        // Order matters here: SDL textures die with their SDL renderer, so the scene and whatever
        // the autorelease pool still holds go first. Then the engine is detached from the
        // renderer, and the wrapper is freed before the SDL renderer and window it draws on.
        m_scene.reset();
        AutoreleasePool::instance().drain();
        Director::instance().setRenderer(nullptr);
        setCurrentRenderer(nullptr);
        m_renderer.reset();
        if (m_sdl) SDL_DestroyRenderer(m_sdl);
        if (m_window) SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool ready() const { return m_renderer != nullptr; }

    // Call only when ready() is true, since the renderer and scene are used unchecked. Without the
    // wait, nothing reads the frame back, which is the case residentGrowth() measures.
    void engineFrame(bool waitForIt = true) {
        m_renderer->beginFrame();
        m_scene->visit(*m_renderer, AffineTransform::identity());
        m_renderer->endFrame();
        m_renderer->present();
        if (waitForIt) finish();
    }

    // Clears, presents and waits as an engine frame does, so the difference between the two is the
    // cost of walking the scene and submitting its draws.
    void rawFrame() {
        SDL_SetRenderTarget(m_sdl, nullptr);
        SDL_SetRenderDrawColor(m_sdl, 0, 0, 0, 255);
        SDL_RenderClear(m_sdl);
        for (const RawDraw& draw : m_raw) {
            // With no index list SDL takes the vertices three at a time as separate triangles.
            SDL_RenderGeometry(m_sdl, draw.texture, draw.vertices.data(), int(draw.vertices.size()),
                               nullptr, 0);
        }
        SDL_RenderPresent(m_sdl);
        finish();
    }

    std::size_t drawCount() const { return m_raw.size(); }

  private:
    struct RawDraw {
        // Borrowed from the scene's texture, so it is valid only while m_scene lives.
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
    };

    void capture() {
        // Visiting with a recorder yields the engine's own vertices without drawing them. They are
        // taken once, so rawFrame() matches engineFrame() only as long as the scene does not
        // change afterwards.
        testing::RecordingRenderer recorder;
        recorder.beginFrame();
        m_scene->visit(recorder, AffineTransform::identity());
        for (const auto& draw : recorder.draws()) {
            RawDraw raw{nullptr, {}};
            if (draw.texture) {
                const auto* handle =
                    dynamic_cast<const render::SdlTextureHandle*>(draw.texture->handle());
                // A null texture makes SDL fill the triangles with the vertex colour alone, as the
                // colour layers need.
                raw.texture = handle ? handle->texture() : nullptr;
            }
            const SDL_Color color{draw.color.r, draw.color.g, draw.color.b, draw.color.a};
            for (const Vertex& v : draw.vertices) {
                // The engine's y runs up and SDL's runs down, so it is mirrored in the 480-pixel
                // height: the top bar's lower edge at 430 becomes 50.
                raw.vertices.push_back(
                    {{v.position.x, 480 - v.position.y}, color, {v.uv.x, v.uv.y}});
            }
            m_raw.push_back(std::move(raw));
        }
        // SDL applies this mode to geometry without a texture; textured draws use the mode of
        // their texture. Without it the half-transparent bars would be drawn opaque.
        SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
    }

    /// Waits for the frame to be drawn: a GPU renderer works on after present returns.
    void finish() {
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        // Reading even one pixel forces SDL to flush its queue and wait for the result. The value
        // itself does not matter.
        SDL_RenderReadPixels(m_sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<render::SdlRenderer> m_renderer;
    RefPtr<Scene> m_scene;
    std::vector<RawDraw> m_raw;
};

void frame(benchmark::State& state, const char* driver, bool throughEngine) {
    // Both variants build the same full stage, capture included, so they differ only in the call
    // inside the loop.
    Stage stage(driver);
    if (!stage.ready()) {
        state.SkipWithError((std::string("no ") + driver + " renderer").c_str());
        return;
    }
    for (auto _ : state) throughEngine ? stage.engineFrame() : stage.rawFrame();
    state.counters["draws"] = double(stage.drawCount());
}

void BM_PlayScreenFrame_Engine_Software(benchmark::State& s) {
    frame(s, "software", true);
}
void BM_PlayScreenFrame_Raw_Software(benchmark::State& s) {
    frame(s, "software", false);
}
void BM_PlayScreenFrame_Engine_OpenGL(benchmark::State& s) {
    frame(s, "opengl", true);
}
void BM_PlayScreenFrame_Raw_OpenGL(benchmark::State& s) {
    frame(s, "opengl", false);
}
BENCHMARK(BM_PlayScreenFrame_Engine_Software)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayScreenFrame_Raw_Software)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayScreenFrame_Engine_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayScreenFrame_Raw_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

long residentKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        // A line that does not match leaves the value at 0, so 0 is returned both when the file
        // cannot be opened and when it has no such entry.
        if (std::sscanf(line, "VmRSS: %ld", &kilobytes) == 1) break;
    }
    std::fclose(status);
    return kilobytes;
}

/// Memory that stays per frame when nothing reads the frame back (a headless run): the GPU
/// renderer must not keep each frame's commands.
void residentGrowth(benchmark::State& state, const char* driver) {
    Stage stage(driver);
    if (!stage.ready()) {
        state.SkipWithError((std::string("no ") + driver + " renderer").c_str());
        return;
    }
    constexpr int kFrames = 600;
    // Warm-up frames let one-time allocations happen before the first reading, so they are not
    // counted as growth.
    for (int i = 0; i < 60; ++i) stage.engineFrame(false);
    const long before = residentKilobytes();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) stage.engineFrame(false);
    }
    // Growth is averaged over all frames: two iterations make 1200, so 2400 kB more would show as
    // 2 kB/frame. Pages given back in between can make it negative.
    state.counters["kB/frame"] =
        double(residentKilobytes() - before) / double(kFrames * state.iterations());
}
void BM_ResidentGrowth_Software(benchmark::State& s) {
    residentGrowth(s, "software");
}
void BM_ResidentGrowth_OpenGL(benchmark::State& s) {
    residentGrowth(s, "opengl");
}
BENCHMARK(BM_ResidentGrowth_Software)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ResidentGrowth_OpenGL)->Unit(benchmark::kMillisecond)->Iterations(2);

/// Snow: 2000 live particles of a generated definition, advanced to their steady state.
Scene* snowing() {
    const std::string path = "/tmp/corvana-bench-snow-" + std::to_string(::getpid()) + ".plist";
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return Scene::create();
    std::fputs(
        "<plist><dict>"
        "<key>maxParticles</key><real>2000</real><key>duration</key><real>-1</real>"
        "<key>sourcePositionx</key><real>400</real><key>sourcePositiony</key><real>480</real>"
        "<key>sourcePositionVariancex</key><real>400</real><key>speed</key><real>60</real>"
        "<key>angle</key><real>270</real><key>angleVariance</key><real>20</real>"
        "<key>particleLifespan</key><real>4</real><key>startParticleSize</key><real>12</real>"
        "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
        "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>0.8</real>"
        "<key>finishColorAlpha</key><real>0.2</real><key>rotationEnd</key><real>180</real>"
        "</dict></plist>",
        file);
    std::fclose(file);
    Scene* scene = Scene::create();
    scene->addChild(ParticleSystem::create(path));
    // The definition is needed only while the particle system is created, so the file can go at
    // once.
    std::remove(path.c_str());
    Director::instance().runWithScene(scene);
    // Steps five seconds, longer than the four-second lifespan, so the first particles have
    // already died and been replaced. The benchmark then only visits the scene, without further
    // steps, so each iteration draws the same moment.
    for (int i = 0; i < 300; ++i) Director::instance().mainLoop(1.0f / 60);
    return scene;
}

void snowFrame(benchmark::State& state, const char* driver) {
    Stage stage(driver, snowing);
    if (!stage.ready()) {
        state.SkipWithError((std::string("no ") + driver + " renderer").c_str());
        return;
    }
    for (auto _ : state) stage.engineFrame();
    // The scene was also handed to the Director, so that is reset while the stage's renderer still
    // exists; the stage is destroyed only on return.
    Director::instance().reset();
}
void BM_SnowFrame_Engine_Software(benchmark::State& s) {
    snowFrame(s, "software");
}
void BM_SnowFrame_Engine_OpenGL(benchmark::State& s) {
    snowFrame(s, "opengl");
}
BENCHMARK(BM_SnowFrame_Engine_Software)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SnowFrame_Engine_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Halfway through a page turn from one play-screen-like scene to another.
Scene* turningPage() {
    Director& director = Director::instance();
    director.runWithScene(playScreenLike());
    // One step lets the first scene start running, so that the transition has a page to turn away
    // from.
    director.mainLoop(1.0f / 60);
    Scene* transition = TransitionPageTurn::create(2, playScreenLike());
    director.replaceScene(transition);
    // Sixty steps of 1/60 s are one second of the two-second turn. No more steps follow, so the
    // page stays at this angle for every measured frame.
    for (int i = 0; i < 60; ++i) director.mainLoop(1.0f / 60);
    return transition;
}

void pageTurnFrame(benchmark::State& state, const char* driver) {
    Stage stage(driver, turningPage);
    if (!stage.ready()) {
        state.SkipWithError((std::string("no ") + driver + " renderer").c_str());
        return;
    }
    for (auto _ : state) stage.engineFrame();
    Director::instance().reset();
}
void BM_PageTurnFrame_Engine_Software(benchmark::State& s) {
    pageTurnFrame(s, "software");
}
void BM_PageTurnFrame_Engine_OpenGL(benchmark::State& s) {
    pageTurnFrame(s, "opengl");
}
BENCHMARK(BM_PageTurnFrame_Engine_Software)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageTurnFrame_Engine_OpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPhotoJpegIntoTexture(benchmark::State& state) {
    // No frame is drawn here; the stage is needed for the current renderer that textures are
    // created on.
    Stage stage("software");
    const std::string path = "/tmp/corvana-bench-photo-" + std::to_string(::getpid()) + ".jpg";
    Image photo = patterned(370, 370, 11);
    // The surface uses the photo's pixels in place, so the photo must outlive it. A row is 370 * 4
    // = 1480 bytes.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(photo.rgba.data(), 370, 370, 32,
                                                              370 * 4, SDL_PIXELFORMAT_RGBA32);
    const bool saved = surface && IMG_SaveJPG(surface, path.c_str(), 90) == 0;
    SDL_FreeSurface(surface);
    if (!stage.ready() || !saved) {
        state.SkipWithError("cannot prepare the photo");
        return;
    }
    for (auto _ : state) {
        Texture* texture = Texture::create(path);
        benchmark::DoNotOptimize(texture->handle());
        // Frees the texture within the same pass; otherwise the pool would hold one more with each
        // iteration.
        AutoreleasePool::instance().drain();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_LoadPhotoJpegIntoTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Keeps each run's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Plain text: the table usually ends up in a log.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Failed runs are left out, so no ratio is made from them. The time is in the unit the
            // benchmark was registered with; both sides of a ratio use milliseconds, so the unit
            // cancels out.
            if (!run.error_occurred) m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void printRatios() const {
        for (const char* renderer : {"Software", "OpenGL"}) {
            // The keys must match the registered function names, and the suffix is what
            // UseRealTime() adds. Renaming a benchmark or dropping that option makes its ratio
            // vanish without an error.
            const auto engine =
                m_seconds.find(std::string("BM_PlayScreenFrame_Engine_") + renderer + "/real_time");
            const auto raw =
                m_seconds.find(std::string("BM_PlayScreenFrame_Raw_") + renderer + "/real_time");
            // A side can be missing when a filter excluded it or its renderer was not available;
            // the last test avoids dividing by zero.
            if (engine == m_seconds.end() || raw == m_seconds.end() || raw->second <= 0) continue;
            std::printf("engine / raw SDL_RenderGeometry, %s: %.2f (goal <= 1.25)\n", renderer,
                        engine->second / raw->second);
        }
    }

  private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The reporter collects the times while the benchmarks run, so the ratios can be printed only
    // after this returns.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
