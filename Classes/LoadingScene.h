// The loading screen and the scene builders of navigation. The loading screen shows
// "loading.png" and "loading" for one frame, then builds the heavy target (play screen,
// interstitial, album, main menu) inside its first update and replaces itself with it.
#pragma once

#include "TargetScenes.h"
#include "engine/nodes/layer.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

class LoadingScene : public engine::Layer {
  public:
    /// A new scene holding a loading screen for `target`.
    static engine::Scene* sceneWithTargetScene(TargetScenes target);
    /// The scene factory of the target's screen; 0, 11 and unknown numbers give the main menu.
    static engine::Scene* getSceneFromTargetScene(TargetScenes target);

    // Transition builders (answer a transition scene wrapping `scene`).
    /// Slide in from the left, 0.3 s.
    static engine::Scene* getSubToRootTransitionWithScene(engine::Scene* scene);
    /// Slide in from the right, 0.3 s.
    static engine::Scene* getRootToSubTransitionWithScene(engine::Scene* scene);
    /// Fade through white, 0.5 s.
    static engine::Scene* getOtherKindTransitionWithScene(engine::Scene* scene);
    /// Page turn forwards, 0.5 s.
    static engine::Scene* getArtTransitionWithScene(engine::Scene* scene);
    static engine::Scene* getSubToRootTransitionWithTargetScene(TargetScenes target);
    static engine::Scene* getRootToSubTransitionWithTargetScene(TargetScenes target);
    static engine::Scene* getOtherKindTransitionWithTargetScene(TargetScenes target);
    static engine::Scene* getArtTransitionWithTargetScene(TargetScenes target);

    virtual bool initWithTargetScene(TargetScenes target);
    TargetScenes targetScene() const { return m_targetScene; }
    /// Runs once, on the first frame on stage (for the play screen, once its photos are in or
    /// known not to come).
    void update(float dt);
    const char* className() const override { return "LoadingScene"; }

  private:
    /// The play screen's photos cannot be read: says so, and goes back to the level screen
    /// (the package screen in challenge, the main menu in endless) without starting the clock.
    void leaveForWantOfPhotos();

    TargetScenes m_targetScene = TargetSceneMain;
    engine::Label* m_label = nullptr;
    int m_photosAskedFor = 0;  // 0 not yet, 1 at the screen's density, 2 the standard ones too
};
