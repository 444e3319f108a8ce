/*
 * Measures the edits of packages on disk: how many patches have outlines that follow edges, and
 * how much of the photo each edit changes. measureEdits pastes every usable patch into its photo
 * and compares the two; checkEdits runs it for each package, adds a line from describeFigures and
 * records an error when too few outlines follow edges. Images that do not decode and patches that
 * do not fit are left out of the count.
 */
#include "EditFigures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "EditGates.h"
#include "Mats.h"
#include "Pack.h"
#include "Plist.h"

namespace corvana::pack {

namespace {

// Returns -1 when the key is missing or its text is not one whole int, such as 12px or a number
// too large. The caller treats negative positions as unusable.
int entry(const std::map<std::string, std::string>& entries, const std::string& key) {
    const auto found = entries.find(key);
    if (found == entries.end()) return -1;
    int value = -1;
    const std::string& text = found->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

std::string percent(double share) {
    char text[32];
    // Shares below a tenth get a second decimal: 0.0123 prints as 1.23 %, 0.25 as 25.0 %.
    std::snprintf(text, sizeof text, share < 0.1 ? "%.2f %%" : "%.1f %%", share * 100);
    return text;
}

}  // namespace

EditFigures measureEdits(const std::filesystem::path& dir, int package) {
    EditFigures figures;
    std::map<std::string, std::string> entries;
    std::string error;
    if (!readPlist(dir / plistName(package), entries, error)) return figures;
    // Starts at the largest possible share so that a measured patch can lower it; it goes back to
    // 0 below when nothing was measured.
    figures.minArea = 1;
    for (int l = 1; l <= kLevels; ++l) {
        for (int i = 1; i <= kImages; ++i) {
            bool read = false;
            const Image photo =
                decodeJpeg(readUnscrambled(dir, photoName(package, l, i), read), error);
            if (photo.empty()) continue;
            for (int s = 1; s <= kPatches; ++s) {
                const Image patch =
                    decodeJpeg(readUnscrambled(dir, patchName(package, l, i, s), read), error);
                const Rect r{entry(entries, patchKey(l, i, s, 1)),
                             entry(entries, patchKey(l, i, s, 2)), patch.width, patch.height};
                // Must come before the paste and the crop, as OpenCV rejects a rectangle that
                // reaches outside the image.
                if (patch.empty() || r.x < 0 || r.y < 0 || r.right() > photo.width ||
                    r.bottom() > photo.height) {
                    continue;
                }
                Image changed = photo;
                changed.paste(patch, r.x, r.y);
                const cv::Rect area(r.x, r.y, r.w, r.h);
                // Changed pixels are counted inside the patch but divided by the whole photo: 400
                // in a 200 x 200 photo is 0.01.
                const double share =
                    cv::countNonZero(editMask(matView(photo)(area), matView(changed)(area))) /
                    static_cast<double>(photo.width * photo.height);
                ++figures.patches;
                if (editOutlineRatio(photo, changed, r) >= kOutlineRatio) ++figures.followEdges;
                figures.minArea = std::min(figures.minArea, share);
                figures.maxArea = std::max(figures.maxArea, share);
            }
        }
    }
    if (figures.patches == 0) figures.minArea = 0;
    return figures;
}

void checkEdits(const std::filesystem::path& dir, const std::vector<int>& packages,
                std::vector<std::string>& errors, std::vector<std::string>& figures) {
    for (const int package : packages) {
        const EditFigures measured = measureEdits(dir, package);
        if (measured.patches == 0) continue;
        figures.push_back(describeFigures(package, measured));
        if (measured.edgeShare() < kOutlineShare) {
            errors.push_back(plistName(package) + ": outlines follow edges for only " +
                             std::to_string(measured.followEdges) + " of " +
                             std::to_string(measured.patches) + " patches (80 % needed)");
        }
    }
}

std::string describeFigures(int package, const EditFigures& figures) {
    // Rounded down, so a share of 0.799 shows as 79 and not as 80.
    return "w" + std::to_string(package) + ": outlines follow edges for " +
           std::to_string(static_cast<int>(std::floor(figures.edgeShare() * 100))) + " % of " +
           std::to_string(figures.patches) + " patches; edits cover " + percent(figures.minArea) +
           " to " + percent(figures.maxArea) + " of the photo";
}

}  // namespace corvana::pack
