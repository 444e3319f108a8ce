// The engine runs on one thread: the one that made the director. Debug builds check it at the
// entry points (scene changes, the frame, timers, actions, touches, the autorelease pool);
// release builds check nothing. Only the log and the events log may be written from others.
#pragma once

namespace engine {

/// Makes the calling thread the engine's (the director does so as it is made).
void claimEngineThread();
/// True on the engine's thread, and before any thread claimed it.
bool isEngineThread();

#ifdef NDEBUG
inline void assertEngineThread() {}
#else
/// Aborts with a message when called off the engine's thread.
void assertEngineThread();
#endif

}  // namespace engine
