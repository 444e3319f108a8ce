// Textures by name: a package file name ("star.png") or an absolute path (the writable cache).
// A missing or undecodable file gives an empty texture and one log line.
#pragma once

#include <map>
#include <string>

#include "engine/base/ref.h"

namespace engine {

class Texture;

class TextureCache {
public:
    static TextureCache& instance();

    Texture* addImage(const std::string& nameOrPath);
    Texture* find(const std::string& nameOrPath) const;
    void remove(const std::string& nameOrPath);
    /// Drops textures nobody else holds.
    void removeUnused();
    void removeAll();
    /// Re-reads every texture from its source file (after the surface was re-created),
    /// including textures made outside the cache that registered themselves.
    void reloadAll();
    std::size_t size() const { return m_textures.size(); }

private:
    std::map<std::string, RefPtr<Texture>> m_textures;
};

}  // namespace engine
