/*
 * Gathers the engine's triangles into batches of pixel-space vertices and hands them to SDL's 2D
 * renderer. drawTriangles maps design-space positions to pixels and appends them to m_batch; flush
 * draws the batch with m_batchTexture under the blend mode, clip and target then in force, so a
 * change to any of these has to flush first. Targets and clips are stacks, and applyClip derives
 * SDL's clip from the tops of both. Texture handles are owned by their users; the renderer only
 * lists them in m_handles, so that detach can destroy their SDL textures when the surface goes.
 */
#include "render/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/base/thread_check.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace engine::render {

namespace {

// Null has several causes: no texture, no SDL handle behind it, or a handle whose pixels went with
// detach. A caller that must tell plain colour from lost pixels checks the engine texture too, as
// drawTriangles does.
SDL_Texture* sdlTextureOf(const Texture* texture) {
    if (!texture) return nullptr;
    const auto* handle = dynamic_cast<const SdlTextureHandle*>(texture->handle());
    return handle ? handle->texture() : nullptr;
}

void applyScaleMode(SDL_Texture* texture, bool nearest) {
    SDL_SetTextureScaleMode(texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

}  // namespace

/// An offscreen picture at the pixel size the design space has on the surface, so what is
/// drawn through it looks as sharp as what is drawn directly.
class SdlRenderTarget : public RenderTarget {
  public:
    SdlRenderTarget(Texture* texture, int pixelWidth, int pixelHeight)
        : m_texture(texture), m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight) {}
    Texture* texture() override { return m_texture.get(); }
    // Looked up at each call rather than stored, because detach can take the pixels away while the
    // target object lives on.
    SDL_Texture* sdlTexture() const { return sdlTextureOf(m_texture.get()); }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

  private:
    RefPtr<Texture> m_texture;
    int m_pixelWidth;
    int m_pixelHeight;
};

// Takes over the SDL texture, which the destructor destroys. Listing the handle in m_handles is
// left to the code that creates it.
SdlTextureHandle::SdlTextureHandle(SdlRenderer& owner, SDL_Texture* texture, int pixelWidth,
                                   int pixelHeight)
    : m_owner(&owner), m_texture(texture), m_pixelWidth(pixelWidth), m_pixelHeight(pixelHeight) {}

// The owner is told first: forget may still have to draw a batch with this texture, which must not
// be destroyed before that.
SdlTextureHandle::~SdlTextureHandle() {
    if (m_owner) m_owner->forget(*this);
    if (m_texture) SDL_DestroyTexture(m_texture);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size surfacePixels) {
    attach(renderer, surfacePixels);
}

SdlRenderer::~SdlRenderer() {
    detach();
    // Textures kept past the renderer (caches at exit) must not reach back into it.
    for (SdlTextureHandle* handle : m_handles) handle->m_owner = nullptr;
}

// The batch is dropped, not drawn. Handles stay listed with a null texture, so engine textures
// remain valid objects that draw nothing.
void SdlRenderer::detach() {
    m_batch.clear();
    m_batchTexture = nullptr;
    m_targets.clear();
    for (SdlTextureHandle* handle : m_handles) {
        if (handle->m_texture) SDL_DestroyTexture(handle->m_texture);
        handle->m_texture = nullptr;
    }
    m_renderer = nullptr;
    m_framePending = false;
}

// Also accepts a null renderer: the software and GL settings are then reset, and drawing calls do
// nothing until a real one is attached.
void SdlRenderer::attach(SDL_Renderer* renderer, Size surfacePixels) {
    m_renderer = renderer;
    SDL_RendererInfo info;
    const bool known = m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0;
    m_software = known && (info.flags & SDL_RENDERER_SOFTWARE);
    m_glFlush = nullptr;
    // Comparing six characters matches SDL's "opengl" as well as "opengles2".
    if (known && std::strncmp(info.name, "opengl", 6) == 0) {
        m_glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    }
    if (m_renderer) SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    setSurfaceSize(surfacePixels);
}

// Shows a frame at most once: endFrame sets m_framePending and this clears it, so the call in
// beginFrame does nothing if the host has already presented.
void SdlRenderer::present() {
    if (m_renderer && m_framePending) {
        SDL_RenderPresent(m_renderer);
        // An offscreen surface's swap flushes nothing, and Mesa then keeps every frame's
        // commands (tens of kilobytes a frame, more with each texture switch).
        if (m_glFlush) m_glFlush();
    }
    m_framePending = false;
}

void SdlRenderer::setSurfaceSize(Size pixels) {
    m_surface = pixels;
    updateSurfaceMapping();
}

// A zero or negative size is ignored, and the earlier design size stays in force.
void SdlRenderer::setDesignSize(Size points) {
    if (points.width <= 0 || points.height <= 0) return;
    m_design = points;
    updateSurfaceMapping();
}

// Has to follow every change of m_design or m_surface. The casts cut fractions off: a left edge at
// 10.6 pixels puts the viewport at 10.
void SdlRenderer::updateSurfaceMapping() {
    m_letterbox = Letterbox::fit(m_design, m_surface);
    m_viewport = {int(m_letterbox.left), int(m_letterbox.top), int(m_letterbox.width),
                  int(m_letterbox.height)};
}

void SdlRenderer::beginFrame() {
    assertEngineThread();
    present();
    if (!m_renderer) return;
    // Targets or clips left pushed by the previous frame must not leak into this one.
    m_targets.clear();
    m_clips.clear();
    applyTarget();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
    // The clear covers the whole surface, bars included; applyClip then confines drawing to the
    // viewport again.
    SDL_RenderClear(m_renderer);
    applyClip();
}

void SdlRenderer::endFrame() {
    flush();
    m_framePending = m_renderer != nullptr;
}

// A null texture means plain coloured triangles. One colour serves the whole call, which copyQuad
// and the centre vertex in routeSoftwareQuads rely on.
void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count,
                                Color4B color) {
    if (!m_renderer || !vertices || count < 3) return;
    // A target without pixels (lost with the surface) swallows what is drawn into it.
    if (!m_targets.empty() && !m_targets.back()->sdlTexture()) return;
    SDL_Texture* sdlTexture = sdlTextureOf(texture);
    // A texture without pixels (missing picture, lost surface) draws nothing.
    if (texture && !sdlTexture) return;
    if (m_clipEmpty) return;
    // The flush must come before the assignment below, since it draws the waiting vertices with
    // the old m_batchTexture.
    if (sdlTexture != m_batchTexture) flush();
    m_batchTexture = sdlTexture;

    const Letterbox mapping = currentMapping();
    const SDL_Color sdlColor{color.r, color.g, color.b, color.a};
    // Only whole triangles are taken, so the batch length stays a multiple of three: a count of 8
    // gives 6 vertices and drops the last two.
    const std::size_t whole = std::size_t(count - count % 3);
    const std::size_t first = m_batch.size();
    for (std::size_t i = 0; i < whole; ++i) {
        const Vertex& v = vertices[i];
        const Vec2 pixel = mapping.designToSurface(v.position);
        m_batch.push_back({{pixel.x, pixel.y}, sdlColor, {v.uv.x, v.uv.y}});
    }
    // Here `first` is where this call's vertices begin, so older ones are not looked at again.
    // Twelve vertices are examined as two quads; nine cannot be quads and stay plain triangles.
    if (m_software && sdlTexture && whole % 6 == 0) routeSoftwareQuads(first);
}

namespace {

enum class QuadShape { Other, Upright, QuarterTurned };

// Positions are in pixels, so this forgives rounding of up to a hundredth of a pixel.
bool same(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

/// Six vertices in drawQuad's order (bl, br, tr, bl, tr, tl) that form a rectangle with sides
/// along the screen's axes. drawQuad runs the picture's rows from bl to br, so the picture is
/// upright (perhaps mirrored) when that side is horizontal, turned by a quarter when vertical.
QuadShape shapeOf(const SDL_Vertex* v) {
    const SDL_FPoint a = v[0].position, b = v[1].position, c = v[2].position, d = v[5].position;
    // The second triangle must repeat corners bl and tr; otherwise the six vertices are not one
    // quad.
    const bool pattern = same(v[3].position.x, a.x) && same(v[3].position.y, a.y) &&
                         same(v[4].position.x, c.x) && same(v[4].position.y, c.y);
    if (!pattern) return QuadShape::Other;
    // For example bl (0, 10), br (20, 10), tr (20, 0), tl (0, 0): the bottom side is horizontal.
    if (same(a.y, b.y) && same(b.x, c.x) && same(c.y, d.y) && same(d.x, a.x)) {
        return QuadShape::Upright;
    }
    // For example bl (0, 0), br (0, 20), tr (10, 20), tl (10, 0): the side from bl to br runs down
    // the screen.
    if (same(a.x, b.x) && same(b.y, c.y) && same(c.x, d.x) && same(d.y, a.y)) {
        return QuadShape::QuarterTurned;
    }
    return QuadShape::Other;
}

}  // namespace

void SdlRenderer::routeSoftwareQuads(std::size_t first) {
    // SDL's software renderer draws two triangles forming an upright rectangle as a copy that
    // ignores smooth sampling and turned pictures. Upright ones go through SDL_RenderCopyExF
    // (which samples smoothly); turned ones as four triangles round their centre.
    m_scratch.assign(m_batch.begin() + std::ptrdiff_t(first), m_batch.end());
    // The new vertices leave the batch, so a flush below draws only what came before them; each
    // quad is then copied or put back in its turn. Reading from m_scratch also keeps `quad` valid
    // while m_batch grows.
    m_batch.resize(first);
    for (std::size_t i = 0; i + 6 <= m_scratch.size(); i += 6) {
        const SDL_Vertex* quad = &m_scratch[i];
        switch (shapeOf(quad)) {
            case QuadShape::Upright:
                // A copy is drawn at once, so everything batched earlier has to reach the screen
                // first to keep the painting order. flush leaves m_batchTexture set, and copyQuad
                // needs it.
                flush();
                copyQuad(quad);
                break;
            case QuadShape::QuarterTurned: {
                // Starts as a copy of a corner to take its colour; position and texture
                // coordinates become the middle of the diagonal. Corners (0, 0) and (10, 20) give
                // (5, 10).
                SDL_Vertex centre = quad[0];
                centre.position = {(quad[0].position.x + quad[2].position.x) / 2,
                                   (quad[0].position.y + quad[2].position.y) / 2};
                centre.tex_coord = {(quad[0].tex_coord.x + quad[2].tex_coord.x) / 2,
                                    (quad[0].tex_coord.y + quad[2].tex_coord.y) / 2};
                const SDL_Vertex& bl = quad[0];
                const SDL_Vertex& br = quad[1];
                const SDL_Vertex& tr = quad[2];
                const SDL_Vertex& tl = quad[5];
                // No two of these triangles form a rectangle together, so SDL does not turn them
                // back into a copy.
                m_batch.insert(m_batch.end(),
                               {bl, br, centre, br, tr, centre, tr, tl, centre, tl, bl, centre});
                break;
            }
            case QuadShape::Other:
                m_batch.insert(m_batch.end(), quad, quad + 6);
                break;
        }
    }
}

// Expects a quad that shapeOf found upright, a batch texture that is not null, and a batch already
// flushed.
void SdlRenderer::copyQuad(const SDL_Vertex* quad) {
    const SDL_Vertex& bl = quad[0];
    const SDL_Vertex& br = quad[1];
    const SDL_Vertex& tl = quad[5];
    int width = 0;
    int height = 0;
    SDL_QueryTexture(m_batchTexture, nullptr, nullptr, &width, &height);
    const float u0 = std::min(bl.tex_coord.x, br.tex_coord.x);
    const float u1 = std::max(bl.tex_coord.x, br.tex_coord.x);
    const float v0 = std::min(bl.tex_coord.y, tl.tex_coord.y);
    const float v1 = std::max(bl.tex_coord.y, tl.tex_coord.y);
    // Texture coordinates are fractions, but SDL wants pixels: on a texture 64 wide, u from 0.25
    // to 0.75 becomes x 16 and width 32.
    const SDL_Rect source{int(std::lround(u0 * float(width))), int(std::lround(v0 * float(height))),
                          int(std::lround((u1 - u0) * float(width))),
                          int(std::lround((v1 - v0) * float(height)))};
    const float left = std::min(bl.position.x, br.position.x);
    const float top = std::min(bl.position.y, tl.position.y);
    const SDL_FRect destination{left, top, std::fabs(br.position.x - bl.position.x),
                                std::fabs(tl.position.y - bl.position.y)};
    // Mirrored when the picture runs against the screen along an axis.
    int flip = SDL_FLIP_NONE;
    // With x running from 100 to 50 while u runs from 0 to 1, the product is negative and the copy
    // is flipped. If both run backwards the product is positive, and no flip is needed.
    if ((br.position.x - bl.position.x) * (br.tex_coord.x - bl.tex_coord.x) < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if ((tl.position.y - bl.position.y) * (tl.tex_coord.y - bl.tex_coord.y) < 0) {
        flip |= SDL_FLIP_VERTICAL;
    }
    // A copy has no vertex colours, so the tint goes through the texture's modulation; one
    // corner's colour speaks for all.
    SDL_SetTextureColorMod(m_batchTexture, bl.color.r, bl.color.g, bl.color.b);
    SDL_SetTextureAlphaMod(m_batchTexture, bl.color.a);
    SDL_SetTextureBlendMode(m_batchTexture, m_additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(m_renderer, m_batchTexture, &source, &destination, 0, nullptr,
                      SDL_RendererFlip(flip));
}

Letterbox SdlRenderer::currentMapping() const {
    if (m_targets.empty()) return m_letterbox;
    // A target is the design space at its own pixel size, without bars.
    return Letterbox::fit(m_design, Size(float(m_targets.back()->pixelWidth()),
                                         float(m_targets.back()->pixelHeight())));
}

// Waiting vertices belong to the old clip, hence the flush. Each entry is already cut to the one
// below it, so applyClip needs only the last.
void SdlRenderer::pushClipRect(const Rect& designRect) {
    flush();
    m_clips.push_back(m_clips.empty() ? designRect : designRect.intersection(m_clips.back()));
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (m_clips.empty()) return;
    flush();
    m_clips.pop_back();
    applyClip();
}

// Has to run after each change of the clip or target stack. A changed m_viewport also reaches SDL
// only through here.
void SdlRenderer::applyClip() {
    m_clipEmpty = false;
    if (!m_renderer) return;
    // The surface keeps the bars out; a target takes the whole of itself.
    SDL_Rect bounds = m_viewport;
    if (!m_targets.empty()) {
        bounds = {0, 0, m_targets.back()->pixelWidth(), m_targets.back()->pixelHeight()};
    }
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, m_targets.empty() ? &m_viewport : nullptr);
        return;
    }
    const Letterbox mapping = currentMapping();
    const Rect& clip = m_clips.back();
    // Design y grows upwards, pixels downwards: the clip's top edge is its smallest pixel row.
    const Vec2 topLeft = mapping.designToSurface(Vec2(clip.minX(), clip.maxY()));
    const Vec2 bottomRight = mapping.designToSurface(Vec2(clip.maxX(), clip.minY()));
    // Edges are rounded first and then subtracted, so neighbouring clips meet without gap or
    // overlap: edges at 10.4 and 20.6 become 10 and 21, a width of 11.
    const SDL_Rect wanted{int(std::lround(topLeft.x)), int(std::lround(topLeft.y)),
                          int(std::lround(bottomRight.x) - std::lround(topLeft.x)),
                          int(std::lround(bottomRight.y) - std::lround(topLeft.y))};
    SDL_Rect inside{0, 0, 0, 0};
    // SDL keeps its former clip in this case; the flag makes drawTriangles drop draws until the
    // clip is next applied.
    if (!SDL_IntersectRect(&wanted, &bounds, &inside)) {
        m_clipEmpty = true;
        return;
    }
    SDL_RenderSetClipRect(m_renderer, &inside);
}

// An unchanged mode returns early so that it does not split the batch; a real change flushes while
// m_additive still holds the old mode.
void SdlRenderer::setAdditiveBlending(bool additive) {
    if (additive == m_additive) return;
    flush();
    m_additive = additive;
}

// Needs no check of m_renderer: vertices are only added while there is one, and detach empties the
// batch.
void SdlRenderer::flush() {
    if (m_batch.empty()) return;
    const SDL_BlendMode mode = m_additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (m_batchTexture) {
        SDL_SetTextureBlendMode(m_batchTexture, mode);
        // Vertex colours tint geometry; a copy may have left a modulation on the texture.
        SDL_SetTextureColorMod(m_batchTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(m_batchTexture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }
    if (SDL_RenderGeometry(m_renderer, m_batchTexture, m_batch.data(), int(m_batch.size()), nullptr,
                           0) != 0) {
        // Logged once per process, as a refusal could recur with every batch. The refused vertices
        // are dropped all the same.
        static bool reported = false;
        if (!reported) log("render: geometry refused (%s)", SDL_GetError());
        reported = true;
    }
    m_batch.clear();
}

std::unique_ptr<TextureHandle> SdlRenderer::createTexture(const Image& image, bool nearest) {
    // GL contexts belong to one thread.
    assertEngineThread();
    if (!m_renderer || image.empty()) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        log("render: cannot make a %d x %d texture (%s)", image.width, image.height,
            SDL_GetError());
        return nullptr;
    }
    // The last argument is the bytes per row, four for each pixel: a picture 100 wide has rows of
    // 400 bytes, without padding.
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    applyScaleMode(texture, nearest);
    auto handle = std::make_unique<SdlTextureHandle>(*this, texture, image.width, image.height);
    // The set does not own the handle. The entry lets detach find the texture, and forget removes
    // it when the handle dies.
    m_handles.insert(handle.get());
    return handle;
}

// Vertices already batched are drawn with the old sampling first. A handle of another kind, or one
// without pixels, is ignored.
void SdlRenderer::setNearestSampling(TextureHandle& handle, bool nearest) {
    auto* sdlHandle = dynamic_cast<SdlTextureHandle*>(&handle);
    if (!sdlHandle || !sdlHandle->texture()) return;
    flush();
    applyScaleMode(sdlHandle->texture(), nearest);
}

void SdlRenderer::forget(SdlTextureHandle& handle) {
    if (handle.m_texture && handle.m_texture == m_batchTexture) flush();
    m_handles.erase(&handle);
}

std::unique_ptr<RenderTarget> SdlRenderer::createRenderTarget() {
    if (!m_renderer) return nullptr;
    // The viewport may be empty, for instance before any size is set, so each side is kept to at
    // least one pixel.
    const int width = std::max(1, m_viewport.w);
    const int height = std::max(1, m_viewport.h);
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        log("render: cannot make a render target (%s)", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    applyScaleMode(texture, false);
    auto handle = std::make_unique<SdlTextureHandle>(*this, texture, width, height);
    m_handles.insert(handle.get());
    return std::make_unique<SdlRenderTarget>(Texture::createWithHandle(std::move(handle), m_design),
                                             width, height);
}

void SdlRenderer::pushRenderTarget(RenderTarget& target) {
    // Always pushed, so every push meets its pop; one without pixels only swallows draws.
    static SdlRenderTarget swallowing(nullptr, 1, 1);
    auto* sdlTarget = dynamic_cast<SdlRenderTarget*>(&target);
    flush();
    m_targets.push_back(sdlTarget ? sdlTarget : &swallowing);
    // SDL goes on pointing at the previous target here; drawTriangles sees that the top target has
    // no pixels and drops the draws.
    if (!m_renderer || !m_targets.back()->sdlTexture()) return;
    SDL_SetRenderTarget(m_renderer, m_targets.back()->sdlTexture());
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // Each push starts from full transparency, so a target's earlier contents are lost when it is
    // pushed again.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    // Clips pushed outside stay in force: they are kept in design space and are mapped here onto
    // the target's own pixels.
    applyClip();
}

void SdlRenderer::popRenderTarget() {
    if (m_targets.empty()) return;
    // The waiting vertices were mapped for the inner target, so they must be drawn before SDL is
    // switched away from it.
    flush();
    m_targets.pop_back();
    if (m_renderer) applyTarget();
}

// Callers make sure there is a renderer. An outer target without pixels also gives SDL null, which
// selects the surface, but drawTriangles still drops what is meant for that target.
void SdlRenderer::applyTarget() {
    SDL_SetRenderTarget(m_renderer, m_targets.empty() ? nullptr : m_targets.back()->sdlTexture());
    applyClip();
}

// Works only with no target pushed. On failure `out` is left empty, because it is filled only
// after the read has succeeded.
bool SdlRenderer::readPixels(Image& out) {
    out = Image();
    if (!m_renderer || !m_targets.empty()) return false;
    flush();
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width <= 0 || height <= 0) {
        return false;
    }
    Image image;
    image.width = width;
    image.height = height;
    // Widened before multiplying: 30000 by 20000 pixels need 2.4 billion bytes, more than a 32-bit
    // int can hold.
    image.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             width * 4) != 0) {
        log("render: cannot read the frame (%s)", SDL_GetError());
        return false;
    }
    // The frame is opaque; some surfaces leave their alpha channel undefined.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    out = std::move(image);
    return true;
}

}  // namespace engine::render
