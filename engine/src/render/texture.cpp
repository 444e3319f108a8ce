/*
 * Builds textures from a file or a ready handle, and replaces their pixels through the current
 * renderer. Textures made by create enter a set of raw pointers, which the destructor leaves and
 * forEachLiveTexture walks; reload then decodes the source file again and passes the image to
 * setImage. The set owns nothing.
 */
#include "engine/render/texture.h"

#include <set>
#include <vector>

#include "engine/director/director.h"
#include "engine/platform/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "render/texture_registry.h"

namespace engine {

namespace {

// Never destroyed: textures released during static destruction still unregister safely.
std::set<Texture*>& liveTextures() {
    static auto* textures = new std::set<Texture*>();
    return *textures;
}

}  // namespace

namespace render {

void forEachLiveTexture(const std::function<void(Texture&)>& visit) {
    // A copy: reloading may create or release textures.
    const std::vector<Texture*> textures(liveTextures().begin(), liveTextures().end());
    for (Texture* texture : textures) {
        // An earlier visit may have destroyed this texture, so membership is tested before the
        // pointer is followed.
        if (liveTextures().count(texture)) visit(*texture);
    }
}

}  // namespace render

Texture* Texture::create(const std::string& sourceFile) {
    auto* texture = new Texture();
    texture->autorelease();
    liveTextures().insert(texture);
    if (!sourceFile.empty()) {
        texture->m_sourceFile = FileUtils::instance().fullPath(sourceFile);
        // An unusable name resolves to nothing; keep the name so the log line says which.
        if (texture->m_sourceFile.empty()) texture->m_sourceFile = sourceFile;
        texture->reload();
    }
    return texture;
}

// Stays out of the live set, so reloading all textures leaves this handle alone. Fractional sizes
// are cut: 99.5 becomes 99.
Texture* Texture::createWithHandle(std::unique_ptr<TextureHandle> handle, Size size) {
    auto* texture = new Texture();
    texture->autorelease();
    texture->m_handle = std::move(handle);
    texture->m_width = int(size.width);
    texture->m_height = int(size.height);
    return texture;
}

Texture::~Texture() {
    liveTextures().erase(this);
    if (m_heldWeakly) TextureCache::instance().forgetWeak(this);
}

void Texture::setNearestSampling(bool nearest) {
    if (m_nearest == nearest) return;
    m_nearest = nearest;
    // Textures do not know who shows them.
    Director::instance().setNeedsRedraw();
    // Without a handle or renderer the choice just waits in m_nearest, which setImage passes to
    // createTexture.
    if (m_handle && currentRenderer()) currentRenderer()->setNearestSampling(*m_handle, nearest);
}

void Texture::setImage(const Image& image) {
    Director::instance().setNeedsRedraw();
    m_handle.reset();
    m_width = image.empty() ? 0 : image.width;
    m_height = image.empty() ? 0 : image.height;
    if (image.empty()) return;
    // With no renderer the size is already set but the handle stays null.
    if (Renderer* renderer = currentRenderer())
        m_handle = renderer->createTexture(image, m_nearest);
}

bool Texture::reload() {
    if (m_sourceFile.empty()) {
        // Pixels without a file cannot be rebuilt here: the handle goes, while width and height
        // stay.
        m_handle.reset();
        return false;
    }
    const Image image = Image::load(m_sourceFile);
    // A failed load returns before setImage, keeping the old handle and size.
    if (image.empty()) return false;
    setImage(image);
    return true;
}

}  // namespace engine
