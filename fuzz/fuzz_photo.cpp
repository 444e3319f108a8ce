// The import's photo reading on arbitrary bytes: JPEG (with EXIF and ICC markers), PNG, WebP
// and HEIF, each turned upright and converted to sRGB, or refused with a reason.
#include "PhotoFile.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const corvana::pack::DecodedPhoto photo = corvana::pack::decodePhoto(bytes, 555);
    const corvana::pack::Image& image = photo.image;
    if (image.empty()) {
        if (photo.why.empty()) fuzz::fail("a refused photo without a reason");
        return 0;
    }
    if (image.rgb.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        fuzz::fail("decoded pixels do not fill the picture");
    if (std::int64_t{photo.fullWidth} * photo.fullHeight > corvana::pack::kMaxPhotoPixels)
        fuzz::fail("a photo over the size limit was decoded");
    return 0;
}
