// Redrawing only what changed: a frame draws when something on stage changed how the picture
// looks, and otherwise draws nothing while timers, actions and touches still run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/testing/harness.h"
#include "test_design.h"

using engine::Director;
using engine::Node;
using engine::Scene;
using engine::Vec2;
using engine::testing::Harness;

namespace {

const std::string kBurst = std::string(CORVANA_TEST_FIXTURES) + "/render_burst.plist";

/// A 4 x 4 picture of one grey.
engine::Texture* greyTexture(std::uint8_t grey) {
    engine::Image image;
    image.width = image.height = 4;
    image.rgba.assign(4 * 4 * 4, grey);
    engine::Texture* texture = engine::Texture::create("");
    texture->setImage(image);
    return texture;
}

// A running scene with a colour layer, a sprite and a label, settled (drawn once).
struct Stage {
    Harness harness{kTestDesign};
    Scene* scene = Scene::create();
    engine::LayerColor* box = engine::LayerColor::create({10, 20, 30, 255}, 50, 50);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(greyTexture(40));
    // Made before the stage settles: a texture's new pixels draw by themselves.
    engine::RefPtr<engine::Texture> otherTexture{greyTexture(200)};
    engine::Label* label = engine::Label::create("12", "Arial", 20);
    Stage() {
        scene->addChild(box);
        scene->addChild(sprite);
        scene->addChild(label);
        Director::instance().runWithScene(scene);
        harness.frame();
    }
    /// Frames drawn by the next `count` frames.
    int drawnIn(int count) {
        const int before = harness.renderer().framesDrawn();
        harness.frames(count);
        return harness.renderer().framesDrawn() - before;
    }
};

TEST(Redraw, AnUnchangedPictureDrawsNothingButTimersRun) {
    Stage stage;
    int ticks = 0;
    stage.scene->schedule("tick", [&](float) { ++ticks; });
    EXPECT_EQ(stage.drawnIn(30), 0);
    EXPECT_EQ(ticks, 30);
}

TEST(Redraw, EachChangeOnStageDrawsTheNextFrameOnce) {
    const std::vector<std::pair<const char*, std::function<void(Stage&)>>> changes = {
        {"moved", [](Stage& s) { s.box->setPosition(5, 6); }},
        {"turned", [](Stage& s) { s.box->setRotation(10); }},
        {"scaled", [](Stage& s) { s.box->setScaleX(2); }},
        {"tinted",
         [](Stage& s) {
             s.box->setColor({1, 1, 1});
         }},
        {"faded", [](Stage& s) { s.box->setOpacity(100); }},
        {"hidden", [](Stage& s) { s.box->setVisible(false); }},
        {"mirrored", [](Stage& s) { s.box->setFlipX(true); }},
        {"resized",
         [](Stage& s) {
             s.box->setContentSize({10, 10});
         }},
        {"reordered", [](Stage& s) { s.scene->reorderChild(s.box, 5); }},
        {"added", [](Stage& s) { s.scene->addChild(Node::create()); }},
        {"removed", [](Stage& s) { s.box->removeFromParent(); }},
        {"text", [](Stage& s) { s.label->setString("11"); }},
        // Of the same size, so only the picture changes.
        {"texture", [](Stage& s) { s.sprite->setTexture(s.otherTexture.get()); }},
        {"surface",
         [](Stage&) {
             Director::instance().setFrameSize({800, 480});
         }},
        {"scene", [](Stage&) { Director::instance().replaceScene(Scene::create()); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Stage stage;
        change(stage);
        EXPECT_EQ(stage.drawnIn(3), 1);
    }
}

TEST(Redraw, SettingWhatIsAlreadySetOrChangingOffStageDrawsNothing) {
    Stage stage;
    stage.box->setPosition(stage.box->position());
    stage.box->setColor(stage.box->color());
    stage.box->setVisible(true);
    stage.label->setString("12");
    engine::RefPtr<Node> offStage(Node::create());
    offStage->setPosition(100, 100);
    offStage->addChild(Node::create());
    EXPECT_EQ(stage.drawnIn(3), 0);
    // Entering the stage is the change.
    stage.scene->addChild(offStage.get());
    EXPECT_EQ(stage.drawnIn(3), 1);
}

TEST(Redraw, AnActionDrawsEveryFrameWhileItMovesAndNotAfter) {
    Stage stage;
    stage.box->runAction(engine::MoveBy::create(0.5f, Vec2(100, 0)));
    EXPECT_EQ(stage.drawnIn(30), 30);
    EXPECT_LE(stage.drawnIn(30), 1);  // the last step may land on the frame after
    EXPECT_EQ(stage.drawnIn(30), 0);
    // A pause between steps draws nothing.
    stage.box->runAction(engine::DelayTime::create(1.0f));
    EXPECT_EQ(stage.drawnIn(30), 0);
}

TEST(Redraw, ParticlesDrawWhileAliveAndATransitionWhileItShows) {
    Stage stage;
    auto* burst = engine::ParticleSystem::create(kBurst);
    stage.scene->addChild(burst);
    EXPECT_EQ(stage.drawnIn(30), 30);
    stage.harness.advance(2);  // the burst ends and its particles die
    EXPECT_EQ(stage.drawnIn(30), 0);

    Director::instance().replaceScene(engine::TransitionFade::create(0.5f, Scene::create()));
    EXPECT_EQ(stage.drawnIn(30), 30);
    stage.harness.advance(0.2f);
    EXPECT_EQ(stage.drawnIn(30), 0);
}

TEST(Redraw, ResettingParticlesDrawsTheFrameWithoutThemEvenWithTimersStopped) {
    Stage stage;
    auto* burst = engine::ParticleSystem::create(kBurst);
    stage.scene->addChild(burst);
    stage.harness.frames(5);
    ASSERT_GT(burst->particleCount(), 0);
    // No particle update marks this frame: the reset itself has to.
    Director::instance().pause();
    burst->resetSystem();
    EXPECT_EQ(stage.drawnIn(3), 1);
    Director::instance().resume();
}

TEST(Redraw, FrameFiguresUpdateAFewTimesASecondAndOnlyWhenTheyChange) {
    Stage stage;
    Director::instance().setDisplayStats(true);
    EXPECT_EQ(stage.drawnIn(1), 1);
    EXPECT_EQ(stage.drawnIn(60), 0);  // steady frames: the same figures
    // A real clock drifts by microseconds: figures that print the same draw nothing.
    const int steady = stage.harness.renderer().framesDrawn();
    for (int i = 0; i < 60; ++i) stage.harness.frame(Harness::kFrame * (1 + 1e-5f * float(i)));
    EXPECT_EQ(stage.harness.renderer().framesDrawn(), steady);
    const int before = stage.harness.renderer().framesDrawn();
    // Frames slowing down through 1.5 s: new figures at each quarter second, not each frame.
    for (int i = 0; i < 60; ++i) stage.harness.frame((1 + float(i) / 60) / 60);
    const int drawn = stage.harness.renderer().framesDrawn() - before;
    EXPECT_GE(drawn, 4);
    EXPECT_LE(drawn, 7);
}

TEST(Redraw, TheDebugSwitchDrawsEveryFrameAndNowDrawsAtOnce) {
    Stage stage;
    Director::instance().setDrawEveryFrame(true);
    EXPECT_EQ(stage.drawnIn(10), 10);
    Director::instance().setDrawEveryFrame(false);
    EXPECT_EQ(stage.drawnIn(10), 0);
    const int before = stage.harness.renderer().framesDrawn();
    Director::instance().drawNow();
    EXPECT_EQ(stage.harness.renderer().framesDrawn(), before + 1);
}

TEST(Redraw, TheFrameAnswersWhetherItDrew) {
    Stage stage;
    EXPECT_FALSE(Director::instance().mainLoop(Harness::kFrame));
    stage.box->setOpacity(3);
    EXPECT_TRUE(Director::instance().mainLoop(Harness::kFrame));
    stage.box->setOpacity(4);
    Director::instance().setDrawingEnabled(false);
    EXPECT_FALSE(Director::instance().mainLoop(Harness::kFrame));
    EXPECT_TRUE(Director::instance().needsRedraw());  // kept for the next frame that draws
}

}  // namespace
