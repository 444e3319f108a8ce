// JPEG photos: the size from the header before any pixel buffer, DCT scaling for big photos,
// the EXIF (APP1) and ICC (APP2) markers kept for orientation and colour.
#include <cstdlib>
#include <cstring>

#include "JpegErrors.h"
#include "PhotoFormats.h"

namespace corvana::pack {

namespace {

jpeg_saved_marker_ptr findExif(jpeg_decompress_struct& info) {
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            return m;
        }
    }
    return nullptr;
}

// The largest libjpeg scale 1/1, 1/2, 1/4 or 1/8 whose shorter side still reaches `wanted`.
unsigned scaleFor(unsigned width, unsigned height, int wanted) {
    const unsigned shorter = std::min(width, height);
    unsigned denom = 1;
    while (wanted > 0 && denom < 8 && shorter / (denom * 2) >= static_cast<unsigned>(wanted)) {
        denom *= 2;
    }
    return denom;
}

// Kept apart from objects with destructors that own memory across the jumps; `out` is only
// resized after the last point a jump can skip its destructor safely.
bool decodeInto(const std::vector<std::uint8_t>& bytes, int wantedSide, StoredPhoto& out,
                JOCTET** icc, unsigned* iccSize) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpegErrorHandler(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        out.error = err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    out.width = static_cast<int>(info.image_width);
    out.height = static_cast<int>(info.image_height);
    if (!sizeAllowed(info.image_width, info.image_height, out.error)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (const jpeg_saved_marker_ptr exif = findExif(info)) {
        out.orientation =
            exifOrientation(exif->data + 6, exif->data_length - 6, out.orientationDamaged);
    }
    // A broken profile is a warning of its own; the photo is still good without it.
    const int warningsBefore = err.warnings;
    if (!jpeg_read_icc_profile(&info, icc, iccSize) && err.warnings > warningsBefore) {
        out.iccDamaged = true;
        err.warnings = warningsBefore;
    }
    info.out_color_space = JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = scaleFor(info.image_width, info.image_height, wantedSide);
    jpeg_start_decompress(&info);
    out.image.width = static_cast<int>(info.output_width);
    out.image.height = static_cast<int>(info.output_height);
    out.image.rgb.resize(static_cast<std::size_t>(out.image.width) * out.image.height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.image.at(0, static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (err.warnings > 0) {
        out.error = err.message;
        return false;
    }
    return true;
}

}  // namespace

StoredPhoto readJpegPhoto(const std::vector<std::uint8_t>& bytes, int wantedSide) {
    StoredPhoto out;
    JOCTET* icc = nullptr;
    unsigned iccSize = 0;
    const bool ok = decodeInto(bytes, wantedSide, out, &icc, &iccSize);
    if (icc) {
        if (ok) out.icc.assign(icc, icc + iccSize);
        std::free(icc);
    }
    if (!ok) out.image = {};
    return out;
}

}  // namespace corvana::pack
