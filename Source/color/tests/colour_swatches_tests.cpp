/*
 * Checks the colour swatches and the colour readout square by painting them into small pixmaps and
 * reading the pixels back. The swatch tests share a fixture that puts the engine, the current
 * colours and the edited colour into a known state, then draws into one 10 by 20 picture. The
 * readout tests make their own 32 by 40 squares and compare them with text drawn directly through
 * draw_pstring_in_picture. Much of what is drawn depends on global state such as the drag, the
 * display mode, the brush variant and the current canvas, so whatever a test changes has to be put
 * back by the test or by TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "color/color_commands.h"
#include "color/colour_swatches.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/packed_hls.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap.h"
#include "selection/ChannelEntry.h"
#include "palettes/picture_text.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "app/files/resource_files.h"

namespace {

// The three channels differ, so a swap of red and blue would show in the comparisons.
constexpr uint32_t kColour = 0x336699;

class Swatches : public ::testing::Test {
 protected:
  void SetUp() override {
    init_brush_engine();
    reset_current_colours();
    edit_current_colour();
    current_colours().current = kColour;
    // The engine holds its own painting colours apart from current_colours(), so both are set to
    // agree before anything is drawn.
    set_painting_colour(kColour);
    brush_host_globals.painting_colour[1] = 0xFFFFFF;
    picture = new_small_pixmap(10, 20);
  }
  void TearDown() override {
    tbx_free_handle(picture);
    // These globals outlive the fixture; a drag or clone flag left set would change what the next
    // test's swatch shows.
    color_commands_state().tracking = 0;
    color_commands_state().colors_display_mode = 0;
    current_brush_variant.clone_sample = 0;
    edited_colour() = EditedColour{};
    reset_current_colours();
  }
  // Pixels are stored row by row, 20 to a row, so at(1, 5) reads index 25.
  uint32_t at(int row, int column) { return small_pixmap_pixels(picture)[row * 20 + column]; }
  // The rows and columns of black frame around the swatch.
  void expect_frame(int width, uint32_t inside) {
    for (int row = 0; row < 10; ++row)
      for (int column = 0; column < 20; ++column) {
        // With width 2 the frame is rows 0, 1, 8 and 9 and columns 0, 1, 18 and 19.
        const bool edge = row < width || row >= 10 - width || column < width || column >= 20 - width;
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_EQ(at(row, column), edge ? 0u : inside) << row << "," << column;
      }
  }
  TbxHandle picture = nullptr;
};

TEST_F(Swatches, TheActiveSwatchHasATwoPixelFrameTheOtherOne) {
  draw_current_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  expect_frame(2, kColour);
  draw_background_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  expect_frame(1, 0xFFFFFF);
  // Making the background active takes the wide frame away from the current colour, though its
  // fill stays the same.
  edit_background_colour();
  draw_current_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  expect_frame(1, kColour);
  // Only the offscreen pass paints.
  small_pixmap_pixels(picture)[25] = 7;
  // The 7 planted at index 25 is neither the frame's black nor kColour, so its survival shows that
  // the window pass left the pixel alone.
  draw_flat_color_swatch(picture, nullptr, kPaletteDrawWindowPass, nullptr);
  EXPECT_EQ(at(1, 5), 7u);
}

TEST_F(Swatches, DuringAWheelDragTheNewColourIsLeftAndTheStartColourRight) {
  color_commands_state().tracking = 1;
  color_commands_state().tracking_start_colour = 0x00FF00;
  draw_current_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  // Inside the two-pixel frame 16 columns remain, split evenly: 2 to 9 for the new colour and 10
  // to 17 for the start colour.
  for (int column = 2; column <= 9; ++column) EXPECT_EQ(at(5, column), kColour) << column;
  for (int column = 10; column <= 17; ++column) EXPECT_EQ(at(5, column), 0x00FF00u) << column;
}

// The speckle previews the variability; painting it again gives the same speckle, and a stroke
// or a seeded effect after it finds the sequence where it was.
TEST_F(Swatches, TheVariabilitySpeckleIsTheSameAtEveryRepaint) {
  // The whole variant is kept because TearDown resets only clone_sample, not the jitters or the
  // variability type.
  const BrushVariantRecord saved = current_brush_variant;
  current_brush_variant.color_variability_type = 0;
  current_brush_variant.h_jitter = current_brush_variant.v_jitter = 0.3f;
  const auto shown = [&] {
    draw_current_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
    return std::vector<uint32_t>(small_pixmap_pixels(picture), small_pixmap_pixels(picture) + 200);
  };
  const uint32_t before = colour_variation_state();
  const std::vector<uint32_t> first = shown();
  EXPECT_EQ(colour_variation_state(), before);
  std::vector<uint32_t> colours = first;
  // std::unique drops only neighbouring duplicates, so the copy is sorted first; the unsorted
  // original is still needed for the repaint comparison. The count includes the frame's black.
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 10);
  EXPECT_EQ(shown(), first);
  draw_variable_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  EXPECT_EQ(colour_variation_state(), before);
  current_brush_variant = saved;
}

TEST_F(Swatches, CloneColourAndMaskEditingShowGreys) {
  current_brush_variant.clone_sample = 1;
  set_painting_colour(0xFF0000);
  draw_flat_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  EXPECT_EQ(at(4, 4), 0xFF0000u);  // the plain swatch shows no clone grey
  draw_current_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  // Full red becomes grey 0x4C, which is 76, about 0.3 of 255.
  EXPECT_EQ(at(4, 4), 0x4C4C4Cu);
  current_brush_variant.clone_sample = 0;

  canvas doc;
  ChannelEntry channel{};
  channel.kind = kChannelEntryCanvasMask;
  // The channel is destroyed before doc, being declared after it, so the pointer is cleared at the
  // end of the test, once current_canvas no longer points at doc.
  doc.current_channel = &channel;
  canvas* kept = current_canvas;
  current_canvas = &doc;
  set_painting_colour(0x123456);
  draw_flat_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
  // The mask grey is the colour's low byte repeated, 0x56 from 0x123456, and not the luminance
  // used for cloning.
  EXPECT_EQ(at(4, 4), 0x565656u);
  current_canvas = kept;
  doc.current_channel = nullptr;
}

TEST_F(Swatches, TheSquaresModeStepsWithAndWithoutShift) {
  TbxEventRecord shift{};
  shift.modifiers = 0x200;
  // The mode has to be 0 on entry for this to return 1. Shift steps on from 1 to 2 and from 2 to
  // 0, and the sequence ends at 0 again, which matters because TearDown does not reset this mode.
  EXPECT_EQ(cycle_color_info_square_mode(nullptr), 1);
  EXPECT_EQ(color_info_square_mode(), 1);
  cycle_color_info_square_mode(&shift);
  EXPECT_EQ(color_info_square_mode(), 2);
  cycle_color_info_square_mode(&shift);
  EXPECT_EQ(color_info_square_mode(), 0);
  cycle_color_info_square_mode(&shift);
  cycle_color_info_square_mode(nullptr);
  EXPECT_EQ(color_info_square_mode(), 0);
}

// The square is white with its three lines of text drawn in black over it.
TEST_F(Swatches, TheReadoutSquarePrintsOnWhite) {
  TbxHandle square = new_small_pixmap(32, 40);
  draw_color_info_square(square, nullptr, kPaletteDrawOffscreenPass, nullptr);
  const uint32_t* pixels = small_pixmap_pixels(square);
  int dark = 0;
  // The top byte is masked off so that only the colour decides whether a pixel counts as text.
  for (int i = 0; i < 32 * 40; ++i) dark += (pixels[i] & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GT(dark, 20);
  tbx_free_handle(square);
}

// Each line of the square starts with the first letter of the component it reads out, taken
// from the shipped labels: hue, saturation and lightness in percent, or red, green and blue.
TEST_F(Swatches, TheReadoutLabelsNameTheComponentsShown) {
  // The labels come from this resource file, so it must be open before the square is drawn and
  // stay open through both modes.
  const int16_t resources = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
  ASSERT_NE(resources, kNoResourceFile);
  struct Case {
    int16_t mode;
    const char* letters;
  };
  for (const Case& k : {Case{0, "HSL"}, Case{1, "RGB"}}) {
    color_commands_state().colors_display_mode = k.mode;
    TbxHandle square = new_small_pixmap(32, 40);
    TbxHandle expected = new_small_pixmap(32, 40);
    draw_color_info_square(square, nullptr, kPaletteDrawOffscreenPass, nullptr);
    std::fill_n(small_pixmap_pixels(expected), 32 * 40, 0xFFFFFFu);
    for (int i = 0; i < 3; ++i) {
      // A Pascal string: the length 2, then the letter and a colon.
      const unsigned char label[] = {2, static_cast<unsigned char>(k.letters[i]), ':'};
      // The lines sit 9 pixels apart, at 10, 19 and 28.
      draw_pstring_in_picture(expected, 2, static_cast<int16_t>(10 + 9 * i), label);
    }
    // The labels' columns, left of the values.
    for (int row = 0; row < 32; ++row)
      for (int column = 0; column < 12; ++column)
        ASSERT_EQ(small_pixmap_pixels(square)[row * 40 + column], small_pixmap_pixels(expected)[row * 40 + column])
            << "mode " << k.mode << " at " << row << "," << column;
    tbx_free_handle(expected);
    tbx_free_handle(square);
  }
  tbx_close_resource_file(resources);
}

// The percent readout of the active colour, line by line: hue as the share of a turn (blue at 0,
// red a third of the way), saturation and lightness out of 255, each cut to a whole percent.
TEST_F(Swatches, TheReadoutSquareGivesHueAsAShareOfTheTurn) {
  struct Case {
    uint32_t hls;
    const char* hue;
    const char* saturation;
    const char* lightness;
  };
  // Hue is divided by 256 but the other two by 255. Hue 0x33 is 51, and 51/256 gives 19, where
  // 51/255 would give 20; lightness 0x1A is 26, and 26/255 gives 10. Short values are padded to
  // four characters.
  const Case cases[] = {
      {0x55FF8000, "33% ", "100%", "50% "},  // pure red
      {0x00000000, "0%  ", "0%  ", "0%  "},
      {0x33FFFF00, "19% ", "100%", "100%"},  // 51 of 256 steps: 19.9
      {0xFF401A00, "99% ", "25% ", "10% "},  // one step short of blue again
  };
  uint32_t rgb = 0, hls = 0;
  const EditedColour kept = edited_colour();
  // The readout follows these pointers, so writing hls below changes what is drawn. They point at
  // locals and must be replaced before the test's frame is gone; TearDown also does so if an
  // ASSERT leaves early.
  edited_colour() = EditedColour{&rgb, &hls};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hue);
    hls = c.hls;
    TbxHandle square = new_small_pixmap(32, 40);
    TbxHandle expected = new_small_pixmap(32, 40);
    draw_color_info_square(square, nullptr, kPaletteDrawOffscreenPass, nullptr);
    std::fill_n(small_pixmap_pixels(expected), 32 * 40, 0xFFFFFFu);
    const char* values[] = {c.hue, c.saturation, c.lightness};
    for (int i = 0; i < 3; ++i) {
      // The first byte is the length, 4, and the copy leaves out the terminating zero.
      unsigned char text[8] = {4};
      std::memcpy(text + 1, values[i], 4);
      draw_pstring_in_picture(expected, 13, static_cast<int16_t>(10 + 9 * i), text);
    }
    // The values' columns, right of the labels.
    for (int row = 0; row < 32; ++row)
      for (int column = 13; column < 40; ++column)
        ASSERT_EQ(small_pixmap_pixels(square)[row * 40 + column], small_pixmap_pixels(expected)[row * 40 + column])
            << "at " << row << "," << column;
    tbx_free_handle(expected);
    tbx_free_handle(square);
  }
  edited_colour() = kept;
}

// White must stay 0xFF in spite of the truncation, so the weights may not fall short of a full
// sum.
TEST(LuminanceGrey, IsTheWeightedSumTruncated) {
  EXPECT_EQ(rgb_to_grey(0xFF0000), 0x4C4C4Cu);
  EXPECT_EQ(rgb_to_grey(0xFFFFFF), 0xFFFFFFu);
  EXPECT_EQ(rgb_to_grey(0x000000), 0u);
}

}  // namespace
