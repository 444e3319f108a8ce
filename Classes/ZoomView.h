// How far the play screen's photos are zoomed and which part of them shows. One view serves
// both photos, so they always show the same place at the same size.
//
// Frame points lie in a photo's 370 × 370 frame as it stands on the screen; photo points in
// the photo as it lies unzoomed. Both are in points from the bottom-left corner of the left
// photo's way of seeing it (a mirrored right photo is read mirrored back).
#pragma once

#include "engine/base/geometry.h"

class ZoomView {
  public:
    static constexpr float kMaxScale = 3;

    float scale() const { return m_scale; }
    bool isZoomed() const { return m_scale > 1; }
    void reset();

    /// The photo point shown at a frame point.
    engine::Vec2 photoAt(engine::Vec2 framePoint) const;
    /// Zooms to `scale` (held within 1..3) with `photoPoint` shown at `framePoint`, as near as
    /// the photo's edges allow: the view never shows beyond the photo.
    void show(engine::Vec2 photoPoint, engine::Vec2 framePoint, float scale);

    /// The transform that zooms a node laid out unzoomed on the screen in the frame whose
    /// bottom-left corner is `frameOrigin`; `mirrored` for a photo drawn mirrored.
    engine::AffineTransform transformFor(engine::Vec2 frameOrigin, bool mirrored) const;

  private:
    float m_scale = 1;
    engine::Vec2 m_centre{185, 185};  // the photo point at the frame's centre
};
