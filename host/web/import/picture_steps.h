// The OpenCV and lcms2 steps the photo import is made of, each run on a picture holding one
// known thing (a disc of another colour than its ground) and measured, so a run can show that
// each step changed the pixels it must and no others. Pictures are 8-bit BGR.
#pragma once

#include <opencv2/core.hpp>

#include <map>
#include <string>

namespace corvana::import_smoke {

// A step's result picture and its measures by name.
struct StepResult {
    cv::Mat picture;
    std::map<std::string, double> measures;
};

struct Disc {
    cv::Point centre;
    int radius = 0;
};

// The disc painted over with its surroundings (Telea's inpainting).
StepResult inpaintThing(const cv::Mat& picture, const Disc& thing);
// GrabCut from a box around the disc; the picture is the 0/255 mask of what it kept.
StepResult cutOutThing(const cv::Mat& picture, const Disc& thing);
// The disc cloned seamlessly to `target`; also whether a clone that leaves the picture is
// refused with an exception that reaches the caller.
StepResult cloneThing(const cv::Mat& picture, const Disc& thing, cv::Point target);
// Mean-shift filtering of the whole picture.
StepResult flattenColours(const cv::Mat& picture, const Disc& thing);
// The picture read as Display P3 and turned into sRGB, through a profile held in memory as a
// photo carries it.
StepResult fromDisplayP3(const cv::Mat& picture);

}  // namespace corvana::import_smoke
