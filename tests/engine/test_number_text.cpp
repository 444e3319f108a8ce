// Numbers read from and written as text the same on every standard library: the whole text
// must be the number, and written numbers are the shortest that read back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/base/number_text.h"

using engine::formatReal;
using engine::parseReal;

TEST(NumberText, OnlyAWholeFiniteNumberIsRead) {
    const struct {
        const char* text;
        bool read;
        double value;
    } cases[] = {
        {"12", true, 12},  {"-0.5", true, -0.5}, {"1e3", true, 1000}, {".25", true, 0.25},
        {"", false, 0},    {"+1", false, 0},     {" 1", false, 0},    {"1 ", false, 0},
        {"1,5", false, 0}, {"1e", false, 0},     {"abc", false, 0},   {"nan", false, 0},
        {"inf", false, 0}, {"1e999", false, 0},  {"0x10", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = parseReal(c.text);
        ASSERT_EQ(value.has_value(), c.read);
        if (c.read) {
            EXPECT_DOUBLE_EQ(*value, c.value);
        }
    }
}

TEST(NumberText, WrittenNumbersAreTheShortestThatReadBack) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.1f, "0.1"}, {240, "240"}, {-12.5f, "-12.5"}, {1e10f, "1e+10"}, {0, "0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatReal(c.value), c.text);
        EXPECT_EQ(std::strtof(formatReal(c.value).c_str(), nullptr), c.value);
    }
}
