// A particle system's definition, read from the values of its property list in the
// particle-designer key set. Every number is read with a range check: a value that is no finite
// number within its key's range falls back to that key's default (a count above the cap is
// capped) and the key is named among the faults. The game's systems and `corvana-pack check`
// both read definitions here.
#pragma once

#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/platform/plist.h"

namespace engine {

struct ParticleDefinition {
    /// A garbage count must not exhaust memory; real effects use a few hundred.
    static constexpr int kMostParticles = 10000;
    static constexpr float kForever = -1;      // a duration without end
    static constexpr float kSizeOfStart = -1;  // a finish size that keeps the start size

    int maxParticles = 0;
    float duration = kForever;            // seconds of emission
    bool radial = false;                  // emitterType 1: particles circle the source
    Vec2 sourcePosition, sourceVariance;  // points
    Vec2 gravity;                         // points per second squared
    float speed = 0, speedVariance = 0;   // points per second
    float angle = 0, angleVariance = 0;   // degrees
    float life = 0, lifeVariance = 0;     // seconds
    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};  // red, green, blue, alpha
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};
    float startSize = 0, startSizeVariance = 0;  // points
    float finishSize = kSizeOfStart, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0;  // degrees
    float rotationEnd = 0, rotationEndVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;  // radial emitters, points
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;     // degrees per second
    float emissionRate = 0;                                     // particles per second
    bool additive = false;                                      // blendFuncDestination GL_ONE
    std::string textureFile;

    /// Whether any particle can live: a lifespan of 0 or less emits nothing.
    bool canLive() const { return life + (lifeVariance < 0 ? -lifeVariance : lifeVariance) > 0; }
};

/// The definition in `values`; each value refused is appended to `faults` as "key=value".
ParticleDefinition readParticleDefinition(const PlistDictionary& values,
                                          std::vector<std::string>& faults);

}  // namespace engine
