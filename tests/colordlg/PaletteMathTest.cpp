// The palette arithmetic on its own, without an X server: the nearest
// palette color over the components' whole range, and the 28-color cycle.
#include <gtest/gtest.h>

#include <set>

#include "tests/support/Palette.h"
#include "colordlg/PaletteMath.h"

namespace {

NColorTypes::sRGBCOLOR Rgb(int r, int g, int b) {
    NColorTypes::sRGBCOLOR c;
    c(static_cast<short>(r), static_cast<short>(g), static_cast<short>(b));
    return c;
}

TEST(PaletteMath, NearestColorOverTheWholeRange) {
    struct Case {
        int r, g, b;
        int expected;
    };
    const Case cases[] = {
        {255, 255, 255, 0},        // white itself
        {0, 0, 0, 24},             // black itself
        {250, 130, 125, 1},        // next to (255, 128, 128)
        {221, 21, 61, 9},          // next to crimson
        {-300, -300, -300, 24},    // below the range: black, not white
        {0, 0, 900, 19},           // above it: the bluest
        {32767, 32767, 32767, 0},  // the components' top
    };
    for (const Case& c : cases)
        EXPECT_EQ(NColorDlg::NearestPaletteIndex(Rgb(c.r, c.g, c.b)), c.expected)
            << c.r << "," << c.g << "," << c.b;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(NColorDlg::NearestPaletteIndex(kivtest::kPalette[i]), i) << i;
}

TEST(PaletteMath, NextColorCyclesThroughTwentyEightColorsSkippingColumnZero) {
    std::set<int> seen;
    int index = 1;
    for (int step = 0; step < 28; ++step) {
        EXPECT_NE(index % 8, 0) << "column 0 is skipped";
        seen.insert(index);
        index = NColorDlg::NextPaletteIndex(index);
    }
    EXPECT_EQ(seen.size(), 28u);
    EXPECT_EQ(index, 1) << "the cycle starts again";
    EXPECT_EQ(NColorDlg::NextPaletteIndex(7), 9);
    EXPECT_EQ(NColorDlg::NextPaletteIndex(31), 1);
}

}  // namespace
