#include "engine/nodes/label.h"

#include "engine/platform/event_log.h"
#include "engine/render/texture.h"
#include "render/textured_box.h"
#include "text/text_image.h"

namespace engine {

namespace {
bool hasBox(Size dimensions) {
    return dimensions.width > 0 && dimensions.height > 0;
}
}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     Size dimensions, TextAlignment alignment) {
    return createAutoreleased<Label>(text, fontName, fontSize, dimensions, alignment);
}

bool Label::init(const std::string& text, const std::string& fontName, float fontSize,
                 Size dimensions, TextAlignment alignment) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_alignment = alignment;
    m_dirty = true;
    // The size is known at once (layouts read it); the pixels come at the first draw.
    setContentSize(hasBox(m_dimensions) ? m_dimensions
                                        : text::measureText(m_text, m_fontName, m_fontSize));
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    m_dirty = true;
    if (!hasBox(m_dimensions)) setContentSize(text::measureText(m_text, m_fontName, m_fontSize));
}

void Label::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    m_dirty = true;
    if (!hasBox(m_dimensions)) setContentSize(text::measureText(m_text, m_fontName, m_fontSize));
}

Size Label::contentSizeNow() {
    renderIfNeeded();
    return contentSize();
}

void Label::renderIfNeeded() {
    // A texture that lost its pixels with the surface is drawn again.
    const bool lost = m_texture && !m_texture->empty() && !m_texture->handle();
    if (!m_dirty && !lost) return;
    m_dirty = false;
    if (!m_texture) m_texture = Texture::create("");
    m_texture->setImage(
        text::renderText(m_text, m_fontName, m_fontSize, m_dimensions, m_alignment));
    if (!hasBox(m_dimensions)) setContentSize(m_texture->size());
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    renderIfNeeded();
    if (m_texture->empty()) return;
    render::drawTexturedBox(renderer, m_texture.get(), nodeToWorld, m_texture->size(),
                            Rect(0, 0, 1, 1), flipX(), Color4B(color(), opacity()));
}

void Label::appendDumpFields(std::string& json) const {
    Node::appendDumpFields(json);
    json += ",\"text\":" + EventLog::quote(m_text);
}

}  // namespace engine
