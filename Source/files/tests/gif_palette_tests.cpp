// The palettes a GIF takes: from the colour set by its size rule, from a plug-in's histogram over
// several pictures, or by median cut of the document with the transparent slot reserved; and
// rows mapped to them with the mask threshold and with error diffusion.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "color/current_colours.h"
#include "color/sets/color_set.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "files/web/gif_export.h"
#include "files/web/gif_palettes.h"
#include "files_fixture.h"

namespace {

// Calls the palette builders directly and reads their answers back one entry at a time, or maps a
// short row and looks at the indices. Options, the current colour set and the plug-in histogram
// live outside the fixture, so TearDown puts back the options and closes a histogram that a failed
// assertion left open. Each palette built is released by its test, and so is each canvas from
// striped.
class GifPalettes : public filestest::DocumentFilesTest {
 protected:
  void TearDown() override {
    gif_export_options() = GifExportOptions{};
    if (gif_plugin_histogram_active()) gif_plugin_histogram_end();
    filestest::DocumentFilesTest::TearDown();
  }
  static void use_set_of(int count) {
    std::vector<NamedColor> colours;
    // Entry i is 0x010203 * (i + 1), so entry 2 is 0x030609. From the 255th colour on the product
    // runs past 24 bits, which does not matter for the set of 300, where only the size is asked.
    for (int i = 0; i < count; ++i) colours.push_back({"c" + std::to_string(i), static_cast<uint32_t>(0x010203 * (i + 1))});
    use_color_set(make_color_set_block(colours), static_cast<int16_t>(count));
  }
  canvas* striped(uint32_t a, uint32_t b) {
    canvas* doc = create_canvas(8, 16, folder + "/p.gif", 0x00FFFFFF, false);
    std::vector<uint32_t> row(16);
    for (int16_t y = 0; y < 8; ++y) {
      for (size_t x = 0; x < 16; ++x) row[x] = x < 8 ? a : b;
      doc->plane_database(plane_colour)->pb_put(y, 0, 16, row.data());
    }
    return doc;
  }
};

TEST_F(GifPalettes, TheColourSetGivesThePaletteSizeThatHoldsIt) {
  gif_export_options().colour_set_mode = 1;
  // Three colours need 2 bits, 300 stop at the 8-bit limit, and a set of one colour gives back the
  // 6 passed in.
  struct Case {
    int set;
    int16_t bits;
  } const cases[] = {{2, 1}, {3, 2}, {300, 8}, {1, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    use_set_of(c.set);
    EXPECT_EQ(color_set_palette_bits(6), c.bits);
  }
  use_set_of(3);
  GifPalette p;
  ASSERT_EQ(build_color_set_palette(p, 4), 0);
  EXPECT_EQ(gif_palette_colour(p, 2), 0x030609u);
  EXPECT_EQ(gif_palette_colour(p, 3), 0u);  // past the set: black
  release_gif_palette(p);
}

TEST_F(GifPalettes, TransparencyReservesTheLastEntryAndTheThresholdIsInclusive) {
  GifExportOptions& o = gif_export_options();
  o.transparency = 1;
  o.grey_transparent = 0;
  current_colours().background = 0x123456;
  canvas* doc = striped(0x00FF0000, 0x000000FF);
  GifPalette p;
  ASSERT_EQ(build_picture_palette(doc, p, 64), 0);
  EXPECT_EQ(p.count, 64);
  EXPECT_EQ(gif_palette_colour(p, 63), 0x123456u);
  // The mask byte is the top one: none, exactly the threshold, and one step below it. Only the
  // middle pixel may take entry 63; the last must land where the unmasked red does.
  const uint32_t pixels[3] = {0x00FF0000, o.threshold | 0xFF0000, (o.threshold - 0x01000000) | 0xFF0000};
  uint8_t indices[3] = {};
  map_row_to_indices(p, pixels, indices, 3);
  EXPECT_NE(indices[0], 63);
  EXPECT_EQ(indices[1], 63);
  EXPECT_EQ(indices[2], indices[0]);
  release_gif_palette(p);
  release_cruiser(doc);
  current_colours() = CurrentColours{};
}

TEST_F(GifPalettes, APluginHistogramOverTwoPicturesServesTheStillExport) {
  canvas* first = striped(0x00FF0000, 0x0000FF00);
  canvas* second = striped(0x000000FF, 0x00FFFF00);
  ASSERT_TRUE(gif_plugin_histogram_begin());
  EXPECT_EQ(gif_plugin_histogram_add(first), 0);
  EXPECT_EQ(gif_plugin_histogram_add(second), 0);
  GifPalette p;
  ASSERT_EQ(build_export_palette(first, p, 8, false), 0);
  std::set<uint32_t> colours;
  for (int i = 0; i < 4; ++i) colours.insert(gif_palette_colour(p, i));
  // Only the first picture is passed in, so blue and yellow can come from the histogram alone.
  // Channels are cell centres: 0xFF >> 3 is 31, and 31 * 8 + 4 is 0xFC.
  EXPECT_EQ(colours, (std::set<uint32_t>{0xFC0404, 0x04FC04, 0x0404FC, 0xFCFC04}));
  release_gif_palette(p);
  gif_plugin_histogram_end();
  EXPECT_FALSE(gif_plugin_histogram_active());
  release_cruiser(first);
  release_cruiser(second);
}

TEST_F(GifPalettes, DitheringMixesTwoEntriesForAColourBetweenThem) {
  canvas* doc = striped(0x00000000, 0x00FFFFFF);
  GifPalette p;
  ASSERT_EQ(build_picture_palette(doc, p, 2), 0);
  const std::vector<uint32_t> grey(16, 0x808080);
  std::vector<uint8_t> plain(16), dithered(16);
  map_row_to_indices(p, grey.data(), plain.data(), 16);
  EXPECT_EQ(std::set<uint8_t>(plain.begin(), plain.end()).size(), 1u);
  // The mapping call is the same as before; the open pass alone makes it spread the error.
  ASSERT_TRUE(begin_dither_pass(p, 16));
  map_row_to_indices(p, grey.data(), dithered.data(), 16);
  end_dither_pass();
  EXPECT_EQ(std::set<uint8_t>(dithered.begin(), dithered.end()).size(), 2u);
  release_gif_palette(p);
  release_cruiser(doc);
}

}  // namespace
