#include "Image.h"

#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "JpegErrors.h"

namespace corvana::pack {

Image Image::crop(int x, int y, int w, int h) const {
    Image out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 3)};
    for (int row = 0; row < h; ++row) std::memcpy(out.at(0, row), at(x, y + row), w * 3u);
    return out;
}

void Image::paste(const Image& part, int x, int y) {
    // The clipped start also shifts the source column: a part 10 wide pasted at x = -4 has x0 = 0
    // and x1 = 6, so its columns 4..9 are copied.
    const int x0 = std::max(0, x), x1 = std::min(width, x + part.width);
    for (int row = std::max(0, y); row < std::min(height, y + part.height); ++row) {
        if (x1 > x0) std::memcpy(at(x0, row), part.at(x0 - x, row - y), (x1 - x0) * 3u);
    }
}

namespace {

// Kept apart from any C++ object with a destructor, since longjmp skips destructors.
bool decodeJpegInto(const std::vector<std::uint8_t>& bytes, bool headerOnly, Image& out,
                    std::string& error) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpegErrorHandler(err);
    // An error in a later libjpeg call jumps back to this point with a nonzero value, so the
    // cleanup for failures sits here. `out` may by then hold a size or some rows, which is why the
    // callers drop it on false.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        error = err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    // The source only points into `bytes`, so the vector must stay unchanged until the
    // decompressor is destroyed.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    out.width = static_cast<int>(info.image_width);
    out.height = static_cast<int>(info.image_height);
    if (!headerOnly) {
        // Has to be set after the header is read, which picks a default, and before decompression
        // starts. Greyscale files then also arrive as three bytes a pixel, as the row size below
        // expects.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = out.at(0, static_cast<int>(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    // libjpeg treats damaged or cut-off data as a warning and fills in the missing pixels, so a
    // decode that ran to the end is still refused if warnings were counted.
    if (err.warnings > 0) {
        error = err.message;
        return false;
    }
    return true;
}

}  // namespace

bool looksLikeJpeg(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool jpegHeaderIntact(const std::vector<std::uint8_t>& bytes) {
    if (!looksLikeJpeg(bytes)) return false;
    // Starts just past the two-byte start marker and hops from segment to segment.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        const std::uint8_t marker = bytes[at + 1];
        // Segments with a length: APPn, DQT, DHT, SOFn, DRI, COM, ...; SOS ends the header.
        if (bytes[at] != 0xFF || marker < 0xC0 || marker == 0xD8 || marker == 0xD9 ||
            (marker >= 0xD0 && marker <= 0xD7)) {
            return false;
        }
        // The big-endian length counts its own two bytes but not the marker's: FF DD 00 04 plus
        // two data bytes has length 4, and the walk moves on by 6. A length below 2 is therefore
        // impossible, and one that runs past the end marks a damaged file.
        const std::size_t length = (bytes[at + 2] << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > bytes.size()) return false;
        if (marker == 0xDA) return true;
        at += 2 + length;
    }
    return false;
}

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality, const JpegMarkers& markers) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // libjpeg allocates this buffer and may replace it as the data grows, so pointer and size are
    // read only after jpeg_finish_compress, and the buffer is released with free().
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The defaults halve the colour resolution, so the factors are reset after jpeg_set_defaults.
    // With 1 × 1 for the three components a block covers 8 × 8 pixels in colour as well as in
    // brightness.
    for (int c = 0; c < 3; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    info.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&info, TRUE);
    // Markers have to come after jpeg_start_compress and before the first row. The EXIF block goes
    // out as one segment, so it must fit in 65533 bytes; the profile call splits its data itself.
    if (!markers.exif.empty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, markers.exif.data(),
                          static_cast<unsigned>(markers.exif.size()));
    }
    if (!markers.icc.empty()) {
        jpeg_write_icc_profile(&info, markers.icc.data(),
                               static_cast<unsigned>(markers.icc.size()));
    }
    while (info.next_scanline < info.image_height) {
        // libjpeg's API takes non-const rows; it only reads them.
        JSAMPROW row = const_cast<std::uint8_t*>(image.at(0, static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&info);
    return out;
}

Image decodeJpeg(const std::vector<std::uint8_t>& bytes, std::string& error) {
    Image out;
    if (!looksLikeJpeg(bytes)) {
        error = "not a JPEG";
        return {};
    }
    if (!decodeJpegInto(bytes, false, out, error)) return {};
    return out;
}

bool jpegSize(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    Image header;
    std::string error;
    // Decodes into a local image, so `width` and `height` keep their old values on failure.
    if (!looksLikeJpeg(bytes) || !decodeJpegInto(bytes, true, header, error)) return false;
    width = header.width;
    height = header.height;
    return true;
}

bool readFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
              std::string& error) {
    namespace fs = std::filesystem;
    bytes.clear();
    std::error_code ec;
    // Follows symbolic links, so a link to a regular file is accepted. The overload with an error
    // code does not throw.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        error = "missing";
        return false;
    }
    if (fs::is_directory(status)) {
        error = "a folder, not a file";
        return false;
    }
    // A device or a pipe could give bytes without end.
    if (!fs::is_regular_file(status)) {
        error = "not a regular file";
        return false;
    }
    // stdio, not a stream: a stream's read error is an exception nobody here catches.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    std::uint8_t chunk[64 * 1024];
    // fread gives 0 both at the end of the file and on an error; ferror tells them apart after the
    // loop, and the bytes read so far are then dropped.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (std::ferror(file.get())) {
        error = std::string("cannot read: ") + std::strerror(errno);
        bytes.clear();
        return false;
    }
    return true;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path, bool& ok) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ok = readFile(path, bytes, error);
    return bytes;
}

namespace {

// Every byte, across short writes and interrupted ones.
bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A device or a pipe (/dev/stdout, /dev/full) takes the bytes where it is: there is nothing
// beside it to rename into place. A full device fails the write or the close.
bool writeInPlace(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes);
    return ::close(fd) == 0 && written;
}

bool syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
               Durable durable) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        return !fs::is_directory(status) && writeInPlace(path, bytes);
    }
    // Through a link to the file it names, so the link stays a link.
    const bool link = fs::is_symlink(fs::symlink_status(path, error));
    const fs::path target = link ? fs::weakly_canonical(path, error) : path;
    if (link && error) return false;
    // Beside the target, so the rename stays on one file system and a failed write leaves the
    // old file; a name unique to this write, as jobs write side by side.
    static std::atomic<unsigned> s_written{0};
    fs::path temporary = target;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(s_written++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // On the disk before the rename: a crash then leaves the old file or the new one, whole.
    const bool now = durable == Durable::Now;
    const bool written = writeAll(fd, bytes) && (!now || ::fsync(fd) == 0);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return !now || syncFolder(target.parent_path());
}

}  // namespace corvana::pack
