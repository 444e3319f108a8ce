// The edits of imported photos on a small fixture: one orange thing on textured green ground.
// Each changes the thing and the ground it uncovers or lands on, and nothing else; a thing
// taken away leaves no outline; the gates tell an edit along edges from a pasted shape.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "EditGates.h"
#include "Edits.h"
#include "Masks.h"
#include "Mats.h"
#include "Regions.h"

namespace corvana::pack {
namespace {

constexpr int kSize = 200;

cv::Mat ground() {
    cv::Mat noise(kSize, kSize, CV_8UC3);
    cv::randn(noise, cv::Scalar(70, 140, 60), cv::Scalar(6, 6, 6));
    cv::GaussianBlur(noise, noise, {3, 3}, 0.8);
    return noise;
}

// The ground with an orange thing in it, and the thing's mask.
cv::Mat fixture(cv::Mat& thing) {
    cv::Mat photo = ground();
    thing = cv::Mat::zeros(photo.size(), CV_8U);
    cv::ellipse(thing, {70, 90}, {16, 11}, 20, 0, 360, 255, cv::FILLED, cv::LINE_8);
    cv::circle(thing, {86, 102}, 6, 255, cv::FILLED);  // a knob, so no turn looks the same
    photo.setTo(cv::Scalar(235, 130, 30), thing);
    cv::Mat stripe = cv::Mat::zeros(photo.size(), CV_8U);  // some inner detail
    cv::line(stripe, {60, 86}, {80, 94}, 255, 2);
    photo.setTo(cv::Scalar(120, 60, 20), stripe & thing);
    return photo;
}

Region regionOf(const cv::Mat& mask) {
    Region r;
    r.box = cv::boundingRect(mask);
    r.mask = mask(r.box).clone();
    r.area = cv::countNonZero(r.mask);
    return r;
}

int changedOutside(const cv::Mat& before, const cv::Mat& after, const cv::Mat& allowed) {
    return cv::countNonZero(editMask(before, after) & ~allowed);
}

TEST(ImportRegions, FindTheThingWholeWithItsDetail) {
    cv::Mat thing;
    const cv::Mat photo = fixture(thing);
    const Image image = imageOf(photo);
    const std::vector<Region> regions = findRegions(image, 0.002, 0.05);
    ASSERT_FALSE(regions.empty());
    const Region& best = regions.front();
    const cv::Mat found = best.fullMask(photo.size());
    const double shared = cv::countNonZero(found & thing), either = cv::countNonZero(found | thing);
    EXPECT_GT(shared / either, 0.85);  // the stripe inside is part of it, no ground is
    EXPECT_GE(best.outline, kOutlineRatio);
}

TEST(ImportEdits, EachChangesOnlyTheThingAndTheGroundItTouches) {
    cv::Mat thing;
    const cv::Mat photo = fixture(thing);
    const Region region = regionOf(thing);
    const cv::Mat gradient = gradientMagnitude(photo);
    Rng rng({3});
    const cv::Mat near = grown(thing, 4);

    const cv::Mat recoloured = recolourThing(photo, region, 1);
    ASSERT_FALSE(recoloured.empty());
    EXPECT_EQ(changedOutside(photo, recoloured, thing), 0);
    cv::Mat inner;
    cv::erode(thing, inner, cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    EXPECT_GT(cv::countNonZero(editMask(photo, recoloured) & inner),
              0.95 * cv::countNonZero(inner));

    const cv::Mat removed = removeThing(photo, gradient, region);
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(changedOutside(photo, removed, near), 0);
    const cv::Scalar where = cv::mean(removed, thing),
                     around = cv::mean(photo, ringAround(thing, 6));
    EXPECT_LT(cv::norm(where - around), 20);  // ground colour now
    EXPECT_LE(ghostRatio(removed, thing), kGhostLimit);

    // In place: inside the thing's box, with a few pixels of ground for the blend.
    cv::Mat inPlace = cv::Mat::zeros(photo.size(), CV_8U);
    inPlace(region.box + cv::Size(12, 12) - cv::Point(6, 6)).setTo(255);
    for (const Reshape how : {Reshape::Mirror, Reshape::Turn, Reshape::Shrink}) {
        const cv::Mat reshaped = reshapeThing(photo, gradient, region, how, rng);
        ASSERT_FALSE(reshaped.empty()) << int(how);
        EXPECT_EQ(changedOutside(photo, reshaped, inPlace), 0) << int(how);
        EXPECT_GT(cv::countNonZero(editMask(photo, reshaped)), region.area / 4) << int(how);
    }

    for (const Placement placement : {Placement::Move, Placement::Duplicate}) {
        cv::Mat placed;
        const cv::Mat moved = placeThing(photo, gradient, region, placement, rng, placed);
        ASSERT_FALSE(moved.empty()) << int(placement);
        const cv::Mat allowed =
            grown(placed, 1) |
            (placement == Placement::Move ? near : cv::Mat::zeros(photo.size(), CV_8U));
        EXPECT_EQ(changedOutside(photo, moved, allowed), 0) << int(placement);
        EXPECT_EQ(cv::countNonZero(placed & thing), 0) << int(placement);
        // The copy is orange where it landed.
        const cv::Scalar copy = cv::mean(moved, placed & ~ringAround(thing, 0));
        EXPECT_GT(copy[0], 150) << int(placement);
    }
}

// A thing with its own texture (flecks of lightness) on smooth ground of another colour.
cv::Mat texturedThing(const cv::Scalar& colour, cv::Mat& thing) {
    cv::Mat photo(kSize, kSize, CV_8UC3, cv::Scalar(60, 90, 140)), flecks(kSize, kSize, CV_8UC3);
    cv::randn(flecks, cv::Scalar::all(0), cv::Scalar::all(14));
    cv::Mat grey;
    cv::cvtColor(flecks, grey, cv::COLOR_RGB2GRAY);
    cv::cvtColor(grey, flecks, cv::COLOR_GRAY2RGB);  // the same fleck in R, G and B: lightness
    thing = cv::Mat::zeros(photo.size(), CV_8U);
    cv::ellipse(thing, {100, 100}, {24, 16}, 0, 0, 360, 255, cv::FILLED);
    cv::Mat painted(photo.size(), CV_8UC3, colour);
    cv::add(painted, flecks, painted, cv::noArray(), CV_8U);
    painted.copyTo(photo, thing);
    return photo;
}

cv::Mat labOf(const cv::Mat& rgb) {
    cv::Mat f, lab;
    rgb.convertTo(f, CV_32F, 1.0 / 255);
    cv::cvtColor(f, lab, cv::COLOR_RGB2Lab);
    return lab;
}

TEST(ImportRecolour, KeepsTheThingsShadingAndPutsNoHueOnNeutralThings) {
    struct Case {
        const char* name;
        cv::Scalar colour;
        bool neutral;
    };
    for (const Case& c :
         {Case{"bright yellow", {225, 195, 35}, false}, Case{"dark red", {110, 25, 20}, false},
          Case{"white", {215, 215, 210}, true}}) {
        cv::Mat thing;
        const cv::Mat photo = texturedThing(c.colour, thing);
        for (int level : {1, 8}) {
            const cv::Mat recoloured = recolourThing(photo, regionOf(thing), level);
            ASSERT_FALSE(recoloured.empty()) << c.name;
            cv::Mat inner;
            cv::erode(thing, inner, cv::getStructuringElement(cv::MORPH_ELLIPSE, {7, 7}));
            std::vector<cv::Mat> before, after;
            cv::split(labOf(photo), before);
            cv::split(labOf(recoloured), after);
            cv::Scalar meanBefore, spreadBefore, meanAfter, spreadAfter;
            cv::meanStdDev(before[0], meanBefore, spreadBefore, inner);
            cv::meanStdDev(after[0], meanAfter, spreadAfter, inner);
            // The flecks keep their contrast (no flat fill) while the thing visibly changes.
            EXPECT_NEAR(spreadAfter[0] / spreadBefore[0], 1.0, 0.2) << c.name << level;
            EXPECT_GT(std::abs(meanAfter[0] - meanBefore[0]), 12) << c.name << level;
            // Each fleck stays where it was: the detail before and after goes together.
            cv::Mat detailBefore = before[0] - meanBefore[0], detailAfter = after[0] - meanAfter[0];
            const double together = cv::mean(detailBefore.mul(detailAfter), inner)[0] /
                                    (spreadBefore[0] * spreadAfter[0]);
            EXPECT_GT(together, 0.9) << c.name << level;
            if (c.neutral) {
                cv::Mat chromaBefore, chromaAfter;
                cv::magnitude(before[1], before[2], chromaBefore);
                cv::magnitude(after[1], after[2], chromaAfter);
                EXPECT_LT(cv::mean(chromaAfter, inner)[0], cv::mean(chromaBefore, inner)[0] + 3)
                    << level;
            }
        }
    }
}

TEST(ImportRegions, AThingShadedAcrossIsFoundWholeNeverInBands) {
    // A yellow thing lit from the left: its colour runs down across it, so a flood fill cuts
    // it into bands whose sides meet the next band, not ground.
    cv::Mat photo = ground(), thing = cv::Mat::zeros(kSize, kSize, CV_8U);
    cv::ellipse(thing, {100, 100}, {30, 20}, 0, 0, 360, 255, cv::FILLED);
    for (int x = 70; x <= 130; ++x) {
        const double t = (x - 70) / 60.0;
        photo.col(x).setTo(cv::Scalar(240 - 50 * t, 210 - 50 * t, 40 - 15 * t), thing.col(x));
    }
    const std::vector<Region> regions = findRegions(imageOf(photo), 0.002, 0.05);
    bool whole = false;
    for (const Region& r : regions) {
        const cv::Mat found = r.fullMask(photo.size());
        const double shared = cv::countNonZero(found & thing);
        whole = whole || shared / cv::countNonZero(found | thing) > 0.85;
        // A band: inside the thing, a part of it.
        EXPECT_FALSE(shared > 0.9 * r.area && shared < 0.7 * cv::countNonZero(thing))
            << r.box.x << "," << r.box.y << " " << r.box.width << "x" << r.box.height;
    }
    EXPECT_TRUE(whole);
}

TEST(ImportRegions, AThingInTheBlurredPartOfThePhotoIsNoThing) {
    // Two orange things; the right half of the photo is out of focus, its thing with it.
    cv::Mat sharpThing;
    cv::Mat photo = fixture(sharpThing);
    cv::Mat blurredThing = cv::Mat::zeros(photo.size(), CV_8U);
    cv::ellipse(blurredThing, {150, 110}, {16, 11}, 20, 0, 360, 255, cv::FILLED, cv::LINE_8);
    photo.setTo(cv::Scalar(235, 130, 30), blurredThing);
    const cv::Rect right(kSize / 2 + 10, 0, kSize / 2 - 10, kSize);
    cv::Mat side = photo(right).clone();
    cv::GaussianBlur(side, side, {0, 0}, 1.6);
    side.copyTo(photo(right));
    bool foundSharp = false;
    for (const Region& r : findRegions(imageOf(photo), 0.002, 0.05)) {
        const cv::Mat found = r.fullMask(photo.size());
        foundSharp = foundSharp || cv::countNonZero(found & sharpThing) > 0.85 * r.area;
        EXPECT_EQ(cv::countNonZero(found & blurredThing), 0)
            << r.box.x << "," << r.box.y << " " << r.box.width << "x" << r.box.height;
    }
    EXPECT_TRUE(foundSharp);
}

TEST(ImportGates, AnEditThatFlattensTheThingIsTold) {
    cv::Mat thing;
    const cv::Mat photo = fixture(thing);
    cv::Mat shaded = photo.clone();  // the thing lit from one side, so it has shading to lose
    for (int x = 0; x < kSize; ++x)
        shaded.col(x).setTo(cv::Scalar(255, 170, 80) - cv::Scalar::all(x), thing.col(x));
    cv::add(shaded, ground() - cv::Scalar(70, 140, 60), shaded, thing);  // and grain
    const struct {
        const char* name;
        void (*edit)(cv::Mat&, const cv::Mat&);
        bool flatter;
    } kEdits[] = {
        {"darker by one step",
         [](cv::Mat& p, const cv::Mat& m) { cv::subtract(p, cv::Scalar::all(40), p, m); }, false},
        {"one flat colour", [](cv::Mat& p, const cv::Mat& m) { p.setTo(cv::mean(p, m), m); }, true},
        {"smoothed",
         [](cv::Mat& p, const cv::Mat& m) {
             cv::Mat smooth;
             cv::GaussianBlur(p, smooth, {0, 0}, 2.5);
             smooth.copyTo(p, m);
         },
         true},
        {"clipped to white",
         [](cv::Mat& p, const cv::Mat& m) { cv::add(p, cv::Scalar::all(200), p, m); }, true},
    };
    for (const auto& e : kEdits) {
        cv::Mat edited = shaded.clone();
        e.edit(edited, thing);
        EXPECT_EQ(flattened(shaded, edited, thing), e.flatter) << e.name;
    }
}

TEST(ImportRemove, AFillThatShowsItsOwnEdgeIsRefused) {
    // A yellow bar across red ground, the middle of it taken as the thing: no fill continues
    // the bar, so whatever fills the hole shows the hole's edge where the bar is cut.
    cv::Mat photo(kSize, kSize, CV_8UC3, cv::Scalar(190, 30, 25)), noise(kSize, kSize, CV_8UC3);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(4));
    cv::line(photo, {20, 100}, {180, 100}, cv::Scalar(240, 200, 40), 18);
    photo += noise;
    cv::Mat middle = cv::Mat::zeros(photo.size(), CV_8U);
    cv::rectangle(middle, cv::Rect(80, 91, 40, 19), 255, cv::FILLED);
    const cv::Mat gradient = gradientMagnitude(photo);
    EXPECT_TRUE(removeThing(photo, gradient, regionOf(middle)).empty());

    // The whole bar, shortened to fit, goes cleanly.
    cv::Mat bar = cv::Mat::zeros(photo.size(), CV_8U), shortBar = photo.clone();
    photo(cv::Rect(0, 60, kSize, 30)).copyTo(shortBar(cv::Rect(0, 88, kSize, 30)));
    cv::line(shortBar, {80, 100}, {120, 100}, cv::Scalar(240, 200, 40), 18);
    cv::line(bar, {80, 100}, {120, 100}, 255, 18);
    EXPECT_FALSE(removeThing(shortBar, gradientMagnitude(shortBar), regionOf(bar)).empty());
}

TEST(ImportRemove, AFillFarSmootherThanItsGroundIsRefused) {
    // Too small a photo to patch from nearby: the hole can only be inpainted, which smooths.
    // On smooth ground that cannot be seen; on grainy ground it is a flat blob.
    constexpr int kSmall = 60;
    for (const double grain : {1.0, 12.0}) {
        cv::Mat photo(kSmall, kSmall, CV_8UC3);
        cv::randn(photo, cv::Scalar(90, 120, 70), cv::Scalar::all(grain));
        cv::Mat hole = cv::Mat::zeros(photo.size(), CV_8U);
        cv::circle(hole, {kSmall / 2, kSmall / 2}, 10, 255, cv::FILLED);
        EXPECT_EQ(fillAway(photo, gradientMagnitude(photo), hole).empty(), grain > 5) << grain;
    }
}

TEST(ImportPlace, AThingLandsOnlyOnGroundAsSharpAndOfTheHueOfItsOwn) {
    // The thing's ground as it is on the left; from x = 120 the same ground out of focus, or
    // in another hue (the blend would carry that hue into the thing).
    constexpr int kOtherFrom = 120;
    const cv::Rect otherSide(kOtherFrom, 0, kSize - kOtherFrom, kSize);
    const struct {
        const char* name;
        void (*change)(cv::Mat&);
    } kOtherGrounds[] = {
        {"blurred",
         [](cv::Mat& side) {
             cv::GaussianBlur(side, side, {0, 0}, 3);
         }},
        {"reddish", [](cv::Mat& side) { side += cv::Scalar(60, -40, 0); }},
    };
    for (const auto& other : kOtherGrounds) {
        cv::Mat thing;
        cv::Mat photo = fixture(thing), side = photo(otherSide).clone();
        other.change(side);
        side.copyTo(photo(otherSide));
        const Region region = regionOf(thing);
        const cv::Mat gradient = gradientMagnitude(photo);
        int placedCount = 0;
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            for (const Placement placement : {Placement::Move, Placement::Duplicate}) {
                Rng rng({seed});
                cv::Mat placed;
                if (placeThing(photo, gradient, region, placement, rng, placed).empty()) continue;
                ++placedCount;
                // On the thing's own side, but for the soft rim of a blur's boundary.
                EXPECT_LE(cv::boundingRect(placed).br().x, kOtherFrom + 6)
                    << other.name << seed << int(placement);
            }
        }
        EXPECT_GT(placedCount, 0) << other.name;
    }
}

TEST(ImportGates, AnEditAlongTheThingsEdgesPassesAPastedShapeDoesNot) {
    cv::Mat thing;
    const cv::Mat photo = fixture(thing);
    const Rect rect{48, 72, 48, 40};
    EXPECT_GE(outlineRatio(photo, thing, rect), kOutlineRatio);
    cv::Mat disc = cv::Mat::zeros(photo.size(), CV_8U);
    cv::circle(disc, {150, 150}, 14, 255, cv::FILLED);  // on bare ground
    EXPECT_LT(outlineRatio(photo, disc, {128, 128, 48, 48}), kOutlineRatio);

    // A disc blurred over the ground (the kind of edit imports no longer make) leaves an
    // outline where there was no edge.
    cv::Mat blurred = photo.clone(), soft;
    cv::GaussianBlur(photo, soft, {0, 0}, 4);
    soft.copyTo(blurred, disc);
    const Image base = imageOf(photo), changed = imageOf(blurred);
    EXPECT_LT(editOutlineRatio(base, changed, {128, 128, 48, 48}), kOutlineRatio);
}

TEST(ImportGates, AreaRangeNarrowsOnLaterLevels) {
    double firstMin = 0, firstMax = 0, lastMin = 0, lastMax = 0;
    importAreaRange(1, firstMin, firstMax);
    importAreaRange(8, lastMin, lastMax);
    EXPECT_DOUBLE_EQ(firstMax, kImportAreaMax);
    EXPECT_DOUBLE_EQ(lastMin, kImportAreaMin);
    EXPECT_LT(lastMax, firstMax);
    EXPECT_LT(lastMin, firstMin);
}

}  // namespace
}  // namespace corvana::pack
