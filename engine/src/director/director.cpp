#include "engine/director/director.h"

#include <algorithm>
#include <utility>

#include "engine/actions/action.h"
#include "engine/base/log.h"
#include "engine/base/thread_check.h"
#include "engine/director/transition_scene.h"
#include "engine/input/wheel.h"
#include "engine/nodes/layer.h"
#include "engine/nodes/scene.h"
#include "engine/platform/event_log.h"
#include "engine/render/letterbox.h"
#include "engine/render/renderer.h"
#include "render/render_hooks.h"

namespace engine {

namespace {
// The frame-rate figures change a few times a second, so they alone do not redraw each frame.
constexpr double kStatsInterval = 0.25;

// What the events log and automation call the screen: its first Layer child.
const char* mainLayerName(const Scene& scene) {
    for (const Node* child : scene.children()) {
        if (dynamic_cast<const Layer*>(child)) return child->className();
    }
    return scene.className();
}

// Every layer of the tree, under plain nodes too.
void collectBackKeyLayers(Node& node, std::vector<RefPtr<Layer>>& out) {
    for (Node* child : node.children()) {
        auto* layer = dynamic_cast<Layer*>(child);
        if (layer && layer->isBackKeyEnabled()) out.emplace_back(layer);
        collectBackKeyLayers(*child, out);
    }
}

bool isTransition(const Scene* scene) {
    return dynamic_cast<const TransitionScene*>(scene);
}

// One line per screen reached; a transition is only on the way to one.
void logRunningScene(const Scene* running) {
    if (!running || isTransition(running)) return;
    EventLog::instance().write("scene", "\"class\":" + EventLog::quote(mainLayerName(*running)));
}
}  // namespace

Director::Director() {
    claimEngineThread();
}

Director& Director::instance() {
    // Never destroyed: nodes released during static teardown still reach the scheduler.
    static auto* director = new Director();
    return *director;
}

void Director::setDesignSize(Size points) {
    if (points == m_designSize) return;
    m_designSize = points;
    m_needsRedraw = true;
    if (m_renderer) m_renderer->setDesignSize(points);
}

void Director::setFrameSize(Size pixels) {
    // Also when the size stays: a re-created surface starts blank.
    m_frameSize = pixels;
    m_needsRedraw = true;
    if (m_renderer) m_renderer->setSurfaceSize(pixels);
}

Vec2 Director::surfaceToDesign(Vec2 pixel) const {
    return Letterbox::fit(m_designSize, m_frameSize).surfaceToDesign(pixel);
}

Vec2 Director::designToSurface(Vec2 point) const {
    return Letterbox::fit(m_designSize, m_frameSize).designToSurface(point);
}

void Director::setRenderer(Renderer* renderer) {
    m_renderer = renderer;
    m_needsRedraw = true;
    if (m_renderer) {
        m_renderer->setDesignSize(m_designSize);
        m_renderer->setSurfaceSize(m_frameSize);
        m_renderer->setClearColor(m_barColor);
    }
}

void Director::setBarColor(Color3B color) {
    if (color == m_barColor) return;
    m_barColor = color;
    if (m_renderer) m_renderer->setClearColor(color);
    m_needsRedraw = true;
}

void Director::runWithScene(Scene* scene) {
    assertEngineThread();
    if (!scene) {
        log("Director: runWithScene with no scene ignored");
        return;
    }
    if (!m_stack.empty()) {
        replaceScene(scene);
        return;
    }
    setNextScene(Change::Push, scene);
    logRunningScene(runningScene());
}

void Director::replaceScene(Scene* scene) {
    assertEngineThread();
    if (!scene) {
        log("Director: replaceScene with no scene ignored");
        return;
    }
    m_change = Change::Replace;
    m_pending = scene;
}

void Director::pushScene(Scene* scene) {
    assertEngineThread();
    if (!scene) {
        log("Director: pushScene with no scene ignored");
        return;
    }
    m_change = Change::Push;
    m_pending = scene;
}

void Director::popScene() {
    assertEngineThread();
    m_change = Change::Pop;
    m_pending.reset();
}

Scene* Director::runningScene() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

Scene* Director::pendingScene() const {
    switch (m_change) {
        case Change::Replace:
        case Change::Push:
            return m_pending.get();
        case Change::Pop:
            return m_stack.size() >= 2 ? m_stack[m_stack.size() - 2].get() : nullptr;
        case Change::None:
            break;
    }
    return nullptr;
}

void Director::pause() {
    assertEngineThread();
    m_paused = true;
}
void Director::resume() {
    assertEngineThread();
    // The host's first frame after a pause may span the whole time away.
    if (m_paused) m_skipNextDelta = true;
    m_paused = false;
}
void Director::end() {
    m_ended = true;
}

void Director::setDisplayStats(bool on) {
    if (on == m_displayStats) return;
    m_displayStats = on;
    m_needsRedraw = true;
}

void Director::purgeCachedData() {
    for (const auto& hook : m_purgeHooks) hook();
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
    assertEngineThread();
    m_touchQueue.push_back({phase, id, designPoint});
}

void Director::queueBackKey() {
    assertEngineThread();
    ++m_backKeys;
}

void Director::queueWheel(Vec2 designPoint, float steps) {
    assertEngineThread();
    m_wheelQueue.push_back({designPoint, steps});
}

void Director::addWheelDelegate(WheelDelegate* delegate) {
    if (!delegate || std::find(m_wheelDelegates.begin(), m_wheelDelegates.end(), delegate) !=
                         m_wheelDelegates.end()) {
        return;
    }
    m_wheelDelegates.push_back(delegate);
}

void Director::removeWheelDelegate(WheelDelegate* delegate) {
    std::erase(m_wheelDelegates, delegate);
}

void Director::dispatchWheel(Vec2 point, float steps) {
    // A receiver may unregister others (or itself) while it is called.
    const std::vector<WheelDelegate*> receivers(m_wheelDelegates.rbegin(), m_wheelDelegates.rend());
    for (WheelDelegate* receiver : receivers) {
        if (std::find(m_wheelDelegates.begin(), m_wheelDelegates.end(), receiver) ==
            m_wheelDelegates.end()) {
            continue;
        }
        if (receiver->onWheel(point, steps)) return;
    }
}

void Director::dispatchBackKey() {
    Scene* scene = runningScene();
    if (!scene) return;
    std::vector<RefPtr<Layer>> layers;
    collectBackKeyLayers(*scene, layers);
    for (const auto& layer : layers) {
        // An earlier handler may have taken this layer off the stage.
        if (layer->isRunning() && layer->isBackKeyEnabled()) layer->onBackKey();
    }
}

bool Director::mainLoop(float dt) {
    assertEngineThread();
    // Only this thread writes the clock; others only read it (atomic<double> has no += everywhere).
    m_totalTime.store(m_totalTime.load(std::memory_order_relaxed) + dt, std::memory_order_relaxed);
    ++m_frames;

    std::vector<QueuedTouch> touches;
    touches.swap(m_touchQueue);
    // While a transition shows two screens neither takes new touches: a tap on the screen
    // sliding out would act on a screen the player already left.
    const bool inTransition = dynamic_cast<TransitionScene*>(runningScene()) != nullptr;
    for (const QueuedTouch& touch : touches) {
        if (inTransition && touch.phase == TouchPhase::Began) continue;
        m_touchDispatcher.dispatch(touch.phase, touch.id, touch.point);
    }
    std::vector<QueuedWheel> wheels;
    wheels.swap(m_wheelQueue);
    for (const QueuedWheel& wheel : wheels) {
        if (!inTransition) dispatchWheel(wheel.point, wheel.steps);
    }
    for (; m_backKeys > 0; --m_backKeys) dispatchBackKey();

    if (!m_paused) {
        const float step = std::exchange(m_skipNextDelta, false) ? 0.0f : dt;
        m_scheduler.update(step);
        m_actionManager.update(step);
    }
    applyPendingChange();
    updateFrameStats(dt);
    const bool draw = m_renderer && m_drawingEnabled && (m_needsRedraw || m_drawEveryFrame);
    if (draw) drawFrame();
    AutoreleasePool::instance().drain();
    return draw;
}

void Director::updateFrameStats(float dt) {
    if (!m_displayStats) return;
    ++m_statsFrames;
    m_statsSeconds += dt;
    // The first figures come at once; later ones once the interval has gathered.
    if (!m_statsText.empty() && m_statsSeconds < kStatsInterval) return;
    const float seconds = float(m_statsSeconds / m_statsFrames);
    const float fps = seconds > 0 ? 1.0f / seconds : 0;
    m_statsFrames = 0;
    m_statsSeconds = 0;
    // What is printed: a real clock's jitter below a tenth changes nothing on screen.
    std::string text = render::frameStatsText(fps, seconds * 1000.0f);
    if (text == m_statsText) return;
    m_statsText = std::move(text);
    m_needsRedraw = true;
}

void Director::setNextScene(Change change, Scene* scene) {
    m_needsRedraw = true;
    auto* incomingTransition = dynamic_cast<TransitionScene*>(scene);
    RefPtr<Scene> outgoing = m_stack.empty() ? RefPtr<Scene>() : m_stack.back();
    // A transition retires the scene it shows leaving when it ends; any other scene leaves now.
    const bool outgoingStaysForTransition =
        incomingTransition && incomingTransition->outgoingScene() == outgoing.get();
    switch (change) {
        case Change::Replace: {
            auto* finishing = dynamic_cast<TransitionScene*>(outgoing.get());
            if (finishing && finishing->incomingScene() == scene) {
                handOver(*finishing);
                return;
            }
            if (m_stack.empty()) {
                m_stack.emplace_back(scene);
            } else {
                m_stack.back() = scene;
            }
            if (outgoing && !outgoingStaysForTransition) retire(*outgoing, true);
            break;
        }
        case Change::Push:
            if (outgoing && !outgoingStaysForTransition) retire(*outgoing, false);
            m_stack.emplace_back(scene);
            break;
        case Change::Pop:
            m_stack.pop_back();
            retire(*outgoing, true);
            break;
        case Change::None:
            return;
    }
    scene->onEnter();
    if (!incomingTransition) scene->onEntranceFinished();
}

void Director::handOver(TransitionScene& transition) {
    RefPtr<Scene> keep(&transition);
    RefPtr<Scene> incoming(transition.incomingScene());
    m_stack.back() = incoming;
    if (Scene* outgoing = transition.outgoingScene()) retire(*outgoing, !isInStack(outgoing));
    transition.onExit();
    transition.cleanup();
    incoming->onEntranceFinished();
}

bool Director::isInStack(const Scene* scene) const {
    return std::any_of(m_stack.begin(), m_stack.end(),
                       [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
}

void Director::retire(Scene& scene, bool cleanup) {
    RefPtr<Scene> keep(&scene);
    auto* transition = dynamic_cast<TransitionScene*>(&scene);
    // Read before the transition's cleanup lets go of them.
    const RefPtr<Scene> shown[] = {transition ? transition->incomingScene() : nullptr,
                                   transition ? transition->outgoingScene() : nullptr};
    if (scene.isRunning()) scene.onExit();
    // A transition cut short takes the scenes it shows off the stage; one still in the stack
    // (covered by the push that started it) is kept for a later pop.
    for (const RefPtr<Scene>& other : shown) {
        if (other) retire(*other, cleanup && !isInStack(other.get()));
    }
    if (cleanup) scene.cleanup();
}

void Director::applyPendingChange() {
    applyPendingSceneChange();
    if (!std::exchange(m_dropCovered, false) || m_stack.size() < 2) return;
    std::vector<RefPtr<Scene>> covered(m_stack.begin(), m_stack.end() - 1);
    m_stack.erase(m_stack.begin(), m_stack.end() - 1);
    for (auto& scene : covered) {
        if (!isInStack(scene.get())) retire(*scene, true);
    }
}

void Director::applyPendingSceneChange() {
    if (m_change == Change::None) return;
    if (m_change == Change::Pop && m_stack.size() < 2) {
        log("Director: popScene with no covered scene ignored");
        m_change = Change::None;
        return;
    }
    // Cleared first: the hooks below may already ask for the next change.
    const Change change = std::exchange(m_change, Change::None);
    RefPtr<Scene> next = change == Change::Pop ? m_stack[m_stack.size() - 2] : m_pending;
    m_pending.reset();
    // Fingers down on the old screen must not act on the new one.
    m_touchDispatcher.cancelAll();
    setNextScene(change, next.get());
    logRunningScene(runningScene());
}

void Director::drawNow() {
    if (m_renderer) drawFrame();
}

void Director::drawFrame() {
    m_renderer->beginFrame();
    if (Scene* scene = runningScene()) scene->visit(*m_renderer, AffineTransform::identity());
    if (m_displayStats) {
        render::drawFrameStats(*m_renderer, m_statsText);
    }
    m_renderer->endFrame();
    // Cleared after drawing: what drawing itself does (a label rendering its text) is drawn.
    m_needsRedraw = false;
}

void Director::reset() {
    m_drawingEnabled = true;
    m_drawEveryFrame = false;
    m_needsRedraw = true;
    m_touchQueue.clear();
    m_wheelQueue.clear();
    m_backKeys = 0;
    setBarColor(Color3B{0, 0, 0});
    m_touchDispatcher.cancelAll();
    m_change = Change::None;
    m_dropCovered = false;
    m_pending.reset();
    std::vector<RefPtr<Scene>> stack;
    stack.swap(m_stack);
    // Top first: the running scene leaves, then the ones it covered.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) retire(**it, true);
    stack.clear();
    m_touchDispatcher.removeAllDelegates();
    m_scheduler.unscheduleAll();
    m_actionManager.removeAll();
    AutoreleasePool::instance().drain();
    m_paused = false;
    m_skipNextDelta = false;
    m_ended = false;
    m_displayStats = false;
    m_animationInterval = 1.0 / 60;
    m_totalTime = 0;
    m_frames = 0;
    m_statsText.clear();
    m_statsFrames = 0;
    m_statsSeconds = 0;
}

}  // namespace engine
