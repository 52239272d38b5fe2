#include <gtest/gtest.h>

#include "color/colour_sources.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "paint/brush_host.h"

namespace {

// The engine's colour words as the brush host handed them over.
uint32_t engine_current() { return brush_host_globals.painting_colour[0]; }
uint32_t engine_background() { return brush_host_globals.painting_colour[1]; }

class EditedColours : public ::testing::Test {
 protected:
  void SetUp() override {
    init_brush_engine();
    edited_colour() = EditedColour{};
    reset_current_colours();
    colour_hls_values() = ColourHlsValues{};
    current_color_source().SetValue(kInitialCurrentColorValue);
  }
  void TearDown() override {
    edited_colour() = EditedColour{};
    reset_current_colours();
  }
};

TEST_F(EditedColours, TheCurrentColorSourceChangesNoColourBeforeOneIsEdited) {
  current_colours().current = 0x123456;
  current_color_source().SetValue(0x00FF8000);
  EXPECT_EQ(current_colours().current, 0x123456u);
  EXPECT_EQ(colour_hls_values().current, 0x55FF8000u);
}

TEST_F(EditedColours, AResetEditsTheCurrentColourBlackOnWhiteAndTellsNobody) {
  set_painting_colour(0x00ABCDEF);
  brush_host_globals.painting_colour[1] = 0x00111111;
  reset_colors();
  EXPECT_TRUE(editing_current_colour());
  EXPECT_EQ(current_colours().current, 0u);
  EXPECT_EQ(colour_hls_values().current, 0u);
  EXPECT_EQ(engine_current(), 0x000000u);
  EXPECT_EQ(engine_background(), 0xFFFFFFu);
  EXPECT_EQ(current_color_source().GetValue(), kInitialCurrentColorValue);
  // A later reset keeps the colour being edited then.
  edit_background_colour();
  current_colours().background = 0x00FF0000;
  reset_colors();
  EXPECT_FALSE(editing_current_colour());
  EXPECT_EQ(current_colours().background, 0u);
}

TEST_F(EditedColours, OnceEditedTheSourcesHlsValueBecomesTheColourAndReachesTheEngine) {
  reset_colors();
  const uint32_t hls = 0x00FF8000;  // hue 0 (blue), full saturation, middle lightness
  current_color_source().SetValue(hls);
  EXPECT_EQ(colour_hls_values().current, rgb_to_hls(current_colours().current));
  EXPECT_EQ(current_colours().current, hls_to_rgb(hls) & 0x00FFFFFFu);
  EXPECT_EQ(engine_current(), current_colours().current);
  // The background colour edited: the engine's background word follows.
  edit_background_colour();
  current_color_source().SetValue(0x0000FF00);
  EXPECT_EQ(current_colours().background, 0xFFFFFFu);
  EXPECT_EQ(engine_background(), 0xFFFFFFu);
  reset_colors_and_refresh();
  EXPECT_EQ(current_colours().background, 0u);
  EXPECT_EQ(engine_background(), 0u);
  EXPECT_EQ(colour_hls_values().background, 0u);
}

}  // namespace
