// What `corvana-pack check` tells about a package's edits, measured on the pack's own files:
// how many outlines follow the photo's edges, and how much of the photo the edits cover.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvana::pack {

struct EditFigures {
    int patches = 0;      // patches measured
    int followEdges = 0;  // of which the outline follows edges
    double minArea = 0;   // smallest and largest edit, as shares of the photo
    double maxArea = 0;
    double edgeShare() const {
        return patches > 0 ? static_cast<double>(followEdges) / patches : 0;
    }
};

/// Measures package `package` in `dir`; patches that cannot be read are left out (the rest of
/// the check reports them).
EditFigures measureEdits(const std::filesystem::path& dir, int package);

/// Measures the given packages: a line of figures each into `figures`, and an error for each
/// whose outlines follow edges for fewer than 80 % of the patches.
void checkEdits(const std::filesystem::path& dir, const std::vector<int>& packages,
                std::vector<std::string>& errors, std::vector<std::string>& figures);

/// "w3: outlines follow edges for 94 % of 360 patches; edits cover 0.16 % to 2.9 % of the photo"
std::string describeFigures(int package, const EditFigures& figures);

}  // namespace corvana::pack
