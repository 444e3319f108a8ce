// The surface: letterbox bars, screenshots, textures surviving a re-created surface, and
// pictures that cannot be read.
#include <fstream>

#include "render_support.h"

namespace render_test {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
// Both the bars and an empty part of the design are expected to read as this colour, so a test
// that looks for the edge of the picture first covers the design with white.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kOrange{255, 128, 0, 255};

TEST_F(RenderTest, AWideSurfaceShowsAllOfTheDesignBetweenBars) {
    recreateSurface(1280, 720);
    // The white picture fills the 800 x 480 design exactly, so the border between white and black
    // in the frame is the border of the design itself.
    m_scene->addChild(spriteOf(solidImage(800, 480, kWhite), Vec2(400, 240)));
    // Nothing may spill into the bars, however large.
    m_scene->addChild(spriteOf(solidImage(1600, 40, kOrange), Vec2(400, 20)));
    const Image frame = drawFrame();
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    // 800 x 480 scaled by 1.5 is 1200 x 720: bars of 40 pixels left and right.
    EXPECT_TRUE(near(colorAt(frame, 39, 360), kBlack));
    // The scale is the smaller of 1280 / 800 = 1.6 and 720 / 480 = 1.5. The picture therefore
    // covers columns 40 to 1239, and the samples sit just inside and just outside both ends.
    EXPECT_TRUE(near(colorAt(frame, 41, 360), kWhite));
    EXPECT_TRUE(near(colorAt(frame, 1238, 360), kWhite));
    EXPECT_TRUE(near(colorAt(frame, 1240, 360), kBlack));
    // The orange strip is 1600 wide around x = 400, so it runs from -400 to 1200 in the design.
    // Unclipped it would cover both bars at row 700, which is about 13 design units above the
    // bottom edge.
    EXPECT_TRUE(near(colorAt(frame, 20, 700), kBlack));
    EXPECT_TRUE(near(colorAt(frame, 640, 700), kOrange));
}

TEST_F(RenderTest, TheBarsShowTheBarColour) {
    recreateSurface(1280, 720);
    Director::instance().setBarColor(kOrange.rgb());
    m_scene->addChild(spriteOf(solidImage(800, 480, kWhite), Vec2(400, 240)));
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAt(frame, 20, 360), kOrange));
    EXPECT_TRUE(near(colorAt(frame, 1260, 100), kOrange));
    EXPECT_TRUE(near(colorAt(frame, 41, 360), kWhite));
    EXPECT_TRUE(near(colorAt(frame, 1238, 360), kWhite));
}

TEST_F(RenderTest, AClipRectCutsANodeAndItsChildrenWithinTheEnclosingClip) {
    recreateSurface(1280, 720);  // the clip maps through the bars' scale and offset
    // A white picture twice the design's size, clipped to the left half of a frame...
    Sprite* picture = spriteOf(solidImage(1600, 960, kWhite), Vec2(400, 240));
    picture->setClipRect(engine::Rect(100, 100, 200, 100));
    Sprite* child = spriteOf(solidImage(800, 480, kOrange), Vec2(400, 240));
    picture->addChild(child);  // drawn over its parent, inside the same clip
    // ...and a child clipped again, to a rectangle reaching beyond its parent's: design
    // (250, 150) and up, given in the parent's space, whose origin lies at (−400, −240).
    child->setClipRect(engine::Rect(650, 390, 200, 200));
    m_scene->addChild(picture);
    m_scene->addChild(spriteOf(solidImage(20, 20, kWhite), Vec2(500, 400)));  // unclipped
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 150, 150), kWhite));
    EXPECT_TRUE(near(colorAtDesign(frame, 275, 175), kOrange));  // both clips
    EXPECT_TRUE(near(colorAtDesign(frame, 275, 120), kWhite));   // below the child's clip
    EXPECT_TRUE(near(colorAtDesign(frame, 320, 175), kBlack));   // beyond the parent's
    EXPECT_TRUE(near(colorAtDesign(frame, 95, 150), kBlack));
    EXPECT_TRUE(near(colorAtDesign(frame, 150, 205), kBlack));
    EXPECT_TRUE(near(colorAtDesign(frame, 500, 400), kWhite));  // the clips are gone again
    EXPECT_TRUE(near(colorAt(frame, 20, 360), kBlack));         // and the bars untouched
}

class OddSurface : public RenderTest, public ::testing::WithParamInterface<engine::Size> {};

// Odd sizes leave a half pixel to round: a touch on the picture's first or last pixel must
// land inside the design space, and one on the bar beside it outside.
TEST_P(OddSurface, TouchesMapThroughThePixelsThePictureCovers) {
    const engine::Size surface = GetParam();
    recreateSurface(int(surface.width), int(surface.height));
    m_scene->addChild(spriteOf(solidImage(800, 480, kWhite), Vec2(400, 240)));
    const Image frame = drawFrame();
    const int row = frame.height / 2;
    const int column = frame.width / 2;
    // The four scans walk inwards from the frame's edges along the middle row and the middle
    // column, so first, last, top and bottom are the outermost pixels really drawn white, measured
    // and not calculated.
    int first = 0;
    while (first < frame.width && !near(colorAt(frame, first, row), kWhite)) ++first;
    int last = frame.width - 1;
    while (last > first && !near(colorAt(frame, last, row), kWhite)) --last;
    int top = 0;
    while (top < frame.height && !near(colorAt(frame, column, top), kWhite)) ++top;
    int bottom = frame.height - 1;
    while (bottom > top && !near(colorAt(frame, column, bottom), kWhite)) --bottom;
    const Director& director = Director::instance();
    auto inside = [&](int x, int y) {
        // A pixel is tested at its centre, hence the added half: column 0 is asked about as 0.5.
        // Using the pixel's corner would shift the answer by half a pixel, which is just the error
        // this test looks for.
        const Vec2 point = director.surfaceToDesign(Vec2(float(x) + 0.5f, float(y) + 0.5f));
        return point.x >= 0 && point.x <= 800 && point.y >= 0 && point.y <= 480;
    };
    EXPECT_TRUE(inside(first, row));
    EXPECT_TRUE(inside(last, row));
    EXPECT_TRUE(inside(column, top));
    EXPECT_TRUE(inside(column, bottom));
    // Where the picture reaches the edge of the surface there is no bar pixel beside it to ask
    // about, so the first half of each condition lets that side pass.
    EXPECT_TRUE(first == 0 || !inside(first - 1, row));
    EXPECT_TRUE(last + 1 == frame.width || !inside(last + 1, row));
    EXPECT_TRUE(top == 0 || !inside(column, top - 1));
    EXPECT_TRUE(bottom + 1 == frame.height || !inside(column, bottom + 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OddSurface,
                         ::testing::Values(engine::Size(1001, 601), engine::Size(803, 479),
                                           engine::Size(641, 480), engine::Size(1279, 719)));

TEST_F(RenderTest, ScreenshotIsAPngAtSurfaceSize) {
    recreateSurface(1280, 720);
    m_scene->addChild(spriteOf(solidImage(100, 100, kOrange), Vec2(400, 240)));
    drawFrame();
    TempDir dir;
    ASSERT_TRUE(m_window->saveScreenshot(dir.file("shot.png")));
    const Image shot = Image::load(dir.file("shot.png"));
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);
    // The 100 unit square is 150 pixels wide at scale 1.5 and surrounds the centre of the surface.
    // The next sample, at 10, 10, lies in the left bar, so the saved picture includes the bars.
    EXPECT_TRUE(near(colorAt(shot, 640, 360), kOrange));
    EXPECT_TRUE(near(colorAt(shot, 10, 10), kBlack));
}

TEST_F(RenderTest, AScreenshotThatCannotBeWrittenFails) {
    drawFrame();
    // /dev/full takes the open and the first buffered bytes; only the close fails.
    EXPECT_FALSE(m_window->saveScreenshot("/dev/full"));
    // Here the directory is missing, so the failure comes at the open and not at the close.
    EXPECT_FALSE(m_window->saveScreenshot("/nonexistent-dir/shot.png"));
}

TEST_F(RenderTest, TexturesComeBackAfterTheSurfaceIsRecreated) {
    TempDir dir;
    // The sprite gets its pixels from a file and the label makes its own from text, so one reload
    // has to bring back both kinds of texture.
    ASSERT_TRUE(solidImage(50, 50, kOrange).savePng(dir.file("orange.png")));
    m_scene->addChild(Sprite::create(dir.file("orange.png")));
    m_scene->children().back()->setPosition(200, 240);
    Label* label = Label::create("Reload", "Arial", 40);
    label->setPosition(500, 240);
    m_scene->addChild(label);
    // The area spans x 430 to 570 and y 215 to 265 around the label. The sprite ends at x = 225,
    // so none of its pixels count as ink here.
    const Rect labelArea(430, 215, 140, 50);
    ASSERT_TRUE(near(colorAtDesign(drawFrame(), 200, 240), kOrange));
    const int labelInk = inkIn(drawFrame(), labelArea);
    ASSERT_GT(labelInk, 100);

    recreateSurface(1024, 600);
    // This check comes before the reload to prove that the pixels were really lost. Without it the
    // test would pass even if the reload did nothing.
    EXPECT_TRUE(near(colorAtDesign(drawFrame(), 200, 240), kBlack)) << "the old pixels are gone";
    TextureCache::instance().reloadAll();
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 200, 240), kOrange));
    // Half of the earlier ink is enough, because the glyphs need not match pixel for pixel at the
    // new scale.
    EXPECT_GT(inkIn(frame, labelArea), labelInk / 2) << "the label is drawn again";
}

// The name serves as the file name, as the text sought in the log line and, shortened, as the name
// of the test.
struct BadPicture {
    const char* name;
    const char* contents;  // nullptr: no file at all
};

void PrintTo(const BadPicture& picture, std::ostream* out) {
    *out << picture.name;
}

class UnreadablePicture : public RenderTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(UnreadablePicture, GivesAnEmptySpriteAndOneLogLine) {
    TempDir dir;
    const std::string path = dir.file(GetParam().name);
    // The condition tests the pointer, not the text: an empty string still creates a file of zero
    // bytes, while nullptr leaves the path without a file.
    if (GetParam().contents) std::ofstream(path) << GetParam().contents;
    LogCapture log;
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->contentSize(), Size(0, 0));
    EXPECT_EQ(sprite->imageName(), path);
    sprite->setPosition(400, 240);
    m_scene->addChild(sprite);
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 400, 240), kBlack));
    // The lines are counted after a frame has been drawn, so drawing the empty sprite must not log
    // a second one. The assert also guards the index below.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(GetParam().name), std::string::npos) << log.lines()[0];
}

INSTANTIATE_TEST_SUITE_P(Render, UnreadablePicture,
                         ::testing::Values(BadPicture{"missing.png", nullptr},
                                           BadPicture{"garbage.png", "this is not a picture"},
                                           BadPicture{"empty.jpg", ""}),
                         [](const auto& test) {
                             // GoogleTest allows no dot in a test name, so the extension is cut
                             // off: the names become missi, garba and empty. A new case needs five
                             // first characters of its own.
                             return std::string(test.param.name).substr(0, 5);
                         });

TEST_F(RenderTest, SpriteDumpNamesItsPicture) {
    Sprite* sprite = Sprite::create("star.png");
    std::string json;
    sprite->appendDumpFields(json);
    // The field starts with a comma because it is appended behind fields already written. A sprite
    // without a picture appends nothing at all.
    EXPECT_EQ(json, ",\"image\":\"star.png\"");
    std::string none;
    Sprite::create()->appendDumpFields(none);
    EXPECT_EQ(none, "");
}

}  // namespace
}  // namespace render_test
