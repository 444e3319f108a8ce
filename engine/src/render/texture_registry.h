// Every texture made from a file or from pixels, so a re-created surface can reload them all,
// also those the cache never saw.
#pragma once

#include <functional>

namespace engine {
class Texture;
}

namespace engine::render {

void forEachLiveTexture(const std::function<void(Texture&)>& visit);

}  // namespace engine::render
