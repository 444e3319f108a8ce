// Photo files as phones and apps write them, made in memory for the import's tests and the
// end-to-end fixtures: JPEG with EXIF and ICC markers, WebP, HEIC, and colour profiles.
#pragma once

#include <cstdio>

#include <jpeglib.h>
#include <lcms2.h>
#include <libheif/heif.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Image.h"

// The HEVC encoder behind heicOf keeps a buffer until the process ends: its leak, not ours.
#define CORVANA_IGNORE_HEVC_ENCODER_LEAK                   \
    extern "C" const char* __lsan_default_suppressions() { \
        return "leak:libx265.so\n";                        \
    }

namespace corvana::pack::testing {

/// A TIFF (big-endian) EXIF block holding only an orientation, with the "Exif\0\0" prefix.
inline std::vector<std::uint8_t> exifWithOrientation(int orientation) {
    return {'E',  'x',
            'i',  'f',
            0,    0,
            'M',  'M',
            0,    42,
            0,    0,
            0,    8,  // header, IFD0 at 8
            0,    1,  // one entry
            0x01, 0x12,
            0,    3,
            0,    0,
            0,    1,  // orientation, SHORT, 1
            0,    static_cast<std::uint8_t>(orientation),
            0,    0,  // its value
            0,    0,
            0,    0};  // no next IFD
}

/// A JPEG of `image` with an APP1 EXIF block and an ICC profile when given.
inline std::vector<std::uint8_t> jpegWith(const Image& image, const std::vector<std::uint8_t>& exif,
                                          const std::vector<std::uint8_t>& icc, int quality = 95) {
    return encodeJpeg(image, quality, {exif, icc});
}

/// A CMYK JPEG of one colour, as a scanner or print workflow saves it: libjpeg writes Adobe's
/// marker, and the inks are stored inverted (255 is no ink) as Adobe's programs do.
inline std::vector<std::uint8_t> cmykJpeg(int width, int height, const std::uint8_t (&ink)[4]) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 4);
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = static_cast<std::uint8_t>(255 - ink[i % 4]);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

inline std::vector<std::uint8_t> savedProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::vector<std::uint8_t> bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

/// An RGB profile with sRGB's white point and tone curve and the given primaries.
inline std::vector<std::uint8_t> rgbProfile(const cmsCIExyYTRIPLE& primaries) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsFloat64Number srgb[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    return savedProfile(profile);
}

/// Like sRGB but with the red and blue primaries swapped: a stored pure red means sRGB blue,
/// so a conversion shows plainly.
inline std::vector<std::uint8_t> swappedPrimariesProfile() {
    return rgbProfile({{0.15, 0.06, 1.0}, {0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}});
}

/// Display P3, as recent phones embed it.
inline std::vector<std::uint8_t> displayP3Profile() {
    return rgbProfile({{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}});
}

inline std::vector<std::uint8_t> webpOf(const Image& image) {
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGB(image.rgb.data(), image.width, image.height, image.width * 3, &out);
    std::vector<std::uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

/// What a PNG may carry beside its pixels.
struct PngExtras {
    std::vector<std::uint8_t> exif;  // eXIf chunk, TIFF header first
    std::vector<std::uint8_t> icc;   // iCCP chunk
    bool interlaced = false;
    bool exifAfterPixels = false;
};

namespace detail {
inline void appendPng(png_structp png, png_bytep data, png_size_t size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}
}  // namespace detail

/// A PNG of raw rows: `colourType` and `bitDepth` as libpng names them, `pixels` the rows
/// one after another (16-bit samples big-endian). Only the header when `pixels` is empty.
inline std::vector<std::uint8_t> pngOf(int width, int height, int colourType, int bitDepth,
                                       const std::vector<std::uint8_t>& pixels,
                                       const PngExtras& extras = {}) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, detail::appendPng, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bitDepth, colourType, extras.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!extras.icc.empty()) {
        png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE, extras.icc.data(),
                     static_cast<png_uint_32>(extras.icc.size()));
    }
    std::vector<std::uint8_t> exif = extras.exif;
    if (!exif.empty() && !extras.exifAfterPixels)
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
    png_write_info(png, info);
    if (!pixels.empty()) {
        const std::size_t rowBytes = pixels.size() / static_cast<std::size_t>(height);
        const int passes = png_set_interlace_handling(png);
        for (int pass = 0; pass < passes; ++pass) {
            for (int y = 0; y < height; ++y)
                png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * rowBytes);
        }
        if (!exif.empty() && extras.exifAfterPixels)
            png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    return bytes;
}

/// An 8-bit RGB PNG of `image`.
inline std::vector<std::uint8_t> pngOf(const Image& image, const PngExtras& extras = {}) {
    return pngOf(image.width, image.height, PNG_COLOR_TYPE_RGB, 8, image.rgb, extras);
}

namespace detail {
inline heif_error collect(heif_context*, const void* data, size_t size, void* into) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(into);
    bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data),
                  static_cast<const std::uint8_t*>(data) + size);
    return {heif_error_Ok, heif_suberror_Unspecified, "ok"};
}
}  // namespace detail

/// A HEIC of `image` (with `icc` when given); empty when libheif has no HEVC encoder here.
inline std::vector<std::uint8_t> heicOf(const Image& image,
                                        const std::vector<std::uint8_t>& icc = {}) {
    std::vector<std::uint8_t> bytes;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code ==
            heif_error_Ok &&
        heif_image_create(image.width, image.height, heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &picture)
                .code == heif_error_Ok) {
        heif_image_add_plane(picture, heif_channel_interleaved, image.width, image.height, 8);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(plane + static_cast<std::size_t>(y) * stride, image.at(0, y),
                        image.width * 3u);
        if (!icc.empty()) heif_image_set_raw_color_profile(picture, "prof", icc.data(), icc.size());
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_writer writer{1, detail::collect};
        if (heif_context_encode_image(context, picture, encoder, nullptr, nullptr).code ==
            heif_error_Ok) {
            heif_context_write(context, &writer, &bytes);
        }
    }
    if (picture) heif_image_release(picture);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return bytes;
}

namespace detail {
using Bytes = std::vector<std::uint8_t>;

inline void bigEndian(Bytes& into, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        into.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}
inline Bytes box(const char* type, const Bytes& body) {
    Bytes out;
    bigEndian(out, body.size() + 8, 4);
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
inline Bytes fullBox(const char* type, int version, const Bytes& body) {
    Bytes head;
    bigEndian(head, static_cast<std::uint32_t>(version) << 24, 4);
    return box(type, joined({head, body}));
}
// The whole box of `type` in `bytes` (the first whose size fits), or nothing.
inline Bytes findBox(const Bytes& bytes, const char* type) {
    for (std::size_t i = 4; i + 4 <= bytes.size(); ++i) {
        if (std::memcmp(&bytes[i], type, 4) != 0) continue;
        const std::size_t size = std::size_t{bytes[i - 4]} << 24 | std::size_t{bytes[i - 3]} << 16 |
                                 std::size_t{bytes[i - 2]} << 8 | bytes[i - 1];
        if (size >= 8 && i - 4 + size <= bytes.size())
            return Bytes(bytes.begin() + static_cast<long>(i - 4),
                         bytes.begin() + static_cast<long>(i - 4 + size));
    }
    return {};
}
}  // namespace detail

/// A HEIC whose primary image is a grid of `columns` copies of one tile in a row, with a header
/// ('ispe') claiming `claimedWidth` × `claimedHeight`: the grid decodes to columns × the tile's
/// width whatever the header says. Empty when libheif has no HEVC encoder here.
inline std::vector<std::uint8_t> heicGrid(const Image& tile, int columns, int claimedWidth,
                                          int claimedHeight) {
    using detail::bigEndian, detail::box, detail::fullBox, detail::joined, detail::Bytes;
    const Bytes single = heicOf(tile);
    const Bytes hvcC = detail::findBox(single, "hvcC"), mdat = detail::findBox(single, "mdat");
    if (hvcC.empty() || mdat.size() <= 8) return {};
    const Bytes coded(mdat.begin() + 8, mdat.end());
    const Bytes ftyp =
        box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'});
    const Bytes hdlr =
        fullBox("hdlr", 0, joined({Bytes(4, 0), {'p', 'i', 'c', 't'}, Bytes(13, 0)}));
    const Bytes pitm = fullBox("pitm", 0, {0, 1});
    const auto infe = [](std::uint8_t id, const char* type) {
        return fullBox("infe", 2, joined({{0, id, 0, 0}, Bytes(type, type + 4), {0}}));
    };
    const Bytes iinf = fullBox("iinf", 0, joined({{0, 2}, infe(1, "grid"), infe(2, "hvc1")}));
    Bytes tiles{0, 1};  // the grid's item, then its tiles
    bigEndian(tiles, static_cast<std::uint64_t>(columns), 2);
    for (int c = 0; c < columns; ++c) bigEndian(tiles, 2, 2);
    const Bytes iref = fullBox("iref", 0, box("dimg", tiles));
    const auto ispe = [](int width, int height) {
        Bytes size;
        bigEndian(size, static_cast<std::uint64_t>(width), 4);
        bigEndian(size, static_cast<std::uint64_t>(height), 4);
        return fullBox("ispe", 0, size);
    };
    // Properties: 1 the tile's coding, 2 its size, 3 the size the grid claims.
    const Bytes ipco = box(
        "ipco", joined({hvcC, ispe(tile.width, tile.height), ispe(claimedWidth, claimedHeight)}));
    const Bytes ipma = fullBox("ipma", 0, {0, 0, 0, 2, 0, 1, 1, 3, 0, 2, 2, 0x81, 2});
    const Bytes iprp = box("iprp", joined({ipco, ipma}));
    Bytes grid{0, 0, 0, static_cast<std::uint8_t>(columns - 1)};
    bigEndian(grid, static_cast<std::uint64_t>(tile.width * columns), 2);
    bigEndian(grid, static_cast<std::uint64_t>(tile.height), 2);
    // Item locations: the grid's description in 'idat', the tile's data where 'mdat' puts it.
    const auto file = [&](std::uint64_t tileAt) {
        Bytes iloc{0x44, 0x00, 0, 2, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
        bigEndian(iloc, grid.size(), 4);
        iloc.insert(iloc.end(), {0, 2, 0, 0, 0, 0, 0, 1});
        bigEndian(iloc, tileAt, 4);
        bigEndian(iloc, coded.size(), 4);
        const Bytes meta = fullBox(
            "meta", 0,
            joined({hdlr, pitm, fullBox("iloc", 1, iloc), iinf, iref, iprp, box("idat", grid)}));
        return joined({ftyp, meta, box("mdat", coded)});
    };
    return file(file(0).size() - coded.size());
}

}  // namespace corvana::pack::testing
