// The director runs the scene stack and the frame. One frame, in this order:
//   1. input queued since the last frame (touches, wheel turns, back key) is dispatched;
//   2. timers (scheduler), unless paused;
//   3. actions (action manager), unless paused;
//   4. a pending scene change (replace, push or pop; the last request of the frame wins);
//   5. drawing, with the frame statistics on top when enabled, only when something marked the
//      picture as changed (a node moved, tinted, shown, added or removed, a label's text, a
//      particle system or a transition running, a new surface): an idle screen draws nothing;
//   6. the autorelease pool drains.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/base/color.h"
#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/director/scheduler.h"
#include "engine/input/touch_dispatcher.h"

namespace engine {

class Renderer;
class Scene;
class TransitionScene;
class WheelDelegate;

class Director {
  public:
    static Director& instance();

    // Sizes. The design size is what the game lays out in; the frame size is the surface in
    // pixels. Surface points map to design points through the letterbox.
    void setDesignSize(Size points);
    Size designSize() const { return m_designSize; }
    /// The design size (the window size the layout uses).
    Size winSize() const { return m_designSize; }
    void setFrameSize(Size pixels);
    Size frameSize() const { return m_frameSize; }
    /// A surface pixel (origin top left, y down) to design space (origin bottom left, y up).
    Vec2 surfaceToDesign(Vec2 pixel) const;
    Vec2 designToSurface(Vec2 point) const;

    void setRenderer(Renderer* renderer);
    Renderer* renderer() const { return m_renderer; }

    // Scenes.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* runningScene() const;
    std::size_t sceneStackDepth() const { return m_stack.size(); }
    /// The scene that will run after the pending change, if any.
    Scene* pendingScene() const;
    /// A replace, push or pop waits for the next frame.
    bool hasPendingChange() const { return m_change != Change::None; }
    /// Releases (with cleanup) every scene kept under the running one by a push, once this
    /// frame's scene change is done. For a pushed screen that is left without being popped.
    void dropCoveredScenes() { m_dropCovered = true; }

    void pause();
    /// The next frame's timers and actions advance by nothing, whatever time it reports.
    void resume();
    bool isPaused() const { return m_paused; }
    /// Ends the application: the host stops calling mainLoop.
    void end();
    bool hasEnded() const { return m_ended; }

    /// Off, frames still run input, timers, actions and scene changes but draw nothing
    /// (long automated runs that only check the game's logic).
    void setDrawingEnabled(bool on) { m_drawingEnabled = on; }
    bool isDrawingEnabled() const { return m_drawingEnabled; }
    /// Debug switch: draw every frame whether or not the picture changed (to compare with).
    void setDrawEveryFrame(bool on) { m_drawEveryFrame = on; }
    bool isDrawingEveryFrame() const { return m_drawEveryFrame; }
    /// Something on stage changed how the picture looks: the next frame draws.
    void setNeedsRedraw() { m_needsRedraw = true; }
    bool needsRedraw() const { return m_needsRedraw; }
    /// Draws the current picture now, whatever the redraw flag says (a screenshot after
    /// frames that drew nothing, or a surface whose last frame was already shown).
    void drawNow();
    void setDisplayStats(bool on);
    bool isDisplayingStats() const { return m_displayStats; }
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double animationInterval() const { return m_animationInterval; }
    /// Drops cached data (unused textures); the render side registers what to purge.
    void purgeCachedData();
    void addPurgeHook(std::function<void()> hook) { m_purgeHooks.push_back(std::move(hook)); }

    // Input, queued by the host and dispatched at the start of the next frame.
    void queueTouch(TouchPhase phase, int id, Vec2 designPoint);
    void queueTouchAtSurface(TouchPhase phase, int id, Vec2 pixel) {
        queueTouch(phase, id, surfaceToDesign(pixel));
    }
    void queueBackKey();
    /// A wheel turn at a design point, delivered with the touches of the next frame.
    void queueWheel(Vec2 designPoint, float steps);
    void queueWheelAtSurface(Vec2 pixel, float steps) { queueWheel(surfaceToDesign(pixel), steps); }
    void addWheelDelegate(WheelDelegate* delegate);
    void removeWheelDelegate(WheelDelegate* delegate);

    /// What the bars beside the design space show (the screens' background colour).
    void setBarColor(Color3B color);
    Color3B barColor() const { return m_barColor; }

    /// Runs one frame of dt seconds; answers whether it drew (a host may skip its swap).
    bool mainLoop(float dt);
    /// Game seconds since the first frame (the clock of the events log).
    /// Any thread may read it (the events log stamps lines written from others).
    double totalTime() const { return m_totalTime.load(std::memory_order_relaxed); }
    unsigned frameCount() const { return m_frames; }

    Scheduler& scheduler() { return m_scheduler; }
    ActionManager& actionManager() { return m_actionManager; }
    TouchDispatcher& touchDispatcher() { return m_touchDispatcher; }

    /// Tears everything down (tests, process end): scenes, timers, actions, receivers, pool.
    void reset();

  private:
    Director();
    enum class Change { None, Replace, Push, Pop };
    void applyPendingChange();
    void applyPendingSceneChange();
    void setNextScene(Change change, Scene* scene);
    /// A finished transition gives its place in the stack to its incoming scene.
    void handOver(TransitionScene& transition);
    /// Takes a scene off the stage, for good (cleanup) or while covered by a push.
    void retire(Scene& scene, bool cleanup);
    bool isInStack(const Scene* scene) const;
    void dispatchBackKey();
    void dispatchWheel(Vec2 point, float steps);
    void drawFrame();
    /// Averages the frame rate over a few frames and marks a redraw when its figures change.
    void updateFrameStats(float dt);

    Size m_designSize;  // both given by the host or the game before the first frame
    Size m_frameSize;
    Renderer* m_renderer = nullptr;
    std::vector<RefPtr<Scene>> m_stack;
    Change m_change = Change::None;
    bool m_dropCovered = false;
    RefPtr<Scene> m_pending;
    bool m_paused = false;
    bool m_skipNextDelta = false;  // the first frame after resume advances nothing
    bool m_ended = false;
    bool m_displayStats = false;
    bool m_drawingEnabled = true;
    bool m_drawEveryFrame = false;
    bool m_needsRedraw = true;
    double m_animationInterval = 1.0 / 60;
    std::atomic<double> m_totalTime{0};
    unsigned m_frames = 0;
    // The figures shown, and the frames and seconds gathered since they were last updated.
    std::string m_statsText;
    int m_statsFrames = 0;
    double m_statsSeconds = 0;
    std::vector<std::function<void()>> m_purgeHooks;

    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 point;
    };
    std::vector<QueuedTouch> m_touchQueue;
    int m_backKeys = 0;
    struct QueuedWheel {
        Vec2 point;
        float steps;
    };
    std::vector<QueuedWheel> m_wheelQueue;
    std::vector<WheelDelegate*> m_wheelDelegates;  // oldest first; not retained
    Color3B m_barColor{0, 0, 0};

    Scheduler m_scheduler;
    ActionManager m_actionManager;
    TouchDispatcher m_touchDispatcher;
};

}  // namespace engine
