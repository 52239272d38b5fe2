#include <gtest/gtest.h>

#include <vector>

#include "bound_control_spy.h"
#include "color/color_commands.h"
#include "color/colour_controls.h"
#include "color/colour_sources.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "color/working_colours.h"
#include "palettes/bars_list.h"
#include "palettes/palette_state.h"
#include "paint/brush_host.h"
#include "selection/fills/paint_bucket_fill.h"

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
  // The source's HLS value is kept as it came; the RGB value is made from it.
  EXPECT_EQ(colour_hls_values().current, hls);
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

namespace {

using testkit::BoundControlSpy;

// What the controls of one identifier were sent, colours included.
class ColourSpy : public BoundControlSpy {
 public:
  using BoundControlSpy::BoundControlSpy;
  void SetColorValue(uint32_t value, bool) override { colours.push_back(value); }
  std::vector<uint32_t> colours;
};

class AppliedColour : public EditedColours {
 protected:
  void SetUp() override {
    EditedColours::SetUp();
    color_commands_state().color_info_hsv = 0;
    for (int32_t* v : {&color_commands_state().current_red, &color_commands_state().current_green,
                       &color_commands_state().current_blue})
      *v = 0;
    fill_with_setting = kFillSourceColour;
    reset_colors();
  }
  void TearDown() override {
    color_commands_state().color_info_hsv = 0;
    fill_with_setting = kFillSourceColour;
    EditedColours::TearDown();
  }
};

// Pure red committed as the main colour: the engine paints with it, the HLS value follows, the
// sliders take 16.16 components and the readouts whole components and percentages.
TEST_F(AppliedColour, TheCommittedColourReachesTheEngineTheSlidersAndTheReadouts) {
  BoundControlSpy red(kColorRedControl), green(kColorGreenControl), blue(kColorBlueControl);
  BoundControlSpy hue(kColorHueControl), saturation(kColorSaturationControl), value(kColorValueControl);
  BoundControlSpy info_tl(kInfoTopLeftControl), info_br(kInfoBottomRightControl);
  current_colours().current = 0xFF0000;
  apply_color_change(0);
  EXPECT_EQ(engine_current(), 0xFF0000u);
  EXPECT_EQ(engine_background(), 0xFFFFFFu);
  EXPECT_EQ(colour_hls_values().current, 0x55FF8000u);
  EXPECT_EQ(red.long_values, (std::vector<int32_t>{255 << 16}));
  EXPECT_TRUE(green.long_values.empty());  // it showed 0 already
  EXPECT_TRUE(blue.long_values.empty());
  EXPECT_EQ(red.values, (std::vector<int16_t>{255}));
  EXPECT_EQ(green.values, (std::vector<int16_t>{0}));
  EXPECT_EQ(blue.values, (std::vector<int16_t>{0}));
  EXPECT_EQ(hue.values, (std::vector<int16_t>{33}));
  EXPECT_EQ(saturation.values, (std::vector<int16_t>{100}));
  EXPECT_EQ(value.values, (std::vector<int16_t>{50}));
  EXPECT_EQ(info_tl.redraws, (std::vector<bool>{false}));
  EXPECT_EQ(info_br.redraws, (std::vector<bool>{false}));
  // The same colour again pushes no slider value.
  apply_color_change(0);
  EXPECT_EQ(red.long_values.size(), 1u);
  EXPECT_EQ(red.values.size(), 2u);
}

// The hue turn starts at blue, so pure blue reads 0 and a blue just either side of it reads near 0
// or near 99; the readouts of the six primary and secondary colours pin that scale. White, black
// and the greys have no hue: they read hue and saturation 0 and their lightness alone.
TEST_F(AppliedColour, TheHueReadoutTurnsFromBlue) {
  struct Case {
    uint32_t rgb;
    int16_t hue, saturation, value;
  };
  const Case cases[] = {
      {0x0000FF, 0, 100, 50},  {0xFF00FF, 16, 100, 50}, {0xFF0000, 33, 100, 50}, {0xFFFF00, 50, 100, 50},
      {0x00FF00, 66, 100, 50}, {0x00FFFF, 83, 100, 50}, {0x3C28C8, 1, 66, 47},   {0x283CC8, 98, 66, 47},
      {0xFFFFFF, 0, 0, 100},   {0x000000, 0, 0, 0},     {0x808080, 0, 0, 50},    {0x404040, 0, 0, 25},
  };
  for (const Case& c : cases) {
    BoundControlSpy hue(kColorHueControl), saturation(kColorSaturationControl), value(kColorValueControl);
    current_colours().current = c.rgb;
    apply_color_change(0);
    EXPECT_EQ(hue.values, (std::vector<int16_t>{c.hue})) << std::hex << c.rgb;
    EXPECT_EQ(saturation.values, (std::vector<int16_t>{c.saturation})) << std::hex << c.rgb;
    EXPECT_EQ(value.values, (std::vector<int16_t>{c.value})) << std::hex << c.rgb;
  }
}

// With the background colour active, mode 0 commits the background colour; the swatches are all
// redrawn deferred, and "Fill Selector" only while the bucket fills with the colour.
TEST_F(AppliedColour, TheBackgroundColourActiveTakesTheChangeAndTheSwatchesFollow) {
  ColourSpy current(kCurrentColorControl);
  BoundControlSpy background(kBackgroundColorControl), current2(kCurrentColor2Control);
  BoundControlSpy preview(kFillPreviewControl), selector(kFillSelectorControl);
  edit_background_colour();
  current_colours().background = 0x0000FF;
  apply_color_change(0);
  EXPECT_EQ(engine_background(), 0x0000FFu);
  EXPECT_EQ(engine_current(), 0x000000u);
  EXPECT_EQ(colour_hls_values().background, 0x00FF8000u);
  EXPECT_EQ(current.redraws, (std::vector<bool>{false, false}));
  EXPECT_EQ(current.colours, (std::vector<uint32_t>{0x0000FF}));
  EXPECT_EQ(background.redraws, (std::vector<bool>{false}));
  EXPECT_EQ(current2.redraws, (std::vector<bool>{false}));
  EXPECT_EQ(preview.redraws, (std::vector<bool>{false}));
  EXPECT_EQ(selector.redraws, (std::vector<bool>{false}));
  fill_with_setting = kFillSourceGradient;
  apply_color_change(0);
  EXPECT_EQ(selector.redraws.size(), 1u);
  // Mode 1 commits the active value as the main colour: the engine's main word takes it.
  current_colours().background = 0x00FF00;
  apply_color_change(1);
  EXPECT_EQ(engine_current(), 0x00FF00u);
  EXPECT_EQ(engine_background(), 0x0000FFu);
}

// In HSV display mode the sliders show hue, saturation and lightness; switching the mode pushes
// the components of the other mode, and the slider command's values commit through the mode.
TEST_F(AppliedColour, InHsvModeTheSlidersShowHueSaturationAndLightness) {
  BoundControlSpy red(kColorRedControl), green(kColorGreenControl), blue(kColorBlueControl);
  current_colours().current = 0x00FF00;  // HLS 0xAAFF8000
  apply_color_change(0);
  set_color_info_hsv(true);
  EXPECT_EQ(color_info_shows_hsv(), 1);
  EXPECT_EQ(red.long_values, (std::vector<int32_t>{0xAA << 16}));
  EXPECT_EQ(green.long_values, (std::vector<int32_t>{255 << 16}));  // saturation 255 as green was
  EXPECT_EQ(blue.long_values, (std::vector<int32_t>{0x80 << 16}));
  // 0x7FFF rounds down, 0x8000 up: hue 0x55 with full saturation and middle lightness is red.
  set_red_slider_value((0x55 << 16) + 0x7FFF);
  set_green_slider_value(254 << 16 | 0x8000);
  set_blue_slider_value(0x80 << 16);
  color_info_slider_changed();
  EXPECT_EQ(current_colours().current, hls_to_rgb(0x55FF8000) & 0x00FFFFFFu);
  EXPECT_EQ(engine_current(), current_colours().current);
  set_color_info_hsv(false);
  EXPECT_EQ(red.long_values.back(), static_cast<int32_t>((current_colours().current >> 16) & 0xFF) << 16);
}

// Nothing is committed while no colour is edited.
TEST_F(AppliedColour, WithoutAnEditedColourNothingChanges) {
  edited_colour() = EditedColour{};
  BoundControlSpy red(kColorRedControl);
  set_painting_colour(0x123456);
  current_colours().current = 0xFF0000;
  apply_color_change(0);
  color_info_slider_changed();
  EXPECT_EQ(engine_current(), 0x123456u);
  EXPECT_TRUE(red.values.empty());
}

}  // namespace

namespace {

// The palettes' reset puts black on white back and redraws the content lists, but only once the
// palette windows are set up.
TEST_F(AppliedColour, ThePalettesResetWaitsForThePaletteWindows) {
  BoundControlSpy papers(kCurrentPaperListControl), images(kImageListControl);
  const std::vector<PaletteRecord*> saved = bars_list();
  bars_list().clear();
  current_colours().current = 0x336699;
  apply_color_change(0);
  refresh_palette_controls();
  EXPECT_EQ(engine_current(), 0x336699u);
  EXPECT_TRUE(papers.redraws.empty());
  bars_list().resize(kBarCount, nullptr);
  refresh_palette_controls();
  EXPECT_EQ(current_colours().current, 0u);
  EXPECT_EQ(engine_current(), 0u);
  EXPECT_EQ(engine_background(), 0xFFFFFFu);
  EXPECT_EQ(papers.redraws, std::vector<bool>{false});
  EXPECT_EQ(images.redraws, std::vector<bool>{false});
  bars_list() = saved;
}

}  // namespace
