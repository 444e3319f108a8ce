// The particle-definition loader on a property list holding arbitrary bytes, then half a
// second of emission and drawing.
#include "engine/engine.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    const std::string path = fuzz::writeFile(fuzz::scratchDir(), "particles.plist", data, size);
    engine::ParticleSystem* system = engine::ParticleSystem::create(path);
    if (system) {
        engine::Director::instance().runningScene()->addChild(system);
        for (int frame = 0; frame < 30; ++frame) engine::Director::instance().mainLoop(1.0f / 60);
        if (system->particleCount() < 0) fuzz::fail("a negative particle count");
        system->removeFromParent();
    }
    fuzz::endInput();
    return 0;
}
