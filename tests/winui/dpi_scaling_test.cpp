#include <windows.h>

#include <gtest/gtest.h>

#include "host/winforms/dpi_scaling.h"

using winforms::Bounds;
using winforms::ScaledToDpi;

// The displays' usual DPIs (100 % to 300 %) and values of both signs: the scaling rounds as the
// window system's own MulDiv does, and 96 DPI leaves every value as it is.
TEST(DpiScalingTest, RoundsAsMulDivAndKeepsTheDesignAt96) {
  for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
    for (int value = -400; value <= 400; ++value) {
      ASSERT_EQ(ScaledToDpi(value, dpi), MulDiv(value, dpi, 96)) << value << " at " << dpi;
      if (dpi == 96) ASSERT_EQ(ScaledToDpi(value, dpi), value);
    }
  }
}

TEST(DpiScalingTest, ScalesEachSideOfAPlace) {
  EXPECT_EQ(ScaledToDpi(Bounds{41, 6, 251, 34}, 144), (Bounds{62, 9, 377, 51}));
  EXPECT_EQ(ScaledToDpi(Bounds{8, 8, 337, 44}, 120), (Bounds{10, 10, 421, 55}));
  EXPECT_EQ(ScaledToDpi(Bounds{8, 8, 337, 44}, 96), (Bounds{8, 8, 337, 44}));
}

TEST(DpiScalingTest, ADisplayWithoutADpiTakesTheDesigns) {
  EXPECT_EQ(winforms::UsableDpi(0), 96);
  EXPECT_EQ(winforms::UsableDpi(-1), 96);
  EXPECT_EQ(winforms::UsableDpi(144), 144);
}
