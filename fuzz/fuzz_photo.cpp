// The import's photo reading on arbitrary bytes: JPEG (with EXIF and ICC markers), PNG, WebP
// and HEIF, each turned upright and converted to sRGB, or refused with a reason; never more
// pixels than the size limit or the memory it asked for.
#include "PhotoFile.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    // A budget too small for anything: every photo goes through alone, and says what it took.
    corvana::pack::PhotoMemory memory(1);
    const corvana::pack::DecodedPhoto photo = corvana::pack::decodePhoto(bytes, 555, &memory);
    const corvana::pack::Image& image = photo.image;
    if (image.empty()) {
        if (photo.why.empty()) fuzz::fail("a refused photo without a reason");
        return 0;
    }
    if (image.rgb.size() != std::size_t(image.width) * std::size_t(image.height) * 3)
        fuzz::fail("decoded pixels do not fill the picture");
    if (std::int64_t{photo.fullWidth} * photo.fullHeight > corvana::pack::kMaxPhotoPixels)
        fuzz::fail("a photo over the size limit was decoded");
    if (photo.memory.bytes() < static_cast<std::int64_t>(image.rgb.size()))
        fuzz::fail("a photo decoded into more memory than it asked for");
    return 0;
}
