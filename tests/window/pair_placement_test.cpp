// The two windows of --pair side by side within the display's usable area,
// scaled down alike when they would not fit.

#include <gtest/gtest.h>

#include "app/program/pair_placement.h"

namespace scopa::testing {
namespace {

using sdl::ScreenArea;

struct PairCase {
    const char* name;
    ScreenArea usable;
    int width;
    int height;
    // Whether the windows keep the asked size.
    bool fullSize;
};

class PairPlacement : public ::testing::TestWithParam<PairCase> {};

bool inside(const ScreenArea& inner, const ScreenArea& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST_P(PairPlacement, SideBySideWithinTheUsableAreaAndScaledAlikeToFit) {
    const PairCase& c = GetParam();
    const auto [first, second] = app::sideBySide(c.usable, c.width, c.height);
    EXPECT_TRUE(inside(first, c.usable)) << c.name;
    EXPECT_TRUE(inside(second, c.usable)) << c.name;
    // A title bar above each must fit too.
    EXPECT_GE(first.y - c.usable.y, 24) << c.name;
    EXPECT_EQ(first.y, second.y);
    EXPECT_GT(second.x, first.x + first.width) << "side by side, not overlapping";
    EXPECT_EQ(first.width, second.width);
    EXPECT_EQ(first.height, second.height);
    EXPECT_NEAR(static_cast<double>(first.width) / first.height, static_cast<double>(c.width) / c.height, 0.01)
        << "the shape is kept";
    EXPECT_EQ(first.width == c.width && first.height == c.height, c.fullSize) << c.name;
    EXPECT_LE(first.width, c.width) << "never scaled up";
}

INSTANTIATE_TEST_SUITE_P(
    Displays, PairPlacement,
    ::testing::Values(PairCase{"laptop", {0, 0, 1280, 800}, 1280, 720, false},
                      PairCase{"panelAtTheTop", {0, 28, 1366, 740}, 1280, 720, false},
                      PairCase{"secondMonitor", {1920, 0, 1920, 1050}, 1280, 720, false},
                      PairCase{"wide", {0, 0, 3840, 2120}, 1280, 720, true},
                      PairCase{"smallWindows", {0, 0, 1920, 1040}, 640, 360, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace scopa::testing
