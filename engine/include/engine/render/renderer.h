// The one door to drawing. Nodes submit textured triangles in design space; the renderer maps
// design space onto its surface ("show all": uniform scale, centred, bars) and draws them.
// Tests use a recording fake; the SDL renderer (engine/src) draws for real.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

struct Image;
class Texture;
class TextureHandle;

struct Vertex {
    Vec2 position;  // design space
    Vec2 uv;        // 0..1 across the texture; (0, 0) is its top-left pixel
};

/// An offscreen picture that a subtree can be drawn into (transitions, grids).
class RenderTarget {
  public:
    virtual ~RenderTarget() = default;
    /// Readable as a texture of the design size, y up.
    virtual Texture* texture() = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    /// The surface in pixels.
    virtual Size surfaceSize() const = 0;
    virtual void setSurfaceSize(Size pixels) = 0;
    /// The design space shown on the surface, in points (the game's choice); until one is
    /// given, a point is a pixel.
    virtual void setDesignSize(Size points) = 0;

    /// The colour the frame starts from: what the bars show beside the design space.
    virtual void setClearColor(Color3B color) = 0;
    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;

    /// Triangles (three vertices each); `texture` nullptr means solid colour. One colour for
    /// all vertices, with straight (non-premultiplied) alpha.
    virtual void drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                               Color4B color) = 0;
    /// Draws that follow are cut to `designRect` (within the clip already in force, if any),
    /// until the matching pop. Pushes and pops pair up within a frame.
    virtual void pushClipRect(const Rect& designRect) = 0;
    virtual void popClipRect() = 0;
    /// Additive blending (particles) for the draws that follow, until set back.
    virtual void setAdditiveBlending(bool /*additive*/) {}
    /// Convenience: a quad of corners bottom-left, bottom-right, top-right, top-left.
    void drawQuad(const Texture* texture, const Vec2 corners[4], const Rect& uv, Color4B color);

    virtual std::unique_ptr<TextureHandle> createTexture(const Image& image, bool nearest) = 0;
    virtual void setNearestSampling(TextureHandle& handle, bool nearest) = 0;

    /// Offscreen drawing: everything between push and pop goes into the target.
    virtual std::unique_ptr<RenderTarget> createRenderTarget() = 0;
    virtual void pushRenderTarget(RenderTarget& target) = 0;
    virtual void popRenderTarget() = 0;

    /// The last finished frame at surface size.
    virtual bool readPixels(Image& out) = 0;
};

/// The renderer textures are uploaded through; set by the host (or a test).
Renderer* currentRenderer();
void setCurrentRenderer(Renderer* renderer);

}  // namespace engine
