// A package made from a player's own photos. Each photo (JPEG, PNG, WebP or HEIC, turned
// upright and in sRGB) is centre-cropped and scaled to 370 × 370, a large one cut into detail
// squares as well; five things in each, found along the photo's own edges, are removed,
// recoloured, moved, duplicated, mirrored, turned, resized or added, and every edit passes the
// generator's fairness checks and the edit gates. A square shown again changes other things.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Photo.h"
#include "PhotoMemory.h"
#include "Regions.h"

namespace corvana::pack {

/// A photo's edge length must reach this before scaling, or it is skipped as too small.
inline constexpr int kImportMinSide = 185;

/// Reads a photo file and makes it the `side` × `side` upright sRGB centre crop; empty image
/// and `why` when the file is unreadable, truncated, not a picture, too small or too large.
/// `notes` gets what was wrong but did not stop it (a damaged profile or EXIF block). JPEG's
/// DCT scaling averages whole blocks, so decoding straight to about the crop's size loses
/// nothing the crop would keep. With `memory`, the decoding waits for its share of it.
Image loadPhoto(const std::filesystem::path& file, std::string& why,
                std::vector<std::string>& notes, int side = kPhotoSize,
                PhotoMemory* memory = nullptr);

/// The things of a loaded photo that an edit may change, at any level.
std::vector<Region> importRegions(const Image& photo);

/// Why the edits tried on a photo were turned down, so a photo that gives way can say why.
struct EditTally {
    int things = 0;     // things whose edit could land in the level's area range
    int crowded = 0;    // things with no room apart from the patches already chosen
    int notMade = 0;    // edits that could not look natural there
    int traced = 0;     // removed or moved things that left an outline
    int onPeople = 0;   // edits that touched a face or skin
    int wrongSize = 0;  // edits outside the level's area range
    int unfair = 0;     // edits the fairness or outline gates turned down
    std::string summary() const;
};

/// Five fair differences made on `photo.image` from its `regions`; false when the picture
/// cannot give five good ones. `tally`, when given, counts what was turned down and why.
/// `editedBefore` (photo-sized, may be empty) marks what other shows of the picture changed:
/// no edit touches it, so a picture shown again shows other differences.
bool synthesiseDifferences(int level, int slot, std::uint32_t seed,
                           const std::vector<Region>& regions, Photo& photo,
                           EditTally* tally = nullptr, const cv::Mat& editedBefore = cv::Mat());

/// What the differences of `photo` change, grown by a margin: the editedBefore of its next show.
cv::Mat editedArea(const Photo& photo);

struct ImportProgress {
    int photo = 0;  // photos of the package made so far
    int photos = 0;
    int editsKept = 0;
    double secondsLeft = 0;
};

struct ImportOptions {
    int package = 1;
    std::uint32_t seed = 1;
    int jobs = 1;
    std::int64_t memoryBytes = kPhotoMemoryBytes;         // what photos being decoded take at once
    std::function<void(const ImportProgress&)> progress;  // called after each photo
    /// Set (from any thread) to stop the import between photos; the pack is then as it was.
    const std::atomic<bool>* cancel = nullptr;
};

enum class ImportOutcome { Written, NoUsablePhoto, Failed, Cancelled };

/// What became of the photos given, in words for the player who gave them.
struct ImportSummary {
    int photos = 0;       // files looked at
    int used = 0;         // photos the package shows
    int slotsFilled = 0;  // of the package's photo slots, each with five good edits
    std::vector<std::pair<std::string, std::string>> refused;  // file name, short reason
};

/// Writes package `package` (24 photos, their patches, the data file) into `out` from the
/// pictures in `photos`, repeating pictures when fewer than 24 are usable. Skipped files,
/// notes and the final error are lines in `messages`. The package is made beside the pack and
/// swapped in whole: unless it is Written, every byte of the pack is as it was. Throws nothing:
/// what goes wrong inside is Failed and a line in `messages`. With `jobs` 1 no thread starts.
ImportOutcome importPackage(const std::filesystem::path& photos, const std::filesystem::path& out,
                            const ImportOptions& options, std::vector<std::string>& messages,
                            ImportSummary* summary = nullptr);

}  // namespace corvana::pack
