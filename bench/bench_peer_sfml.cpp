// The peer a game maker might pick instead of our engine: the play screen drawn with SFML in
// an 800 x 480 window, for comparison with bench_screens' "GameSceneMaskNoSnow" frame (run
// both under the same Xvfb). The layout is taken from the game itself: an expert photo with
// the mask is built by our engine into a recording renderer (no window), and every node it
// would draw becomes the SFML drawable a game maker would use: a sprite of the same picture
// file (the photos and patches from the plain copies the game unscrambled), a rectangle shape
// for a colour layer, a text in the same font and size for a label, drawn in the engine's
// order with the node's world transform. The snow is left out on both sides. Each frame is
// clear, draw, display, then glFinish, as ours ends. Needs the content pack.
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>

#include <SFML/Graphics.hpp>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "bench_session.h"
#include "engine/nodes/label.h"
#include "engine/nodes/layer_color.h"
#include "engine/testing/recording_renderer.h"

namespace {

using bench::GameSession;
using bench::kFrame;

/// The file fontconfig answers for a family name (as the engine resolves "Arial").
std::string fontFile(const std::string& family) {
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern) return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

/// Node space (y up, box 0..size) to the window (y down).
sf::Transform toWindow(const engine::Node& node) {
    const engine::AffineTransform w = node.nodeToWorldTransform();
    const sf::Transform world(w.a, w.c, w.tx, w.b, w.d, w.ty, 0, 0, 1);
    return sf::Transform(1, 0, 0, 0, -1, 480, 0, 0, 1) * world;
}

sf::Color colorOf(const engine::Node& node) {
    const engine::Color3B c = node.color();
    return sf::Color(c.r, c.g, c.b, node.opacity());
}

/// The play screen as SFML drawables, in drawing order.
class SfmlScene {
  public:
    /// False when a node would draw something this peer cannot reproduce.
    bool build(engine::Node& root) {
        add(root);
        return m_unsupported == 0;
    }
    void draw(sf::RenderTarget& target) const {
        for (const Item& item : m_items) target.draw(*item.drawable, item.transform);
    }
    std::size_t size() const { return m_items.size(); }

  private:
    struct Item {
        std::unique_ptr<sf::Drawable> drawable;
        sf::Transform transform;
    };

    void add(engine::Node& node) {
        if (!node.isVisible()) return;
        std::vector<engine::Node*> children = node.children();
        std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b) {
            return a->zOrder() < b->zOrder();
        });
        auto child = children.begin();
        for (; child != children.end() && (*child)->zOrder() < 0; ++child) add(**child);
        addOwn(node);
        for (; child != children.end(); ++child) add(**child);
    }

    void addOwn(engine::Node& node) {
        const engine::Size box = node.contentSize();
        // Local pictures run y down from the box's top edge.
        const sf::Transform boxTop =
            toWindow(node) * sf::Transform(1, 0, 0, 0, -1, box.height, 0, 0, 1);
        if (auto* label = dynamic_cast<engine::Label*>(&node)) {
            const sf::Font* font = fontFor(label->fontName());
            if (!font) return countUnsupported();
            auto text = std::make_unique<sf::Text>(
                sf::String::fromUtf8(label->string().begin(), label->string().end()), *font,
                unsigned(label->fontSize()));
            text->setFillColor(colorOf(node));
            m_items.push_back({std::move(text), boxTop});
        } else if (dynamic_cast<engine::LayerColor*>(&node)) {
            auto rect = std::make_unique<sf::RectangleShape>(sf::Vector2f(box.width, box.height));
            rect->setFillColor(colorOf(node));
            m_items.push_back({std::move(rect), boxTop});
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(&node)) {
            const engine::Texture* texture = sprite->texture();
            if (!texture || texture->empty()) return;
            const sf::Texture* picture = pictureFor(*texture);
            if (!picture) return countUnsupported();
            const engine::Rect r = sprite->textureRect();
            sf::IntRect rect(int(r.minX()), int(r.minY()), int(r.size.width), int(r.size.height));
            if (node.flipX()) rect = {rect.left + rect.width, rect.top, -rect.width, rect.height};
            auto drawable = std::make_unique<sf::Sprite>(*picture, rect);
            drawable->setColor(colorOf(node));
            drawable->setScale(box.width / r.size.width, box.height / r.size.height);
            m_items.push_back({std::move(drawable), boxTop});
        } else if (std::string(node.className()) == "ParticleSystem") {
            countUnsupported();
        }
    }

    const sf::Texture* pictureFor(const engine::Texture& texture) {
        const std::string& file = texture.sourceFile();
        if (file.empty()) return nullptr;
        auto found = m_pictures.find(file);
        if (found == m_pictures.end()) {
            auto picture = std::make_unique<sf::Texture>();
            if (!picture->loadFromFile(engine::FileUtils::instance().fullPath(file)))
                return nullptr;
            picture->setSmooth(!texture.nearestSampling());
            found = m_pictures.emplace(file, std::move(picture)).first;
        }
        return found->second.get();
    }

    const sf::Font* fontFor(const std::string& family) {
        auto found = m_fonts.find(family);
        if (found == m_fonts.end()) {
            auto font = std::make_unique<sf::Font>();
            if (!font->loadFromFile(fontFile(family))) return nullptr;
            found = m_fonts.emplace(family, std::move(font)).first;
        }
        return found->second.get();
    }

    void countUnsupported() { ++m_unsupported; }

    std::vector<Item> m_items;
    std::map<std::string, std::unique_ptr<sf::Texture>> m_pictures;
    std::map<std::string, std::unique_ptr<sf::Font>> m_fonts;
    int m_unsupported = 0;
};

void BM_PlayScreenFrame_Sfml(benchmark::State& state) {
    GameSession session("peer", std::make_unique<engine::testing::RecordingRenderer>());
    if (!session.ready(state)) return;
    GameSession::setUpPhoto(GameModeMM, true);
    engine::Director& director = engine::Director::instance();
    director.runWithScene(GameScene::scene());
    for (int i = 0; i < 120; ++i) director.mainLoop(kFrame);
    GameScene* screen = GameScene::sharedScene();
    if (!screen) {
        state.SkipWithError("the play screen did not open");
        return;
    }
    screen->removeChildByTag(GameScene::kTagSnow);
    director.mainLoop(kFrame);

    sf::RenderWindow window(sf::VideoMode(800, 480), "corvana-peer-sfml");
    SfmlScene scene;
    if (!scene.build(*director.runningScene())) {
        state.SkipWithError("the scene has nodes the SFML peer cannot draw");
        return;
    }
    state.SetLabel(std::string("sfml ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (const char* dir = std::getenv("CORVANA_BENCH_SNAPSHOTS")) {
        window.clear(sf::Color::Black);
        scene.draw(window);
        sf::Texture frame;
        frame.create(800, 480);
        frame.update(window);
        frame.copyToImage().saveToFile(std::string(dir) + "/GameSceneMaskNoSnow-sfml.png");
    }
    for (auto _ : state) {
        // As an SFML game's loop does; the X server's events would otherwise pile up.
        sf::Event event;
        while (window.pollEvent(event)) {
        }
        window.clear(sf::Color::Black);
        scene.draw(window);
        window.display();
        glFinish();
    }
    state.counters["draws"] = double(scene.size());
}
BENCHMARK(BM_PlayScreenFrame_Sfml)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
