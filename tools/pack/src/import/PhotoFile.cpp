/*
 * Turns a file or a block of bytes into an upright sRGB picture, or into a reason for refusing it.
 * Both entry points wrap their source in a PhotoInput and meet in decodeFrom, which picks a
 * decoder by the first bytes, not the file's name, then applies orientation and colour profile to
 * the result. A damaged orientation or profile becomes a note and the picture is kept; an unknown
 * format leaves the image empty and sets `why`. The budget share travels with the picture.
 */
#include "PhotoFile.h"

#include <fcntl.h>
#include <libexif/exif-data.h>
#include <libexif/exif-log.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "ColourProfile.h"
#include "Orientation.h"
#include "PhotoFormats.h"

namespace corvana::pack {

namespace fs = std::filesystem;

// Integer division loses nothing here: at height 5000 the quotient is 20000, so a width of 20000
// passes and 20001 is refused. The zero check must come first, since height is the divisor.
bool sizeAllowed(std::int64_t width, std::int64_t height, std::string& why) {
    if (width <= 0 || height <= 0) {
        why = "no size in its header";
        return false;
    }
    // Divided, not multiplied: a header's two 32-bit sides overflow a signed product.
    if (width > kMaxPhotoPixels / height) {
        why = "too large (" + std::to_string(width) + " × " + std::to_string(height) +
              ", at most " + std::to_string(kMaxPhotoPixels / 1'000'000) + " megapixels)";
        return false;
    }
    return true;
}

// A refused size takes nothing from the budget. The call may block until other shares are given
// back; without a budget `out.memory` stays as it was.
bool admit(std::int64_t width, std::int64_t height, std::int64_t bytes,
           const DecodeRequest& request, StoredPhoto& out) {
    if (!sizeAllowed(width, height, out.error)) return false;
    if (request.memory) out.memory = request.memory->take(bytes);
    return true;
}

std::size_t PhotoInput::read(void* into, std::size_t count) {
    // m_offset never passes m_size, so the subtraction cannot wrap; at the end it gives a count of
    // 0.
    count = std::min(count, m_size - m_offset);
    std::size_t got = count;
    if (m_file) {
        got = std::fread(into, 1, count, m_file);
    } else if (count > 0) {
        std::memcpy(into, m_data + m_offset, count);
    }
    m_offset += got;
    return got;
}

bool PhotoInput::rest(std::vector<std::uint8_t>& bytes) {
    bytes.resize(m_size - m_offset);
    const bool whole = read(bytes.data(), bytes.size()) == bytes.size();
    // All or nothing: a file that ends before its stated size must not leave a zero-filled tail
    // that looks like data.
    if (!whole) bytes.clear();
    return whole;
}

bool PhotoInput::seek(std::size_t position) {
    if (position > m_size) return false;
    // The stream moves before m_offset does, so a failed fseek leaves the recorded position as it
    // was.
    if (m_file && std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) return false;
    m_offset = position;
    return true;
}

namespace {

void noteCorruptExif(ExifLog*, ExifLogCode code, const char*, const char*, va_list, void* data) {
    if (code == EXIF_LOG_CODE_CORRUPT_DATA) *static_cast<bool*>(data) = true;
}

}  // namespace

int exifOrientation(const std::uint8_t* data, std::size_t size, bool& damaged) {
    if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
        data += 6;
        size -= 6;
    }
    // libexif wants the "Exif" prefix or a JPEG around the TIFF block; give it the prefix.
    std::vector<std::uint8_t> block(6 + size);
    std::memcpy(block.data(), "Exif\0\0", 6);
    std::memcpy(block.data() + 6, data, size);
    // libexif reports corruption through its log, and the callback sets this flag by pointer, so
    // the flag must outlive the log released below.
    bool corrupt = false;
    ExifLog* log = exif_log_new();
    exif_log_set_func(log, noteCorruptExif, &corrupt);
    ExifData* exif = exif_data_new();
    exif_data_log(exif, log);
    exif_data_load_data(exif, block.data(), static_cast<unsigned>(block.size()));
    int orientation = 1;
    bool found = false;
    if (ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
        // exif_get_short reads two bytes with no length check of its own, hence these tests. Byte
        // order matters: 00 06 is 6 in big-endian data but 1536 in little-endian.
        if (entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->data &&
            entry->size >= 2) {
            orientation = exif_get_short(entry->data, exif_data_get_byte_order(exif));
            found = true;
        }
    }
    const bool empty = exif->ifd[EXIF_IFD_0]->count == 0;
    exif_data_unref(exif);
    exif_log_unref(log);
    if (found && (orientation < 1 || orientation > 8)) {
        damaged = true;
        return 1;
    }
    // A usable orientation outweighs corruption elsewhere in the block; a sound block with other
    // IFD 0 entries and no orientation just means 1.
    if (!found && (corrupt || empty)) damaged = true;
    return found ? orientation : 1;
}

namespace {

std::string megabytes(std::int64_t bytes) {
    return std::to_string((bytes + 500'000) / 1'000'000) + " MB";
}

// What a file's status says it is when it cannot be a photo; empty when it may be one.
std::string refusedByStatus(bool regular, bool folder, bool pipe, std::int64_t size) {
    if (folder) return "a folder, not a photo";
    if (pipe) return "a pipe, not a photo";
    if (!regular) return "a device or other special file, not a photo";
    if (size > kMaxPhotoFileBytes) {
        return "too big a file (" + megabytes(size) + ", at most " + megabytes(kMaxPhotoFileBytes) +
               "; a video?)";
    }
    return {};
}

DecodedPhoto decodeFrom(PhotoInput& input, const DecodeRequest& request) {
    std::uint8_t start[64] = {};
    const std::size_t got = input.read(start, sizeof start);
    StoredPhoto stored;
    // The decoders must start at the first byte, so the input is rewound after the bytes used for
    // recognition.
    if (!input.seek(0)) {
        stored.error = "cannot be read";
    } else if (looksLikeJpeg(std::vector<std::uint8_t>(start, start + got))) {
        stored = readJpegPhoto(input, request);
    } else if (looksLikePng(start, got)) {
        stored = readPngPhoto(input, request);
    } else if (looksLikeWebp(start, got)) {
        stored = readWebpPhoto(input, request);
    } else if (looksLikeHeif(start, got)) {
        stored = readHeifPhoto(input, request);
    } else {
        stored.error = "not a JPEG, PNG, WebP or HEIF picture";
    }
    DecodedPhoto out;
    out.memory = std::move(stored.memory);
    if (stored.image.empty()) {
        out.why = stored.error.empty() ? "no picture in it" : stored.error;
        // A decoder may have been granted memory before it failed; giving it back here lets
        // waiting photos start before the caller drops the result.
        out.memory.release();
        return out;
    }
    if (stored.orientationDamaged) {
        out.notes.push_back("its EXIF block is damaged; imported without turning it");
        stored.orientation = 1;
    }
    const bool swaps = stored.orientation >= 5;
    // Taken from the header's size, not the decoded one: a 4000 × 3000 photo with orientation 6
    // reports 3000 × 4000 even when decoded smaller.
    out.fullWidth = swaps ? stored.height : stored.width;
    out.fullHeight = swaps ? stored.width : stored.height;
    const std::vector<std::uint8_t> icc = std::move(stored.icc);
    out.image = applyOrientation(std::move(stored.image), stored.orientation);
    std::string why;
    if (stored.iccDamaged) {
        out.notes.push_back("its colour profile is damaged; imported without converting it");
    } else if (!icc.empty() && !convertToSrgb(out.image, icc, why)) {
        out.notes.push_back(why + "; imported without converting it");
    }
    return out;
}

}  // namespace

DecodedPhoto decodePhoto(const std::vector<std::uint8_t>& bytes, int wantedSide,
                         PhotoMemory* memory) {
    PhotoInput input(bytes.data(), bytes.size());
    return decodeFrom(input, {wantedSide, memory});
}

std::string refusedBeforeReading(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (ec) return "cannot be read (" + ec.message() + ")";
    const bool regular = fs::is_regular_file(status);
    const std::int64_t size = regular ? static_cast<std::int64_t>(fs::file_size(file, ec)) : 0;
    return refusedByStatus(regular, fs::is_directory(status), fs::is_fifo(status), size);
}

DecodedPhoto decodePhotoFile(const fs::path& file, int wantedSide, PhotoMemory* memory) {
    DecodedPhoto out;
    // Opened without waiting, so a pipe put where a photo was cannot hold the import up; what
    // was opened is then looked at, not the name again.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.why = std::string("cannot be read (") + std::strerror(errno) + ")";
        return out;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        out.why = std::string("cannot be read (") + std::strerror(errno) + ")";
        ::close(fd);
        return out;
    }
    out.why = refusedByStatus(S_ISREG(status.st_mode), S_ISDIR(status.st_mode),
                              S_ISFIFO(status.st_mode), status.st_size);
    // Once fdopen succeeds the stream owns fd and fclose closes it; when fdopen fails or is not
    // called, fd must still be closed by hand, as the branch below does.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(
        out.why.empty() ? ::fdopen(fd, "rb") : nullptr, std::fclose);
    if (!out.why.empty() || !stream) {
        if (!stream) ::close(fd);
        if (out.why.empty()) out.why = "cannot be read";
        return out;
    }
    // The size from fstat caps the reads, so bytes appended afterwards are ignored. The input
    // borrows the stream, which closes when this function returns.
    PhotoInput input(stream.get(), static_cast<std::size_t>(status.st_size));
    return decodeFrom(input, {wantedSide, memory});
}

}  // namespace corvana::pack
