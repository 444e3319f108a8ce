#include "Import.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <system_error>
#include <thread>

#include <opencv2/imgproc.hpp>

#include "DoubleDensity.h"
#include "EditGates.h"
#include "Edits.h"
#include "Mats.h"
#include "Pack.h"
#include "PackStaging.h"
#include "PhotoCrops.h"
#include "PhotoFile.h"
#include "PhotoSpread.h"
#include "Skin.h"

namespace corvana::pack {

namespace fs = std::filesystem;

namespace {

// Decoded this large, a photo gives detail squares of a half and a third of its shorter side
// at full resolution, and the doubled set of each square without a second decode.
constexpr int kDecodeSide = 2 * kPhotoSize * format::pixelsPerPoint(format::Density::Double);

// The photo decoded to at least `side` on its shorter side, when it is readable and not too
// small; else empty and `why`.
DecodedPhoto decodeUsable(const fs::path& file, int side, PhotoMemory* memory, std::string& why,
                          std::vector<std::string>& notes) {
    DecodedPhoto decoded = decodePhotoFile(file, side, memory);
    if (decoded.image.empty()) {
        why = decoded.why;
        return {};
    }
    if (std::min(decoded.fullWidth, decoded.fullHeight) < kImportMinSide) {
        why = "too small (" + std::to_string(decoded.fullWidth) + " × " +
              std::to_string(decoded.fullHeight) + ", needs " + std::to_string(kImportMinSide) +
              " px a side)";
        return {};
    }
    notes = std::move(decoded.notes);
    return decoded;
}

// The edits an imported photo may get, in the order a photo's patches take turns with them.
enum class ImportEdit {
    Recolour,
    Remove,
    Shrink,
    Move,
    Mirror,
    Recolour2,
    Remove2,
    Turn,
    Duplicate
};
// No thing is added from elsewhere in the photo: on a new ground it looked pasted.
constexpr int kKinds = 9;
// Recolours and removals are the edits a photo gives most easily; more than two of a kind in
// five make a dull photo, and a third is given only to a photo that has no other edit left.
constexpr int kMostOfAKind = 2;
// Recolouring a whole thing is the change that looks natural most often: a photo may have more.
constexpr int kMostRecolours = 4;
// A thing recoloured must be whole: its outline this much stronger than its surroundings.
constexpr double kWholeThing = 1.6;
constexpr std::size_t kMostThings = 120;  // things of a photo an edit is tried on
// New tries of a show whose doubled set has more than one outline off the edges.
constexpr int kDoubledRetries = 2;

Edit editOf(ImportEdit kind) {
    switch (kind) {
        case ImportEdit::Recolour:
        case ImportEdit::Recolour2:
            return Edit::Recolour;
        case ImportEdit::Remove:
        case ImportEdit::Remove2:
            return Edit::Remove;
        case ImportEdit::Shrink:
            return Edit::Resize;
        case ImportEdit::Move:
            return Edit::Move;
        case ImportEdit::Mirror:
            return Edit::Mirror;
        case ImportEdit::Turn:
            return Edit::Rotate;
        case ImportEdit::Duplicate:
            return Edit::Duplicate;
    }
    return Edit::Recolour;
}

cv::Mat makeEdit(ImportEdit kind, const cv::Mat& photo, const cv::Mat& gradient,
                 const Region& thing, int level, Rng& rng) {
    cv::Mat placed;
    switch (kind) {
        case ImportEdit::Recolour:
        case ImportEdit::Recolour2:
            return recolourThing(photo, thing, level);
        case ImportEdit::Remove:
        case ImportEdit::Remove2:
            return removeThing(photo, gradient, thing);
        case ImportEdit::Shrink:
            return reshapeThing(photo, gradient, thing, Reshape::Shrink, rng);
        case ImportEdit::Mirror:
            return reshapeThing(photo, gradient, thing, Reshape::Mirror, rng);
        case ImportEdit::Turn:
            return reshapeThing(photo, gradient, thing, Reshape::Turn, rng);
        case ImportEdit::Move:
            return placeThing(photo, gradient, thing, Placement::Move, rng, placed);
        case ImportEdit::Duplicate:
            return placeThing(photo, gradient, thing, Placement::Duplicate, rng, placed);
    }
    return {};
}

Image jpegCoded(const Image& image) {
    std::string unused;
    return decodeJpeg(encodeJpeg(image, kJpegQuality), unused);
}

// The outline ratio `check` will measure, on the photo and the patch as stored in JPEG files:
// their coding can take an outline just over the gate under it.
double storedOutline(const Image& codedPhoto, const Difference& difference) {
    Image changed = codedPhoto;
    changed.paste(jpegCoded(difference.patch), difference.change.rect.x, difference.change.rect.y);
    return editOutlineRatio(codedPhoto, changed, difference.change.rect);
}

// The patches of the doubled set whose outline, as stored, is off the photo's edges: the
// doubles are drawn from the sharp square, so an outline there can miss an edge the small one
// met.
std::vector<std::size_t> offEdgesDoubled(const Photo& photo) {
    constexpr int kScale = format::pixelsPerPoint(format::Density::Double);
    const Image coded = jpegCoded(photo.doubleImage);
    std::vector<std::size_t> off;
    for (std::size_t p = 0; p < photo.differences.size(); ++p) {
        const Difference& d = photo.differences[p];
        const Rect r{d.change.rect.x * kScale, d.change.rect.y * kScale, d.doublePatch.width,
                     d.doublePatch.height};
        Image changed = coded;
        changed.paste(jpegCoded(d.doublePatch), r.x, r.y);
        if (editOutlineRatio(coded, changed, r) < kOutlineRatio) off.push_back(p);
    }
    return off;
}

// What the differences `which` of `photo` change, grown by a margin.
cv::Mat editedAreaOf(const Photo& photo, const std::vector<std::size_t>& which) {
    constexpr int kApart = 6;  // pixels between the edits of two shows, at least
    const cv::Mat base = matView(photo.image);
    cv::Mat edited = cv::Mat::zeros(base.size(), CV_8U);
    for (const std::size_t p : which) {
        const Difference& d = photo.differences[p];
        if (d.patch.empty()) continue;
        const cv::Rect r(d.change.rect.x, d.change.rect.y, d.change.rect.w, d.change.rect.h);
        edited(r) |= editMask(base(r), matView(d.patch));
    }
    cv::dilate(edited, edited,
               cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * kApart + 1, 2 * kApart + 1}));
    return edited;
}

// A thing taken from its place must leave no outline there.
bool leavesNoTrace(ImportEdit kind, const cv::Mat& changed, const Region& thing) {
    const bool takenAway =
        kind == ImportEdit::Remove || kind == ImportEdit::Remove2 || kind == ImportEdit::Move;
    return !takenAway || ghostRatio(changed, thing.fullMask(changed.size())) <= kGhostLimit;
}

// Whether an edit of `box` could sit apart from the patches already chosen; saves making
// edits that would be turned down anyway.
bool roomFor(const cv::Rect& box, const Photo& photo, int chosen, bool spread) {
    const Rect likely{box.x - 8, box.y - 8, box.width + 16, box.height + 16};
    for (int i = 0; i < chosen; ++i) {
        const Rect& other = photo.differences[static_cast<std::size_t>(i)].change.rect;
        if (!separated(likely, other)) return false;
        if (spread && gridCell(likely, kPhotoSize) == gridCell(other, kPhotoSize)) return false;
    }
    return true;
}

// One square of a photo file: a different photo to the player.
struct View {
    std::size_t file = 0;
    int detail = 0;  // 0: the centre square
    PhotoCrop crop;
    Image image;  // at kPhotoSize
    Image sharp;  // at the double density
};

struct FileResult {
    fs::path file;
    std::vector<View> views;  // the centre square first; none when the file is refused
    std::string why;
    std::vector<std::string> notes;
};

// `mask` of a show of `from` seen in the square `to` of the same photo: both are kPhotoSize
// squares, so one scale and shift takes the one to the other. Empty when they do not meet.
cv::Mat maskSeenFrom(const cv::Mat& mask, const PhotoCrop& from, const PhotoCrop& to) {
    const double scale = from.side / to.side;
    const cv::Matx23d warp(scale, 0, (from.x - to.x) / to.side * kPhotoSize, 0, scale,
                           (from.y - to.y) / to.side * kPhotoSize);
    cv::Mat seen;
    cv::warpAffine(mask, seen, warp, cv::Size(kPhotoSize, kPhotoSize), cv::INTER_NEAREST,
                   cv::BORDER_CONSTANT, 0);
    return seen;
}

// The entries of the folder in name order; those that cannot be photos (a folder, a pipe, a
// device, a dangling link, too big a file) are skipped with a line. False only when the folder
// itself fails.
bool listPhotos(const fs::path& folder, std::vector<fs::path>& files,
                std::vector<std::string>& messages, ImportSummary& summary) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    std::vector<fs::path> entries;
    for (; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) {
        messages.push_back("cannot read the folder " + folder.string() + ": " + ec.message());
        return false;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        const std::string why = refusedBeforeReading(entry);
        if (why.empty()) {
            files.push_back(entry);
        } else {
            messages.push_back("skipped " + entry.string() + ": " + why);
            summary.refused.emplace_back(entry.filename().string(), why);
        }
    }
    return true;
}

// OpenCV builds its CIELAB tables on first use without a lock: two threads converting at once
// both build them, and one set leaks. Built here first, before any worker starts.
void buildColourTables() {
    cv::Mat pixel(1, 1, CV_32FC3, cv::Scalar(0.5, 0.5, 0.5)), lab, rgb;
    cv::cvtColor(pixel, lab, cv::COLOR_RGB2Lab);
    cv::cvtColor(lab, rgb, cv::COLOR_Lab2RGB);
    cv::cvtColor(cv::Mat(1, 1, CV_8UC3, cv::Scalar(128, 128, 128)), lab, cv::COLOR_RGB2Lab);
}

// Runs `work(i)` for i in [0, count) on `jobs` threads.
template <typename Work>
void forEachParallel(int count, int jobs, Work work) {
    buildColourTables();
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> threads;
    for (int j = 1; j < std::min(jobs, count); ++j) threads.emplace_back(run);
    run();
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

Image loadPhoto(const fs::path& file, std::string& why, std::vector<std::string>& notes, int side,
                PhotoMemory* memory) {
    const DecodedPhoto decoded = decodeUsable(file, side, memory, why, notes);
    if (decoded.image.empty()) return {};
    return cutCrop(decoded.image, centreCrop(decoded.image.width, decoded.image.height), side);
}

std::vector<Region> importRegions(const Image& photo) {
    return findRegions(photo, kImportAreaMin, kImportAreaMax);
}

std::string EditTally::summary() const {
    return std::to_string(things) + " things, " + std::to_string(crowded) + " crowded; edits " +
           std::to_string(notMade) + " unnatural, " + std::to_string(traced) + " left a trace, " +
           std::to_string(onPeople) + " on people, " + std::to_string(wrongSize) + " wrong size, " +
           std::to_string(unfair) + " unfair or off edges";
}

cv::Mat editedArea(const Photo& photo) {
    std::vector<std::size_t> all(photo.differences.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    return editedAreaOf(photo, all);
}

bool synthesiseDifferences(int level, int slot, std::uint32_t seed,
                           const std::vector<Region>& regions, Photo& photo, EditTally* tally,
                           const cv::Mat& editedBefore) {
    EditTally ignored;
    EditTally& counts = tally ? *tally : ignored;
    Difficulty difficulty = Difficulty::forLevel(level);
    importAreaRange(level, difficulty.minArea, difficulty.maxArea);
    Rng rng({seed, static_cast<std::uint64_t>(slot), 0x1a9047});
    const double pixels = static_cast<double>(kPhotoSize) * kPhotoSize;
    // Things whose edit can land in the level's range; some noise so repeated photos differ.
    std::vector<std::pair<double, const Region*>> order;
    for (const Region& r : regions) {
        if (r.area > difficulty.maxArea * pixels || r.area < difficulty.minArea * pixels / 2)
            continue;
        const double noise = rng.range(0.7, 1.3);
        // A thing another show of the picture changed is not changed again.
        if (editedBefore.empty() || cv::countNonZero(editedBefore(r.box) & r.mask) == 0)
            order.emplace_back(r.score * noise, &r);
    }
    counts.things = static_cast<int>(order.size());
    if (order.size() < static_cast<std::size_t>(kPatches)) return false;
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    // A photo whose best things give no five edits seldom gives them from its weaker ones;
    // stopping there bounds the time a photo that has to give way costs.
    if (order.size() > kMostThings) order.resize(kMostThings);
    // The second pass, with the grid cells no longer kept apart, tries only the things the
    // first pass had no room for; the last gives a photo short of edits a third recolour or
    // removal.
    enum Tried : char { Untried, Failed, Chosen };
    std::vector<char> tried(order.size(), Untried);
    const cv::Mat base = matView(photo.image);
    const cv::Mat gradient = gradientMagnitude(base);
    // A thing moved or added may land on a person even when the thing itself is not on one,
    // or on what another show of the picture changed.
    cv::Mat people = skinMask(base);
    if (!editedBefore.empty()) people |= editedBefore;
    const int firstKind = rng.between(0, kKinds - 1);
    int chosen = 0;
    bool offEdges = false;
    const Image codedPhoto = jpegCoded(photo.image);
    std::array<int, kEditKinds> ofKind{};
    for (int pass = 0; pass < 3 && chosen < kPatches; ++pass) {
        const bool lastResort = pass == 2;
        const int most = lastResort ? kMostOfAKind + 1 : kMostOfAKind;
        for (std::size_t o = 0; o < order.size() && chosen < kPatches; ++o) {
            const Region* region = order[o].second;
            if (tried[o] != (lastResort ? Failed : Untried)) continue;
            if (!roomFor(region->box, photo, chosen, pass == 0)) {
                counts.crowded += pass == 1;
                continue;
            }
            tried[o] = Failed;
            for (int e = 0; e < kKinds; ++e) {
                const auto kind = static_cast<ImportEdit>((firstKind + 3 * chosen + e) % kKinds);
                const Edit edit = editOf(kind);
                const bool recolour = edit == Edit::Recolour;
                if (lastResort && !recolour && edit != Edit::Remove) continue;
                if (ofKind[static_cast<std::size_t>(edit)] >= (recolour ? kMostRecolours : most))
                    continue;
                // A part of a thing (half a petal) recoloured looks painted.
                if (recolour && region->outline < kWholeThing) continue;
                const cv::Mat changed = makeEdit(kind, base, gradient, *region, level, rng);
                if (changed.empty()) {
                    ++counts.notMade;
                    continue;
                }
                if (!leavesNoTrace(kind, changed, *region)) {
                    ++counts.traced;
                    continue;
                }
                const cv::Mat edited = editMask(base, changed);
                if (cv::countNonZero(edited & people) > 0) {
                    ++counts.onPeople;
                    continue;
                }
                // The share `check` measures, beside the fairness check's noticed pixels.
                const double covered = cv::countNonZero(edited) / pixels;
                if (covered < difficulty.minArea || covered > difficulty.maxArea) {
                    ++counts.wrongSize;
                    continue;
                }
                if (acceptDifference(photo.image, imageOf(changed), edit, difficulty, pass == 0,
                                     photo, chosen)) {
                    // One patch of a photo may be off the edges, as stored as well as here, or
                    // a package whose every photo has one falls short of the share.
                    const bool off =
                        storedOutline(codedPhoto,
                                      photo.differences[static_cast<std::size_t>(chosen)]) <
                        kOutlineRatio;
                    if (off && offEdges) {
                        ++counts.unfair;
                        continue;
                    }
                    offEdges = offEdges || off;
                    ++ofKind[static_cast<std::size_t>(edit)];
                    tried[o] = Chosen;
                    ++chosen;
                    break;
                }
                ++counts.unfair;
            }
        }
    }
    return chosen == kPatches;
}

namespace {

bool cancelled(const ImportOptions& options) {
    return options.cancel && options.cancel->load();
}

ImportOutcome importInto(const fs::path& photos, const fs::path& out, const ImportOptions& options,
                         std::vector<std::string>& messages, ImportSummary& summary) {
    std::vector<fs::path> files;
    if (!listPhotos(photos, files, messages, summary)) return ImportOutcome::Failed;
    summary.photos = static_cast<int>(files.size() + summary.refused.size());
    // Before any photo is read: a pack that cannot take the package is said at once.
    PackStaging staging;
    std::string packFault;
    if (!staging.open(out, options.package, packFault)) {
        messages.push_back(packFault);
        return ImportOutcome::Failed;
    }
    const fs::path& into = staging.folder();
    PhotoMemory memory(options.memoryBytes);
    std::vector<FileResult> read(files.size());
    // Each photo decoded once, large enough for its detail squares and its doubled set; the
    // decode is given back as soon as its squares are cut.
    forEachParallel(static_cast<int>(files.size()), options.jobs, [&](int i) {
        FileResult& r = read[static_cast<std::size_t>(i)];
        r.file = files[static_cast<std::size_t>(i)];
        if (cancelled(options)) return;
        const DecodedPhoto decoded = decodeUsable(r.file, kDecodeSide, &memory, r.why, r.notes);
        if (decoded.image.empty()) return;
        constexpr int kSharpSide = kPhotoSize * format::pixelsPerPoint(format::Density::Double);
        const std::vector<PhotoCrop> crops = photoCrops(decoded.image, kPhotoSize);
        for (std::size_t c = 0; c < crops.size(); ++c) {
            r.views.push_back({static_cast<std::size_t>(i), static_cast<int>(c), crops[c],
                               cutCrop(decoded.image, crops[c], kPhotoSize),
                               cutCrop(decoded.image, crops[c], kSharpSide)});
        }
    });
    if (cancelled(options)) return ImportOutcome::Cancelled;
    std::vector<char> fileUsable(read.size(), 0);
    for (std::size_t f = 0; f < read.size(); ++f) {
        const FileResult& r = read[f];
        for (const std::string& note : r.notes) messages.push_back(r.file.string() + ": " + note);
        if (r.views.empty()) {
            messages.push_back("skipped " + r.file.string() + ": " + r.why);
            summary.refused.emplace_back(r.file.filename().string(), r.why);
        } else {
            fileUsable[f] = 1;
        }
    }
    const auto usableFiles =
        static_cast<std::size_t>(std::count(fileUsable.begin(), fileUsable.end(), 1));
    if (usableFiles == 0) {
        messages.push_back("no usable photo in " + photos.string());
        return ImportOutcome::NoUsablePhoto;
    }
    // Every centre square before any detail: a photo's details are shown once every photo has
    // had its turn, and before any square repeats.
    std::vector<View> usable;
    for (int detail = 0; detail <= kMostDetails; ++detail) {
        for (FileResult& r : read) {
            if (static_cast<std::size_t>(detail) < r.views.size())
                usable.push_back(std::move(r.views[static_cast<std::size_t>(detail)]));
        }
    }
    const auto viewName = [&](const View& view) {
        const std::string name = read[view.file].file.filename().string();
        return view.detail == 0 ? name : name + " (detail " + std::to_string(view.detail) + ")";
    };
    // Found when a square is first tried: most details are never needed.
    std::vector<std::vector<Region>> regions(usable.size());
    std::vector<char> regionsFound(usable.size(), 0);

    const int slots = kLevels * kImages;
    std::vector<std::vector<std::string>> slotMessages(slots);
    // Every show made good, kept until the spread settles which square each slot shows, with
    // what its edits changed.
    struct Made {
        Photo photo;
        cv::Mat edited;
    };
    std::map<std::pair<int, std::size_t>, Made> madeGood;
    std::vector<char> slotGood(slots, 0);
    // A square the package was full without is not one that gave no edits.
    std::vector<char> tried(usable.size(), 0);
    int done = 0;
    std::mutex progressMutex;
    const auto start = std::chrono::steady_clock::now();
    const TryShows tryShows = [&](const std::vector<Show>& shows,
                                  const std::vector<std::size_t>& shown) {
        std::vector<Made> tries(shows.size());
        std::vector<std::string> why(shows.size());
        std::vector<char> good(shows.size(), 0);
        // What the kept shows of a photo changed, seen in `view`: the show in `slot` changes
        // other things. A show is kept while its slot shows it or nothing yet; the shows of
        // this batch made before, on other slots, count too.
        const auto editedBefore = [&](std::size_t i) {
            const Show& show = shows[i];
            const View& view = usable[show.photo];
            cv::Mat before;
            const auto add = [&](int slot, std::size_t other, const cv::Mat& edited) {
                if (slot == show.slot || usable[other].file != view.file) return;
                const cv::Mat seen = maskSeenFrom(edited, usable[other].crop, view.crop);
                before = before.empty() ? seen : (before | seen);
            };
            for (const auto& [key, made] : madeGood) {
                const std::size_t showing = shown[static_cast<std::size_t>(key.first)];
                if (showing == key.second || showing == usable.size())
                    add(key.first, key.second, made.edited);
            }
            // Only the shows of this photo, made before on this thread; the others' are being
            // made on other threads.
            for (std::size_t j = 0; j < i; ++j) {
                if (usable[shows[j].photo].file == view.file && good[j])
                    add(shows[j].slot, shows[j].photo, tries[j].edited);
            }
            return before;
        };
        // The shows of one photo are made one after the other, each kept off the things of
        // those before it; different photos in parallel.
        std::vector<std::vector<std::size_t>> byFile;
        std::map<std::size_t, std::size_t> group;
        for (std::size_t i = 0; i < shows.size(); ++i) {
            const auto [at, added] = group.emplace(usable[shows[i].photo].file, byFile.size());
            if (added) byFile.emplace_back();
            byFile[at->second].push_back(i);
        }
        forEachParallel(static_cast<int>(byFile.size()), options.jobs, [&](int g) {
            for (const std::size_t i : byFile[static_cast<std::size_t>(g)]) {
                if (cancelled(options)) return;
                const Show& show = shows[i];
                const int level = show.slot / kImages + 1, image = show.slot % kImages + 1;
                const View& view = usable[show.photo];
                if (!regionsFound[show.photo]) {
                    regions[show.photo] = importRegions(view.image);
                    regionsFound[show.photo] = 1;
                }
                // One patch of a photo may be off the edges at each density, or a package
                // whose every photo has one falls short of the share. Things whose doubled
                // outline missed are left alone in a new try, while the photo has others.
                Photo& photo = tries[i].photo;
                cv::Mat avoid = editedBefore(i);
                bool made = false;
                for (int attempt = 0; attempt <= kDoubledRetries && !made; ++attempt) {
                    photo = Photo{};
                    photo.image = view.image;
                    EditTally tally;
                    if (!synthesiseDifferences(level, show.slot, options.seed, regions[show.photo],
                                               photo, &tally, avoid)) {
                        why[i] = tally.summary();
                        break;
                    }
                    addImportedDoubles(photo, view.sharp);
                    const std::vector<std::size_t> off = offEdgesDoubled(photo);
                    made = off.size() <= 1;
                    const cv::Mat missed = editedAreaOf(photo, off);
                    avoid = avoid.empty() ? missed : (avoid | missed);
                    why[i] = "its edits leave the edges in the doubled photo";
                }
                if (!made) {
                    why[i] = viewName(view) + " cannot give five good edits for " +
                             photoName(options.package, level, image) + " (" + why[i] +
                             "); trying another photo";
                    continue;
                }
                tries[i].edited = editedArea(photo);
                good[i] = 1;
                const std::lock_guard lock(progressMutex);
                if (slotGood[static_cast<std::size_t>(show.slot)]++ > 0 || !options.progress)
                    continue;
                ++done;
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                options.progress({done, slots, done * kPatches, elapsed / done * (slots - done)});
            }
        });
        std::vector<bool> gave(shows.size());
        for (std::size_t i = 0; i < shows.size(); ++i) {
            tried[shows[i].photo] = 1;
            gave[i] = good[i] != 0;
            if (gave[i]) {
                madeGood.emplace(std::pair(shows[i].slot, shows[i].photo), std::move(tries[i]));
            } else {
                slotMessages[static_cast<std::size_t>(shows[i].slot)].push_back(why[i]);
            }
        }
        return gave;
    };
    // A detail square that failed a level is not tried in another: a photo with nothing to
    // edit would otherwise cost a try of each of its squares in every level.
    std::vector<std::size_t> fileOf(usable.size());
    std::vector<char> detail(usable.size());
    for (std::size_t v = 0; v < usable.size(); ++v) {
        fileOf[v] = usable[v].file;
        detail[v] = usable[v].detail > 0;
    }
    const std::vector<std::size_t> shown =
        spreadPhotos(slots, kImages, usable.size(), static_cast<std::size_t>(options.jobs),
                     tryShows, fileOf, detail);

    if (cancelled(options)) return ImportOutcome::Cancelled;
    const std::size_t none = usable.size();
    PatchCorners corners{};
    // A package with an empty slot is not written at all: the staging copy is thrown away.
    const bool full = std::find(shown.begin(), shown.end(), none) == shown.end();
    std::vector<char> written(slots, 0);
    forEachParallel(full ? slots : 0, options.jobs, [&](int slot) {
        const std::size_t pick = shown[static_cast<std::size_t>(slot)];
        const Photo& photo = madeGood.at({slot, pick}).photo;
        written[static_cast<std::size_t>(slot)] =
            writePhotoFiles(into, options.package, slot / kImages + 1, slot % kImages + 1, photo,
                            corners, slotMessages[static_cast<std::size_t>(slot)]);
    });
    std::array<int, kEditKinds> kinds{};
    for (int slot = 0; slot < slots; ++slot) {
        const std::size_t pick = shown[static_cast<std::size_t>(slot)];
        if (pick == none) continue;
        for (const Difference& d : madeGood.at({slot, pick}).photo.differences)
            ++kinds[static_cast<std::size_t>(d.edit)];
        const int level = slot / kImages;
        const auto levelStart = shown.begin() + level * kImages;
        if (std::find(levelStart, shown.begin() + slot, pick) != shown.begin() + slot) {
            slotMessages[static_cast<std::size_t>(slot)].push_back(
                "fewer than " + std::to_string(kImages) +
                " photos give five good edits for level " + std::to_string(level + 1) + ", so " +
                viewName(usable[pick]) + " shows twice in it");
        }
    }
    bool ok = full;
    for (int slot = 0; slot < slots; ++slot) {
        const auto& lines = slotMessages[static_cast<std::size_t>(slot)];
        messages.insert(messages.end(), lines.begin(), lines.end());
        if (shown[static_cast<std::size_t>(slot)] == none) {
            messages.push_back("no photo holds five good differences for " +
                               photoName(options.package, slot / kImages + 1, slot % kImages + 1));
        }
        ok = ok && written[static_cast<std::size_t>(slot)];
        summary.slotsFilled += shown[static_cast<std::size_t>(slot)] != none;
    }
    // A file is used when any of its squares is shown, failed when those tried all failed.
    std::vector<char> fileShown(read.size(), 0), fileTried(read.size(), 0);
    for (std::size_t pick = 0; pick < usable.size(); ++pick) {
        const std::size_t f = usable[pick].file;
        fileShown[f] |= std::find(shown.begin(), shown.end(), pick) != shown.end();
        fileTried[f] |= tried[pick];
    }
    std::vector<std::string> failed;
    std::size_t notNeeded = 0;
    for (std::size_t f = 0; f < read.size(); ++f) {
        if (!fileUsable[f]) continue;
        if (fileShown[f]) {
            ++summary.used;
        } else if (fileTried[f]) {
            failed.push_back(read[f].file.filename().string());
            summary.refused.emplace_back(failed.back(), "could not find five differences");
        } else {
            ++notNeeded;
        }
    }
    std::string used = "used " + std::to_string(summary.used) + " of " +
                       std::to_string(usableFiles) + " usable photos";
    for (std::size_t i = 0; i < failed.size(); ++i)
        used += (i == 0 ? "; no five good edits in " : ", ") + failed[i];
    if (notNeeded > 0) {
        used += "; " + std::to_string(notNeeded) + " not needed (the package was full without " +
                (notNeeded == 1 ? "it)" : "them)");
    }
    std::string kindsKept = "edits kept:";
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        if (kinds[k] > 0)
            kindsKept += " " + std::to_string(kinds[k]) + " " + editName(static_cast<Edit>(k));
    }
    messages.push_back(used + "; " + kindsKept);
    if (ok && !writePackageData(into, options.package, corners)) {
        messages.push_back("cannot write " + (into / plistName(options.package)).string());
        ok = false;
    }
    if (ok && cancelled(options)) return ImportOutcome::Cancelled;
    if (ok && !staging.commit(packFault)) {
        messages.push_back(packFault);
        ok = false;
    }
    return ok ? ImportOutcome::Written : ImportOutcome::Failed;
}

}  // namespace

ImportOutcome importPackage(const fs::path& photos, const fs::path& out,
                            const ImportOptions& options, std::vector<std::string>& messages,
                            ImportSummary* summary) {
    ImportSummary unused;
    // The staging copy is removed on the way out of importInto, whatever ends it.
    try {
        return importInto(photos, out, options, messages, summary ? *summary : unused);
    } catch (const std::exception& e) {
        messages.push_back(std::string("the import stopped: ") + e.what());
    } catch (...) {
        messages.push_back("the import stopped on an unknown error");
    }
    return ImportOutcome::Failed;
}

}  // namespace corvana::pack
