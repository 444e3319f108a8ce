// Photo files as phones and apps write them, made in memory for the import's tests and the
// end-to-end fixtures: JPEG with EXIF and ICC markers, WebP, HEIC, and colour profiles.
#pragma once

#include <lcms2.h>
#include <libheif/heif.h>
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

}  // namespace corvana::pack::testing
