/*
 * Checks how the current and background colours pass between the shared colour state, the
 * registered preference fields and the brush engine's two colour words. Loading and saving work
 * through the registered pointers and change nothing while those are null. The state is global and
 * outlives a test, so each test first sets what it relies on.
 */
#include <gtest/gtest.h>

#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "paint/brush_host.h"

namespace {

TEST(CurrentColours, StartBlackOnWhiteAndTravelThroughThePreferenceFields) {
  reset_current_colours();
  EXPECT_EQ(current_colours().current, 0x000000u);
  EXPECT_EQ(current_colours().background, 0xFFFFFFu);

  uint32_t stored_current = 0xFF2A2A2A;  // a stray top byte is not a colour
  uint32_t stored_background = 0x00123456;
  set_colour_preference_fields(&stored_current, &stored_background);
  load_colours_from_preferences();
  EXPECT_EQ(current_colours().current, 0x2A2A2Au);
  EXPECT_EQ(current_colours().background, 0x123456u);
  EXPECT_EQ(colour_hls_values().current, rgb_to_hls(0x2A2A2A));
  EXPECT_EQ(colour_hls_values().background, rgb_to_hls(0x123456));

  current_colours().current = 0x00FF8000;
  save_colors_to_preferences();
  EXPECT_EQ(stored_current, 0x00FF8000u);
  EXPECT_EQ(stored_background, 0x123456u);
  // The registered fields are this test's locals, so the pointers must be dropped before it
  // returns.
  set_colour_preference_fields(nullptr, nullptr);
}

TEST(CurrentColours, WithoutThePreferenceFieldsNothingIsReadOrWritten) {
  set_colour_preference_fields(nullptr, nullptr);
  current_colours() = CurrentColours{0x111111, 0x222222};
  load_colours_from_preferences();
  save_colors_to_preferences();
  EXPECT_EQ(current_colours().current, 0x111111u);
  EXPECT_EQ(current_colours().background, 0x222222u);
}

}  // namespace

namespace {

TEST(PaintingColour, IsTheEnginesWordAndAVariantsColoursBecomeCurrent) {
  set_painting_colour(0x00ABCDEF);
  EXPECT_EQ(brush_host_globals.painting_colour[0], 0x00ABCDEFu);
  EXPECT_EQ(painting_colour(), 0x00ABCDEFu);
  // 0xFF102030 loses its top byte on the way in; engine word 0 takes the current colour, word 1
  // the background.
  set_colors_from_variant(0xFF102030, 0x00405060);
  EXPECT_EQ(current_colours().current, 0x00102030u);
  EXPECT_EQ(current_colours().background, 0x00405060u);
  EXPECT_EQ(painting_colour(), 0x00102030u);
  EXPECT_EQ(brush_host_globals.painting_colour[1], 0x00405060u);
  reset_current_colours();
}

}  // namespace
