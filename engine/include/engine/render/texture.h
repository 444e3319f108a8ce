// A picture uploaded to the renderer. Remembers the file it came from so it can be re-read
// after the surface is re-created. An empty texture (0 × 0) stands for a missing picture.
#pragma once

#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace engine {

struct Image;

/// The renderer's side of a texture; opaque to everyone else.
class TextureHandle {
  public:
    virtual ~TextureHandle() = default;
};

class Texture : public Ref {
  public:
    /// Decodes a package picture or an absolute path; "" makes an empty texture for setImage.
    static Texture* create(const std::string& sourceFile);
    /// Pixels the renderer keeps itself (render targets); `size` in points. Not reloaded.
    static Texture* createWithHandle(std::unique_ptr<TextureHandle> handle, Size size);
    ~Texture() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return Size(float(m_width), float(m_height)); }
    bool empty() const { return m_width <= 0 || m_height <= 0; }
    /// Absolute path of the file it was decoded from; empty for generated textures.
    const std::string& sourceFile() const { return m_sourceFile; }

    /// Nearest-neighbour instead of smooth sampling.
    bool nearestSampling() const { return m_nearest; }
    void setNearestSampling(bool nearest);

    /// Replaces the pixels (uploads through the current renderer).
    void setImage(const Image& image);
    /// Re-reads the source file (after the surface was re-created); keeps its size when gone.
    /// A texture without a file drops its pixels: its owner draws them again (labels do).
    bool reload();

    TextureHandle* handle() const { return m_handle.get(); }
    void setHandle(std::unique_ptr<TextureHandle> handle) { m_handle = std::move(handle); }

  private:
    friend class TextureCache;
    Texture() = default;
    std::string m_sourceFile;
    bool m_heldWeakly = false;  // the cache forgets it as it goes
    int m_width = 0;
    int m_height = 0;
    bool m_nearest = false;
    std::unique_ptr<TextureHandle> m_handle;
};

}  // namespace engine
