#include "engine/base/thread_check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace engine {

namespace {
std::atomic<std::thread::id> gEngineThread{};
}  // namespace

void claimEngineThread() {
    gEngineThread = std::this_thread::get_id();
}

bool isEngineThread() {
    const std::thread::id owner = gEngineThread;
    return owner == std::thread::id() || owner == std::this_thread::get_id();
}

#ifndef NDEBUG
void assertEngineThread() {
    if (isEngineThread()) return;
    // Not engine::log: its events-log line would be one more call from the wrong thread.
    std::fprintf(stderr, "engine: called off the engine's thread\n");
    std::abort();
}
#endif

}  // namespace engine
