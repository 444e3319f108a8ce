// Particle systems from definition files: emission, drawing, finishing and bad files.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>

#include "render_support.h"

namespace render_test {
namespace {

// Plays particle systems from definition files through timed frames and judges them by drawn
// pixels, live particle counts, log lines and whether they left the scene. Special cases come from
// variantOf, which writes a changed copy of the burst fixture to a temporary folder; keys a test
// does not name keep the fixture's values. A system is created from the file, added to the scene
// and then moved on by the harness. Log captures open before create, so that what is logged while
// reading the file is counted.
const std::string kBurst = std::string(CORVANA_TEST_FIXTURES) + "/render_burst.plist";

TEST_F(RenderTest, ABurstEmitsDrawsAndRemovesItselfWhenFinished) {
    ParticleSystem* burst = ParticleSystem::create(kBurst);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->position(), Vec2(400, 240)) << "placed where its file says";
    burst->setAutoRemoveOnFinish(true);
    m_scene->addChild(burst, 5);
    EXPECT_TRUE(burst->isActive());

    // Six frames are about 0.1 s, inside the 0.3 s of emission, so the system is still emitting
    // when it is drawn.
    m_harness.frames(6);
    EXPECT_GT(burst->particleCount(), 0);
    const Image frame = drawFrame();
    // Yellow fading to red, without a texture: solid squares round the source.
    EXPECT_GT(inkIn(frame, Rect(340, 200, 120, 120)), 200);
    EXPECT_EQ(inkIn(frame, Rect(0, 0, 300, 480)), 0);

    // Emission ends after 0.3 s, the last particle dies by 0.9 s.
    m_harness.advance(0.2f);
    // About 0.3 s have passed and particles are still alive, so automatic removal has to wait for
    // them and not just for the end of emission.
    EXPECT_EQ(burst->parent(), m_scene);
    // The system removes itself during this second, so the checks after it go through the scene
    // and no longer touch burst.
    m_harness.advance(0.8f);
    EXPECT_TRUE(m_scene->children().empty());
    EXPECT_EQ(inkIn(drawFrame(), Rect(0, 0, 800, 480)), 0);
}

TEST_F(RenderTest, AStoppedSystemFinishesWithoutRemovalWhenNotAsked) {
    ParticleSystem* burst = ParticleSystem::create(kBurst);
    m_scene->addChild(burst);
    m_harness.frames(3);
    burst->stopSystem();
    // One second outlasts the particles already emitted, so the count of 0 below shows that none
    // were added after the stop.
    m_harness.advance(1);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->particleCount(), 0);
    EXPECT_EQ(burst->parent(), m_scene);
    // Without automatic removal the finished system is still in the scene, so a reset is enough to
    // make it emit again.
    burst->resetSystem();
    m_harness.frames(3);
    EXPECT_GT(burst->particleCount(), 0);
}

TEST_F(RenderTest, ABadParticleFileGivesAnEmptyFinishedSystemAndOneLogLine) {
    TempDir dir;
    std::ofstream(dir.file("garbage.plist")) << "<plist><dict><key>maxParticles";
    std::ofstream(dir.file("noparticles.plist"))
        << "<plist version=\"1.0\"><dict><key>title</key><string>x</string></dict></plist>";
    for (const std::string& file :
         {dir.file("garbage.plist"), dir.file("noparticles.plist"), dir.file("missing.plist")}) {
        LogCapture log;
        // The system leaves the scene during the frames below; this reference keeps it alive for
        // the particleCount check that follows.
        RefPtr<ParticleSystem> system(ParticleSystem::create(file));
        ASSERT_TRUE(system) << file;
        system->setAutoRemoveOnFinish(true);
        EXPECT_FALSE(system->isActive()) << file;
        m_scene->addChild(system.get());
        m_harness.frames(2);
        EXPECT_EQ(system->particleCount(), 0) << file;
        EXPECT_TRUE(m_scene->children().empty()) << file << ": a finished system leaves";
        EXPECT_EQ(log.lines().size(), 1u) << file;
    }
}

}  // namespace
}  // namespace render_test

namespace render_test {
namespace {

/// A definition file from the burst fixture with some keys changed.
std::string variantOf(const TempDir& dir, const std::string& name,
                      const std::map<std::string, std::string>& changes) {
    std::ifstream in(kBurst);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string extra;
    for (const auto& [key, value] : changes) {
        const std::string tag = "<key>" + key + "</key>";
        // Searching for the whole element keeps "speed" from matching "speedVariance". A key the
        // fixture lacks is not found and is simply added.
        const std::size_t at = text.find(tag);
        if (at != std::string::npos) {
            // The erase runs to the end of the line, so the fixture must keep a key and its value
            // on one line. Otherwise the old value would stay behind without its key.
            const std::size_t end = text.find('\n', at);
            text.erase(at, end - at);
        }
        extra += "    " + tag + "<string>" + value + "</string>\n";
    }
    // The new entries go in before the first closing tag, which is the right place only while the
    // fixture is one flat dictionary.
    text.insert(text.find("</dict>"), extra);
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
}

TEST_F(RenderTest, AdditiveParticlesBrightenWhatIsBelow) {
    TempDir dir;
    ASSERT_TRUE(solidImage(8, 8, Color4B(255, 255, 255, 255)).savePng(dir.file("dot.png")));
    m_scene->addChild(spriteOf(solidImage(800, 480, Color4B(100, 100, 100, 255)), Vec2(400, 240)),
                      -1);
    // Returns the whole colour at the source, not just green. The system is removed before
    // returning, so the second run draws over the plain grey again and not over the first run's
    // particles.
    auto greenAtParticles = [&](const std::string& destination) {
        const std::string file = variantOf(dir, "additive" + destination + ".plist",
                                           {{"textureFileName", dir.file("dot.png")},
                                            {"blendFuncDestination", destination},
                                            {"startColorGreen", "0"},
                                            {"startColorAlpha", "0.5"},
                                            {"finishColorAlpha", "0.5"},
                                            {"duration", "-1"},
                                            {"gravityy", "0"},
                                            {"speed", "0"},
                                            {"speedVariance", "0"}});
        ParticleSystem* system = ParticleSystem::create(file);
        m_scene->addChild(system);
        m_harness.frames(10);
        const Color4B centre = colorAtDesign(drawFrame(), 400, 240);
        system->removeFromParent();
        return centre;
    };
    const Color4B added = greenAtParticles("1");
    EXPECT_GT(added.r, 200);
    EXPECT_NEAR(added.g, 100, 3) << "adding red leaves green alone";
    // One particle layer at alpha 0.5 leaves 100 × 0.5 = 50 of the grey's green and further layers
    // lower it, so the limit of 55 holds however many overlap.
    const Color4B blended = greenAtParticles("771");
    EXPECT_GT(blended.r, 150);
    EXPECT_LT(blended.g, 55) << "a normal blend covers it (half a layer or more)";
}

TEST_F(RenderTest, AGarbageParticleCountIsCapped) {
    TempDir dir;
    const std::string file =
        variantOf(dir, "many.plist", {{"maxParticles", "1e12"}, {"emissionRate", "1e9"}});
    ParticleSystem* system = ParticleSystem::create(file);
    m_scene->addChild(system);
    m_harness.frames(2);
    // At 1e9 a second, two frames would emit about 33 million particles, so the count reaches the
    // cap and stays there.
    EXPECT_EQ(system->particleCount(), 10000);
}

TEST_F(RenderTest, NoLifespanEmitsNothingHoweverFastTheRate) {
    TempDir dir;
    // An interval of 1e-10 s cannot change a counter of 1/60 s: each emission tried forever.
    const std::string file = variantOf(
        dir, "stuck.plist",
        {{"particleLifespan", "0"}, {"particleLifespanVariance", "0"}, {"emissionRate", "1e10"}});
    ParticleSystem* system = ParticleSystem::create(file);
    system->setAutoRemoveOnFinish(true);
    m_scene->addChild(system);
    alarm(30);  // a hang ends the test instead of the run
    m_harness.advance(1);
    // Cancels the pending alarm; left running, its signal would end the process during some later
    // test.
    alarm(0);
    EXPECT_TRUE(m_scene->children().empty()) << "the burst still ends after its 0.3 s";
}

TEST_F(RenderTest, NumbersOutOfRangeGiveWayToDefaultsWithOneLogLine) {
    TempDir dir;
    const std::string file = variantOf(dir, "wild.plist",
                                       {{"emitterType", "1e20"},
                                        {"blendFuncDestination", "1e20"},
                                        {"speed", "nan"},
                                        {"gravityy", "-inf"},
                                        {"startColorRed", "7"},
                                        {"emissionRate", "-3"}});
    LogCapture log;
    ParticleSystem* system = ParticleSystem::create(file);
    m_scene->addChild(system);
    m_harness.frames(6);
    EXPECT_GT(system->particleCount(), 0) << "the rest of the definition still emits";
    // One line has to carry all six refused values and the file name. The assert also guards the
    // index into the lines below.
    ASSERT_EQ(log.lines().size(), 1u);
    for (const char* key : {"emitterType=1e20", "blendFuncDestination=1e20", "speed=nan",
                            "gravityy=-inf", "startColorRed=7", "emissionRate=-3", "wild.plist"}) {
        EXPECT_NE(log.lines()[0].find(key), std::string::npos) << key << " in " << log.lines()[0];
    }
}

TEST_F(RenderTest, RadialParticlesCircleTheSource) {
    TempDir dir;
    // Equal radii without variance hold the particles 100 points from the source, and an angle
    // variance of 180 either way spreads them round the full circle.
    const std::string file = variantOf(dir, "radial.plist",
                                       {{"emitterType", "1"},
                                        {"maxRadius", "100"},
                                        {"maxRadiusVariance", "0"},
                                        {"minRadius", "100"},
                                        {"rotatePerSecond", "90"},
                                        {"angleVariance", "180"},
                                        {"duration", "-1"},
                                        {"startParticleSize", "8"},
                                        {"finishParticleSize", "8"},
                                        {"sourcePositionVariancex", "0"},
                                        {"sourcePositionVariancey", "0"}});
    m_scene->addChild(ParticleSystem::create(file));
    m_harness.frames(20);
    const Image frame = drawFrame();
    // With the source at (400, 240) and particles 8 wide, the ring reaches about 104 points out,
    // inside this square's 110. The corners of the inner square are about 57 from the centre, well
    // short of the ring's inner edge at 96.
    EXPECT_GT(inkIn(frame, Rect(290, 130, 220, 220)), 200) << "on the ring";
    EXPECT_EQ(inkIn(frame, Rect(360, 200, 80, 80)), 0) << "nothing near the centre";
    EXPECT_EQ(inkIn(frame, Rect(0, 0, 280, 480)), 0) << "nothing beyond the ring";
}

}  // namespace
}  // namespace render_test
