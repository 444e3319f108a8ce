// A line or box of text in a TrueType font. "Arial" resolves through fontconfig; strings with
// characters the font lacks (Chinese) use a font that has them. Changing the text re-renders
// once, lazily, at the next draw or size query.
#pragma once

#include <string>

#include "engine/nodes/node.h"

namespace engine {

class Texture;

enum class TextAlignment { Left, Center, Right };

class Label : public Node {
  public:
    /// `dimensions` 0 × 0: one line as wide as the text. Otherwise a box that wraps the text
    /// and aligns it horizontally; the box is the content size.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         Size dimensions = Size(), TextAlignment alignment = TextAlignment::Center);
    bool init(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
              TextAlignment alignment);
    using Node::init;

    const std::string& string() const { return m_text; }
    void setString(const std::string& text);
    float fontSize() const { return m_fontSize; }
    void setFontSize(float size);
    const std::string& fontName() const { return m_fontName; }
    Size dimensions() const { return m_dimensions; }
    TextAlignment alignment() const { return m_alignment; }

    Size contentSizeNow();  // renders if the text changed
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void appendDumpFields(std::string& json) const override;
    const char* className() const override { return "Label"; }

  private:
    void renderIfNeeded();

    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 12;
    Size m_dimensions;
    TextAlignment m_alignment = TextAlignment::Center;
    RefPtr<Texture> m_texture;
    bool m_dirty = true;
    float m_renderScale = 0;  // surface pixels per point the texture was drawn for
};

}  // namespace engine
