/*
 * Turns a folder of photos into a package of spot-the-difference pictures. Each usable photo is
 * cropped and scaled to a fixed square, then every level and image slot takes a photo and looks
 * for textured regions where an automatic edit passes the fairness check. Edits are computed from
 * the untouched photo and blended in through a soft round mask. The random choices come from a
 * generator seeded by the given seed and the slot, so the number and order of draws are part of
 * the result: an extra draw changes the edits that follow it.
 */
#include "Import.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "Pack.h"

namespace corvana::pack {

namespace fs = std::filesystem;

namespace {


// The size test comes first so that the comparison cannot read past the end.
bool isPng(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() > 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

// Crops the longer side equally at both ends: a 1600 × 1200 photo loses 200 columns on the left
// and 200 on the right, and the middle 1200 × 1200 is scaled to the photo size.
Image centreSquare(const Image& source) {
    const int side = std::min(source.width, source.height);
    cairo_surface_t* input = toSurface(source);
    cairo_surface_t* output =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kPhotoSize, kPhotoSize);
    cairo_t* cr = cairo_create(output);
    const double scale = static_cast<double>(kPhotoSize) / side;
    cairo_scale(cr, scale, scale);
    // The offset is in source pixels because the scale is already set.
    cairo_set_source_surface(cr, input, -(source.width - side) / 2.0,
                             -(source.height - side) / 2.0);
    // Filter and extend belong to the current source pattern, so they are set after the source.
    // Padding repeats the border pixels; otherwise filtering at the rim would mix in transparent
    // black.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    Image out = fromSurface(output);
    cairo_surface_destroy(output);
    cairo_surface_destroy(input);
    return out;
}

// A square region of the photo chosen for an edit, and how much texture it holds.
struct Region {
    int x, y, size;
    double texture;
};

double textureOf(const Image& image, int x0, int y0, int size) {
    double sum = 0;
    // Starting one pixel in keeps the left and upper neighbours inside the square. Steps of 2
    // visit a quarter of the pixels for an even size, 36 × 36 = 1296 for size 72, which is the
    // divisor at the end.
    for (int y = y0 + 1; y < y0 + size; y += 2) {
        for (int x = x0 + 1; x < x0 + size; x += 2) {
            const std::uint8_t* p = image.at(x, y);
            const std::uint8_t* left = image.at(x - 1, y);
            const std::uint8_t* up = image.at(x, y - 1);
            for (int c = 0; c < 3; ++c) sum += std::abs(p[c] - left[c]) + std::abs(p[c] - up[c]);
        }
    }
    return sum / (size * size / 4.0);
}

// Weight of pixel (x, y) inside the region's ellipse, feathered over a few pixels so the
// edit blends into the photo.
double maskAt(const Region& r, int x, int y) {
    const double half = r.size / 2.0;
    const double dx = (x + 0.5 - r.x - half) / half, dy = (y + 0.5 - r.y - half) / half;
    const double d = std::sqrt(dx * dx + dy * dy);
    // (1 - d) * half is the distance to the rim in pixels, so the weight climbs from 0 at the rim
    // to 1 three pixels inside. Corners of the square have d above 1 and stay untouched.
    return std::clamp((1.0 - d) * half / 3.0, 0.0, 1.0);
}

void blend(std::uint8_t* out, const std::uint8_t* in, double weight) {
    for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<std::uint8_t>(std::lround(out[c] * (1 - weight) + in[c] * weight));
    }
}

// Hue comes out in degrees from 0 up to 360, saturation and value in 0..1. Greys have no hue and
// get 0.
void rgbToHsv(const std::uint8_t* p, double& h, double& s, double& v) {
    const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    v = hi;
    s = hi > 0 ? d / hi : 0;
    // Adding 6 before the remainder keeps hues between magenta and red positive: (255, 0, 51)
    // gives -0.2 + 6 = 5.8, which is 348 degrees.
    if (d == 0)
        h = 0;
    else if (hi == r)
        h = std::fmod((g - b) / d + 6, 6);
    else if (hi == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    h *= 60;
}

// Expects a hue from 0 up to 360. `c` is the strongest channel and `x` the middle one, both before
// the lift `m`: hue 90 at full saturation and value gives x = 0.5 and the pixel (128, 255, 0).
void hsvToRgb(double h, double s, double v, std::uint8_t* p) {
    const double c = v * s, x = c * (1 - std::abs(std::fmod(h / 60, 2) - 1)), m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) {
        r = c;
        g = x;
    } else if (h < 120) {
        r = x;
        g = c;
    } else if (h < 180) {
        g = c;
        b = x;
    } else if (h < 240) {
        g = x;
        b = c;
    } else if (h < 300) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    p[0] = static_cast<std::uint8_t>(std::lround((r + m) * 255));
    p[1] = static_cast<std::uint8_t>(std::lround((g + m) * 255));
    p[2] = static_cast<std::uint8_t>(std::lround((b + m) * 255));
}

// The edited photo: `source(x, y)` gives the pixel that replaces (x, y) inside the mask.
template <typename Source>
Image remap(const Image& base, const Region& r, Source source) {
    // Edits go into a copy while the sources below read `base`, so a pixel replaced earlier is
    // never picked up as input for a later one.
    Image out = base;
    for (int y = r.y; y < r.y + r.size; ++y) {
        for (int x = r.x; x < r.x + r.size; ++x) {
            const double weight = maskAt(r, x, y);
            if (weight <= 0) continue;
            std::uint8_t replacement[3];
            source(x, y, replacement);
            blend(out.at(x, y), replacement, weight);
        }
    }
    return out;
}

Image applyImportEdit(const Image& base, const Region& r, Edit edit, int level, Rng& rng) {
    // Doubled because an even size puts the centre between two pixels: x = 8 and size 72 give 87,
    // so mirroring maps column 8 to 79 and 79 back to 8.
    const int cx2 = 2 * r.x + r.size - 1, cy2 = 2 * r.y + r.size - 1;  // twice the centre
    switch (edit) {
        case Edit::Recolour: {
            // Later levels turn the hue less and colour grey parts more faintly.
            const double strength = 1.0 - (level - 1) / 10.0;
            const double turn = rng.range(60, 100) + 100 * strength;
            const double saturation = 0.2 + 0.35 * strength;
            return remap(base, r, [&](int x, int y, std::uint8_t* p) {
                double h, s, v;
                rgbToHsv(base.at(x, y), h, s, v);
                // The lower bounds on saturation and value give grey and near-black pixels a
                // visible colour; turning the hue alone would leave them as they are.
                hsvToRgb(std::fmod(h + turn, 360), std::max(s, saturation), std::max(v, 0.35), p);
            });
        }
        case Edit::Mirror:
            return remap(base, r, [&](int x, int y, std::uint8_t* p) {
                std::copy_n(base.at(cx2 - x, y), 3, p);
            });
        case Edit::Rotate: {
            const bool half = rng.chance(0.5);
            return remap(base, r, [&](int x, int y, std::uint8_t* p) {
                // Quarter or half turn about the centre, exact on the pixel grid.
                const int dx = 2 * x - cx2, dy = 2 * y - cy2;
                // With both centres at 87, the quarter turn fills corner (8, 8) from (79, 8), so
                // the content turns anticlockwise. cx2 - dy and cy2 + dx are even, so halving
                // loses nothing.
                const int sx = half ? cx2 - x : (cx2 - dy) / 2,
                          sy = half ? cy2 - y : (cy2 + dx) / 2;
                std::copy_n(
                    base.at(std::clamp(sx, 0, base.width - 1), std::clamp(sy, 0, base.height - 1)),
                    3, p);
            });
        }
        case Edit::Clone: {
            // A neighbouring piece of the photo, one region away, copied over this one.
            const int dir = rng.between(0, 3);
            const int ox = dir == 0 ? r.size : dir == 1 ? -r.size : 0;
            const int oy = dir == 2 ? r.size : dir == 3 ? -r.size : 0;
            return remap(base, r, [&](int x, int y, std::uint8_t* p) {
                // Where the neighbouring piece reaches past the photo, clamping repeats its border
                // pixels.
                std::copy_n(base.at(std::clamp(x + ox, 0, base.width - 1),
                                    std::clamp(y + oy, 0, base.height - 1)),
                            3, p);
            });
        }
        case Edit::Blur: {
            constexpr int kRadius = 6;
            return remap(base, r, [&](int x, int y, std::uint8_t* p) {
                int sum[3] = {0, 0, 0}, count = 0;
                // Averages 7 × 7 = 49 samples, two pixels apart, around the pixel.
                for (int dy = -kRadius; dy <= kRadius; dy += 2) {
                    for (int dx = -kRadius; dx <= kRadius; dx += 2) {
                        const std::uint8_t* q = base.at(std::clamp(x + dx, 0, base.width - 1),
                                                        std::clamp(y + dy, 0, base.height - 1));
                        for (int c = 0; c < 3; ++c) sum[c] += q[c];
                        ++count;
                    }
                }
                for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(sum[c] / count);
            });
        }
        default:
            return base;
    }
}

// Whether the patch of an edit in `region` could sit apart from those already chosen; saves
// editing and measuring regions that would be turned down anyway.
bool roomFor(const Region& region, const Photo& photo, int chosen, bool spread) {
    // Eight pixels a side is what the margin and the block grid add to an edit that fills its
    // region: from x = 16 and size 72, 16 - 3 snaps down to 8 and 88 + 3 snaps up to 96.
    const Rect likely{region.x - 8, region.y - 8, region.size + 16, region.size + 16};
    for (int i = 0; i < chosen; ++i) {
        // Looks at the first `chosen` entries only, since those are the accepted ones.
        const Rect& other = photo.differences[static_cast<std::size_t>(i)].change.rect;
        if (!separated(likely, other)) return false;
        if (spread && gridCell(likely, kPhotoSize) == gridCell(other, kPhotoSize)) return false;
    }
    return true;
}

}  // namespace

Image loadPhoto(const fs::path& file, std::string& why) {
    bool ok = false;
    const std::vector<std::uint8_t> bytes = readFile(file, ok);
    if (!ok) {
        why = "cannot be read";
        return {};
    }
    std::string error;
    Image image;
    if (looksLikeJpeg(bytes))
        image = decodeJpeg(bytes, error);
    else if (isPng(bytes))
        image = decodePng(bytes, error);
    else
        error = "neither JPEG nor PNG";
    if (image.empty()) {
        why = error;
        return {};
    }
    // The shorter side counts because it becomes the side of the cropped square.
    if (std::min(image.width, image.height) < kImportMinSide) {
        why = "too small (" + std::to_string(image.width) + " × " + std::to_string(image.height) +
              ", needs " + std::to_string(kImportMinSide) + " px a side)";
        return {};
    }
    return centreSquare(image);
}

bool synthesiseDifferences(int level, int slot, std::uint32_t seed, Photo& photo) {
    static constexpr Edit kEdits[] = {Edit::Recolour, Edit::Mirror, Edit::Clone, Edit::Blur,
                                      Edit::Rotate};
    const Difficulty difficulty = Difficulty::forLevel(level);
    Rng rng({seed, static_cast<std::uint64_t>(slot), 0x1a9047});
    // Rounded down to a multiple of 8: level 1 gives 72, level 2 gives 67.5, rounded to 68 and cut
    // to 64, and level 8 gives 40.
    const int size = static_cast<int>(std::lround(72 - 4.5 * (level - 1))) / 8 * 8;
    std::vector<Region> regions;
    // Regions lie on the 8-pixel grid and stay 8 pixels away from the photo's border, which leaves
    // room for the patch around them.
    for (int y = 8; y + size + 8 <= kPhotoSize; y += 8) {
        for (int x = 8; x + size + 8 <= kPhotoSize; x += 8) {
            // A little noise so repeated photos pick different regions.
            regions.push_back(
                {x, y, size, textureOf(photo.image, x, y, size) * rng.range(0.8, 1.2)});
        }
    }
    std::sort(regions.begin(), regions.end(),
              [](const Region& a, const Region& b) { return a.texture > b.texture; });
    int chosen = 0;
    const int firstEdit = rng.between(0, 4);
    // The first pass wants every difference in its own cell of the 3 × 3 grid. If that yields too
    // few, the second goes through the regions again, from the most textured down, and asks only
    // for the gap between patches.
    for (int pass = 0; pass < 2 && chosen < kPatches; ++pass) {
        for (const Region& region : regions) {
            if (chosen == kPatches) break;
            if (!roomFor(region, photo, chosen, pass == 0)) continue;
            for (int e = 0; e < 5; ++e) {
                // The kind to try first moves on with each accepted difference, so kinds vary
                // within a photo: firstEdit 3 with 2 chosen starts at index 0, Recolour. The other
                // kinds follow if it is turned down.
                const Edit edit = kEdits[(firstEdit + chosen + e) % 5];
                const Image changed = applyImportEdit(photo.image, region, edit, level, rng);
                if (acceptDifference(photo.image, changed, edit, difficulty, pass == 0, photo,
                                     chosen)) {
                    ++chosen;
                    break;
                }
            }
        }
    }
    return chosen == kPatches;
}

bool importPackage(const fs::path& photos, const fs::path& out, int package, std::uint32_t seed,
                   std::vector<std::string>& messages) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(photos, ec)) {
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    if (ec) {
        messages.push_back("cannot read the folder " + photos.string() + ": " + ec.message());
        return false;
    }
    // Directory order is unspecified; sorting keeps the pairing of photos and slots the same from
    // run to run.
    std::sort(files.begin(), files.end());
    std::vector<Image> usable;
    for (const fs::path& file : files) {
        std::string why;
        Image image = loadPhoto(file, why);
        if (image.empty()) {
            messages.push_back("skipped " + file.string() + ": " + why);
            continue;
        }
        usable.push_back(std::move(image));
    }
    if (usable.empty()) {
        messages.push_back("no usable photo in " + photos.string());
        return false;
    }
    fs::create_directories(out, ec);
    PatchCorners corners{};
    std::vector<std::string> errors;
    const int slots = kLevels * kImages;
    for (int slot = 0; slot < slots; ++slot) {
        // Slots run through the images of level 1, then those of level 2, and so on; both numbers
        // count from 1.
        const int level = slot / kImages + 1, image = slot % kImages + 1;
        // Photos repeat in turn; one with too little in it gives way to the next.
        bool done = false;
        // With 3 photos, slot 4 tries index 1, then 2, then 0, so a photo is tried at most once
        // for a slot.
        for (std::size_t k = 0; k < usable.size() && !done; ++k) {
            // A fresh copy for each try, so differences found in a photo that fell short do not
            // carry over. Files are written only once the full set is found.
            Photo photo;
            photo.image = usable[(static_cast<std::size_t>(slot) + k) % usable.size()];
            done = synthesiseDifferences(level, slot, seed, photo) &&
                   writePhotoFiles(out, package, level, image, photo, corners, errors);
        }
        if (!done) {
            // Write errors are gathered along the way and passed on only when a slot fails.
            messages.insert(messages.end(), errors.begin(), errors.end());
            messages.push_back("no photo holds five fair differences for " +
                               photoName(package, level, image));
            return false;
        }
    }
    if (!writePackageData(out, package, corners)) {
        messages.push_back("cannot write " + (out / plistName(package)).string());
        return false;
    }
    return true;
}

}  // namespace corvana::pack
