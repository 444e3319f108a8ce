/*
 * Builds the celebration effects and hands them to the caller's layer; showNewBest starts with the
 * particles and then adds its text, which lies under them because of the z-orders.
 */
#include "Celebration.h"

#include "Helper.h"
#include "engine/nodes/label.h"
#include "engine/nodes/particle_system.h"

namespace {
constexpr int kParticlesZ = 1000;
constexpr int kNewBestZ = 30;
constexpr int kNewBestSize = 100;
constexpr float kNewBestRotation = -25;
// 100 of 255, about 39 %, so what lies beneath the text stays readable.
constexpr std::uint8_t kNewBestOpacity = 100;
}  // namespace

void Celebration::playBestWithParticles(engine::Node* layer) {
    Helper::playEffect("best.mp3");
    engine::ParticleSystem* particles = engine::ParticleSystem::create("best.plist");
    particles->setAutoRemoveOnFinish(true);
    layer->addChild(particles, kParticlesZ);
}

void Celebration::showNewBest(engine::Node* layer) {
    playBestWithParticles(layer);
    engine::Label* label =
        Helper::createLocalizedLabelWithString("new best!", engine::colors::kRed, kNewBestSize);
    label->setRotation(kNewBestRotation);
    label->setPosition(400, 350);
    label->setOpacity(kNewBestOpacity);
    layer->addChild(label, kNewBestZ);
}
