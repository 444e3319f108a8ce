// The texture cache: sharing, purging, late files, reloads, and the frame-statistics readout.
#include <filesystem>

#include "render_support.h"

namespace render_test {
namespace {

constexpr Color4B kOrange{255, 128, 0, 255};

TEST_F(RenderTest, TheCacheSharesTexturesAndPurgesThoseNobodyHolds) {
    TempDir dir;
    ASSERT_TRUE(solidImage(8, 8, kOrange).savePng(dir.file("a.png")));
    ASSERT_TRUE(solidImage(4, 4, kOrange).savePng(dir.file("b.png")));
    TextureCache& cache = TextureCache::instance();
    Sprite* held = Sprite::create(dir.file("a.png"));
    m_scene->addChild(held);
    // The path is the key: asking again returns the very texture the sprite already uses, not a
    // second copy.
    EXPECT_EQ(cache.addImage(dir.file("a.png")), held->texture());
    cache.addImage(dir.file("b.png"));
    EXPECT_EQ(cache.size(), 2u);
    m_harness.frame();  // the pool lets go of its references

    // The scene holds a's texture through the sprite, whereas b's has no holder left but the
    // cache, so b alone goes.
    Director::instance().purgeCachedData();
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.find(dir.file("a.png")), held->texture());
    // A lookup does not load: b.png is still on disk, yet the answer is null.
    EXPECT_EQ(cache.find(dir.file("b.png")), nullptr);
    held->removeFromParent();
    // The removed sprite lives until the frame ends, and its hold on the texture with it. Without
    // this frame the texture would still count as used.
    m_harness.frame();
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(RenderTest, AMissingPictureIsFoundOnceItsFileIsWritten) {
    TempDir dir;
    const std::string path = dir.file("late.png");
    {
        LogCapture log;
        EXPECT_TRUE(TextureCache::instance().addImage(path)->empty());
        // The caller gets an empty texture, not null, but the failure is not cached. That is why
        // the same path can succeed below.
        EXPECT_EQ(TextureCache::instance().find(path), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    ASSERT_TRUE(solidImage(6, 3, kOrange).savePng(path));
    EXPECT_EQ(TextureCache::instance().addImage(path)->size(), Size(6, 3));
}

TEST_F(RenderTest, AForgottenPathIsReadAgainWhileItsHoldersKeepTheOldPicture) {
    TempDir dir;
    const std::string path = dir.file("photo.png");
    ASSERT_TRUE(solidImage(8, 8, kOrange).savePng(path));
    TextureCache& cache = TextureCache::instance();
    // Both ways of loading are held here, since forgetting the path must affect each of them and
    // the old textures must outlive their cache entries.
    RefPtr<Texture> weakOld(cache.addImageWeak(path));
    RefPtr<Texture> strongOld(cache.addImage(path));
    ASSERT_TRUE(solidImage(5, 4, kOrange).savePng(path));  // another package's photo
    // The file now holds 5 x 4 pixels, but a cached path is not compared with the disk.
    EXPECT_EQ(cache.addImageWeak(path), weakOld.get()) << "still cached";
    cache.forgetPath(path);
    EXPECT_EQ(cache.addImageWeak(path)->size(), Size(5, 4));
    EXPECT_EQ(cache.addImage(path)->size(), Size(5, 4));
    EXPECT_EQ(weakOld->size(), Size(8, 8));
    EXPECT_EQ(strongOld->size(), Size(8, 8));
}

TEST_F(RenderTest, ATextureWhoseFileIsGoneKeepsItsSizeOnReload) {
    TempDir dir;
    ASSERT_TRUE(solidImage(30, 20, kOrange).savePng(dir.file("gone.png")));
    Sprite* sprite = Sprite::create(dir.file("gone.png"));
    sprite->setPosition(400, 240);
    m_scene->addChild(sprite);
    std::filesystem::remove(dir.file("gone.png"));
    // Capturing starts after the sprite has loaded, so the single line expected below belongs to
    // the failed reload.
    LogCapture log;
    TextureCache::instance().reloadAll();
    EXPECT_EQ(sprite->texture()->size(), Size(30, 20));
    EXPECT_EQ(sprite->contentSize(), Size(30, 20));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(near(colorAtDesign(drawFrame(), 400, 240), kOrange)) << "the pixels it had stay";
}

TEST_F(RenderTest, FrameStatisticsShowInTheBottomLeftCorner) {
    // The corner has to be empty beforehand, or the ink found later would not prove that the
    // readout drew it.
    EXPECT_EQ(inkIn(drawFrame(), Rect(0, 0, 120, 30)), 0);
    Director::instance().setDisplayStats(true);
    m_harness.frame();
    const Image frame = drawFrame();
    EXPECT_GT(inkIn(frame, Rect(0, 0, 120, 30)), 40);
    EXPECT_EQ(inkIn(frame, Rect(0, 40, 800, 440)), 0);
}

}  // namespace
}  // namespace render_test
