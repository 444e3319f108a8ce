#include "engine/nodes/label.h"

#include <algorithm>

#include "engine/director/director.h"
#include "engine/platform/event_log.h"
#include "engine/render/texture.h"
#include "render/textured_box.h"
#include "text/text_image.h"

namespace engine {

namespace {

// Beyond this the glyphs are sharp enough and the pictures would only grow.
constexpr float kLargestScale = 4;

bool hasBox(Size dimensions) {
    return dimensions.width > 0 && dimensions.height > 0;
}

/// Surface pixels per design point, so text is drawn as sharp as the surface shows it.
float surfaceScale() {
    const Director& director = Director::instance();
    const Size design = director.designSize();
    const Size frame = director.frameSize();
    if (design.width <= 0 || design.height <= 0 || frame.width <= 0 || frame.height <= 0) return 1;
    return std::clamp(std::min(frame.width / design.width, frame.height / design.height), 1.0f,
                      kLargestScale);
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
    setNeedsRedraw();
    if (!hasBox(m_dimensions)) setContentSize(text::measureText(m_text, m_fontName, m_fontSize));
}

void Label::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    m_dirty = true;
    setNeedsRedraw();
    if (!hasBox(m_dimensions)) setContentSize(text::measureText(m_text, m_fontName, m_fontSize));
}

Size Label::contentSizeNow() {
    renderIfNeeded();
    return contentSize();
}

void Label::renderIfNeeded() {
    // A texture that lost its pixels with the surface, or a surface of another density,
    // draws the text again.
    const bool lost = m_texture && !m_texture->empty() && !m_texture->handle();
    const float scale = surfaceScale();
    if (!m_dirty && !lost && scale == m_renderScale) return;
    m_dirty = false;
    m_renderScale = scale;
    if (!m_texture) m_texture = Texture::create("");
    const Size box(m_dimensions.width * scale, m_dimensions.height * scale);
    m_texture->setImage(text::renderText(m_text, m_fontName, m_fontSize * scale,
                                         hasBox(m_dimensions) ? box : Size(), m_alignment));
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    renderIfNeeded();
    if (m_texture->empty()) return;
    // The picture has the surface's density: one of its pixels to one of the surface's.
    const Size size(m_texture->size().width / m_renderScale,
                    m_texture->size().height / m_renderScale);
    render::drawTexturedBox(renderer, m_texture.get(), nodeToWorld, size, Rect(0, 0, 1, 1), flipX(),
                            displayedColor());
}

void Label::appendDumpFields(std::string& json) const {
    Node::appendDumpFields(json);
    json += ",\"text\":" + EventLog::quote(m_text);
}

}  // namespace engine
