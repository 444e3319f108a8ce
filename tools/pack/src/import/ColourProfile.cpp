/*
 * Sends a photo's RGB bytes through an lcms2 transform from the embedded profile to lcms2's
 * built-in sRGB one. Every check comes before the first pixel is written, so a refused profile
 * leaves the image untouched.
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
    // A transform no longer needs its profiles once created, so both are closed before its null
    // check.
    cmsCloseProfile(srgb);
    cmsCloseProfile(source);
    if (!transform) {
        why = "its colour profile cannot be converted";
        return false;
    }
    // Source and destination can be one buffer because both formats take three bytes a pixel.
    cmsDoTransform(
        transform, image.rgb.data(), image.rgb.data(),
        static_cast<cmsUInt32Number>(image.width) * static_cast<cmsUInt32Number>(image.height));
    cmsDeleteTransform(transform);
    return true;
}

}  // namespace corvana::pack
