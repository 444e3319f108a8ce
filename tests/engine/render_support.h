// Pixel tests on a real SDL renderer: a headless 800 x 480 window (the offscreen video driver,
// or the software renderer where it is missing), the director drawing into it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/platform/window.h"
#include "engine/testing/harness.h"
#include "test_design.h"

namespace render_test {

using namespace engine;

// Tests build small images in memory, put them on sprites in a running scene, draw one frame and
// read the window's pixels back. RenderTest sets up the window, the current renderer and the scene
// in that order, and drawFrame returns the picture. colorAt reads it by pixel, while colorAtDesign
// and inkIn go by design coordinates, whose y axis points up. near compares two colours and
// reports both when they differ.
inline Image solidImage(int width, int height, Color4B color) {
    Image image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < width * height; ++i)
        image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
    return image;
}

/// Left half one colour, right half another (or top and bottom).
inline Image splitImage(int width, int height, Color4B first, Color4B second,
                        bool vertical = false) {
    Image image = solidImage(width, height, first);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The halves are integer divisions, so the second one gets the odd column or row: a
            // width of 5 leaves columns 0 and 1 in the first colour and paints 2 to 4.
            const bool secondHalf = vertical ? y >= height / 2 : x >= width / 2;
            if (!secondHalf) continue;
            // Four bytes a pixel, row after row: x = 1, y = 2 in an image 4 wide is pixel 9, at
            // byte 36.
            std::uint8_t* p = &image.rgba[std::size_t(y * width + x) * 4];
            p[0] = second.r, p[1] = second.g, p[2] = second.b, p[3] = second.a;
        }
    }
    return image;
}

inline Texture* textureOf(const Image& image) {
    Texture* texture = Texture::create("");
    texture->setImage(image);
    return texture;
}

// The sprite has no parent yet; a test adds it to the scene to see it drawn.
inline Sprite* spriteOf(const Image& image, Vec2 position) {
    Sprite* sprite = Sprite::createWithTexture(textureOf(image));
    sprite->setPosition(position);
    return sprite;
}

// The packed pixel has red in its top byte and alpha in its lowest: 0xFF800040 becomes (255, 128,
// 0, 64).
inline Color4B colorAt(const Image& frame, int x, int y) {
    const std::uint32_t p = frame.pixel(x, y);
    return Color4B(std::uint8_t(p >> 24), std::uint8_t(p >> 16), std::uint8_t(p >> 8),
                   std::uint8_t(p));
}

/// The frame's pixel under a design point, through the letterbox.
inline Color4B colorAtDesign(const Image& frame, float x, float y) {
    // The smaller ratio lets the whole design fit, and the rest is split into equal bars. A 1000 x
    // 480 frame gives scale 1, left 100 and top 0.
    const float scale = std::min(frame.width / 800.0f, frame.height / 480.0f);
    const float left = (frame.width - 800 * scale) / 2;
    const float top = (frame.height - 480 * scale) / 2;
    // The subtraction turns the upward design y into a row counted from the top. At scale 1
    // without bars, (10.5, 470.5) reads pixel (10, 9).
    return colorAt(frame, int(left + x * scale), int(top + (480 - y) * scale));
}

// Alpha is not compared. The tolerance is inclusive and applies to each channel: with 3, a
// difference of 3 passes and 4 fails.
inline ::testing::AssertionResult near(Color4B actual, Color4B expected, int tolerance = 3) {
    const auto off = [&](std::uint8_t a, std::uint8_t e) {
        return std::abs(int(a) - int(e)) > tolerance;
    };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure()
               << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
               << ") expected (" << int(expected.r) << ", " << int(expected.g) << ", "
               << int(expected.b) << ")";
    }
    return ::testing::AssertionSuccess();
}

/// Pixels of the frame inside a design rectangle that differ from black.
inline int inkIn(const Image& frame, Rect area) {
    int count = 0;
    for (int y = int(area.minY()); y < int(area.maxY()); ++y) {
        for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
            // One sample for each design unit, at its centre, so the count is in design units and
            // does not grow with the frame's scale.
            const Color4B c = colorAtDesign(frame, float(x) + 0.5f, float(y) + 0.5f);
            // The sum has to exceed 60, so (20, 20, 20) still passes for black and (21, 20, 20)
            // counts.
            if (c.r + c.g + c.b > 60) ++count;
        }
    }
    return count;
}

class TempDir {
  public:
    TempDir() {
        char pattern[] = "/tmp/corvana-render-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

/// Log lines written while it lives.
class LogCapture {
  public:
    LogCapture() {
        setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    // The sink writes through this object's address, so it has to be taken out before the lines
    // are destroyed.
    ~LogCapture() { setLogSink(nullptr); }
    const std::vector<std::string>& lines() const { return m_lines; }

  private:
    std::vector<std::string> m_lines;
};

class RenderTest : public ::testing::Test {
  protected:
    // The video driver is chosen before the window is created, since SDL reads the variable when
    // its video part starts.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        m_window = Window::create(WindowOptions{800, 480, true, "render test"});
        // A fatal failure leaves SetUp here, before the null window is used, and the test body is
        // not run.
        ASSERT_TRUE(m_window);
        Director::instance().setRenderer(&m_window->renderer());
        setCurrentRenderer(&m_window->renderer());
        m_scene = Scene::create();
        Director::instance().runWithScene(m_scene);
    }

    /// Runs one frame and answers what it drew.
    Image drawFrame() {
        m_harness.frame();
        Image frame;
        EXPECT_TRUE(m_window->renderer().readPixels(frame));
        return frame;
    }

    // The director takes its frame size from the window after the change; otherwise it would go on
    // laying out for the old surface.
    void recreateSurface(int width, int height) {
        ASSERT_TRUE(m_window->recreateSurface(width, height));
        Director::instance().setFrameSize(m_window->surfaceSize());
    }

    std::unique_ptr<Window> m_window;
    engine::testing::Harness m_harness{kTestDesign};  // torn down before the window
    Scene* m_scene = nullptr;
};

}  // namespace render_test
