/*
 * Builds a ParticleDefinition from a plist's text values. Numbers pass through range checks in
 * Reader: a missing key silently keeps its fallback, while an unreadable or out-of-range one keeps
 * the fallback and is also listed in faults, so one bad value does not cost the rest. The order
 * counts in one place: the fallback for emissionRate is worked out from the particle count and
 * lifespan read before it.
 */
#include "engine/nodes/particle_definition.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/base/number_text.h"

namespace engine {

namespace {

// Positions, speeds, accelerations, angles and radii: far beyond any screen or effect, and
// small enough that a particle's motion over its whole life stays finite in floats.
constexpr float kMostQuantity = 100000;
constexpr float kMostSeconds = 3600;
constexpr float kMostSize = 10000;
constexpr float kMostGlEnum = 0xFFFF;
constexpr int kGlOne = 1;  // a blend destination of GL_ONE: additive

// The keys read within ±kMostQuantity, besides the points.
struct Quantity {
    const char* key;
    float ParticleDefinition::*field;
};
// Pairs the file's spelling with the field, as the two differ in places: radialAcceleration fills
// radialAccel. A further quantity with this range needs just a row here.
constexpr Quantity kQuantities[] = {
    {"speed", &ParticleDefinition::speed},
    {"speedVariance", &ParticleDefinition::speedVariance},
    {"angle", &ParticleDefinition::angle},
    {"angleVariance", &ParticleDefinition::angleVariance},
    {"rotationStart", &ParticleDefinition::rotationStart},
    {"rotationStartVariance", &ParticleDefinition::rotationStartVariance},
    {"rotationEnd", &ParticleDefinition::rotationEnd},
    {"rotationEndVariance", &ParticleDefinition::rotationEndVariance},
    {"radialAcceleration", &ParticleDefinition::radialAccel},
    {"radialAccelVariance", &ParticleDefinition::radialAccelVariance},
    {"tangentialAcceleration", &ParticleDefinition::tangentialAccel},
    {"tangentialAccelVariance", &ParticleDefinition::tangentialAccelVariance},
    {"maxRadius", &ParticleDefinition::maxRadius},
    {"maxRadiusVariance", &ParticleDefinition::maxRadiusVariance},
    {"minRadius", &ParticleDefinition::minRadius},
    {"rotatePerSecond", &ParticleDefinition::rotatePerSecond},
    {"rotatePerSecondVariance", &ParticleDefinition::rotatePerSecondVariance},
};

struct Reader {
    // Both members are references, so the dictionary and the fault list have to outlive the
    // reader. That is also why const methods can add faults.
    const PlistDictionary& values;
    std::vector<std::string>& faults;

    /// Names the key and (the start of) its value among the faults.
    void refuse(const std::string& key) const {
        constexpr std::size_t kMostShown = 32;
        // Looks the key up with at(), which throws for a missing key, so call this just for keys
        // that were found.
        faults.push_back(key + "=" + values.at(key).substr(0, kMostShown));
    }

    /// The key's number within [lowest, highest]; `fallback` when it is missing or refused.
    float number(const std::string& key, float lowest, float highest, float fallback) const {
        const auto found = values.find(key);
        if (found == values.end()) return fallback;
        const std::string& text = found->second;
        // The files never need a leading '+', but be lenient.
        const std::optional<double> value =
            parseReal(std::string_view(text).substr(text.starts_with('+') ? 1 : 0));
        // Checked as a double before narrowing, so a number too large for a float is refused
        // rather than overflowing in the cast.
        if (!value || *value < lowest || *value > highest) {
            refuse(key);
            return fallback;
        }
        return float(*value);
    }
    float quantity(const std::string& key, float fallback) const {
        return number(key, -kMostQuantity, kMostQuantity, fallback);
    }
    Vec2 point(const std::string& prefix, Vec2 fallback) const {
        // The two halves are separate keys, such as gravityx and gravityy, and a bad one falls
        // back without affecting the other.
        return {quantity(prefix + "x", fallback.x), quantity(prefix + "y", fallback.y)};
    }
    Color4F color(const std::string& prefix, Color4F fallback) const {
        return {
            number(prefix + "Red", 0, 1, fallback.r), number(prefix + "Green", 0, 1, fallback.g),
            number(prefix + "Blue", 0, 1, fallback.b), number(prefix + "Alpha", 0, 1, fallback.a)};
    }
};

}  // namespace

ParticleDefinition readParticleDefinition(const PlistDictionary& values,
                                          std::vector<std::string>& faults) {
    const Reader read{values, faults};
    ParticleDefinition d;
    constexpr float kMost = float(ParticleDefinition::kMostParticles);
    // A count above the cap keeps the cap: the file asked for many.
    const float count = read.number("maxParticles", 0, std::numeric_limits<float>::max(), 0);
    // Capped while still a float, since casting a huge float to int is undefined. A fraction is
    // cut off, so 12.7 gives 12.
    d.maxParticles = int(std::min(count, kMost));
    // The fallback is 0, so a count above the cap proves that the key is there for refuse to look
    // up.
    if (count > kMost) read.refuse("maxParticles");
    // The lower bound is the endless marker itself, so a file can ask for it. The upper one is
    // 3600 * 24 = 86400 seconds.
    d.duration =
        read.number("duration", ParticleDefinition::kForever, kMostSeconds * 24, d.duration);
    // Exactly 1 means radial; a value in between, such as 0.5, is accepted but counts as not
    // radial.
    d.radial = read.number("emitterType", 0, 1, d.radial ? 1 : 0) == 1;
    d.sourcePosition = read.point("sourcePosition", d.sourcePosition);
    d.sourceVariance = read.point("sourcePositionVariance", d.sourceVariance);
    d.gravity = read.point("gravity", d.gravity);
    // The field's current value is its own fallback, so the defaults stay in ParticleDefinition.
    for (const Quantity& q : kQuantities) d.*q.field = read.quantity(q.key, d.*q.field);
    d.life = read.number("particleLifespan", -kMostSeconds, kMostSeconds, d.life);
    d.lifeVariance =
        read.number("particleLifespanVariance", -kMostSeconds, kMostSeconds, d.lifeVariance);
    d.startColor = read.color("startColor", d.startColor);
    d.startColorVariance = read.color("startColorVariance", d.startColorVariance);
    d.finishColor = read.color("finishColor", d.finishColor);
    d.finishColorVariance = read.color("finishColorVariance", d.finishColorVariance);
    d.startSize = read.number("startParticleSize", 0, kMostSize, d.startSize);
    d.startSizeVariance =
        read.number("startParticleSizeVariance", -kMostSize, kMostSize, d.startSizeVariance);
    // Starts at the kSizeOfStart marker so that the marker passes the range check.
    d.finishSize = read.number("finishParticleSize", ParticleDefinition::kSizeOfStart, kMostSize,
                               d.finishSize);
    d.finishSizeVariance =
        read.number("finishParticleSizeVariance", -kMostSize, kMostSize, d.finishSizeVariance);
    // Any finite rate: the emission never makes more than the free slots in one update.
    d.emissionRate = read.number("emissionRate", 0, std::numeric_limits<float>::max(),
                                 d.life > 0 ? float(d.maxParticles) / d.life : 0);
    // The result is dropped; the call is made so that a bad value is listed among the faults.
    read.number("blendFuncSource", 0, kMostGlEnum, 0);
    d.additive = int(read.number("blendFuncDestination", 0, kMostGlEnum, 0)) == kGlOne;
    if (const auto texture = values.find("textureFileName"); texture != values.end()) {
        d.textureFile = texture->second;
    }
    return d;
}

}  // namespace engine
