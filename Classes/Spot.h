// One of the five candidate patches of a photo: the patch sprite itself, and the judge of the
// taps the play screen hands it. Its status says whether it is a difference of this play and
// on which photo it lies; a found difference gets two circle marks, one on each photo.
//
// Patch rectangles are in photo pixels with the origin at the photo's top-left corner, y down.
#pragma once

#include "engine/base/geometry.h"
#include "engine/nodes/sprite.h"
#include "engine/platform/plist.h"

class Mark;

class Spot : public engine::Sprite {
  public:
    /// Status 0: no difference; 1: laid over the left photo; 2: laid over the right photo.
    /// The spot adds itself to the play screen; a status-0 spot not shown on the photos stays
    /// detached and goes with the autorelease pool at the end of the frame.
    static Spot* spotWithWorldLevelImageSpotStatus(int world, int level, int image, int patch,
                                                   int status);

    virtual bool initWithWorldLevelImageSpotStatus(int world, int level, int image, int patch,
                                                   int status);
    virtual int getstatus() const { return m_status; }
    virtual void setstatus(int value) { m_status = value; }
    virtual bool getshown() const { return m_shown; }
    virtual void setshown(bool value) { m_shown = value; }
    /// How far a tap lies from this difference, in photo points: 0 on or inside its rectangle
    /// on either photo. `tapped` is a design point as the photos lie unzoomed. Infinity when
    /// the tap cannot find it: no difference, or the right photo while the mask hides it.
    float tapDistance(engine::Vec2 tapped) const;
    /// A tap that found this difference: the sound, the score of the side tapped, show().
    /// Once shown, nothing more.
    void takeTap(engine::Vec2 tapped);

    /// Fills the rectangle and the edge flags from the package data file "w<world>.plist".
    void findRect();
    /// Reveals the difference: counts it as found and circles it on both photos.
    void show();

    /// The package data file of `world`: "w<world>.plist".
    static std::string dataFileName(int world);
    /// The value's text of `key`; empty when the dictionary is missing or lacks the key.
    static std::string valueForKey(const std::string& key, const engine::PlistDictionary* dict);

    const engine::Rect& rect() const { return m_rect; }
    bool touchesTop() const { return m_top; }
    bool touchesLeft() const { return m_left; }
    bool touchesRight() const { return m_right; }
    bool touchesBottom() const { return m_bottom; }
    int patch() const { return m_patch; }
    /// Where the circles go, in photo pixels of the unmirrored photo: the patch's centre,
    /// moved a quarter of its size towards each photo edge it touches.
    engine::Vec2 markCentre() const;
    /// The circles made by show(), on the left and the right photo; nullptr before.
    Mark* leftMark() const { return m_leftMark; }
    Mark* rightMark() const { return m_rightMark; }
    const char* className() const override { return "Spot"; }

  private:
    /// Where the patch's bottom-left corner lies on the right photo (mirrored when flipped).
    engine::Vec2 rightPhotoPosition(bool mirrored) const;

    int m_status = 0;
    bool m_shown = false;
    int m_world = 0;
    int m_level = 0;
    int m_image = 0;
    int m_patch = 0;
    int m_nodeTag = 0;
    int m_markTag = 0;
    engine::Rect m_rect;
    bool m_top = false;
    bool m_left = false;
    bool m_right = false;
    bool m_bottom = false;
    // Made by show(); the play screen owns them.
    Mark* m_leftMark = nullptr;
    Mark* m_rightMark = nullptr;
};
