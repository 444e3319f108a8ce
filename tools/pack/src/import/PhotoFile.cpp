/*
 * Turns the bytes of a photo file into an upright picture, or a reason for refusing it. The
 * leading bytes, not a file name, choose the format's reader, which fills a StoredPhoto;
 * decodePhoto then turns the pixels and converts their colours. An empty image is what marks a
 * refusal, while a damaged EXIF block or colour profile only adds a note.
 */
#include "PhotoFile.h"

#include <libexif/exif-data.h>
#include <libexif/exif-log.h>

#include <cstring>

#include "ColourProfile.h"
#include "Orientation.h"
#include "PhotoFormats.h"

namespace corvana::pack {

bool sizeAllowed(std::int64_t width, std::int64_t height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "no size in its header";
        return false;
    }
    // The limit itself passes: 10000 × 10000 is accepted, 12000 × 9000 is refused.
    if (width * height > kMaxPhotoPixels) {
        why = "too large (" + std::to_string(width) + " × " + std::to_string(height) +
              ", at most " + std::to_string(kMaxPhotoPixels / 1'000'000) + " megapixels)";
        return false;
    }
    return true;
}

bool looksLikePng(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() > 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

StoredPhoto readPngPhoto(const std::vector<std::uint8_t>& bytes) {
    StoredPhoto out;
    // The IHDR chunk comes first: width and height, big-endian, at bytes 16..23.
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        out.error = "PNG without its header";
        return out;
    }
    auto be32 = [&](std::size_t at) {
        return (std::int64_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) |
               bytes[at + 3];
    };
    // A side in the header is 32 bits unsigned and may not fit an int, so the kept size is capped
    // at 2^30; the check below gets the uncapped numbers, and runs before decodePng.
    out.width = static_cast<int>(std::min<std::int64_t>(be32(16), 1 << 30));
    out.height = static_cast<int>(std::min<std::int64_t>(be32(20), 1 << 30));
    if (!sizeAllowed(be32(16), be32(20), out.error)) return out;
    out.image = decodePng(bytes, out.error);
    return out;
}

namespace {

void noteCorruptExif(ExifLog*, ExifLogCode code, const char*, const char*, va_list, void* data) {
    // `data` is the `corrupt` flag of exifOrientation, set while libexif loads the block.
    if (code == EXIF_LOG_CODE_CORRUPT_DATA) *static_cast<bool*>(data) = true;
}

}  // namespace

// Only ever sets `damaged` to true, so the caller must start it as false.
int exifOrientation(const std::uint8_t* data, std::size_t size, bool& damaged) {
    if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
        data += 6;
        size -= 6;
    }
    // libexif wants the "Exif" prefix or a JPEG around the TIFF block; give it the prefix.
    std::vector<std::uint8_t> block(6 + size);
    std::memcpy(block.data(), "Exif\0\0", 6);
    std::memcpy(block.data() + 6, data, size);
    bool corrupt = false;
    ExifLog* log = exif_log_new();
    exif_log_set_func(log, noteCorruptExif, &corrupt);
    ExifData* exif = exif_data_new();
    // The log must be attached before the data is loaded, or corruption found while parsing goes
    // unnoticed.
    exif_data_log(exif, log);
    exif_data_load_data(exif, block.data(), static_cast<unsigned>(block.size()));
    int orientation = 1;
    bool found = false;
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
        if (entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->data &&
            entry->size >= 2) {
            orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
            found = true;
        }
    }
    // Read before the unref below, which frees the directories.
    const bool empty = exif->ifd[EXIF_IFD_0]->count == 0;
    exif_data_unref(exif);
    exif_log_unref(log);
    if (found && (orientation < 1 || orientation > 8)) {
        damaged = true;
        return 1;
    }
    // A block with other tags but no orientation is sound and means 1; it counts as damaged only
    // if libexif reported corruption or the first directory is empty. Corruption elsewhere is
    // ignored once an orientation was found.
    if (!found && (corrupt || empty)) damaged = true;
    return found ? orientation : 1;
}

DecodedPhoto decodePhoto(const std::vector<std::uint8_t>& bytes, int wantedSide) {
    StoredPhoto stored;
    if (looksLikeJpeg(bytes))
        stored = readJpegPhoto(bytes, wantedSide);
    else if (looksLikePng(bytes))
        stored = readPngPhoto(bytes);
    else if (looksLikeWebp(bytes))
        stored = readWebpPhoto(bytes, wantedSide);
    else if (looksLikeHeif(bytes))
        stored = readHeifPhoto(bytes);
    else
        stored.error = "not a JPEG, PNG, WebP or HEIF picture";
    DecodedPhoto out;
    if (stored.image.empty()) {
        out.why = stored.error.empty() ? "no picture in it" : stored.error;
        return out;
    }
    if (stored.orientationDamaged) {
        out.notes.push_back("its EXIF block is damaged; imported without turning it");
        stored.orientation = 1;
    }
    out.image = applyOrientation(stored.image, stored.orientation);
    const bool swaps = stored.orientation >= 5;
    // Taken from the header, not the decoded image, which may be reduced: a stored 4000 × 3000
    // with orientation 6 gives 3000 × 4000.
    out.fullWidth = swaps ? stored.height : stored.width;
    out.fullHeight = swaps ? stored.width : stored.height;
    std::string why;
    if (stored.iccDamaged) {
        out.notes.push_back("its colour profile is damaged; imported without converting it");
    } else if (!stored.icc.empty() && !convertToSrgb(out.image, stored.icc, why)) {
        out.notes.push_back(why + "; imported without converting it");
    }
    return out;
}

}  // namespace corvana::pack
