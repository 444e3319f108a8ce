// The scene graph's per-frame work: timers and actions across many nodes, and one touch
// asked of many receivers.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/testing/harness.h"

namespace {

using engine::Director;

// 2,000 nodes on stage, each with an every-frame timer and one endless action.
void BM_FrameOfTimersAndActions(benchmark::State& state) {
    engine::testing::Harness harness{engine::Size(800, 480)};
    engine::Scene* scene = engine::Scene::create();
    Director::instance().runWithScene(scene);
    const int nodes = static_cast<int>(state.range(0));
    int ticks = 0;
    for (int i = 0; i < nodes; ++i) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        node->schedule("tick", [&ticks](float) { ++ticks; });
        node->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(0.5f, {10, 0}), engine::MoveBy::create(0.5f, {-10, 0})})));
    }
    harness.frame();
    for (auto _ : state) harness.frame();
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * nodes);
}
BENCHMARK(BM_FrameOfTimersAndActions)->Arg(2000)->Unit(benchmark::kMicrosecond);

class Receiver : public engine::TouchDelegate {
  public:
    explicit Receiver(bool claims) : m_claims(claims) {}
    bool onTouchBegan(engine::Touch*) override { return m_claims; }

  private:
    bool m_claims;
};

// One touch (down and up) passing 99 receivers that decline to the last one, which claims.
void BM_TouchThroughReceivers(benchmark::State& state) {
    engine::testing::Harness harness{engine::Size(800, 480)};
    engine::TouchDispatcher dispatcher;
    const int count = static_cast<int>(state.range(0));
    std::vector<Receiver> receivers;
    receivers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        receivers.emplace_back(i == count - 1);
        dispatcher.addTargetedDelegate(&receivers.back(), i - count, false);
    }
    for (auto _ : state) {
        dispatcher.dispatch(engine::TouchPhase::Began, 0, {100, 100});
        dispatcher.dispatch(engine::TouchPhase::Ended, 0, {100, 100});
    }
    dispatcher.removeAllDelegates();
}
BENCHMARK(BM_TouchThroughReceivers)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
