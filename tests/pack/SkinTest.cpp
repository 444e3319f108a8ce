// Keeping edits off people: faces of light to dark skin are masked whole (eyes and mouth too),
// while ground of the same colour (sand, the lit inside of a cup) stays editable, and no edit
// of an imported photo touches a face.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "EditGates.h"
#include "Import.h"
#include "Mats.h"
#include "Rng.h"
#include "Skin.h"

namespace corvana::pack {
namespace {

const cv::Scalar kGrey(128, 128, 128), kSand(210, 180, 130);
struct Tone {
    const char* name;
    cv::Scalar rgb;
};
const Tone kTones[] = {
    {"light", {224, 172, 140}}, {"medium", {170, 110, 80}}, {"dark", {95, 60, 45}}};

// A face: a skin-coloured oval with dark eyes and a mouth. Returns the oval's mask.
cv::Mat drawFace(cv::Mat& rgb, cv::Point centre, cv::Size half, const cv::Scalar& skin) {
    cv::Mat oval = cv::Mat::zeros(rgb.size(), CV_8U);
    cv::ellipse(oval, centre, half, 0, 0, 360, 255, cv::FILLED);
    rgb.setTo(skin, oval);
    const cv::Point eye(half.width / 3, half.height / 4);
    cv::circle(rgb, centre - eye, half.width / 6, {30, 30, 40}, cv::FILLED);
    cv::circle(rgb, centre + cv::Point(eye.x, -eye.y), half.width / 6, {30, 30, 40}, cv::FILLED);
    cv::ellipse(rgb, centre + cv::Point(0, half.height / 2), {half.width / 3, half.height / 8}, 0,
                0, 360, {150, 40, 50}, cv::FILLED);
    return oval;
}

double share(const cv::Mat& mask, const cv::Mat& of) {
    return static_cast<double>(cv::countNonZero(mask & of)) / cv::countNonZero(of);
}

TEST(SkinMask, CoversFacesOfEveryToneWhole) {
    for (const Tone& tone : kTones) {
        SCOPED_TRACE(tone.name);
        cv::Mat rgb(370, 370, CV_8UC3, kGrey);
        const cv::Mat face = drawFace(rgb, {185, 160}, {45, 60}, tone.rgb);
        const cv::Mat people = skinMask(rgb);
        EXPECT_EQ(share(people, face), 1.0);  // eyes and mouth included
        // A margin around the face, and nothing far from it.
        EXPECT_GT(cv::countNonZero(people), cv::countNonZero(face));
        EXPECT_EQ(cv::countNonZero(people(cv::Rect(0, 300, 370, 70))), 0);
    }
}

TEST(SkinMask, LeavesGroundOfSkinColourEditable) {
    cv::Mat dunes(370, 370, CV_8UC3, kGrey);  // sand over most of the photo
    cv::rectangle(dunes, {0, 120}, {370, 370}, kSand, cv::FILLED);
    cv::Mat cup(370, 370, CV_8UC3, kGrey);  // the lit inside of a cup: a thin crescent
    cv::ellipse(cup, {185, 185}, {120, 70}, 0, 0, 360, kTones[0].rgb, cv::FILLED);
    cv::ellipse(cup, {185, 205}, {110, 55}, 0, 0, 360, {70, 110, 150}, cv::FILLED);
    // A thing far smaller than a face, on ground of some colour (on grey alone the photo
    // would have none to tell skin by).
    cv::Mat speck(370, 370, CV_8UC3, cv::Scalar(70, 110, 150));
    cv::circle(speck, {100, 100}, 8, kTones[1].rgb, cv::FILLED);
    for (const cv::Mat* rgb : {&dunes, &cup, &speck})
        EXPECT_EQ(cv::countNonZero(skinMask(*rgb)), 0);
}

TEST(SkinMask, APhotoOfNoColourIsKeptClearWhole) {
    // A grey portrait: no skin colour to find the face by, so nothing of it is editable.
    cv::Mat rgb(370, 370, CV_8UC3, cv::Scalar(200, 200, 200));
    drawFace(rgb, {185, 160}, {45, 60}, kGrey);
    EXPECT_EQ(cv::countNonZero(skinMask(rgb)), 370 * 370);
}

TEST(SkinMask, NoEditOfAnImportedPhotoTouchesAFace) {
    // Busy ground with three faces: eyes and mouths are good things to edit but for where
    // they are.
    cv::Mat rgb(kPhotoSize, kPhotoSize, CV_8UC3, kGrey);
    Rng rng({77});
    for (int i = 0; i < 240; ++i) {
        const cv::Scalar colour(rng.between(0, 255), rng.between(0, 90), rng.between(120, 255));
        const cv::Point at(rng.between(0, kPhotoSize), rng.between(0, kPhotoSize));
        if (i % 3 == 0) {
            cv::rectangle(rgb, at, at + cv::Point(rng.between(4, 30), rng.between(4, 30)), colour,
                          cv::FILLED);
        } else {
            cv::circle(rgb, at, rng.between(3, 20), colour, cv::FILLED);
        }
    }
    cv::Mat faces = cv::Mat::zeros(rgb.size(), CV_8U);
    for (int f = 0; f < 3; ++f)
        faces |= drawFace(rgb, {70 + 115 * f, 90 + 95 * f}, {26, 34}, kTones[f].rgb);
    Photo photo;
    photo.image = imageOf(rgb);
    const std::vector<Region> regions = importRegions(photo.image);
    int levels = 0;
    for (int level = 1; level <= kLevels; level += 3) {
        if (!synthesiseDifferences(level, 0, 3, regions, photo)) continue;
        ++levels;
        cv::Mat edited = cv::Mat::zeros(rgb.size(), CV_8U);
        for (const Difference& d : photo.differences) {
            const cv::Rect r(d.change.rect.x, d.change.rect.y, d.change.rect.w, d.change.rect.h);
            editMask(rgb(r), matView(d.patch)).copyTo(edited(r));
        }
        EXPECT_EQ(cv::countNonZero(edited & faces), 0) << "level " << level;
    }
    EXPECT_GT(levels, 0);
}

}  // namespace
}  // namespace corvana::pack
