// Test support: drives frames on a virtual clock, injects touches and back keys at design
// coordinates and finds nodes by tag and class. Draws into a RecordingRenderer.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/testing/recording_renderer.h"

namespace engine::testing {

class Harness {
  public:
    /// Resets the director (design space and surface both `design`, a point a pixel), installs
    /// the recording renderer, clears the texture cache and the autorelease pool.
    explicit Harness(Size design);
    /// Tears the director down again (scenes, timers, actions, receivers, pool).
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static constexpr float kFrame = 1.0f / 60;

    void frame(float dt = kFrame);
    void frames(int count, float dt = kFrame);
    /// Frames of 1/60 s until `seconds` of game time have passed (rounded to whole frames).
    void advance(float seconds);

    /// Finger 0 down, one frame, up, one frame.
    void tap(Vec2 point);
    void touchDown(int id, Vec2 point);
    void touchMove(int id, Vec2 point);
    void touchUp(int id, Vec2 point);
    void touchCancel(int id);
    /// Queues the event and runs one frame.
    void backKey();

    RecordingRenderer& renderer() { return m_renderer; }
    Scene* runningScene() const;

    /// Depth-first from `root` (the running scene when nullptr); the first match.
    Node* findByTag(int tag, Node* root = nullptr) const;
    Node* findByClass(const std::string& className, Node* root = nullptr) const;
    std::vector<Node*> findAllByClass(const std::string& className, Node* root = nullptr) const;

  private:
    RecordingRenderer m_renderer;
};

}  // namespace engine::testing
