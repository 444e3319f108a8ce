// Particles from a property-list definition in the particle-designer key set (maxParticles,
// duration, emitterType, sourcePositionx/y, gravityx/y, speed, angle, particleLifespan, colours,
// sizes, rotation, textureFileName, blend functions). The system's position comes from the
// file (read by readParticleDefinition: values out of range give way to defaults, with one log
// line). A missing or garbage file gives an empty, finished system and one log line.
#pragma once

#include <memory>
#include <string>

#include "engine/nodes/node.h"

namespace engine {

class ParticleSystem : public Node {
  public:
    static ParticleSystem* create(const std::string& plistFile);
    bool init(const std::string& plistFile);
    using Node::init;

    /// Removes itself from its parent once the emission ended and every particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemove = autoRemove; }
    bool isActive() const;
    int particleCount() const;
    void stopSystem();
    void resetSystem();

    void onEnter() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* className() const override { return "ParticleSystem"; }

  private:
    struct Impl;
    bool m_autoRemove = false;
    std::shared_ptr<Impl> m_impl;
};

}  // namespace engine
