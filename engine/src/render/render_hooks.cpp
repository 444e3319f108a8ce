// Grid drawing (3D ripple) and the frame-statistics readout.
#include "render/render_hooks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "engine/actions/grid_actions.h"
#include "engine/nodes/node.h"
#include "engine/render/renderer.h"

namespace engine::render {

namespace {

// Eye distance of the ripple's perspective, as a fraction of the grid height: a vertex lifted by
// z comes towards the viewer and grows around the centre.
constexpr float kEyeDistanceOverHeight = 1 / 1.1566f;

void appendQuad(std::vector<Vertex>& out, const Vertex& bl, const Vertex& br, const Vertex& tr,
                const Vertex& tl) {
    out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

}  // namespace

void visitWithGrid(Node& node, Renderer& renderer, const AffineTransform& parentToWorld) {
    // Keep the grid alive: a draw hook inside the subtree may replace it.
    RefPtr<GridEffect> grid(node.grid());
    auto target = renderer.createRenderTarget();
    if (!target) return;

    grid->setActive(false);
    renderer.pushRenderTarget(*target);
    node.visit(renderer, parentToWorld);
    renderer.popRenderTarget();
    grid->setActive(true);

    Texture* picture = target->texture();
    const int columns = grid->columns();
    const int rows = grid->rows();
    const GridEffect::Point3 extent = grid->original(columns, rows);
    if (!picture || extent.x <= 0 || extent.y <= 0) return;

    const Vec2 centre(extent.x / 2, extent.y / 2);
    const float eye = extent.y * kEyeDistanceOverHeight;
    auto vertexAt = [&](int column, int row) {
        const GridEffect::Point3 now = grid->vertex(column, row);
        const GridEffect::Point3 was = grid->original(column, row);
        const float lift = eye / std::max(eye - now.z, eye * 0.25f);
        const Vec2 position = centre + (Vec2(now.x, now.y) - centre) * lift;
        // The target's picture is stored top row first; design y grows upwards.
        return Vertex{position, Vec2(was.x / extent.x, 1 - was.y / extent.y)};
    };

    std::vector<Vertex> vertices;
    vertices.reserve(std::size_t(columns) * std::size_t(rows) * 6);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            appendQuad(vertices, vertexAt(column, row), vertexAt(column + 1, row),
                       vertexAt(column + 1, row + 1), vertexAt(column, row + 1));
        }
    }
    renderer.drawTriangles(picture, vertices.data(), int(vertices.size()), Color4B());
}

namespace {

// A seven-segment readout drawn as solid quads: it needs no font and works on any renderer.
constexpr float kDigitWidth = 7;
constexpr float kDigitHeight = 12;
constexpr float kStroke = 1.5f;
constexpr float kAdvance = 10;
constexpr float kMargin = 3;

// Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left),
// f (top left), g (middle) as bits 0..6.
constexpr std::array<unsigned, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                     0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void appendRect(std::vector<Vertex>& out, float x, float y, float w, float h) {
    appendQuad(out, Vertex{Vec2(x, y), {}}, Vertex{Vec2(x + w, y), {}},
               Vertex{Vec2(x + w, y + h), {}}, Vertex{Vec2(x, y + h), {}});
}

void appendDigit(std::vector<Vertex>& out, float x, float y, unsigned segments) {
    const float w = kDigitWidth;
    const float h = kDigitHeight;
    const float half = h / 2;
    const std::array<std::array<float, 4>, 7> rects = {{
        {0, h - kStroke, w, kStroke},         // a
        {w - kStroke, half, kStroke, half},   // b
        {w - kStroke, 0, kStroke, half},      // c
        {0, 0, w, kStroke},                   // d
        {0, 0, kStroke, half},                // e
        {0, half, kStroke, half},             // f
        {0, half - kStroke / 2, w, kStroke},  // g
    }};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (segments & (1u << i)) {
            appendRect(out, x + rects[i][0], y + rects[i][1], rects[i][2], rects[i][3]);
        }
    }
}

}  // namespace

std::string frameStatsText(float framesPerSecond, float frameMilliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %.1f", double(framesPerSecond),
                  double(frameMilliseconds));
    return text;
}

void drawFrameStats(Renderer& renderer, const std::string& text) {
    std::vector<Vertex> glyphs;
    float x = kMargin + 2;
    const float y = kMargin + 2;
    for (const char* p = text.c_str(); *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            appendDigit(glyphs, x, y, kDigitSegments[std::size_t(*p - '0')]);
            x += kAdvance;
        } else if (*p == '.') {
            appendRect(glyphs, x - 2, y, kStroke, kStroke);
            x += 2;
        } else {
            x += kAdvance / 2;
        }
    }

    std::vector<Vertex> backdrop;
    appendRect(backdrop, kMargin, kMargin, x - kMargin, kDigitHeight + 4);
    renderer.drawTriangles(nullptr, backdrop.data(), int(backdrop.size()), Color4B(0, 0, 0, 160));
    renderer.drawTriangles(nullptr, glyphs.data(), int(glyphs.size()), Color4B(255, 255, 255, 255));
}

}  // namespace engine::render
