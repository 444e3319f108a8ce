// The Renderer on SDL2's 2D renderer: design space mapped onto the surface ("show all"),
// consecutive draws with the same texture batched into one SDL_RenderGeometry call.
//
// The SDL renderer itself belongs to the window; when the window re-creates its surface it
// detaches the old one (every texture made through it loses its pixels) and attaches the new.
#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/render/letterbox.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine::render {

class SdlRenderTarget;
class SdlTextureHandle;

class SdlRenderer : public Renderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, Size surfacePixels);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Drops every texture of the current SDL renderer (before the window destroys it).
    void detach();
    void attach(SDL_Renderer* renderer, Size surfacePixels);
    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    /// Shows the finished frame. Headless it is done lazily, at the next frame's start, so
    /// readPixels still sees it; a window's host calls it once the frame is drawn.
    void present();

    Size surfaceSize() const override { return m_surface; }
    void setSurfaceSize(Size pixels) override;
    void setDesignSize(Size points) override;
    void setClearColor(Color3B color) override { m_clearColor = color; }
    void beginFrame() override;
    void endFrame() override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                       Color4B color) override;
    void pushClipRect(const Rect& designRect) override;
    void popClipRect() override;
    void setAdditiveBlending(bool additive) override;
    std::unique_ptr<TextureHandle> createTexture(const Image& image, bool nearest) override;
    void setNearestSampling(TextureHandle& handle, bool nearest) override;
    std::unique_ptr<RenderTarget> createRenderTarget() override;
    void pushRenderTarget(RenderTarget& target) override;
    void popRenderTarget() override;
    bool readPixels(Image& out) override;

    /// Called by a handle as it goes, so no batch keeps using its texture.
    void forget(SdlTextureHandle& handle);

  private:
    void updateSurfaceMapping();
    void applyTarget();
    /// The surface or the current target's mapping of design space onto pixels.
    Letterbox currentMapping() const;
    /// Sets SDL's clip from the innermost clip rectangle and the current target.
    void applyClip();
    void flush();
    /// Software renderers: re-routes the textured quads appended to the batch from `first`.
    void routeSoftwareQuads(std::size_t first);
    /// One upright textured quad as a copy of the batch texture.
    void copyQuad(const SDL_Vertex* quad);

    SDL_Renderer* m_renderer = nullptr;
    Size m_surface;
    Size m_design;
    Letterbox m_letterbox;
    SDL_Rect m_viewport{0, 0, 0, 0};
    std::vector<SdlRenderTarget*> m_targets;
    std::vector<Rect> m_clips;  // design space, each within the one before
    bool m_clipEmpty = false;   // the innermost clip covers no pixel: draws are dropped
    Color3B m_clearColor{0, 0, 0};

    std::vector<SDL_Vertex> m_batch;
    SDL_Texture* m_batchTexture = nullptr;
    std::vector<SDL_Vertex> m_scratch;
    bool m_software = false;
    void (*m_glFlush)() = nullptr;  // GL renderers: glFlush of their context
    bool m_additive = false;
    bool m_framePending = false;
    std::unordered_set<SdlTextureHandle*> m_handles;
};

/// The SDL texture behind an engine Texture; nullptr once its renderer was detached.
class SdlTextureHandle : public TextureHandle {
  public:
    SdlTextureHandle(SdlRenderer& owner, SDL_Texture* texture, int pixelWidth, int pixelHeight);
    ~SdlTextureHandle() override;
    SDL_Texture* texture() const { return m_texture; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

  private:
    friend class SdlRenderer;
    SdlRenderer* m_owner;
    SDL_Texture* m_texture;
    int m_pixelWidth;
    int m_pixelHeight;
};

}  // namespace engine::render
