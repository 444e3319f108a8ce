// Particle systems from definition files: emission, drawing, finishing and bad files.
#include <fstream>

#include "render_support.h"

namespace render_test {
namespace {

const std::string kBurst = std::string(CORVANA_TEST_FIXTURES) + "/render_burst.plist";

TEST_F(RenderTest, ABurstEmitsDrawsAndRemovesItselfWhenFinished) {
    ParticleSystem* burst = ParticleSystem::create(kBurst);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->position(), Vec2(400, 240)) << "placed where its file says";
    burst->setAutoRemoveOnFinish(true);
    m_scene->addChild(burst, 5);
    EXPECT_TRUE(burst->isActive());

    m_harness.frames(6);
    EXPECT_GT(burst->particleCount(), 0);
    const Image frame = drawFrame();
    // Yellow fading to red, without a texture: solid squares round the source.
    EXPECT_GT(inkIn(frame, Rect(340, 200, 120, 120)), 200);
    EXPECT_EQ(inkIn(frame, Rect(0, 0, 300, 480)), 0);

    // Emission ends after 0.3 s, the last particle dies by 0.9 s.
    m_harness.advance(0.2f);
    EXPECT_EQ(burst->parent(), m_scene);
    m_harness.advance(0.8f);
    EXPECT_TRUE(m_scene->children().empty());
    EXPECT_EQ(inkIn(drawFrame(), Rect(0, 0, 800, 480)), 0);
}

TEST_F(RenderTest, AStoppedSystemFinishesWithoutRemovalWhenNotAsked) {
    ParticleSystem* burst = ParticleSystem::create(kBurst);
    m_scene->addChild(burst);
    m_harness.frames(3);
    burst->stopSystem();
    m_harness.advance(1);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->particleCount(), 0);
    EXPECT_EQ(burst->parent(), m_scene);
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
