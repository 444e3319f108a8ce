// Writes the binary seeds the build makes instead of committing them: small JPEG and PNG
// pictures, a scrambled photo and a settings store with a few keys.
//
//   fuzz_make_seeds OUT
#include <cstdio>
#include <filesystem>

#include "Image.h"
#include "Scramble.h"
#include "engine/storage/settings_store.h"

namespace {

namespace fs = std::filesystem;
using corvana::pack::Image;

// A colour ramp with a hard edge, so both codecs have something to say.
Image picture(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = image.at(x, y);
            pixel[0] = std::uint8_t(x * 255 / width);
            pixel[1] = std::uint8_t(y * 255 / height);
            pixel[2] = x < width / 2 ? 40 : 220;
        }
    }
    return image;
}

bool write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    if (corvana::pack::writeFile(path, bytes)) return true;
    std::fprintf(stderr, "fuzz_make_seeds: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds OUT\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code error;
    for (const char* area : {"image", "scramble", "settings"})
        fs::create_directories(out / area, error);

    bool ok = true;
    const std::vector<std::uint8_t> jpeg = corvana::pack::encodeJpeg(picture(16, 16), 80);
    ok &= write(out / "image" / "ramp.jpg", jpeg);
    ok &= write(out / "image" / "thin.jpg", corvana::pack::encodeJpeg(picture(1, 24), 50));
    ok &= corvana::pack::writePng(picture(12, 9), out / "image" / "ramp.png");

    std::vector<std::uint8_t> scrambled = jpeg;
    corvana::scrambleBytes(scrambled.data(), scrambled.size(),
                           corvana::scrambleKeyFor("w1l1i1.jpg"));
    ok &= write(out / "scramble" / "w1l1i1.jpg", scrambled);
    ok &= write(out / "scramble" / "plain.jpg", jpeg);

    // A store as the game leaves it, after a close folded its log back in.
    const fs::path work = out / "settings" / "work";
    fs::remove_all(work, error);
    engine::SettingsStore& store = engine::SettingsStore::instance();
    ok &= store.open((work / "settings.sqlite").string());
    store.setInt("star_classic11", 3);
    store.setInt("score_classic11", 151);
    store.setBool("sound", true);
    store.close();
    fs::copy_file(work / "settings.sqlite", out / "settings" / "store.sqlite",
                  fs::copy_options::overwrite_existing, error);
    ok &= !error;
    fs::remove_all(work, error);
    return ok ? 0 : 1;
}
