/*
 * Measures a package's stored patches against their photos and turns the results into report lines
 * and errors. For each package and density, checkEdits calls measureEdits, which reads patch
 * corners from the plist, decodes photo and patch, lays one on the other and gathers counts, area
 * extremes and seam lines. Patches it cannot place are skipped, so the totals speak only for what
 * was measured.
 */
#include "EditFigures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include <opencv2/imgproc.hpp>

#include "EditGates.h"
#include "Mats.h"
#include "Pack.h"
#include "Plist.h"
#include "engine/render/image.h"

namespace corvana::pack {

namespace {

// Gives -1 for a missing key and for text that is not wholly a number: "12px" stops the parse at
// the "p" and is refused. A corner is never negative, so the caller's bounds test then drops the
// patch.
int entry(const std::map<std::string, std::string>& entries, const std::string& key) {
    const auto found = entries.find(key);
    if (found == entries.end()) return -1;
    int value = -1;
    const std::string& text = found->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

// Small shares get a second decimal so they stay distinguishable: 0.0016 becomes "0.16 %", while
// 0.314 becomes "31.4 %".
std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, share < 0.1 ? "%.2f %%" : "%.1f %%", share * 100);
    return text;
}

// A stored picture as the game gets it: unscrambled, then decoded by the engine. Empty when it
// cannot be read or decoded.
Image storedPicture(const std::filesystem::path& dir, const std::string& name) {
    bool read = false;
    const std::vector<std::uint8_t> bytes = readUnscrambled(dir, name, read);
    if (!read) return {};
    const engine::Image decoded = engine::Image::decode(bytes.data(), bytes.size(), name);
    if (decoded.empty()) return {};
    // Sized for three bytes per pixel in place of four, so the conversion below writes straight
    // into this buffer through its view.
    Image rgb{decoded.width, decoded.height,
              std::vector<std::uint8_t>(decoded.rgba.size() / 4 * 3)};
    cv::cvtColor(cv::Mat(decoded.height, decoded.width, CV_8UC4,
                         const_cast<std::uint8_t*>(decoded.rgba.data())),
                 matView(rgb), cv::COLOR_RGBA2RGB);
    return rgb;
}

// The share of the patch's outer two pixels that differ from the photo under it: the edits
// keep clear of a patch's edge, so only a patch that is not the photo's shows one there.
double edgeChanged(const cv::Mat& photo, const cv::Mat& patch) {
    constexpr int kEdge = 2;
    cv::Mat difference, strongest;
    cv::absdiff(photo, patch, difference);
    // One row per pixel with its three channels as columns, so the row maximum is the pixel's
    // strongest channel difference. The result is a single column, which the next step folds back
    // to the photo's shape.
    cv::reduce(difference.reshape(1, static_cast<int>(difference.total())), strongest, 1,
               cv::REDUCE_MAX);
    const cv::Mat changed = strongest.reshape(1, photo.rows) > kEditTolerance;
    cv::Mat edge(changed.size(), CV_8U, cv::Scalar(255));
    // Clears the interior and leaves a two-pixel frame: a 24 × 24 patch keeps 576 - 400 = 176 edge
    // pixels. A patch four pixels or less across has no interior, so all of it counts as edge, and
    // the divisor below stays above zero for a patch that has pixels.
    if (changed.cols > 2 * kEdge && changed.rows > 2 * kEdge) {
        edge(cv::Rect(kEdge, kEdge, changed.cols - 2 * kEdge, changed.rows - 2 * kEdge)) =
            cv::Scalar(0);
    }
    return cv::countNonZero(changed & edge) / static_cast<double>(cv::countNonZero(edge));
}

}  // namespace

EditFigures measureEdits(const std::filesystem::path& dir, int package, format::Density density) {
    EditFigures figures;
    std::map<std::string, std::string> entries;
    std::string error;
    if (!readPlist(dir / plistName(package), entries, error)) return figures;
    const int scale = format::pixelsPerPoint(density);
    // Starts at the largest possible share so that the first patch replaces it; it is put back to
    // 0 at the end if nothing was measured.
    figures.minArea = 1;
    for (int l = 1; l <= kLevels; ++l) {
        for (int i = 1; i <= kImages; ++i) {
            const Image photo = storedPicture(dir, photoName(package, l, i, density));
            if (photo.empty()) continue;
            for (int s = 1; s <= kPatches; ++s) {
                const std::string name = patchName(package, l, i, s, density);
                const Image patch = storedPicture(dir, name);
                // The data file's corner is in photo points; the game places a patch there.
                const Rect r{entry(entries, patchKey(l, i, s, 1)) * scale,
                             entry(entries, patchKey(l, i, s, 2)) * scale, patch.width,
                             patch.height};
                // This must come before the views below, as OpenCV throws on a rectangle that
                // leaves the image. A missing corner is still negative after scaling: -1 becomes
                // -2 at double density.
                if (patch.empty() || r.x < 0 || r.y < 0 || r.right() > photo.width ||
                    r.bottom() > photo.height) {
                    continue;
                }
                // A fresh copy for each patch, so every edit is judged alone and not together with
                // those laid before it.
                Image changed = photo;
                changed.paste(patch, r.x, r.y);
                const cv::Rect area(r.x, r.y, r.w, r.h);
                // Counting inside the patch is enough, since pasting changes nothing outside it,
                // but the share is of the whole photo: 900 changed pixels in a 600 × 600 photo
                // give 0.0025.
                const double share =
                    cv::countNonZero(editMask(matView(photo)(area), matView(changed)(area))) /
                    static_cast<double>(photo.width * photo.height);
                ++figures.patches;
                if (editOutlineRatio(photo, changed, r) >= kOutlineRatio) ++figures.followEdges;
                figures.minArea = std::min(figures.minArea, share);
                figures.maxArea = std::max(figures.maxArea, share);
                const double edge = edgeChanged(matView(photo)(area), matView(patch));
                if (edge > kMostEdgeChanged) {
                    figures.seams.push_back(name + ": its edge differs from the photo on " +
                                            percent(edge) + " (not this photo's patch?)");
                }
            }
        }
    }
    if (figures.patches == 0) figures.minArea = 0;
    return figures;
}

void checkEdits(const std::filesystem::path& dir, const std::vector<int>& packages,
                std::vector<std::string>& errors, std::vector<std::string>& figures) {
    for (const int package : packages) {
        for (const format::Density density : format::kDensities) {
            const EditFigures measured = measureEdits(dir, package, density);
            // With no patches edgeShare() is 0, which would otherwise be reported as outlines
            // missing their edges.
            if (measured.patches == 0) continue;
            figures.push_back(describeFigures(package, density, measured));
            errors.insert(errors.end(), measured.seams.begin(), measured.seams.end());
            if (measured.edgeShare() < kOutlineShare) {
                errors.push_back(plistName(package) + ": outlines follow edges for only " +
                                 std::to_string(measured.followEdges) + " of " +
                                 std::to_string(measured.patches) + " patches" +
                                 (density == format::Density::Double ? " at 2×" : "") +
                                 " (80 % needed)");
            }
        }
    }
}

// The percentage is rounded down so that a package just short of the limit does not read as
// reaching it: 287 of 360 patches is 79.7 %, printed as 79 %.
std::string describeFigures(int package, format::Density density, const EditFigures& figures) {
    return "w" + std::to_string(package) + (density == format::Density::Double ? " at 2×" : "") +
           ": outlines follow edges for " +
           std::to_string(static_cast<int>(std::floor(figures.edgeShare() * 100))) + " % of " +
           std::to_string(figures.patches) + " patches; edits cover " + percent(figures.minArea) +
           " to " + percent(figures.maxArea) + " of the photo";
}

}  // namespace corvana::pack
