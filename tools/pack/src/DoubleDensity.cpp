/*
 * Builds the double-size picture of a photo and one double-size patch per difference. The sharp
 * picture is stored first, because each patch takes its unchanged pixels from it. A mask of
 * changed pixels, enlarged with the patch, decides how far each output pixel comes from the edit.
 */
#include "DoubleDensity.h"

#include <opencv2/imgproc.hpp>

#include "AssetNames.h"
#include "Mats.h"

namespace corvana::pack {

void addImportedDoubles(Photo& photo, Image sharp) {
    constexpr int kScale = format::pixelsPerPoint(format::Density::Double);
    photo.doubleImage = std::move(sharp);
    if (photo.doubleImage.width != photo.image.width * kScale ||
        photo.doubleImage.height != photo.image.height * kScale) {
        // Nothing to lay the edits on: writing the photo then says what is missing.
        photo.doubleImage = {};
        // An empty doubleImage is the only sign of a size mismatch; the doublePatch fields stay as
        // they were.
        return;
    }
    const cv::Mat base = matView(photo.image);
    const cv::Mat doubled = matView(photo.doubleImage);
    for (Difference& difference : photo.differences) {
        const Rect& r = difference.change.rect;
        const cv::Mat before = base(cv::Rect(r.x, r.y, r.w, r.h));
        const cv::Mat after = matView(difference.patch);
        // The changed pixels, widened by one so the blend's edge lies on unchanged ones.
        cv::Mat changed;
        cv::absdiff(before, after, changed);
        cv::cvtColor(changed, changed, cv::COLOR_RGB2GRAY);
        cv::threshold(changed, changed, 0, 255, cv::THRESH_BINARY);
        cv::dilate(changed, changed, cv::Mat::ones(3, 3, CV_8U));
        const cv::Size size(r.w * kScale, r.h * kScale);
        cv::Mat weight;
        // Linear enlargement turns the hard mask into a ramp: at weight 0.25, an edit value of 200
        // over a photo value of 100 gives 125.
        cv::resize(changed, weight, size, 0, 0, cv::INTER_LINEAR);
        weight.convertTo(weight, CV_32F, 1.0 / 255);
        cv::cvtColor(weight, weight, cv::COLOR_GRAY2RGB);
        cv::Mat edit;
        cv::resize(after, edit, size, 0, 0, cv::INTER_CUBIC);
        cv::Mat ground, lifted;
        // Converting copies the pixels to floats, so blending one patch leaves the double picture
        // untouched for the next.
        doubled(cv::Rect(r.x * kScale, r.y * kScale, size.width, size.height))
            .convertTo(ground, CV_32FC3);
        edit.convertTo(lifted, CV_32FC3);
        const cv::Mat ones(size, CV_32FC3, cv::Scalar::all(1));
        cv::Mat blended = lifted.mul(weight) + ground.mul(ones - weight);
        blended.convertTo(blended, CV_8UC3);
        difference.doublePatch = imageOf(blended);
    }
}

}  // namespace corvana::pack
