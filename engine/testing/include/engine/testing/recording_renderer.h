// A renderer that draws nothing and records every call, for tests of the scene graph.
#pragma once

#include <optional>
#include <vector>

#include "engine/render/renderer.h"

namespace engine::testing {

// Keeps a frame's draws in a list so that a test can read them back. beginFrame empties that list
// and the clip stack, so draws() stays readable after endFrame until the next beginFrame. Each
// pushed clip is intersected with the one below it, and a draw takes the top of the stack as it
// stands at that moment. Switching render targets does nothing, so offscreen draws land in the
// same list.
class RecordingRenderer : public Renderer {
  public:
    struct Draw {
        // Only the pointer is kept, so it must not be followed once the texture is gone.
        const Texture* texture;
        std::vector<Vertex> vertices;
        Color4B color;
        // Empty when no clip was pushed.
        std::optional<Rect> clip;  // the clip in force, design space
    };

    Size surfaceSize() const override { return m_surface; }
    void setSurfaceSize(Size pixels) override { m_surface = pixels; }
    void setDesignSize(Size points) override { m_design = points; }
    void setClearColor(Color3B color) override { m_clearColor = color; }
    Color3B clearColor() const { return m_clearColor; }
    void beginFrame() override;
    void endFrame() override {}
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                       Color4B color) override;
    std::unique_ptr<TextureHandle> createTexture(const Image& image, bool nearest) override;
    void pushClipRect(const Rect& designRect) override;
    void popClipRect() override;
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
    std::vector<Rect> m_clips;
    Color3B m_clearColor{0, 0, 0};
    int m_frames = 0;
};

}  // namespace engine::testing
