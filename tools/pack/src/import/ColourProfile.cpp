/*
 * Turns 8-bit pixels into sRGB through lcms2, using the profile embedded in the picture. RGB
 * pictures are rewritten in their own buffer; CMYK ones are read from a separate buffer. A failed
 * profile ends the RGB path with a reason, while the CMYK path falls back to a formula and still
 * fills the picture.
 */
#include "ColourProfile.h"

#include <lcms2.h>

namespace corvana::pack {

bool convertToSrgb(Image& image, const std::vector<std::uint8_t>& icc, std::string& why) {
    // lcms2 would print its complaints; the caller says in one line what went wrong.
    cmsSetLogErrorHandler(nullptr);
    cmsHPROFILE source =
        cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    if (!source) {
        why = "its colour profile is damaged";
        return false;
    }
    if (cmsGetColorSpace(source) != cmsSigRgbData) {
        cmsCloseProfile(source);
        why = "its colour profile is not an RGB one";
        return false;
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform = cmsCreateTransform(source, TYPE_RGB_8, srgb, TYPE_RGB_8,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    // The transform no longer needs the profiles once it is made, so both close before the null
    // check and neither exit leaks them.
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    if (!transform) {
        why = "its colour profile cannot be converted";
        return false;
    }
    cmsDoTransform(
        transform, image.rgb.data(), image.rgb.data(),
        static_cast<cmsUInt32Number>(image.width) * static_cast<cmsUInt32Number>(image.height));
    cmsDeleteTransform(transform);
    return true;
}

namespace {

bool cmykThroughProfile(const std::vector<std::uint8_t>& cmyk, bool inverted,
                        const std::vector<std::uint8_t>& icc, Image& image) {
    cmsSetLogErrorHandler(nullptr);
    cmsHPROFILE source =
        cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size()));
    if (!source) return false;
    cmsHTRANSFORM transform = nullptr;
    if (cmsGetColorSpace(source) == cmsSigCmykData) {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        transform = cmsCreateTransform(source, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, srgb,
                                       TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
        cmsCloseProfile(srgb);
    }
    cmsCloseProfile(source);
    if (!transform) return false;
    // The pixel count comes from the output, so image.rgb must be sized before this call.
    cmsDoTransform(transform, cmyk.data(), image.rgb.data(),
                   static_cast<cmsUInt32Number>(image.rgb.size() / 3));
    cmsDeleteTransform(transform);
    return true;
}

}  // namespace

bool cmykToSrgb(const std::vector<std::uint8_t>& cmyk, bool inverted,
                const std::vector<std::uint8_t>& icc, Image& image) {
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    if (!icc.empty() && cmykThroughProfile(cmyk, inverted, icc, image)) return true;
    for (std::size_t i = 0, o = 0; o < image.rgb.size(); i += 4, o += 3) {
        const auto paper = [&](std::size_t c) {
            return inverted ? cmyk[c] : static_cast<std::uint8_t>(255 - cmyk[c]);
        };
        // Example, not inverted: cyan 55 leaves 200 and black 127 leaves 128, so red is (200 * 128
        // + 127) / 255 = 100. The 127 rounds to the nearest value.
        const int black = paper(i + 3);
        for (std::size_t c = 0; c < 3; ++c)
            image.rgb[o + c] = static_cast<std::uint8_t>((paper(i + c) * black + 127) / 255);
    }
    // With no profile the formula is the expected way, so that is success; the pixels are filled
    // either way.
    return icc.empty();
}

}  // namespace corvana::pack
