// Scrambled photos: the block XOR of the cache copies, the plain-copy cache and its life from
// one launch and return to the foreground to the next.
#include <fstream>
#include <iterator>

#include "GameApplication.h"
#include "Helper.h"
#include "Scramble.h"
#include "game_fixture.h"

namespace {

// Checks how packaged photos, scrambled with a key made from their file name, become plain copies
// in the writable folder. A test writes bytes to the package, asks Helper or the application for
// them, and then compares the "pl" file with the expected bytes and looks for an "en" file that
// must not remain. Sprite requests read the plain copy first and fall back to the package when it
// is absent or undecodable. The last tests cover the copies' life: launch deletes them by name,
// and a return to the foreground writes the current photo's patches again.
engine::Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return engine::Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces a file that already exists, since an output stream truncates on opening. The stream
// closes on return, so the bytes are on disk before the next call reads them.
void writeFile(const std::string& path, const engine::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

class ScrambledCacheTest : public GameTest {
  protected:
    /// A small picture's file bytes.
    engine::Bytes pictureBytes(int width, int height) {
        engine::Image image;
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<std::size_t>(width * height * 4), 0);
        // The values wrap at 256 (i = 37 gives 259, stored as 3), so neighbouring bytes differ and
        // the picture is not one flat colour.
        for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = std::uint8_t(i * 7);
        const std::string path = m_root + "/picture.png";
        // A fatal ASSERT cannot be used here because the method returns a value.
        EXPECT_TRUE(image.savePng(path));
        return readFile(path);
    }

    /// Puts `plain` into the package scrambled under `name`.
    void packageScrambled(const std::string& name, engine::Bytes plain) {
        // The key depends on the name, so the bytes unscramble only when requested under the same
        // name they were packaged with.
        const std::string key = corvana::scrambleKeyFor(name);
        // Scrambles in place, but on the by-value parameter: the caller's bytes stay plain and can
        // serve as the expected result.
        corvana::scrambleBytes(plain.data(), plain.size(), key);
        writeFile(packagePath(name), plain);
    }

    std::string plainCopy(const std::string& name) { return writablePath() + "pl" + name; }
    std::string scrambledCopy(const std::string& name) { return writablePath() + "en" + name; }
};

TEST_F(ScrambledCacheTest, CachePathsPutTheTwoLetterPrefixBeforeTheName) {
    EXPECT_EQ(getWriteablePath("w12l3i2s2.jpg", false), writablePath() + "plw12l3i2s2.jpg");
    EXPECT_EQ(getWriteablePath("w12l3i2.jpg", true), writablePath() + "enw12l3i2.jpg");
    EXPECT_EQ(Helper::photoFileName(12, 3, 2), "w12l3i2.jpg");
    EXPECT_EQ(Helper::patchFileName(12, 3, 2, 2), "w12l3i2s2.jpg");
}

TEST_F(ScrambledCacheTest, EveryBlockStartsAgainAtKeyByteZero) {
    const std::string name = "w1l1i1.jpg";
    const std::string key = corvana::scrambleKeyFor(name);
    ASSERT_EQ(key.size(), 19u);
    // One full block, one byte into a second block, and two full blocks plus 1808 bytes of a
    // third.
    for (std::size_t size : {std::size_t(4096), std::size_t(4097), std::size_t(10000)}) {
        SCOPED_TRACE(size);
        engine::Bytes packaged(size);
        for (std::size_t i = 0; i < size; ++i) packaged[i] = std::uint8_t(i * 31 + 5);
        writeFile(packagePath(name), packaged);
        // Rewrites the plain copy even if one exists; the later sizes and the inverse check below
        // rely on that.
        Helper::addImageToCacheToPreventBackgroundError(name);
        const engine::Bytes plain = readFile(plainCopy(name));
        ASSERT_EQ(plain.size(), size);
        const auto keyByte = [&](std::size_t j) { return std::uint8_t(key[j]); };
        EXPECT_EQ(plain[0], packaged[0] ^ keyByte(0));
        EXPECT_EQ(plain[4095], packaged[4095] ^ keyByte(4095 % 19));
        EXPECT_EQ(4095 % 19, 10);
        if (size > 4096) {
            EXPECT_EQ(plain[4096], packaged[4096] ^ keyByte(0));
            // 4096 % 19 is 11, so a key running on across the block border would use byte 11 here
            // instead of byte 0. The check needs those two key bytes to differ for this name.
            EXPECT_NE(plain[4096], packaged[4096] ^ keyByte(4096 % 19));
        }
        for (std::size_t i = 0; i < size; ++i) {
            // For i = 5000 the offset in the second block is 904, and 904 % 19 = 11 picks the key
            // byte.
            ASSERT_EQ(plain[i], packaged[i] ^ keyByte((i % 4096) % 19)) << i;
        }
        EXPECT_FALSE(std::filesystem::exists(scrambledCopy(name)));

        // The operation is its own inverse.
        writeFile(packagePath(name), plain);
        // The package now holds the plain bytes, so a second XOR with the same key has to give
        // back the first input.
        Helper::addImageToCacheToPreventBackgroundError(name);
        EXPECT_EQ(readFile(plainCopy(name)), packaged);
    }
}

TEST_F(ScrambledCacheTest, TheFirstRequestUnscramblesAndLaterOnesReadOnlyThePlainCopy) {
    const engine::Bytes picture = pictureBytes(37, 23);
    ASSERT_GT(picture.size(), 0u);
    packageScrambled("w2l3i1.jpg", picture);

    engine::Sprite* sprite = Helper::spriteWithEncrptedFile("w2l3i1.jpg");
    ASSERT_NE(sprite, nullptr);
    // The file holds PNG data under a .jpg name, so the size shows that decoding goes by content.
    EXPECT_EQ(sprite->contentSize(), engine::Size(37, 23));
    EXPECT_EQ(sprite->parent(), nullptr);
    EXPECT_EQ(readFile(plainCopy("w2l3i1.jpg")), picture);
    EXPECT_FALSE(std::filesystem::exists(scrambledCopy("w2l3i1.jpg")));

    // Without the package file the second request still works: it reads only the plain copy.
    std::filesystem::remove(packagePath("w2l3i1.jpg"));
    engine::Sprite* again = Helper::spriteWithEncrptedFile("w2l3i1.jpg");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->contentSize(), engine::Size(37, 23));
    EXPECT_EQ(readFile(plainCopy("w2l3i1.jpg")), picture);
}

TEST_F(ScrambledCacheTest, AnUnusablePlainCopyIsMadeAgainFromThePackage) {
    const engine::Bytes picture = pictureBytes(16, 16);
    packageScrambled("w4l4i2s3.jpg", picture);
    // Four bytes that are no picture: the copy exists but cannot be decoded, which must lead back
    // to the package and overwrite it.
    writeFile(plainCopy("w4l4i2s3.jpg"), engine::Bytes{'n', 'o', 'p', 'e'});
    engine::Sprite* sprite = Helper::spriteWithEncrptedFile("w4l4i2s3.jpg");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize(), engine::Size(16, 16));
    EXPECT_EQ(readFile(plainCopy("w4l4i2s3.jpg")), picture);
}

// Endless mode shows hundreds of photos: none may stay decoded once its sprites are gone.
TEST_F(ScrambledCacheTest, APhotoLivesOnlyAsLongAsItsSprites) {
    // Measured first because textures of other pictures may already be cached.
    const std::size_t cachedBefore = engine::TextureCache::instance().size();
    packageScrambled("w5l2i1.jpg", pictureBytes(20, 20));
    // First from the package, then from the plain copy it left.
    for (int request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        engine::Sprite* sprite = Helper::spriteWithEncrptedFile("w5l2i1.jpg");
        ASSERT_NE(sprite, nullptr);
        {
            // Holding the texture here lets its count be read after the sprite is gone. The inner
            // scope then releases it, so the second request has to decode again.
            const engine::RefPtr<engine::Texture> photo = sprite->texture();
            engine::AutoreleasePool::instance().drain();  // the sprite goes
            EXPECT_EQ(photo->referenceCount(), 1);        // the cache does not hold it
        }
        EXPECT_EQ(engine::TextureCache::instance().size(), cachedBefore);
    }
}

// The play screen's two sides: one decode while a sprite holds it, one per sampling.
TEST_F(ScrambledCacheTest, SpritesAskedForWhileOneHoldsThePhotoShareItsOneCopy) {
    packageScrambled("w5l3i2.jpg", pictureBytes(20, 20));
    engine::Sprite* left = Helper::spriteWithEncrptedFile("w5l3i2.jpg", true);
    ASSERT_NE(left, nullptr);
    std::filesystem::remove(plainCopy("w5l3i2.jpg"));  // no file read for the second side
    engine::Sprite* right = Helper::spriteWithEncrptedFile("w5l3i2.jpg", true);
    ASSERT_NE(right, nullptr);
    // The left sprite is still alive, as no pool has been drained, so its texture is found and
    // shared.
    EXPECT_EQ(right->texture(), left->texture());
    EXPECT_TRUE(right->texture()->nearestSampling());
    engine::Sprite* smooth = Helper::spriteWithEncrptedFile("w5l3i2.jpg");
    ASSERT_NE(smooth, nullptr);
    // Sampling is a property of the texture, so a smooth request cannot share the nearest-sampled
    // one.
    EXPECT_NE(smooth->texture(), left->texture());
    EXPECT_FALSE(smooth->texture()->nearestSampling());
}

TEST_F(ScrambledCacheTest, AMissingAssetGivesNoSpriteAndEmptyCopies) {
    EXPECT_EQ(Helper::spriteWithEncrptedFile("w9l9i9.jpg"), nullptr);
    // A failed request still leaves a plain copy of zero bytes, so the existence of a copy does
    // not mean it is usable.
    EXPECT_TRUE(std::filesystem::exists(plainCopy("w9l9i9.jpg")));
    EXPECT_EQ(std::filesystem::file_size(plainCopy("w9l9i9.jpg")), 0u);
    EXPECT_FALSE(std::filesystem::exists(scrambledCopy("w9l9i9.jpg")));

    // Scrambled garbage unscrambles to garbage: still no sprite, no crash.
    packageScrambled("w9l9i8.jpg", engine::Bytes(5000, 0x42));
    EXPECT_EQ(Helper::spriteWithEncrptedFile("w9l9i8.jpg"), nullptr);
}

TEST_F(ScrambledCacheTest, LaunchDeletesEveryPlainCopyAndNothingElse) {
    // These names touch the ends of the ranges: packages 1 and 15, levels 1 and 8, images 1 and 3,
    // patches 1 and 5, with and without a patch suffix.
    const std::vector<std::string> plainCopies = {"plw1l1i1.jpg", "plw1l1i1s1.jpg", "plw15l8i3.jpg",
                                                  "plw15l8i3s5.jpg", "plw7l4i2s3.jpg"};
    // Each name misses in one way: package 16, patch 6, the "en" prefix, no photo name, no prefix.
    // Deleting by the "pl" prefix alone would wrongly take the first, second and fourth.
    const std::vector<std::string> others = {"plw16l1i1.jpg", "plw1l1i1s6.jpg", "enw1l1i1.jpg",
                                             "plother.jpg", "w1l1i1.jpg"};
    for (const auto& name : plainCopies) writeFile(writablePath() + name, {1, 2, 3});
    for (const auto& name : others) writeFile(writablePath() + name, {1, 2, 3});

    // The launch photo's copies are made again for the main screen, so fix it away from these.
    GameApplication::setSeedOverride(1234);
    GameApplication& application = theApplication();
    application.didFinishLaunching();
    // Cleared at once so that the fixed seed does not carry over into other tests.
    GameApplication::clearSeedOverride();
    const GameManager* manager = GameManager::sharedManager();
    const std::string launchPhoto =
        Helper::photoFileName(manager->getworld(), manager->getlevel(), manager->getimage());
    // Guards the premise: if the seed ever picked one of these photos, its copies would be back
    // after launch and the checks below would mislead.
    for (const char* named : {"w1l1i1.jpg", "w15l8i3.jpg", "w7l4i2.jpg"})
        ASSERT_NE(launchPhoto, named);
    for (const auto& name : plainCopies)
        EXPECT_FALSE(std::filesystem::exists(writablePath() + name)) << name;
    for (const auto& name : others)
        EXPECT_TRUE(std::filesystem::exists(writablePath() + name)) << name;
    EXPECT_TRUE(std::filesystem::exists(storePath()));
}

TEST_F(ScrambledCacheTest, ForegroundRewritesTheFivePatchCopiesOfTheCurrentPhoto) {
    for (int patch = 1; patch <= 5; ++patch) {
        // Each patch has its own byte value, so a mix-up between files would show. The bytes are
        // no pictures, so the copies must be made without needing a decode.
        packageScrambled(Helper::patchFileName(6, 2, 3, patch),
                         engine::Bytes(100, std::uint8_t(patch)));
    }
    GameManager* manager = GameManager::sharedManager();
    // These three values decide which photo counts as current, so they must be set before the
    // foreground call.
    manager->setworld(6);
    manager->setlevel(2);
    manager->setimage(3);
    GameApplication& application = theApplication();
    application.willEnterForeground();
    for (int patch = 1; patch <= 5; ++patch) {
        SCOPED_TRACE(patch);
        EXPECT_EQ(readFile(plainCopy(Helper::patchFileName(6, 2, 3, patch))),
                  engine::Bytes(100, std::uint8_t(patch)));
    }
    // A missing asset would still leave an empty copy, so the absence of this file shows that the
    // whole photo was not even requested.
    EXPECT_FALSE(std::filesystem::exists(plainCopy("w6l2i3.jpg")));
}

}  // namespace
