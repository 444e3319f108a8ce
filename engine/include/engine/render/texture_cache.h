// Textures by name: a package file name ("star.png") or an absolute path (the writable cache).
// A missing or undecodable file gives an empty texture and one log line.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/base/ref.h"

namespace engine {

class Texture;

class TextureCache {
  public:
    static TextureCache& instance();

    Texture* addImage(const std::string& nameOrPath);
    /// A picture the cache holds weakly: everyone who asks while someone holds it shares one
    /// decoded copy; it is freed when nobody does (photos: a long run must not keep each photo
    /// it showed). Each sampling has its own entry, so a screen that samples a picture
    /// nearest-neighbour does not change how another screen shows it.
    Texture* addImageWeak(const std::string& path, bool nearestSampling = false);
    Texture* findWeak(const std::string& path, bool nearestSampling = false) const;
    Texture* find(const std::string& nameOrPath) const;
    void remove(const std::string& nameOrPath);
    /// Forgets `path` held strongly or weakly (its file changed): the next ask reads it again,
    /// while whoever holds the old picture keeps it.
    void forgetPath(const std::string& path);
    /// Drops textures nobody else holds.
    void removeUnused();
    void removeAll();
    /// Re-reads every texture from its source file (after the surface was re-created),
    /// including textures made outside the cache that registered themselves.
    void reloadAll();
    std::size_t size() const { return m_textures.size() + m_weak.size(); }
    /// Called by a weakly held texture as it goes.
    void forgetWeak(Texture* texture);

  private:
    std::map<std::string, RefPtr<Texture>> m_textures;
    std::map<std::pair<std::string, bool>, Texture*> m_weak;
};

}  // namespace engine
