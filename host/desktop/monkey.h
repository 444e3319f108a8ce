// The monkey: random touches, drags, two-finger taps, back keys, trips to the background and
// surface re-creations. It wanders (half of the taps aimed at something tappable) and, in
// stretches, goes on errands: it taps what leads onward, finds differences or misses on
// purpose, so that a run reaches the deep screens too (a level's result, game over). After
// every frame it checks the invariants: the game has not ended, a screen is running, the
// scene stack is at most two deep, and the alert flag is never set for long while no alert is
// open. It prints the kinds of screen it reached.
//
// CORVANA_MONKEY_FAULT=ended|no-scene|deep-stack|stuck-alert breaks one invariant on purpose
// from the 100th event on, for the tests that show each check fires.
#pragma once

#include <iosfwd>

namespace corvana::host {

class Session;

/// Answers the exit code: 0 when the game survived `events` events with its invariants, 1 when
/// it did not, 2 for an unknown fault name.
int runMonkey(Session& session, long events, unsigned seed, std::ostream& out);

}  // namespace corvana::host
