/*
 * Draws a rectangle of a texture as one quad. The create functions settle the image name and
 * texture, initWithTexture() runs init() and then setTexture(), and that goes through
 * setTextureRect(), which also sets the node's content size. A sprite with no texture or an empty
 * one is valid and draws nothing.
 */
#include "engine/nodes/sprite.h"

#include "engine/platform/event_log.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "render/textured_box.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    auto* sprite = new Sprite();
    if (!sprite->initWithFile(file)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture* texture, const std::string& imageName) {
    auto* sprite = new Sprite();
    sprite->m_imageName = imageName;
    if (!sprite->initWithTexture(texture)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    m_imageName = file;
    // A missing picture still makes a sprite: an empty one.
    return initWithTexture(TextureCache::instance().addImage(file));
}

bool Sprite::initWithTexture(Texture* texture) {
    if (!init()) return false;
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    m_texture = texture;
    // Asked for here as well, because setTextureRect() returns early when the new texture has the
    // same size as the old rectangle.
    setNeedsRedraw();
    setTextureRect(texture ? Rect(Vec2(), texture->size()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    if (rect == m_textureRect) return;
    m_textureRect = rect;
    setNeedsRedraw();
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_texture->empty()) return;
    const float width = float(m_texture->width());
    const float height = float(m_texture->height());
    // From pixels to fractions of the texture: the rectangle (32, 0, 16, 16) of a 64 x 32 texture
    // becomes (0.5, 0, 0.25, 0.5).
    const Rect uv(m_textureRect.minX() / width, m_textureRect.minY() / height,
                  m_textureRect.size.width / width, m_textureRect.size.height / height);
    render::drawTexturedBox(renderer, m_texture.get(), nodeToWorld, m_textureRect.size, uv, flipX(),
                            displayedColor());
}

void Sprite::appendDumpFields(std::string& json) const {
    Node::appendDumpFields(json);
    if (!m_imageName.empty()) json += ",\"image\":" + EventLog::quote(m_imageName);
}

}  // namespace engine
