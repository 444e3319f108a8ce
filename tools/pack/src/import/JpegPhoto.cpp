// JPEG photos: the size from the header before any pixel buffer, DCT scaling for big photos,
// the EXIF (APP1) and ICC (APP2) markers kept for orientation and colour. CMYK and YCCK
// photos (scanners, print work) are converted to RGB, through their profile when they have one.
#include <jerror.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ColourProfile.h"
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

// libjpeg reads through this as it decodes, so a file is never held whole.
struct JpegSource {
    jpeg_source_mgr mgr;
    PhotoInput* input;
    JOCTET buffer[64 * 1024];
};

void initSource(j_decompress_ptr) {}

boolean fillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    std::size_t got = source->input->read(source->buffer, sizeof source->buffer);
    if (got == 0) {
        // Ends the data as libjpeg's own sources do: a warning, then an end marker.
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->mgr.next_input_byte = source->buffer;
    source->mgr.bytes_in_buffer = got;
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    while (count > static_cast<long>(source->mgr.bytes_in_buffer)) {
        count -= static_cast<long>(source->mgr.bytes_in_buffer);
        fillInput(info);
    }
    source->mgr.next_input_byte += count;
    source->mgr.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void termSource(j_decompress_ptr) {}

struct Decoded {
    bool cmyk = false;
    bool inverted = false;             // Adobe's CMYK: 0 is full ink
    std::vector<std::uint8_t> pixels;  // RGB or CMYK rows
};

// Kept apart from objects with destructors that own memory across the jumps; `out` and
// `decoded` belong to the caller, so a jump skips none of their destructors.
bool decodeInto(JpegSource& source, const DecodeRequest& request, StoredPhoto& out,
                Decoded& decoded, JOCTET** icc, unsigned* iccSize) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpegErrorHandler(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        out.error = err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    source.mgr = {nullptr, 0, initSource, fillInput, skipInput, jpeg_resync_to_restart, termSource};
    info.src = &source.mgr;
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
    decoded.cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    decoded.inverted = decoded.cmyk && info.saw_Adobe_marker;
    info.out_color_space = decoded.cmyk ? JCS_CMYK : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = scaleFor(info.image_width, info.image_height, request.wantedSide);
    jpeg_calc_output_dimensions(&info);
    const int channels = decoded.cmyk ? 4 : 3;
    const std::size_t pixels = std::size_t{info.output_width} * info.output_height;
    // The rows, the upright copy and a CMYK photo's RGB one.
    const auto bytes = static_cast<std::int64_t>(pixels * (channels + 3 + (decoded.cmyk ? 3 : 0)));
    if (!admit(info.image_width, info.image_height, bytes, request, out)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    out.image.width = static_cast<int>(info.output_width);
    out.image.height = static_cast<int>(info.output_height);
    decoded.pixels.resize(pixels * channels);
    const std::size_t rowBytes = std::size_t{info.output_width} * channels;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoded.pixels.data() + info.output_scanline * rowBytes;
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

StoredPhoto readJpegPhoto(PhotoInput& input, const DecodeRequest& request) {
    StoredPhoto out;
    auto source = std::make_unique<JpegSource>();
    source->input = &input;
    Decoded decoded;
    JOCTET* icc = nullptr;
    unsigned iccSize = 0;
    const bool ok = decodeInto(*source, request, out, decoded, &icc, &iccSize);
    if (icc) {
        if (ok) out.icc.assign(icc, icc + iccSize);
        std::free(icc);
    }
    if (!ok) {
        out.image = {};
        return out;
    }
    if (!decoded.cmyk) {
        out.image.rgb = std::move(decoded.pixels);
        return out;
    }
    // The profile is used up here: what comes out is sRGB already.
    const std::vector<std::uint8_t> profile = std::move(out.icc);
    out.icc.clear();
    if (!cmykToSrgb(decoded.pixels, decoded.inverted,
                    out.iccDamaged ? std::vector<std::uint8_t>{} : profile, out.image)) {
        out.iccDamaged = true;  // converted without it
    }
    return out;
}

}  // namespace corvana::pack
