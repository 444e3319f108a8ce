// Particles after the particle-designer format: gravity emitters (speed, angle, gravity,
// radial and tangential acceleration) and radial emitters (particles circling the source).
// Particles live in the system's own space and are drawn as one tinted quad each.
#include "engine/nodes/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/base/log.h"
#include "engine/nodes/particle_definition.h"
#include "engine/platform/plist.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"
#include "render/textured_box.h"

namespace engine {

namespace {

// Multiplying by this turns the definition's angles and turning speeds into the radians that
// std::cos and std::sin take.
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

}  // namespace

// Holds the definition as read and the state that changes each frame. Randomness is spent in
// emit() alone; update() then only adds the per-second deltas stored in each particle, so changing
// a particle's course means changing what emit() wrote.
struct ParticleSystem::Impl {
    struct Particle {
        Vec2 position;
        Vec2 velocity;  // gravity emitters
        float radialAccel = 0;
        float tangentialAccel = 0;
        float angle = 0;  // radial emitters, radians
        // Stored in radians per second: emit() converts it, and update() adds it straight to
        // angle.
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        // Seconds left. At zero or below, the particle is erased at the end of the same update().
        float timeToLive = 0;
    };

    ParticleDefinition definition;
    // Stays null when the definition names no texture file; draw() passes the null on and skips
    // drawing only for a texture that is present but empty.
    RefPtr<Texture> texture;

    // State.
    std::vector<Particle> particles;
    bool active = false;
    float elapsed = 0;
    // Seconds saved up towards the next particles; what is left after a frame carries over, so the
    // rate does not depend on frame length.
    float emitCounter = 0;
    std::minstd_rand random;

    /// -1..1
    float spread() { return std::uniform_real_distribution<float>(-1, 1)(random); }
    float vary(float base, float variance) { return base + variance * spread(); }

    bool load(const PlistDictionary& values, const std::string& file);
    void emit();
    void update(float dt);
};

// Out-of-range values are logged together in one line and do not fail the load. False means there
// is no room for even one particle; the definition is kept all the same, and resetSystem() reads
// its maxParticles to refuse a restart.
bool ParticleSystem::Impl::load(const PlistDictionary& values, const std::string& file) {
    std::vector<std::string> faults;
    definition = readParticleDefinition(values, faults);
    if (!faults.empty()) {
        std::string named;
        for (const std::string& fault : faults) named += (named.empty() ? "" : ", ") + fault;
        log("particles: defaults replace the values out of range: %s [%s]", named.c_str(),
            file.c_str());
    }
    if (definition.maxParticles <= 0) return false;
    if (!definition.textureFile.empty()) {
        texture = TextureCache::instance().addImage(definition.textureFile);
    }
    // update() never lets the count pass maxParticles, so push_back does not reallocate after
    // this.
    particles.reserve(std::size_t(definition.maxParticles));
    return true;
}

// Adds one particle, or none if its random lifetime comes out at zero. The order of the random
// draws matters: moving, adding or removing one changes the particles that a given seed produces.
void ParticleSystem::Impl::emit() {
    const ParticleDefinition& d = definition;
    Particle p;
    p.timeToLive = std::max(0.0f, vary(d.life, d.lifeVariance));
    // Every delta below divides by the lifetime, so a zero must leave here.
    if (p.timeToLive <= 0) return;
    p.position = {d.sourceVariance.x * spread(), d.sourceVariance.y * spread()};

    auto channel = [&](float start, float startVar, float finish, float finishVar, float& value,
                       float& delta) {
        value = std::clamp(vary(start, startVar), 0.0f, 1.0f);
        // Both ends are clamped before the rate is taken, so the colour reaches a valid finish
        // just as life ends: 0.2 to 0.8 over 3 seconds gives 0.2 per second.
        delta = (std::clamp(vary(finish, finishVar), 0.0f, 1.0f) - value) / p.timeToLive;
    };
    channel(d.startColor.r, d.startColorVariance.r, d.finishColor.r, d.finishColorVariance.r,
            p.color.r, p.deltaColor.r);
    channel(d.startColor.g, d.startColorVariance.g, d.finishColor.g, d.finishColorVariance.g,
            p.color.g, p.deltaColor.g);
    channel(d.startColor.b, d.startColorVariance.b, d.finishColor.b, d.finishColorVariance.b,
            p.color.b, p.deltaColor.b);
    channel(d.startColor.a, d.startColorVariance.a, d.finishColor.a, d.finishColorVariance.a,
            p.color.a, p.deltaColor.a);

    p.size = std::max(0.0f, vary(d.startSize, d.startSizeVariance));
    // With kSizeOfStart the delta stays 0 and the particle keeps its first size.
    if (d.finishSize != ParticleDefinition::kSizeOfStart) {
        p.deltaSize =
            (std::max(0.0f, vary(d.finishSize, d.finishSizeVariance)) - p.size) / p.timeToLive;
    }
    p.rotation = vary(d.rotationStart, d.rotationStartVariance);
    p.deltaRotation = (vary(d.rotationEnd, d.rotationEndVariance) - p.rotation) / p.timeToLive;

    const float direction = vary(d.angle, d.angleVariance) * kRadiansPerDegree;
    if (d.radial) {
        p.radius = vary(d.maxRadius, d.maxRadiusVariance);
        // The radius arrives at minRadius when life ends: from 100 to 20 over 2 seconds is -40 per
        // second. The position set above is replaced by the circling one in update().
        p.deltaRadius = (d.minRadius - p.radius) / p.timeToLive;
        p.angle = direction;
        p.degreesPerSecond = vary(d.rotatePerSecond, d.rotatePerSecondVariance) * kRadiansPerDegree;
    } else {
        const float s = vary(d.speed, d.speedVariance);
        p.velocity = {std::cos(direction) * s, std::sin(direction) * s};
        p.radialAccel = vary(d.radialAccel, d.radialAccelVariance);
        p.tangentialAccel = vary(d.tangentialAccel, d.tangentialAccelVariance);
    }
    particles.push_back(p);
}

// Emits first, then moves, so a new particle already ages by the whole dt in the frame that made
// it. Dead particles are erased last, which means their slots become free for emission only in the
// next frame.
void ParticleSystem::Impl::update(float dt) {
    const ParticleDefinition& d = definition;
    if (active) {
        if (d.emissionRate > 0 && d.canLive()) {
            // At a rate of 50 the interval is 0.02; a dt of 0.05 makes two particles and leaves
            // 0.01 in the counter.
            const float interval = 1 / d.emissionRate;
            // Never more tries than free slots: an interval too small to change the counter,
            // or a try that makes no particle, must not keep the loop going.
            int room = d.maxParticles - int(particles.size());
            // While the system is full no time is saved up, otherwise a burst would follow as soon
            // as slots came free.
            if (room > 0) emitCounter += dt;
            for (; room > 0 && emitCounter > interval; --room) {
                emit();
                emitCounter -= interval;
            }
        }
        elapsed += dt;
        // Ends emission only; particles already out live on until their own time runs out.
        if (d.duration != ParticleDefinition::kForever && elapsed > d.duration) active = false;
    }

    for (Particle& p : particles) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (d.radial) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        } else {
            const float length = p.position.length();
            // A particle exactly on the source has no direction outward; the zero vector avoids
            // dividing by zero and leaves gravity as its only pull.
            const Vec2 radialDirection = length > 0 ? p.position * (1 / length) : Vec2();
            // The outward direction turned a quarter: (1, 0) becomes (0, 1).
            const Vec2 tangent(-radialDirection.y, radialDirection.x);
            const Vec2 acceleration =
                radialDirection * p.radialAccel + tangent * p.tangentialAccel + d.gravity;
            // Velocity changes before position, so this frame's acceleration already counts in
            // this frame's move.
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
    // Keeps the order of the survivors, so particles are drawn oldest first and do not swap places
    // when one dies.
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
    // Counting starts at 1 because minstd_rand treats seed 0 as 1, which would give two systems
    // the same sequence.
    m_impl->random.seed(++systemsMade);
    const PlistDictionary values = loadPlist(plistFile);
    // An unreadable file was reported by the plist reader; a readable one without particles
    // is reported here. Either way the system is empty and finished.
    if (!m_impl->load(values, plistFile)) {
        if (!values.empty()) log("particles: no particles defined [%s]", plistFile.c_str());
        // Init still succeeds, with active false, so an auto-removing system leaves its parent on
        // its first tick.
        return true;
    }
    m_impl->active = true;
    setPosition(m_impl->definition.sourcePosition);
    return true;
}

bool ParticleSystem::isActive() const {
    return m_impl && m_impl->active;
}

int ParticleSystem::particleCount() const {
    return m_impl ? int(m_impl->particles.size()) : 0;
}

// Stops emission without clearing: isActive() turns false at once while particleCount() falls as
// particles die.
void ParticleSystem::stopSystem() {
    if (m_impl) m_impl->active = false;
}

// Starts again from nothing, also after stopSystem() or a finished duration. The random engine is
// not reseeded, so the next run differs from the last.
void ParticleSystem::resetSystem() {
    if (!m_impl || m_impl->definition.maxParticles <= 0) return;
    m_impl->active = true;
    m_impl->elapsed = 0;
    m_impl->emitCounter = 0;
    // Also while timers stand still: the particles on screen are gone now.
    if (!m_impl->particles.empty()) setNeedsRedraw();
    m_impl->particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule("particles", [this](float dt) {
        const bool hadParticles = !m_impl->particles.empty();
        m_impl->update(dt);
        // Checked before and after the update, so the frame in which the last particle dies is
        // redrawn too and clears it from the screen.
        if (hadParticles || !m_impl->particles.empty()) setNeedsRedraw();
        if (m_autoRemove && !m_impl->active && m_impl->particles.empty() && parent()) {
            // Stay alive until the frame ends: the parent may hold the last reference.
            retain();
            // Balances the retain above; the release comes later, so this callback does not
            // destroy the object it is running in.
            autorelease();
            removeFromParent(true);
        }
    });
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Both early returns come before the blending is switched, so neither can leave it on.
    if (!m_impl || m_impl->particles.empty()) return;
    Texture* texture = m_impl->texture.get();
    if (texture && texture->empty()) return;
    const Rect uv(0, 0, 1, 1);
    renderer.setAdditiveBlending(m_impl->definition.additive);
    for (const Impl::Particle& p : m_impl->particles) {
        if (p.size <= 0) continue;
        // A square of the particle's size centred on it, turned by its rotation.
        const AffineTransform toWorld =
            AffineTransform::translation(-p.size / 2, -p.size / 2)
                .then(AffineTransform::rotation(p.rotation))
                .then(AffineTransform::translation(p.position.x, p.position.y))
                .then(nodeToWorld);
        // Rounding over many small steps can carry a channel slightly past its end, hence the
        // clamps. The node's opacity scales alpha alone: 0.5 at opacity 51 gives 0.1.
        const Color4B color =
            Color4F{std::clamp(p.color.r, 0.0f, 1.0f), std::clamp(p.color.g, 0.0f, 1.0f),
                    std::clamp(p.color.b, 0.0f, 1.0f),
                    std::clamp(p.color.a * float(opacity()) / 255, 0.0f, 1.0f)}
                .toBytes();
        render::drawTexturedBox(renderer, texture, toWorld, Size(p.size, p.size), uv, false, color);
    }
    // Blending is renderer state; without this, whatever is drawn next could inherit the additive
    // mode.
    renderer.setAdditiveBlending(false);
}

}  // namespace engine
