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
    ++m_frames;
}

void RecordingRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                                      Color4B color) {
    if (!vertices || count <= 0) return;
    m_draws.push_back({texture, std::vector<Vertex>(vertices, vertices + count), color});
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
