// The monkey: random touches, drags, two-finger taps, back keys, trips to the background and
// surface re-creations, half of the taps aimed at something tappable on the screen so that
// every screen gets visited. After every frame it checks the invariants: the scene stack is
// at most two deep, a screen is running, and the alert flag is never set for long while no
// alert is open.
#pragma once

#include <iosfwd>

namespace corvana::host {

class Session;

/// Answers the exit code: 0 when the game survived `events` events with its invariants.
int runMonkey(Session& session, long events, unsigned seed, std::ostream& out);

}  // namespace corvana::host
