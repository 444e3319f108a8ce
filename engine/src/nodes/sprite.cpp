#include "engine/nodes/sprite.h"

#include "engine/platform/event_log.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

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

Sprite* Sprite::createWithTexture(Texture* texture) {
    auto* sprite = new Sprite();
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
    setTextureRect(texture ? Rect(Vec2(), texture->size()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture || m_texture->empty()) return;
    const Size size = m_textureRect.size;
    const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0, 0)), nodeToWorld.apply(Vec2(size.width, 0)),
                             nodeToWorld.apply(Vec2(size.width, size.height)),
                             nodeToWorld.apply(Vec2(0, size.height))};
    const float textureWidth = float(m_texture->width());
    const float textureHeight = float(m_texture->height());
    Rect uv(m_textureRect.minX() / textureWidth, m_textureRect.minY() / textureHeight,
            size.width / textureWidth, size.height / textureHeight);
    if (flipX()) uv = Rect(uv.maxX(), uv.minY(), -uv.size.width, uv.size.height);
    renderer.drawQuad(m_texture.get(), corners, uv, Color4B(color(), opacity()));
}

void Sprite::appendDumpFields(std::string& json) const {
    Node::appendDumpFields(json);
    if (!m_imageName.empty()) json += ",\"image\":" + EventLog::quote(m_imageName);
}

}  // namespace engine
