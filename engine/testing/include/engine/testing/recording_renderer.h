// A renderer that draws nothing and records every call, for tests of the scene graph.
#pragma once

#include <vector>

#include "engine/render/renderer.h"

namespace engine::testing {

class RecordingRenderer : public Renderer {
  public:
    struct Draw {
        const Texture* texture;
        std::vector<Vertex> vertices;
        Color4B color;
    };

    Size surfaceSize() const override { return m_surface; }
    void setSurfaceSize(Size pixels) override { m_surface = pixels; }
    void setDesignSize(Size points) override { m_design = points; }
    void beginFrame() override;
    void endFrame() override {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                       Color4B color) override;
    std::unique_ptr<TextureHandle> createTexture(const Image& image, bool nearest) override;
    void setNearestSampling(TextureHandle&, bool) override {}
    std::unique_ptr<RenderTarget> createRenderTarget() override;
    void pushRenderTarget(RenderTarget&) override {}
    void popRenderTarget() override {}
    bool readPixels(Image& out) override;

    /// The draws of the last frame, in order.
    const std::vector<Draw>& draws() const { return m_draws; }
    int framesDrawn() const { return m_frames; }

  private:
    Size m_surface;
    Size m_design;
    std::vector<Draw> m_draws;
    int m_frames = 0;
};

}  // namespace engine::testing
