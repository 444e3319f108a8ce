// The feedback picture of the play screen: a circle around a found difference (stays until
// the screen goes) or a red cross where a wrong tap landed (fades out and removes itself
// after 1.0 s). Both pop to twice the scale they had when added.
#pragma once

#include "engine/nodes/sprite.h"

class Mark : public engine::Sprite {
  public:
    /// A circle when `yes`, a cross otherwise; autoreleased. The caller positions, scales and
    /// adds it. A missing picture still answers the mark, which then shows nothing.
    static Mark* mark(bool yes);
    virtual bool initWithYN(bool yes);

    /// The pop, 0.02 s after creation: × 3 over 0.2 s, then × 2/3 over 0.2 s.
    void delayedAction();
    /// Crosses only, 0.5 s after creation: fade out over 0.5 s, then leave the parent.
    void autoremove();

    const char* className() const override { return "Mark"; }

  private:
    bool m_yes = false;
};
