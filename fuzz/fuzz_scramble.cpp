// The XOR rule and the game's unscramble path: a package photo holding arbitrary bytes,
// unscrambled into the writable cache and shown as a sprite.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Helper.h"
#include "Scramble.h"
#include "engine/engine.h"
#include "support.h"

namespace {

// The key is derived from this name and the cached copy is "pl" plus this name, so every input
// shares one key and one cache path.
constexpr const char* kPhoto = "w1l1i1.jpg";

// A file that cannot be opened reads as empty, so a missing cached copy equals the expected bytes
// only when the input is empty too.
std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::setUpEngine();
    const std::string key = corvana::scrambleKeyFor(kPhoto);
    std::vector<std::uint8_t> plain(data, data + size);
    // The input plays the scrambled photo, which makes `plain` what the game has to write into its
    // cache.
    corvana::scrambleBytes(plain.data(), plain.size(), key);
    std::vector<std::uint8_t> again = plain;
    corvana::scrambleBytes(again.data(), again.size(), key);
    if (again != std::vector<std::uint8_t>(data, data + size)) fuzz::fail("XOR is not its inverse");

    const std::string packageDir = fuzz::scratchDir() + "package/";
    std::error_code error;
    std::filesystem::create_directories(packageDir, error);
    fuzz::writeFile(packageDir, kPhoto, data, size);
    auto& files = engine::FileUtils::instance();
    files.setPackageDir(packageDir);
    const std::string cached = files.writablePath() + "pl" + kPhoto;
    // Without this the copy left by the previous input would serve, and the comparison below would
    // see old bytes.
    std::filesystem::remove(cached, error);

    engine::Sprite* sprite = Helper::spriteWithEncrptedFile(kPhoto);
    if (readAll(cached) != plain) fuzz::fail("the cached copy is not the unscrambled photo");
    const bool decodes = !engine::Image::decode(plain.data(), plain.size(), kPhoto).empty();
    if ((sprite != nullptr) != decodes) fuzz::fail("a sprite iff the photo decodes");
    // The second time the cached copy serves.
    if ((Helper::spriteWithEncrptedFile(kPhoto) != nullptr) != decodes) {
        fuzz::fail("the cached copy answers differently");
    }
    // The engine is set up once per process, so the package folder must be put back for the next
    // input.
    files.setPackageDir(CORVANA_ASSETS);
    fuzz::endInput();
    return 0;
}
