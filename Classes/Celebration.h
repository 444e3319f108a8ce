// The result screens' celebration: the sound "best.mp3" with the "best.plist" particles, and
// for a new best score the tilted red "new best!" over the screen.
#pragma once

namespace engine {
class Node;
}

class Celebration {
  public:
    /// Plays "best.mp3" and adds the self-removing particles to `layer` at z-order 1000.
    static void playBestWithParticles(engine::Node* layer);
    /// playBestWithParticles, then "new best!" in red at (400, 350), z-order 30.
    static void showNewBest(engine::Node* layer);
};
