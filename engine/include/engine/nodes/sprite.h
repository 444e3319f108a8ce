// A textured rectangle the size of its texture (or of a sub-rectangle of it).
#pragma once

#include <string>

#include "engine/nodes/node.h"

namespace engine {

class Texture;

class Sprite : public Node {
  public:
    /// An empty sprite that only carries children.
    static Sprite* create();
    /// From a package picture or an absolute path; a missing file gives an empty sprite.
    static Sprite* create(const std::string& file);
    /// `imageName`: the file the texture came from, for dumps.
    static Sprite* createWithTexture(Texture* texture, const std::string& imageName = {});
    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);

    Texture* texture() const { return m_texture.get(); }
    void setTexture(Texture* texture);
    /// The part of the texture shown, in texture pixels (y down from the top).
    Rect textureRect() const { return m_textureRect; }
    void setTextureRect(const Rect& rect);
    /// The file name it was made from (for dumps); empty otherwise.
    const std::string& imageName() const { return m_imageName; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void appendDumpFields(std::string& json) const override;
    const char* className() const override { return "Sprite"; }

  private:
    RefPtr<Texture> m_texture;
    Rect m_textureRect;
    std::string m_imageName;
};

}  // namespace engine
