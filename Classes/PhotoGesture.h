// The fingers on the play screen's photos, read as taps, drags and pinches of a ZoomView.
// A finger that lifts where it landed, alone, is a tap; one that travels is a drag that
// moves the zoomed view; a second finger makes both a pinch that zooms around their middle.
// Neither a drag nor a pinch is ever a tap, so a gesture never costs a miss.
//
// Points are frame points (see ZoomView). Only the first two fingers count; a third is
// neither a tap nor part of the pinch.
#pragma once

#include <vector>

#include "ZoomView.h"

class PhotoGesture {
  public:
    /// How far a finger may travel and still tap, in points (about 8 CSS px on a phone).
    static constexpr float kTapSlop = 10;

    explicit PhotoGesture(ZoomView& view) : m_view(view) {}

    void begin(int id, engine::Vec2 framePoint);
    /// Answers whether the view changed.
    bool move(int id, engine::Vec2 framePoint);
    /// Answers whether the finger tapped.
    bool end(int id);
    void cancel(int id);
    /// Forgets every finger (the screen left the stage; its touches went with it).
    void clear() { m_fingers.clear(); }

  private:
    struct Finger {
        int id;
        engine::Vec2 start;
        engine::Vec2 now;
        bool tapping;
    };
    Finger* finger(int id);
    void forget(int id);
    /// Takes hold of the photo under the fingers as they are now: the pinch's or the drag's
    /// starting point.
    void grab();

    ZoomView& m_view;
    std::vector<Finger> m_fingers;  // at most two
    engine::Vec2 m_grabbed;         // the photo point held under the finger or their middle
    float m_grabScale = 1;
    float m_grabSpread = 0;  // the fingers' distance when the pinch took hold
};
