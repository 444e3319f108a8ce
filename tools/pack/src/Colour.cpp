/*
 * Turns 8-bit sRGB into CIELAB so that two colours can be compared as seen with normal sight or a
 * simulated deficiency. toLab takes a pixel through the linear-light table, the matrix for the
 * vision, XYZ and then Lab. deltaE is the plain distance between two such results.
 */
#include "Colour.h"

#include <cmath>

namespace corvana::pack {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Indexed by the value of Vision, so the order must match the enum. Each row sums to 1 within
// rounding, which leaves greys unchanged.
constexpr Matrix kCvd[] = {
    {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {{{0.152286f, 1.052583f, -0.204868f},
      {0.114503f, 0.786281f, 0.099216f},
      {-0.003882f, -0.048116f, 1.051998f}}},
    {{{0.367322f, 0.860646f, -0.227968f},
      {0.280085f, 0.672501f, 0.047413f},
      {-0.011820f, 0.042940f, 0.968881f}}},
    {{{1.255528f, -0.076749f, -0.178779f},
      {-0.078411f, 0.930809f, 0.147602f},
      {0.004733f, 0.691367f, 0.303900f}}},
};

const std::array<float, 256>& linearTable() {
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const float c = static_cast<float>(i) / 255.0f;
            t[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
        }
        return t;
    }();
    return table;
}

float labCurve(float t) {
    constexpr float kEpsilon = 216.0f / 24389.0f;
    constexpr float kKappa = 24389.0f / 27.0f;
    // The straight part replaces the cube root near 0 and gives 16/116 at t = 0, so black gets l =
    // 0.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0f) / 116.0f;
}

}  // namespace

const char* visionName(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal vision";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "";
}

Lab toLab(const std::uint8_t* rgb, Vision vision) {
    const auto& lin = linearTable();
    const float in[3] = {lin[rgb[0]], lin[rgb[1]], lin[rgb[2]]};
    const Matrix& m = kCvd[static_cast<int>(vision)];
    float c[3];
    for (int i = 0; i < 3; ++i) {
        const float v = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
        // Negative weights can push a channel out of range: pure blue gives about -0.2 in the
        // first row for protanopia and is set to 0.
        c[i] = v < 0 ? 0 : (v > 1 ? 1 : v);
    }
    const float x = (0.4124564f * c[0] + 0.3575761f * c[1] + 0.1804375f * c[2]) / 0.95047f;
    const float y = 0.2126729f * c[0] + 0.7151522f * c[1] + 0.0721750f * c[2];
    const float z = (0.0193339f * c[0] + 0.1191920f * c[1] + 0.9503041f * c[2]) / 1.08883f;
    const float fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float deltaE(const Lab& x, const Lab& y) {
    return std::sqrt((x.l - y.l) * (x.l - y.l) + (x.a - y.a) * (x.a - y.a) +
                     (x.b - y.b) * (x.b - y.b));
}

}  // namespace corvana::pack
