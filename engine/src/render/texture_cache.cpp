#include "engine/render/texture_cache.h"

#include <vector>

#include "engine/director/director.h"
#include "engine/render/texture.h"
#include "render/texture_registry.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache* cache = [] {
        // Never destroyed: its textures must not outlive the renderer at process exit.
        auto* made = new TextureCache();
        Director::instance().addPurgeHook([made] { made->removeUnused(); });
        return made;
    }();
    return *cache;
}

Texture* TextureCache::addImage(const std::string& nameOrPath) {
    if (Texture* cached = find(nameOrPath)) return cached;
    Texture* texture = Texture::create(nameOrPath);
    // A missing picture at a path stays out, so a file written later (the photo cache) is
    // found then; the package never changes, so a missing package file is asked for (and
    // logged) once.
    const bool packageName = nameOrPath.find('/') == std::string::npos;
    if (!texture->empty() || packageName) m_textures.emplace(nameOrPath, texture);
    return texture;
}

Texture* TextureCache::addImageWeak(const std::string& path, bool nearestSampling) {
    if (Texture* held = findWeak(path, nearestSampling)) return held;
    Texture* texture = Texture::create(path);
    texture->setNearestSampling(nearestSampling);
    // Missing now, perhaps written later: not kept.
    if (texture->empty()) return texture;
    texture->m_heldWeakly = true;
    m_weak.emplace(std::make_pair(path, nearestSampling), texture);
    return texture;
}

Texture* TextureCache::findWeak(const std::string& path, bool nearestSampling) const {
    const auto found = m_weak.find(std::make_pair(path, nearestSampling));
    return found == m_weak.end() ? nullptr : found->second;
}

void TextureCache::forgetWeak(Texture* texture) {
    std::erase_if(m_weak, [texture](const auto& entry) { return entry.second == texture; });
}

Texture* TextureCache::find(const std::string& nameOrPath) const {
    const auto found = m_textures.find(nameOrPath);
    return found == m_textures.end() ? nullptr : found->second.get();
}

void TextureCache::remove(const std::string& nameOrPath) {
    m_textures.erase(nameOrPath);
}

void TextureCache::forgetPath(const std::string& path) {
    m_textures.erase(path);
    std::erase_if(m_weak, [&path](const auto& entry) { return entry.first.first == path; });
}

void TextureCache::removeUnused() {
    std::erase_if(m_textures,
                  [](const auto& entry) { return entry.second->referenceCount() == 1; });
}

void TextureCache::removeAll() {
    m_textures.clear();
    // Weak entries go with their textures; their holders keep them.
}

void TextureCache::reloadAll() {
    render::forEachLiveTexture([](Texture& texture) { texture.reload(); });
}

}  // namespace engine
