// Reading a particle definition: every number within its key's range, or its default.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/nodes/particle_definition.h"
#include "engine/platform/plist.h"

namespace {

using engine::ParticleDefinition;
using engine::PlistDictionary;

// Feeds plist text through the engine's reader and checks both what it gives back: the definition
// and the list of faults. Tests run from whole asset files to single refused values, range edges
// and a count above the cap. A refused value must leave its field at the default and be named as
// "key=text". The fault list belongs to the caller, so each dictionary read gets a fresh one and
// its size tells how many values that read refused or capped.
ParticleDefinition read(const PlistDictionary& values, std::vector<std::string>& faults) {
    return engine::readParticleDefinition(values, faults);
}

TEST(ParticleDefinition, TheGamesOwnEffectsReadWithoutAFault) {
    for (const char* name : {"snow.plist", "best.plist"}) {
        const PlistDictionary values =
            engine::loadPlist((std::filesystem::path(CORVANA_TEST_ASSETS) / name).string());
        ASSERT_FALSE(values.empty()) << name;
        std::vector<std::string> faults;
        const ParticleDefinition d = read(values, faults);
        // The streamed message is evaluated only when the check fails, so front() is not reached
        // on an empty list.
        EXPECT_TRUE(faults.empty()) << name << ": " << faults.front();
        EXPECT_GT(d.maxParticles, 0) << name;
        EXPECT_TRUE(d.canLive()) << name;
    }
}

TEST(ParticleDefinition, RefusedValuesFallBackToTheirDefaults) {
    struct Case {
        const char* key;
        const char* text;
    };
    const Case refused[] = {
        {"emitterType", "1e20"},    {"emitterType", "2"},         {"blendFuncDestination", "1e20"},
        {"blendFuncSource", "-1"},  {"duration", "-2"},           {"particleLifespan", "1e30"},
        {"speed", "nan"},           {"gravityx", "inf"},          {"sourcePositionx", "1e6"},
        {"startColorAlpha", "1.5"}, {"finishParticleSize", "-3"}, {"emissionRate", "-1"},
        {"emissionRate", "1e39"},   {"maxParticles", "-5"},       {"angle", "12 degrees"},
        {"rotationEnd", ""},
    };
    const ParticleDefinition defaults;
    for (const Case& c : refused) {
        std::vector<std::string> faults;
        // A valid count stands beside the key under test, so the single fault expected can come
        // only from that key. In the maxParticles case the next line overwrites the 10 with "-5".
        PlistDictionary values{{"maxParticles", "10"}};
        values[c.key] = c.text;
        const ParticleDefinition d = read(values, faults);
        ASSERT_EQ(faults.size(), 1u) << c.key << "=" << c.text;
        EXPECT_EQ(faults[0], std::string(c.key) + "=" + c.text);
        // These comparisons run for each case, not just for the field its key feeds, so a refusal
        // that disturbed another of these fields fails too.
        EXPECT_EQ(d.radial, defaults.radial) << c.key;
        EXPECT_EQ(d.additive, defaults.additive) << c.key;
        EXPECT_EQ(d.duration, defaults.duration) << c.key;
        EXPECT_EQ(d.life, defaults.life) << c.key;
        EXPECT_EQ(d.speed, defaults.speed) << c.key;
        EXPECT_EQ(d.gravity, defaults.gravity) << c.key;
        EXPECT_EQ(d.sourcePosition, defaults.sourcePosition) << c.key;
        EXPECT_EQ(d.startColor, defaults.startColor) << c.key;
        EXPECT_EQ(d.finishSize, defaults.finishSize) << c.key;
        EXPECT_EQ(d.emissionRate, defaults.emissionRate) << c.key;  // no lifespan: no rate
        EXPECT_EQ(d.angle, defaults.angle) << c.key;
        EXPECT_EQ(d.rotationEnd, defaults.rotationEnd) << c.key;
    }
}

TEST(ParticleDefinition, ValuesAtTheEdgesOfTheirRangesAreKept) {
    std::vector<std::string> faults;
    // The leading plus is accepted here, although parseReal refuses "+1".
    const ParticleDefinition d = read({{"maxParticles", "+10000"},
                                       {"emitterType", "1"},
                                       {"blendFuncDestination", "1"},
                                       {"duration", "-1"},
                                       {"particleLifespan", "0"},
                                       {"sourcePositionx", "-100000"},
                                       {"startColorAlpha", "1"},
                                       {"emissionRate", "1e10"}},
                                      faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(d.maxParticles, 10000);
    EXPECT_TRUE(d.radial);
    EXPECT_TRUE(d.additive);
    EXPECT_EQ(d.duration, ParticleDefinition::kForever);
    EXPECT_EQ(d.sourcePosition.x, -100000);
    EXPECT_EQ(d.startColor.a, 1);
    // An exact comparison holds because 1e10 fits a float without rounding: 5^10 is 9765625, below
    // 2^24.
    EXPECT_EQ(d.emissionRate, 1e10f);
    EXPECT_FALSE(d.canLive()) << "a lifespan of 0 emits nothing";
}

TEST(ParticleDefinition, ACountAboveTheCapIsCappedAndNamed) {
    std::vector<std::string> faults;
    // Too large a count is still used, cut to the cap, where "-5" is refused; both are reported.
    EXPECT_EQ(read({{"maxParticles", "1e12"}}, faults).maxParticles,
              ParticleDefinition::kMostParticles);
    EXPECT_EQ(faults, std::vector<std::string>{"maxParticles=1e12"});
}

}  // namespace
