#include "engine/testing/recording_renderer.h"

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine::testing {

namespace {
// Offscreen drawing is recorded like any other; there is no picture to read back.
class RecordingTarget : public RenderTarget {
  public:
    Texture* texture() override { return nullptr; }
};
}  // namespace

void RecordingRenderer::beginFrame() {
    m_draws.clear();
    m_clips.clear();
    ++m_frames;
}

void RecordingRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                                      Color4B color) {
    if (!vertices || count <= 0) return;
    std::optional<Rect> clip;
    if (!m_clips.empty()) clip = m_clips.back();
    m_draws.push_back({texture, std::vector<Vertex>(vertices, vertices + count), color, clip});
}

void RecordingRenderer::pushClipRect(const Rect& designRect) {
    m_clips.push_back(m_clips.empty() ? designRect : designRect.intersection(m_clips.back()));
}

void RecordingRenderer::popClipRect() {
    if (!m_clips.empty()) m_clips.pop_back();
}

std::unique_ptr<TextureHandle> RecordingRenderer::createTexture(const Image&, bool) {
    return std::make_unique<TextureHandle>();
}

std::unique_ptr<RenderTarget> RecordingRenderer::createRenderTarget() {
    return std::make_unique<RecordingTarget>();
}

bool RecordingRenderer::readPixels(Image& out) {
    // Nothing is rasterised: answer no picture rather than a made-up one.
    out = Image();
    return false;
}

}  // namespace engine::testing
