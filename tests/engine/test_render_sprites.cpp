// Sprites on a real renderer: tint, opacity, flip, rotation, z-order, sampling, grids.
#include "render_support.h"

namespace render_test {
namespace {

// Draws small generated pictures and reads single pixels back to check how sprites are coloured,
// placed, ordered, sampled and bent by a grid. A test builds its sprites, adds them to the scene,
// draws a frame and compares colours at design coordinates, mostly through near, which allows a
// small difference. Sprites are placed by their centre, so a picture 40 wide at x 400 covers 380
// to 420, and the sample points are chosen from such spans. Where nothing is drawn the frame is
// black.
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

TEST_F(RenderTest, TintMultipliesThePicture) {
    Sprite* sprite = spriteOf(solidImage(40, 40, Color4B(255, 200, 100, 255)), Vec2(400, 240));
    sprite->setColor(Color3B{255, 128, 0});
    m_scene->addChild(sprite);
    const Image frame = drawFrame();
    // Channels multiply as fractions of 255: 200 × 128 / 255 is about 100, and a tint of 0 removes
    // blue altogether.
    EXPECT_TRUE(near(colorAtDesign(frame, 400, 240), Color4B(255, 100, 0, 255)));
    EXPECT_TRUE(near(colorAtDesign(frame, 430, 240), kBlack)) << "outside the sprite";
}

TEST_F(RenderTest, OpacityBlendsOverWhatIsBelow) {
    m_scene->addChild(spriteOf(solidImage(100, 100, kBlue), Vec2(400, 240)));
    Sprite* veil = spriteOf(solidImage(100, 100, kWhite), Vec2(400, 240));
    veil->setOpacity(128);
    m_scene->addChild(veil);
    // A picture's own alpha multiplies with the opacity.
    Sprite* halfClear = spriteOf(solidImage(20, 20, Color4B(255, 0, 0, 128)), Vec2(200, 240));
    halfClear->setOpacity(128);
    m_scene->addChild(halfClear);
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 400, 240), Color4B(128, 128, 255, 255)));
    // Both alphas are about a half, so a quarter of the red is left over black: 255 × 0.25 is
    // about 64. The wider tolerance leaves room for rounding.
    EXPECT_TRUE(near(colorAtDesign(frame, 200, 240), Color4B(64, 0, 0, 255), 4));
}

TEST_F(RenderTest, FlipXMirrorsThePictureInsideItsBox) {
    Sprite* sprite = spriteOf(splitImage(100, 40, kRed, kGreen), Vec2(400, 240));
    sprite->setFlipX(true);
    m_scene->addChild(sprite);
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 370, 240), kGreen));
    EXPECT_TRUE(near(colorAtDesign(frame, 430, 240), kRed));
    // The box spans 350 to 450. Mirroring about its left edge instead of its middle would put the
    // picture at 250 to 350 and colour this point.
    EXPECT_TRUE(near(colorAtDesign(frame, 345, 240), kBlack)) << "the box stays where it was";
}

TEST_F(RenderTest, PositiveRotationTurnsClockwise) {
    // Red on top, green below; a quarter turn clockwise puts red on the right.
    Sprite* sprite = spriteOf(splitImage(60, 60, kRed, kGreen, true), Vec2(400, 240));
    sprite->setRotation(90);
    m_scene->addChild(sprite);
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 415, 240), kRed));
    EXPECT_TRUE(near(colorAtDesign(frame, 385, 240), kGreen));
}

TEST_F(RenderTest, ChildrenDrawInZOrderAroundTheirParent) {
    Sprite* parent = spriteOf(solidImage(100, 100, kBlue), Vec2(400, 240));
    // Child positions count from the parent's lower left corner at (350, 190), so this one is
    // centred at x 370 and covers 320 to 420. The other two are centred at 430 and start at 380,
    // which leaves 360 to the parent and this child alone.
    Sprite* below = spriteOf(solidImage(100, 100, kRed), Vec2(20, 50));    // z -1: hidden
    Sprite* above = spriteOf(solidImage(100, 100, kGreen), Vec2(80, 50));  // z 2, added first
    Sprite* middle = spriteOf(solidImage(100, 100, kRed), Vec2(80, 50));   // z 1, added later
    parent->addChild(above, 2);
    parent->addChild(middle, 1);
    parent->addChild(below, -1);
    m_scene->addChild(parent);
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 360, 240), kBlue)) << "parent covers its z -1 child";
    EXPECT_TRUE(near(colorAtDesign(frame, 330, 240), kRed)) << "the z -1 child sticks out";
    EXPECT_TRUE(near(colorAtDesign(frame, 430, 240), kGreen)) << "z 2 above z 1";
}

TEST_F(RenderTest, NearestSamplingKeepsHardEdgesSmoothBlendsThem) {
    // Two pixels, black and white, stretched to 200 points.
    Texture* texture = textureOf(splitImage(2, 1, kBlack, kWhite));
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(400, 240);
    sprite->setScaleX(100);
    sprite->setScaleY(40);
    m_scene->addChild(sprite);

    auto greys = [&] {
        const Image frame = drawFrame();
        int between = 0;
        // The stretched picture covers 300 to 500; the scan stays 10 points inside both ends, so
        // only the edge between the two pixels can give greys.
        for (int x = 310; x < 490; ++x) {
            const int v = colorAtDesign(frame, float(x), 240).r;
            if (v > 30 && v < 225) ++between;
        }
        return between;
    };
    texture->setNearestSampling(true);
    EXPECT_EQ(greys(), 0);
    texture->setNearestSampling(false);
    // Smooth sampling blends between the pixel centres at 350 and 450. About three quarters of
    // those 100 points fall between the grey limits, well over 40.
    EXPECT_GT(greys(), 40);
}

TEST_F(RenderTest, AnUndeformedGridDrawsTheSubtreeUnchanged) {
    Node* holder = Node::create();
    holder->addChild(spriteOf(splitImage(200, 100, kRed, kGreen), Vec2(300, 200)));
    m_scene->addChild(holder);
    const Image plain = drawFrame();
    holder->setGrid(GridEffect::create(16, 12));
    const Image gridded = drawFrame();
    // The picture covers x 200 to 400 and y 150 to 250, so two points test its halves and two the
    // empty stage around it.
    for (const Vec2 p : {Vec2(250, 200), Vec2(350, 200), Vec2(300, 280), Vec2(600, 400)}) {
        EXPECT_TRUE(near(colorAtDesign(gridded, p.x, p.y), colorAtDesign(plain, p.x, p.y), 8))
            << "at " << p.x << ", " << p.y;
    }
}

TEST_F(RenderTest, ARippledGridMovesThePicture) {
    Node* holder = Node::create();
    holder->addChild(spriteOf(solidImage(800, 480, kRed), Vec2(400, 240)));
    holder->addChild(spriteOf(solidImage(40, 40, kGreen), Vec2(400, 240)));
    m_scene->addChild(holder);
    GridEffect* grid = GridEffect::create(16, 12);
    // Lift the vertices round the centre towards the viewer: the green square grows.
    for (int row = 0; row <= grid->rows(); ++row) {
        // Rows and columns count cells, so vertices run to the count itself: 17 by 13 for this
        // grid.
        for (int column = 0; column <= grid->columns(); ++column) {
            GridEffect::Point3 p = grid->original(column, row);
            p.z = 120;
            grid->setVertex(column, row, p);
        }
    }
    holder->setGrid(grid);
    const Image frame = drawFrame();
    EXPECT_TRUE(near(colorAtDesign(frame, 400, 240), kGreen));
    // The flat square ends at x 420, so green at 426 needs it to grow at least 1.3 times (26 /
    // 20).
    EXPECT_TRUE(near(colorAtDesign(frame, 426, 240), kGreen)) << "grown past its flat edge";
}

}  // namespace
}  // namespace render_test
