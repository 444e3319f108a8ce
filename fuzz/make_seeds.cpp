// Writes the binary seeds the build makes instead of committing them: small JPEG and PNG
// pictures, a scrambled photo and a settings store with a few keys.
//
//   fuzz_make_seeds OUT
#include <cstdio>
#include <filesystem>

#include <sqlite3.h>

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

// Our table whose rows are all missing from its key index: the table's root is swapped with a
// plain table's before that is dropped. The quick check passes such a store, the integrity
// check does not, and every write of a lost key fails.
bool makeStoreWithLostIndex(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
    sqlite3* db = nullptr;
    const bool ok =
        sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db,
                     "CREATE TABLE settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                     "CREATE TABLE plain(key TEXT, value INTEGER NOT NULL);"
                     "INSERT INTO plain VALUES('score_classic11', 151), ('sound', 1);"
                     "PRAGMA writable_schema=ON;"
                     "UPDATE sqlite_master SET rootpage = 6 - rootpage"
                     " WHERE name IN ('settings', 'plain');",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    db = nullptr;
    const bool dropped =
        ok && sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
        sqlite3_exec(db, "DROP TABLE plain", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!dropped) std::fprintf(stderr, "fuzz_make_seeds: cannot make %s\n", path.c_str());
    return dropped;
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
    ok &= makeStoreWithLostIndex(out / "settings" / "index_lost.sqlite");
    fs::remove_all(work, error);
    return ok ? 0 : 1;
}
