// Picture decoding, from memory and through the texture cache from a file.
#include "engine/engine.h"
#include "support.h"

// Decodes the input from memory and checks that a non-empty picture holds four bytes per pixel,
// then loads the same bytes from a file through the texture cache, which must not yield a
// non-empty texture where decoding gave nothing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    const engine::Image image = engine::Image::decode(data, size, "fuzz");
    if (!image.empty() &&
        image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        fuzz::fail("decoded pixels do not fill the picture");
    }
    const std::string path = fuzz::writeFile(fuzz::scratchDir(), "picture.png", data, size);
    engine::Texture* texture = engine::TextureCache::instance().addImage(path);
    if (texture && !texture->empty() && image.empty()) {
        fuzz::fail("the cache made a texture of a picture that does not decode");
    }
    fuzz::endInput();
    return 0;
}
