// Makes a folder of photos as a phone and apps would save them, from pictures of the built
// content pack (our own, so free to use): stored sideways with an EXIF turn, with a Display P3
// profile, as HEIC, as WebP and as PNG. The end-to-end import test plays a level made of them.
//   make_import_photos ASSETS OUT
#include <cstdio>
#include <filesystem>

#include "Orientation.h"
#include "Pack.h"
#include "photos/PhotoFixtures.h"

CORVANA_IGNORE_HEVC_ENCODER_LEAK

namespace {

using namespace corvana::pack;

// Source pictures: the photos of package 2. A photo gives a few levels only, as each show of it
// changes other things, so a package takes many.
Image packPicture(const std::filesystem::path& assets, int level, int image) {
    bool ok = false;
    std::string error;
    return decodeJpeg(readUnscrambled(assets, photoName(2, level, image), ok), error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_import_photos ASSETS OUT\n");
        return 2;
    }
    const std::filesystem::path assets = argv[1], out = argv[2];
    std::filesystem::create_directories(out);
    std::vector<Image> pictures;
    for (int level = 1; level <= kLevels; ++level) {
        for (int image = 1; image <= kImages; ++image)
            pictures.push_back(packPicture(assets, level, image));
    }
    for (const Image& picture : pictures) {
        if (picture.empty()) {
            std::fprintf(stderr, "make_import_photos: no package 2 in %s\n", assets.c_str());
            return 1;
        }
    }
    // Stored turned a quarter to the left, as a phone held upright saves it; the tag turns it back.
    const Image sideways = applyOrientation(pictures[0], 8);
    bool ok = writeFile(out / "turned.jpg",
                        testing::jpegWith(sideways, testing::exifWithOrientation(6), {}));
    ok = ok && writeFile(out / "profile.jpg",
                         testing::jpegWith(pictures[1], {}, testing::displayP3Profile()));
    const std::vector<std::uint8_t> heic = testing::heicOf(pictures[2]);
    ok = ok && (heic.empty() || writeFile(out / "phone.heic", heic));
    ok = ok && writeFile(out / "app.webp", testing::webpOf(pictures[3]));
    ok = ok && writePng(pictures[4], out / "screenshot.png");
    for (std::size_t i = 5; i < pictures.size(); ++i) {
        ok = ok && writeFile(out / ("camera" + std::to_string(i) + ".jpg"),
                             testing::jpegWith(pictures[i], {}, {}));
    }
    if (!ok) {
        std::fprintf(stderr, "make_import_photos: cannot write into %s\n", out.c_str());
        return 1;
    }
    std::printf("make_import_photos: %zu photos in %s%s\n",
                pictures.size() - (heic.empty() ? 1 : 0), out.c_str(),
                heic.empty() ? " (no HEVC encoder: no HEIC)" : "");
    return 0;
}
