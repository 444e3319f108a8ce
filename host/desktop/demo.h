// The demo: the game plays itself from the main menu through a classic level (each
// difference found from the screen, the hint used once, every photo cleared) to the level
// result. Headless, each screen it passes is saved to <data>/screenshots/ and its path printed.
#pragma once

#include <iosfwd>

namespace corvana::host {

class Session;

/// Answers the exit code: 0 when the level result was reached.
int runDemo(Session& session, std::ostream& out);

}  // namespace corvana::host
