// Particles after the particle-designer format: gravity emitters (speed, angle, gravity,
// radial and tangential acceleration) and radial emitters (particles circling the source).
// Particles live in the system's own space and are drawn as one tinted quad each.
#include "engine/nodes/particle_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/plist.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "render/textured_box.h"

namespace engine {

namespace {

constexpr float kForever = -1;
constexpr float kSizeOfStart = -1;  // a finish size of -1 keeps the start size
constexpr int kOne = 1;             // GL_ONE as a blend destination: additive
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
// A garbage count must not exhaust memory; real effects use a few hundred.
constexpr int kMostParticles = 10000;

float number(const PlistDictionary& values, const char* key, float fallback = 0) {
    const auto found = values.find(key);
    if (found == values.end()) return fallback;
    const std::string& text = found->second;
    float value = fallback;
    const char* begin = text.data();
    // from_chars rejects a leading '+'; the files never need one, but be lenient.
    if (!text.empty() && text.front() == '+') ++begin;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value) ? value : fallback;
}

struct ColorRange {
    Color4F start, startVariance, finish, finishVariance;
};

Color4F colorNamed(const PlistDictionary& values, const std::string& prefix) {
    return {number(values, (prefix + "Red").c_str()), number(values, (prefix + "Green").c_str()),
            number(values, (prefix + "Blue").c_str()), number(values, (prefix + "Alpha").c_str())};
}

}  // namespace

struct ParticleSystem::Impl {
    struct Particle {
        Vec2 position;
        Vec2 velocity;  // gravity emitters
        float radialAccel = 0;
        float tangentialAccel = 0;
        float angle = 0;  // radial emitters, radians
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
    };

    // Definition.
    int maxParticles = 0;
    float duration = kForever;
    bool radial = false;
    Vec2 sourceVariance;
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float angle = 0, angleVariance = 0;
    float life = 0, lifeVariance = 0;
    ColorRange colors;
    float startSize = 0, startSizeVariance = 0, finishSize = 0, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0, tangentialAccel = 0,
          tangentialAccelVariance = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float emissionRate = 0;
    bool additive = false;
    RefPtr<Texture> texture;

    // State.
    std::vector<Particle> particles;
    bool active = false;
    float elapsed = 0;
    float emitCounter = 0;
    std::minstd_rand random;

    /// -1..1
    float spread() { return std::uniform_real_distribution<float>(-1, 1)(random); }
    float vary(float base, float variance) { return base + variance * spread(); }

    bool load(const PlistDictionary& values);
    void emit();
    void update(float dt);
};

bool ParticleSystem::Impl::load(const PlistDictionary& values) {
    maxParticles = int(std::clamp(number(values, "maxParticles"), 0.0f, float(kMostParticles)));
    if (maxParticles <= 0) return false;
    duration = number(values, "duration", kForever);
    radial = int(number(values, "emitterType")) == 1;
    sourceVariance = {number(values, "sourcePositionVariancex"),
                      number(values, "sourcePositionVariancey")};
    gravity = {number(values, "gravityx"), number(values, "gravityy")};
    speed = number(values, "speed");
    speedVariance = number(values, "speedVariance");
    angle = number(values, "angle");
    angleVariance = number(values, "angleVariance");
    life = number(values, "particleLifespan");
    lifeVariance = number(values, "particleLifespanVariance");
    colors = {colorNamed(values, "startColor"), colorNamed(values, "startColorVariance"),
              colorNamed(values, "finishColor"), colorNamed(values, "finishColorVariance")};
    startSize = number(values, "startParticleSize");
    startSizeVariance = number(values, "startParticleSizeVariance");
    finishSize = number(values, "finishParticleSize", kSizeOfStart);
    finishSizeVariance = number(values, "finishParticleSizeVariance");
    rotationStart = number(values, "rotationStart");
    rotationStartVariance = number(values, "rotationStartVariance");
    rotationEnd = number(values, "rotationEnd");
    rotationEndVariance = number(values, "rotationEndVariance");
    radialAccel = number(values, "radialAcceleration");
    radialAccelVariance = number(values, "radialAccelVariance");
    tangentialAccel = number(values, "tangentialAcceleration");
    tangentialAccelVariance = number(values, "tangentialAccelVariance");
    maxRadius = number(values, "maxRadius");
    maxRadiusVariance = number(values, "maxRadiusVariance");
    minRadius = number(values, "minRadius");
    rotatePerSecond = number(values, "rotatePerSecond");
    rotatePerSecondVariance = number(values, "rotatePerSecondVariance");
    emissionRate = number(values, "emissionRate", life > 0 ? float(maxParticles) / life : 0);
    additive = int(number(values, "blendFuncDestination")) == kOne;
    const auto textureName = values.find("textureFileName");
    if (textureName != values.end() && !textureName->second.empty()) {
        texture = TextureCache::instance().addImage(textureName->second);
    }
    particles.reserve(std::size_t(maxParticles));
    return true;
}

void ParticleSystem::Impl::emit() {
    Particle p;
    p.timeToLive = std::max(0.0f, vary(life, lifeVariance));
    if (p.timeToLive <= 0) return;
    p.position = {sourceVariance.x * spread(), sourceVariance.y * spread()};

    auto channel = [&](float start, float startVar, float finish, float finishVar, float& value,
                       float& delta) {
        value = std::clamp(vary(start, startVar), 0.0f, 1.0f);
        delta = (std::clamp(vary(finish, finishVar), 0.0f, 1.0f) - value) / p.timeToLive;
    };
    const ColorRange& c = colors;
    channel(c.start.r, c.startVariance.r, c.finish.r, c.finishVariance.r, p.color.r,
            p.deltaColor.r);
    channel(c.start.g, c.startVariance.g, c.finish.g, c.finishVariance.g, p.color.g,
            p.deltaColor.g);
    channel(c.start.b, c.startVariance.b, c.finish.b, c.finishVariance.b, p.color.b,
            p.deltaColor.b);
    channel(c.start.a, c.startVariance.a, c.finish.a, c.finishVariance.a, p.color.a,
            p.deltaColor.a);

    p.size = std::max(0.0f, vary(startSize, startSizeVariance));
    if (finishSize != kSizeOfStart) {
        p.deltaSize =
            (std::max(0.0f, vary(finishSize, finishSizeVariance)) - p.size) / p.timeToLive;
    }
    p.rotation = vary(rotationStart, rotationStartVariance);
    p.deltaRotation = (vary(rotationEnd, rotationEndVariance) - p.rotation) / p.timeToLive;

    const float direction = vary(angle, angleVariance) * kRadiansPerDegree;
    if (radial) {
        p.radius = vary(maxRadius, maxRadiusVariance);
        p.deltaRadius = (minRadius - p.radius) / p.timeToLive;
        p.angle = direction;
        p.degreesPerSecond = vary(rotatePerSecond, rotatePerSecondVariance) * kRadiansPerDegree;
    } else {
        const float s = vary(speed, speedVariance);
        p.velocity = {std::cos(direction) * s, std::sin(direction) * s};
        p.radialAccel = vary(radialAccel, radialAccelVariance);
        p.tangentialAccel = vary(tangentialAccel, tangentialAccelVariance);
    }
    particles.push_back(p);
}

void ParticleSystem::Impl::update(float dt) {
    if (active && emissionRate > 0) {
        const float interval = 1 / emissionRate;
        if (int(particles.size()) < maxParticles) emitCounter += dt;
        while (int(particles.size()) < maxParticles && emitCounter > interval) {
            emit();
            emitCounter -= interval;
        }
        elapsed += dt;
        if (duration != kForever && elapsed > duration) active = false;
    }

    for (Particle& p : particles) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (radial) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        } else {
            const float length = p.position.length();
            const Vec2 radialDirection = length > 0 ? p.position * (1 / length) : Vec2();
            const Vec2 tangent(-radialDirection.y, radialDirection.x);
            const Vec2 acceleration =
                radialDirection * p.radialAccel + tangent * p.tangentialAccel + gravity;
            p.velocity += acceleration * dt;
            p.position += p.velocity * dt;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.timeToLive <= 0; });
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleased<ParticleSystem>(plistFile);
}

bool ParticleSystem::init(const std::string& plistFile) {
    if (!Node::init()) return false;
    m_impl = std::make_shared<Impl>();
    // Each system its own sequence, the same on every run.
    static unsigned systemsMade = 0;
    m_impl->random.seed(++systemsMade);
    const PlistDictionary values = loadPlist(plistFile);
    // An unreadable file was reported by the plist reader; a readable one without particles
    // is reported here. Either way the system is empty and finished.
    if (!m_impl->load(values)) {
        if (!values.empty()) log("particles: no particles defined [%s]", plistFile.c_str());
        return true;
    }
    m_impl->active = true;
    setPosition(number(values, "sourcePositionx"), number(values, "sourcePositiony"));
    return true;
}

bool ParticleSystem::isActive() const {
    return m_impl && m_impl->active;
}

int ParticleSystem::particleCount() const {
    return m_impl ? int(m_impl->particles.size()) : 0;
}

void ParticleSystem::stopSystem() {
    if (m_impl) m_impl->active = false;
}

void ParticleSystem::resetSystem() {
    if (!m_impl || m_impl->maxParticles <= 0) return;
    m_impl->active = true;
    m_impl->elapsed = 0;
    m_impl->emitCounter = 0;
    m_impl->particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule("particles", [this](float dt) {
        const bool hadParticles = !m_impl->particles.empty();
        m_impl->update(dt);
        if (hadParticles || !m_impl->particles.empty()) setNeedsRedraw();
        if (m_autoRemove && !m_impl->active && m_impl->particles.empty() && parent()) {
            // Stay alive until the frame ends: the parent may hold the last reference.
            retain();
            autorelease();
            removeFromParent(true);
        }
    });
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_impl || m_impl->particles.empty()) return;
    Texture* texture = m_impl->texture.get();
    if (texture && texture->empty()) return;
    const Rect uv(0, 0, 1, 1);
    renderer.setAdditiveBlending(m_impl->additive);
    for (const Impl::Particle& p : m_impl->particles) {
        if (p.size <= 0) continue;
        // A square of the particle's size centred on it, turned by its rotation.
        const AffineTransform toWorld =
            AffineTransform::translation(-p.size / 2, -p.size / 2)
                .then(AffineTransform::rotation(p.rotation))
                .then(AffineTransform::translation(p.position.x, p.position.y))
                .then(nodeToWorld);
        const Color4B color =
            Color4F{std::clamp(p.color.r, 0.0f, 1.0f), std::clamp(p.color.g, 0.0f, 1.0f),
                    std::clamp(p.color.b, 0.0f, 1.0f),
                    std::clamp(p.color.a * float(opacity()) / 255, 0.0f, 1.0f)}
                .toBytes();
        render::drawTexturedBox(renderer, texture, toWorld, Size(p.size, p.size), uv, false, color);
    }
    renderer.setAdditiveBlending(false);
}

}  // namespace engine
