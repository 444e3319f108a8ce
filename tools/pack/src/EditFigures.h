// What `corvana-pack check` tells about a package's edits, measured as the player sees them: the
// stored files unscrambled and decoded as the game decodes them, each patch laid on its photo,
// at both densities. How many outlines follow the photo's edges, how much of the photo the
// edits cover, and which patches do not meet their photo at their edge (a seam shows).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "AssetNames.h"

namespace corvana::pack {

struct EditFigures {
    int patches = 0;      // patches measured
    int followEdges = 0;  // of which the outline follows edges
    double minArea = 0;   // smallest and largest edit, as shares of the photo
    double maxArea = 0;
    std::vector<std::string> seams;  // a line for each patch whose edge differs from its photo
    double edgeShare() const {
        return patches > 0 ? static_cast<double>(followEdges) / patches : 0;
    }
};

/// A patch's edge (its outer two pixels) differs from its photo on more than this share: it is
/// not what the generator meant there (a blank or shifted patch, another photo's).
inline constexpr double kMostEdgeChanged = 0.3;

/// Measures package `package` in `dir` at `density`; patches that cannot be read are left out
/// (the rest of the check reports them).
EditFigures measureEdits(const std::filesystem::path& dir, int package,
                         format::Density density = format::Density::Standard);

/// Measures the given packages at both densities: a line of figures each into `figures`, and an
/// error for each whose outlines follow edges for fewer than 80 % of the patches and for each
/// patch that shows a seam.
void checkEdits(const std::filesystem::path& dir, const std::vector<int>& packages,
                std::vector<std::string>& errors, std::vector<std::string>& figures);

/// "w3: outlines follow edges for 94 % of 360 patches; edits cover 0.16 % to 2.9 % of the
/// photo", "w3 at 2×: ..." for the double density.
std::string describeFigures(int package, format::Density density, const EditFigures& figures);

}  // namespace corvana::pack
