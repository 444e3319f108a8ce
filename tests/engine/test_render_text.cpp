// Labels through fontconfig and SDL2_ttf on a real renderer.
#include "render_support.h"

namespace render_test {
namespace {

constexpr Color4B kBlack{0, 0, 0, 255};

/// The label's picture as drawn alone on a black frame.
class LabelTest : public RenderTest {
  protected:
    // Empties the scene first, so ink counted afterwards belongs to this label. The label stays in
    // the scene, so a test can change it and call drawFrame() again.
    Image drawAlone(Label* label) {
        m_scene->removeAllChildren();
        label->setPosition(400, 240);
        m_scene->addChild(label);
        return drawFrame();
    }
    // Rect takes its lowest corner, so half the size is subtracted: a 300 by 200 box around (400,
    // 240) becomes Rect(250, 140, 300, 200).
    static Rect around(Vec2 centre, Size size) {
        return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
    }
};

TEST_F(LabelTest, EnglishTextHasVisibleGlyphsAndItsOwnSize) {
    Label* label = Label::create("Find the differences", "Arial", 40);
    // Taken before any drawing, to be compared with the size after it.
    const Size measured = label->contentSize();
    EXPECT_GT(measured.width, 200);
    EXPECT_GT(measured.height, 30);
    const Image frame = drawAlone(label);
    EXPECT_EQ(label->contentSize(), measured) << "drawing keeps the size known at creation";
    const int ink = inkIn(frame, around(Vec2(400, 240), measured));
    EXPECT_GT(ink, 500);
    // Equal counts for the box and the whole 800 by 480 design mean that no ink lies beyond the
    // measured size.
    EXPECT_EQ(inkIn(frame, Rect(0, 0, 800, 480)), ink) << "nothing outside the label's box";
}

TEST_F(LabelTest, ChineseTextUsesAFontThatHasItsGlyphs) {
    // Missing glyphs would draw as identical boxes: two different strings must differ.
    const Image first = drawAlone(Label::create("你好世界", "Arial", 40));
    const Image second = drawAlone(Label::create("请再试一次", "Arial", 40));
    const Rect area(250, 200, 300, 80);
    const int firstInk = inkIn(first, area);
    EXPECT_GT(firstInk, 300);
    EXPECT_GT(inkIn(second, area), 300);
    // Compares the two frames point by point over the same area; the tolerance of 60 lets slight
    // shade differences pass as equal.
    int differing = 0;
    for (int y = 200; y < 280; ++y) {
        for (int x = 250; x < 550; ++x) {
            if (!near(colorAtDesign(first, float(x), float(y)),
                      colorAtDesign(second, float(x), float(y)), 60))
                ++differing;
        }
    }
    // The bound grows with the amount of ink: if the first string has 1200 inked points, more than
    // 300 must differ.
    EXPECT_GT(differing, firstInk / 4);
}

TEST_F(LabelTest, MixedLatinAndChineseTextShowsBoth) {
    // One font must have both: the Chinese half differs between the two strings, the Latin
    // half does not.
    const Image first = drawAlone(Label::create("VS对战", "Arial", 60));
    const Image second = drawAlone(Label::create("VS请再", "Arial", 60));
    // Counts differing points over a half-open range, sampled at their middles: Rect(380, 200,
    // 120, 80) visits x from 380.5 to 499.5.
    auto differing = [&](Rect area) {
        int count = 0;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
            for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
                const float px = float(x) + 0.5f;
                const float py = float(y) + 0.5f;
                if (!near(colorAtDesign(first, px, py), colorAtDesign(second, px, py), 60)) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(inkIn(first, Rect(300, 200, 200, 80)), 500);
    EXPECT_GT(differing(Rect(380, 200, 120, 80)), 300);
    // Both labels are centred, so the Latin halves line up only if the strings are equally wide.
    // The strip from x 365 to 380, between the two areas, is left out because the halves meet near
    // it. Fewer than 20 of 6000 points may differ.
    EXPECT_LT(differing(Rect(290, 200, 75, 80)), 20);
}

TEST_F(LabelTest, TextIsDrawnAtTheSurfacesDensity) {
    // Size 40 on a surface of twice the pixels must look like size 80 on the plain one: as
    // sharp, not an enlarged picture with blurred edges.
    auto edges = [](const Image& frame) {
        // Soft pixels are the greys of glyph edges, 41 to 214 in red. They are counted in the
        // frame's own pixels, not in design units, since the density of the surface is what is
        // tested.
        int soft = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const int v = colorAt(frame, x, y).r;
                if (v > 40 && v < 215) ++soft;
            }
        }
        return soft;
    };
    // Has to be drawn before the surface is recreated, while one design unit is still one pixel.
    const int reference = edges(drawAlone(Label::create("Hamburgefonstiv", "Arial", 80)));
    recreateSurface(1600, 960);
    const int dense = edges(drawAlone(Label::create("Hamburgefonstiv", "Arial", 40)));
    // An enlarged picture has about twice the soft pixels.
    EXPECT_LT(dense, reference * 13 / 10);
    // Guards the other side: a blank or half-sized picture has few soft pixels and would pass the
    // upper bound. With a reference of 1000, the accepted range is 501 to 1299.
    EXPECT_GT(dense, reference / 2);
}

TEST_F(LabelTest, TintColoursTheGlyphs) {
    Label* label = Label::create("MMMM", "Arial", 80);
    label->setColor(Color3B{255, 0, 0});
    const Image frame = drawAlone(label);
    int red = 0;
    int other = 0;
    for (int y = 200; y < 280; ++y) {
        for (int x = 300; x < 500; ++x) {
            const Color4B c = colorAtDesign(frame, float(x), float(y));
            // Dim red edge pixels count on neither side. A white or grey glyph would raise the
            // other count, as it has green and blue too.
            if (c.r > 200) ++red;
            if (c.g > 20 || c.b > 20) ++other;
        }
    }
    EXPECT_GT(red, 500);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelTest, ABoxAlignsAndWrapsTheText) {
    const Size box(600, 200);
    // Answers the mean x of the inked points. The loops cover the box exactly: 600 by 200 around
    // (400, 240) is x 100 to 700 and y 140 to 340. Without ink it answers 0, which the centre and
    // right checks reject.
    auto inkCentre = [&](TextAlignment alignment) {
        const Image frame = drawAlone(Label::create("short", "Arial", 30, box, alignment));
        double sum = 0;
        int count = 0;
        for (int y = 140; y < 340; ++y) {
            for (int x = 100; x < 700; ++x) {
                const Color4B c = colorAtDesign(frame, float(x), float(y));
                // The comma keeps both updates under the condition, so the sum and the count stay
                // in step.
                if (c.r > 100) sum += x, ++count;
            }
        }
        return count ? sum / count : 0.0;
    };
    EXPECT_LT(inkCentre(TextAlignment::Left), 200);
    EXPECT_NEAR(inkCentre(TextAlignment::Center), 400, 15);
    EXPECT_GT(inkCentre(TextAlignment::Right), 600);

    Label* wrapped = Label::create("a rather long message that cannot fit on one line of the box",
                                   "Arial", 30, box, TextAlignment::Left);
    EXPECT_EQ(wrapped->contentSizeNow(), box);
    const Image frame = drawAlone(wrapped);
    // Vertically centred: ink above and below the middle line, none in the box's top rows.
    EXPECT_GT(inkIn(frame, Rect(100, 245, 600, 60)), 100);
    EXPECT_GT(inkIn(frame, Rect(100, 175, 600, 60)), 100);
    // The design's y grows upwards, so 325 to 340 are the 15 top rows of the box. Text starting at
    // the top edge instead of the middle would put ink here.
    EXPECT_EQ(inkIn(frame, Rect(100, 325, 600, 15)), 0);
    EXPECT_EQ(inkIn(frame, Rect(0, 0, 95, 480)), 0) << "wrapped inside the box";
}

TEST_F(LabelTest, ChineseTextWrapsInsideItsBoxWithoutSpaces) {
    const Size box(300, 200);
    Label* label = Label::create("这是一个很长的句子没有空格但是它必须在盒子里面换行显示", "Arial",
                                 30, box, TextAlignment::Left);
    const Image frame = drawAlone(label);
    EXPECT_GT(inkIn(frame, around(Vec2(400, 240), box)), 1000);
    // The box spans x 250 to 550; this and the next area end one unit short of it on either side.
    // The sentence has no spaces, so it stays inside only if lines break between characters.
    EXPECT_EQ(inkIn(frame, Rect(0, 0, 249, 480)), 0);
    EXPECT_EQ(inkIn(frame, Rect(551, 0, 249, 480)), 0);
}

TEST_F(LabelTest, ChangingTheTextRedrawsIt) {
    Label* label = Label::create("1", "Arial", 40);
    const float narrow = label->contentSize().width;
    // Draws the old text once, so the later frame shows whether a label that has already been
    // drawn picks up its new string.
    drawAlone(label);
    label->setString("1000000");
    EXPECT_GT(label->contentSize().width, narrow * 4) << "the size follows at once";
    const Image frame = drawFrame();
    // The old digit reached only to 400 + narrow / 2, so ink starting at 400 + narrow must come
    // from the new text. That is more than four times as wide and reaches beyond 400 + 2 * narrow.
    EXPECT_GT(inkIn(frame, Rect(400 + narrow, 220, 60, 40)), 50);
    std::string json;
    label->setString("say \"hi\"");
    label->appendDumpFields(json);
    // The field starts with a comma because it is appended to an object already begun, and quotes
    // inside the text must come out escaped.
    EXPECT_EQ(json, ",\"text\":\"say \\\"hi\\\"\"");
}

TEST_F(LabelTest, AGarbageBoxSizeNeitherCrashesNorDrawsOutsideTheDesign) {
    recreateSurface(1280, 720);  // the design scaled by 1.5, bars of 40 pixels left and right
    m_scene->removeAllChildren();
    // One box is huge both ways, the other only in width, so that its text sits in rows the design
    // shows.
    for (Size box : {Size(1e9f, 1e9f), Size(1e9f, 60)}) {
        Label* label = Label::create("huge", "Arial", 30, box, TextAlignment::Left);
        EXPECT_EQ(label->contentSize(), box);
        // The text begins left of the design, over the bar.
        label->setAnchorPoint(Vec2(0, 0));
        // Design x -30 is surface pixel 40 - 30 * 1.5 = -5, so the text runs across the whole left
        // bar before it enters the design.
        label->setPosition(-30, 200);
        m_scene->addChild(label);
    }
    const Image frame = drawFrame();
    int inBars = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // Skips the design's own columns, which leaves pixels 0 to 39 and 1240 to 1279.
            if (x >= 40 && x < frame.width - 40) continue;
            const Color4B c = colorAt(frame, x, y);
            if (c.r + c.g + c.b > 60) ++inBars;
        }
    }
    EXPECT_EQ(inBars, 0);
    // The box 60 high stands on y 200, so these are its rows. Without this check a label that
    // draws nothing would pass the one on the bars.
    EXPECT_GT(inkIn(frame, Rect(0, 200, 60, 60)), 50) << "the part of the text in the design";
}

TEST_F(LabelTest, EmptyTextDrawsNothing) {
    Label* label = Label::create("", "Arial", 40);
    EXPECT_EQ(label->contentSize().width, 0);
    EXPECT_EQ(inkIn(drawAlone(label), Rect(0, 0, 800, 480)), 0);
    // Draws a second time with the label still in the scene, and looks at the spot where the label
    // is centred.
    EXPECT_TRUE(near(colorAtDesign(drawFrame(), 400, 240), kBlack));
}

}  // namespace
}  // namespace render_test
