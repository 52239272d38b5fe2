// The colour mixer: the pad's view and tools, the two brush tools on the pad, the swatch row,
// the dirty-brush colours and the two mixer files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/files/file_system_calls.h"
#include "color/edited_colour.h"
#include "command_rows.h"
#include "program_alerts.h"
#include "scoped_override.h"
#include "tbx_dialog_answers.h"
#include "win32_comdlg.h"
#include "color/mixer/dirty_brush.h"
#include "color/mixer/mixer_files.h"
#include "color/mixer/mixer_pad.h"
#include "color/mixer/mixer_swatches.h"
#include "color/mixer/mixer_tools.h"
#include "color/sets/color_set_editing.h"
#include "tbx_file_sandbox.h"
#include "user_answers.h"
#include "win32_user.h"

namespace {

// The pad, view, swatches and tool choice are reached through program-wide accessors and outlive a
// test, so SetUp puts each back to a known state. The order of tests then does not matter.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_mixer_pad(false);
    ASSERT_TRUE(mixer_pad_valid());
    // Clearing the pad resets the scale but keeps pan and background, so the view has to be set
    // separately here.
    set_mixer_view(1.0f, 0.5f, 0.5f, kDefaultMixerBackground, false);
    reset_mixer_swatches();
    select_mixer_swatch(-1);
    saved_mixer_tool() = kNoMixerTool;
    select_mixer_tool(kOilPaintTool);
    mixer_loaded() = true;
    mixer_changed() = false;
    // The mode is changed through a toggle, so it is flipped only when on; an unconditional call
    // would switch it on for a test that follows one which left it off.
    if (dirty_brush_mode()) toggle_dirty_brush_mode();
    // Colours an earlier test left in the row and grid must not count as valid: the dirty-row test
    // expects its first copy to fail.
    mixer_pad_state().row_valid = mixer_pad_state().grid_valid = false;
  }
  void TearDown() override { mixer_loaded() = false; }
  MixerPadState& pad = mixer_pad_state();
  // Gives a reference into the pad image, for reading and writing alike. Pixels are 0xAARRGGBB,
  // and x and y must lie in 0 to 1599, since nothing is checked here.
  uint32_t& at(int32_t x, int32_t y) { return pad.image->pixel_row(y)[x]; }
  // Counts pixels with any alpha; a pixel that has colour bits but zero alpha is empty pad.
  int32_t painted() const {
    int32_t n = 0;
    for (uint32_t p : pad.pixels) n += (p >> 24) != 0;
    return n;
  }
  // A stroke of the tool from a to b in steps of one pad unit, as the tracking loop feeds it.
  void stroke(CColorMixToolBase& tool, MixerPoint a, MixerPoint b) {
    // The order is prime, press, drags, release, with priming done at the same point as the press.
    // A failed ASSERT ends only this helper, not the test that called it.
    ASSERT_EQ(PrimeMixerStroke(tool, pad, a), kMixerOk);
    ASSERT_EQ(tool.Press(nullptr, pad, MixerPenSample{a.x, a.y, 0, 0, 0}), kMixerOk);
    const float dx = b.x - a.x, dy = b.y - a.y;
    // The length is cut to a whole number: 300,500 to 500,500 gives 200 drags, the last at t = 1,
    // exactly on b. Points less than one unit apart give no drag at all.
    const auto steps = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
    for (int32_t i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      ASSERT_EQ(tool.Drag(nullptr, pad, MixerPenSample{a.x + t * dx, a.y + t * dy, 0, 0, 0}), kMixerOk);
    }
    ASSERT_EQ(tool.Release(nullptr, pad, MixerPenSample{b.x, b.y, 0, 0, 0}), kMixerOk);
  }
};

TEST_F(Mixer, ZoomStepsStopAtAQuarterAndEightAndClearingResetsOnlyTheScale) {
  // Each step doubles the scale from 1, and the repeated 8 is a fourth call that must stay at the
  // limit. The loop below halves it in the same way down to 0.25.
  for (float expected : {2.0f, 4.0f, 8.0f, 8.0f}) {
    zoom_mixer_in();
    EXPECT_EQ(mixer_scale(), expected);
  }
  reset_mixer_zoom();
  for (float expected : {0.5f, 0.25f, 0.25f}) {
    zoom_mixer_out();
    EXPECT_EQ(mixer_scale(), expected);
  }
  set_mixer_view(0.5f, 0.2f, 0.7f, 0xFF102030u, false);
  clear_mixer_pad(false);
  float x = 0, y = 0;
  mixer_pan(&x, &y);
  EXPECT_EQ(mixer_scale(), 1.0f);
  EXPECT_EQ(x, 0.2f);
  EXPECT_EQ(y, 0.7f);
  EXPECT_EQ(mixer_background(), 0xFF102030u);
}

TEST_F(Mixer, AToolNumberOutsideTheSixGivesNoToolAndEachToolHasItsCursor) {
  // Number 9 stands for the ones out of range: the current tool becomes -1 and the cursor 0,
  // instead of the previous tool staying selected.
  const struct {
    int16_t tool;
    int16_t cursor;
  } kRows[] = {{0, 206}, {1, 215}, {2, 204}, {3, 255}, {5, 205}, {9, 0}};
  for (const auto& r : kRows) {
    select_mixer_tool(r.tool);
    EXPECT_EQ(current_mixer_tool(), r.tool > 5 ? -1 : r.tool);
    EXPECT_EQ(mixer_tool_cursor_id(), r.cursor);
  }
}

TEST_F(Mixer, TheViewMappingShowsThePadEdgesAtPanZeroAndOne) {
  // The values fit pad = window / scale + pan * (1600 - size / scale). For the third check that is
  // 100 / 2 + 0.5 * (1600 - 200 / 2) = 800, so at pan 0.5 the middle of the window shows the
  // middle of the pad.
  EXPECT_FLOAT_EQ(mixer_window_to_pad(0, 1, 0, 200), 0);
  EXPECT_FLOAT_EQ(mixer_window_to_pad(200, 1, 1, 200), 1600);
  EXPECT_FLOAT_EQ(mixer_window_to_pad(100, 2, 0.5f, 200), 800);
  EXPECT_FLOAT_EQ(mixer_pad_to_window(mixer_window_to_pad(37, 0.25f, 0.3f, 180), 0.25f, 0.3f, 180), 37);
}

TEST_F(Mixer, ThePadShowsThinPaintOverTheBackground) {
  // Empty paint gives the background itself, and the result carries no alpha: the top byte is zero
  // even when both inputs are opaque.
  EXPECT_EQ(over_mixer_background(0, 0xFFFFFFFBu), 0xFFFFFBu);
  EXPECT_EQ(over_mixer_background(0xFF102030u, 0xFFFFFFFFu), 0x102030u);
  // Half-covering black over white: 255 + floor(128 * (0 - 255 + 1) / 256) = 128.
  EXPECT_EQ(over_mixer_background(0x80000000u, 0xFFFFFFFFu), 0x808080u);
  at(100, 100) = 0xFFFF0000u;
  // Pad positions round to the nearest pixel. Cutting 99.6 down to 99 would read the empty row
  // above the painted one.
  EXPECT_EQ(mixer_shown_colour(pad, 100.4f, 99.6f), 0xFF0000u);
  EXPECT_EQ(mixer_shown_colour(pad, 300, 300), 0xFFFFFBu);
}

// A set made from the pad holds the colours the pad shows: thin paint laid over the background,
// also where the paint is darker than the background in a channel.
TEST_F(Mixer, ASetFromThePadHoldsThinPaintAsThePadShowsIt) {
  const uint32_t white = 0xFFFFFFFFu;
  set_mixer_view(1.0f, 0.5f, 0.5f, white, false);
  const uint32_t thin[] = {0x80FFFF00u, 0x80E01D2Du};
  // Two separate blocks of 40 by 40 pixels, the second starting at x = 100. The rest of the pad
  // stays empty and shows as white, which makes the third colour wanted below.
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) at(x, y) = thin[0], at(x + 100, y) = thin[1];
  current_color_set_state().modified = false;
  new_color_set_from_mixer_pad();
  std::vector<uint32_t> swatches;
  // Entries that cannot be read as a swatch are passed over, and the top byte is dropped because
  // the wanted colours have none.
  for (int32_t i = 0; i < color_set_color_count(); ++i) {
    ColorSetSwatch s;
    if (read_color_set_swatch(i, &s)) swatches.push_back(s.colour & 0xFFFFFF);
  }
  // The histogram keeps five bits a channel, so a colour comes back within eight of itself.
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 8) return false;
    return true;
  };
  std::vector<uint32_t> wanted = {0xFFFFFFu};
  // With the rounding of the test above, 0x80E01D2D over white gives red 255 + floor(128 * (224 -
  // 255 + 1) / 256) = 240, green 142 and blue 150, so 0xF08E96 is wanted. The other paint comes to
  // 0xFFFF80.
  for (uint32_t p : thin) wanted.push_back(over_mixer_background(p, white));
  EXPECT_EQ(swatches.size(), wanted.size());
  for (uint32_t w : wanted)
    EXPECT_TRUE(std::any_of(swatches.begin(), swatches.end(), [&](uint32_t c) { return near(c, w); }))
        << std::hex << w;
}

TEST_F(Mixer, TheOverRuleIsNonPremultipliedOver) {
  // The first argument lies on top. Where one side has no alpha the other comes back bit for bit,
  // so the white hidden in an empty pixel must not leak into the result.
  EXPECT_EQ(mixer_over(0x00FFFFFFu, 0x80102030u), 0x80102030u);
  EXPECT_EQ(mixer_over(0xFF102030u, 0x80FFFFFFu), 0xFF102030u);
  EXPECT_EQ(mixer_over(0x40102030u, 0x00FFFFFFu), 0x40102030u);
  EXPECT_EQ(mixer_over(0x80FF0000u, 0xFF0000FFu), 0xFF800080u);
  // Two half-covering layers: alpha is 128 + 128 * 127 / 255, about 191. Red has 128 parts of that
  // and blue the other 64 or so, and dividing by the new alpha gives about 170 and 85.
  const uint32_t mixed = mixer_over(0x80FF0000u, 0x800000FFu);
  EXPECT_NEAR(static_cast<int>(mixed >> 24), 191, 1);
  EXPECT_NEAR(static_cast<int>(mixed >> 16 & 0xFF), 170, 2);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 85, 2);
}

TEST_F(Mixer, TheTextureNoiseIsSmoothAndDeterministic) {
  EXPECT_EQ(mixer_texture_noise(0, 123456, 654321), mixer_texture_noise(0, 123456, 654321));
  EXPECT_NE(mixer_texture_noise(0, 0, 0), mixer_texture_noise(0, 5 << 16, 0));
  // Next to a lattice point the value moves little.
  const int32_t a = static_cast<int32_t>(mixer_texture_noise(0, 3 << 16, 7 << 16));
  // An offset of 64 is about a thousandth of 1 << 16. Both values are signed so that their
  // difference can go below zero without wrapping.
  const int32_t b = static_cast<int32_t>(mixer_texture_noise(0, (3 << 16) + 64, 7 << 16));
  EXPECT_LT(std::abs(a - b), 64);
}

TEST_F(Mixer, AClickWithoutMovementLeavesASoftBlobAndNoEndCap) {
  uint32_t red = 0xFF0000, hls = 0;
  EditedColour saved = edited_colour();
  // The edited colour holds pointers to this test's locals, not the colour itself, which is why
  // the former value is put back at the end.
  edited_colour() = EditedColour{&red, &hls};
  CColorMixOilPaint& oil = pad.oil;
  // The last dab is placed far from the press, as if an earlier stroke had ended there. The blob
  // must still appear at 800,800.
  oil.last = MixerDabRecord{400, 400, 0, 0, 0, 0, 0};
  ASSERT_EQ(PrimeMixerStroke(oil, pad, MixerPoint{800, 800}), kMixerOk);
  ASSERT_EQ(oil.Press(nullptr, pad, MixerPenSample{800, 800, 0, 0, 0}), kMixerOk);
  EXPECT_EQ(oil.phase, kPressBlob);
  // The softness lies in the alpha alone: the colour bits under it are the full edited red.
  EXPECT_GT(at(800, 800) >> 24, 0u);
  EXPECT_EQ(at(800, 800) & 0xFFFFFF, 0xFF0000u);
  // Nothing beyond the saved square of side nearest(24 * 1.42 + 1) = 35.
  EXPECT_EQ(at(800 + 20, 800), 0u);
  const int32_t blob = painted();
  // The pen comes up where it went down, so an end cap would show as a larger pixel count.
  ASSERT_EQ(oil.Release(nullptr, pad, MixerPenSample{800, 800, 0, 0, 0}), kMixerOk);
  EXPECT_EQ(painted(), blob);
  edited_colour() = saved;
}

TEST_F(Mixer, AnOilStrokePaintsAlongItsPathAndTheFirstDabRemovesTheBlob) {
  uint32_t blue = 0x0000FF, hls = 0;
  EditedColour saved = edited_colour();
  edited_colour() = EditedColour{&blue, &hls};
  stroke(pad.oil, {300, 500}, {500, 500});
  EXPECT_GT(at(400, 500) >> 24, 128u);
  EXPECT_EQ(at(400, 500) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(at(400, 540), 0u);   // beyond half the brush size (12) across
  EXPECT_EQ(at(250, 500), 0u);   // before the start
  // The path is 200 units long, so more than 50 dabs means they lie less than four units apart on
  // average.
  EXPECT_GT(pad.oil.dab_count, 50);
  edited_colour() = saved;
}

TEST_F(Mixer, SmearOverAnEmptyPadChangesNothingAndDragsColourIntoEmptyPad) {
  stroke(pad.smear, {300, 300}, {500, 300});
  EXPECT_EQ(painted(), 0);
  // The green block ends at x = 299 and the stroke runs from 250 to 400. The pixel checked at 310
  // is therefore outside the block and can only have been coloured by the smear.
  for (int32_t y = 250; y < 350; ++y)
    for (int32_t x = 200; x < 300; ++x) at(x, y) = 0xFF00FF00u;
  stroke(pad.smear, {250, 300}, {400, 300});
  EXPECT_GT(at(310, 300) >> 24, 0u);
  // The carried paint thins out in alpha but stays pure green: empty pad must not mix in as black.
  EXPECT_EQ(at(310, 300) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(Mixer, ADragWithoutAScratchBufferFails) {
  // The tool is activated but neither primed nor pressed. A drag in that state has to report the
  // lack of a buffer and not touch the pad through it.
  CColorMixSmearTool tool;
  tool.Activate();
  EXPECT_EQ(tool.Drag(nullptr, pad, MixerPenSample{10, 10, 0, 0, 0}), kMixerNoBuffer);
}

TEST_F(Mixer, SavingAnAreaPartlyOutsideThePadKeepsItsOffsets) {
  CColorMixSmearTool tool;
  at(0, 0) = 0xFF010203u;
  // The call clips the rectangle it is given, so left goes from -5 to 0. That is why the restore
  // below starts from a fresh, unclipped copy: both calls must work out the same place in the
  // scratch image for the pixel at 0,0.
  LongRect r{-5, -5, 10, 10};
  ASSERT_EQ(tool.SaveOrRestoreArea(pad, r, false), kMixerOk);
  // The scratch image may be larger than the area asked for: it is 64 wide here, though the
  // rectangle is much narrower.
  EXPECT_EQ(tool.scratch.width, 64);
  EXPECT_EQ(r.left, 0);
  at(0, 0) = 0;
  LongRect again{-5, -5, 10, 10};
  ASSERT_EQ(tool.SaveOrRestoreArea(pad, again, true), kMixerOk);
  EXPECT_EQ(at(0, 0), 0xFF010203u);
}

TEST_F(Mixer, EdgeCrossingsAtRowsOutsideOrAlongASideAreNone) {
  CColorMixSmearTool tool;
  // The value -10000000 means no crossing. A side lying along the row has no single x to give, row
  // 11 is past the end of the side, and row 10, its last, still counts.
  EXPECT_EQ(tool.EdgeXAtRowInRange({0, 0}, {10, 0}, 0), -10000000.0f);
  EXPECT_EQ(tool.EdgeXAtRowInRange({0, 0}, {10, 10}, 11), -10000000.0f);
  EXPECT_EQ(tool.EdgeXAtRowInRange({0, 0}, {10, 10}, 10), 10.0f);
  MixerPoint x;
  tool.IntersectSegments(x, {0, 0}, {10, 10}, {0, 10}, {10, 0});
  EXPECT_FLOAT_EQ(x.x, 5);
  // Extended to full lines these two would meet at 0,0, but the second segment covers only x from
  // 5 to 6, so the answer is none.
  tool.IntersectSegments(x, {0, 0}, {1, 1}, {5, 0}, {6, 0});
  EXPECT_EQ(x.x, -10000000.0f);
}

TEST_F(Mixer, DiffusingAnEmptyRibbonKeepsItEmpty) {
  CColorMixSmearTool tool;
  // Zero is no paint at all, so the pass may not raise any channel, not even through rounding.
  tool.colours.fill(0);
  tool.DiffuseBristles();
  for (uint32_t c : tool.colours) EXPECT_EQ(c, 0u);
}

TEST_F(Mixer, SwatchRowLayoutKeepsBlackGreysAndWhite) {
  const auto indices = [](float width) {
    std::vector<int32_t> out;
    for (const SwatchPlace& p : mixer_swatch_layout(width)) out.push_back(p.index);
    return out;
  };
  // The widths fit 18 for each swatch plus 3: 10 * 18 + 3 = 183 and 42 * 18 + 3 = 759. A width of
  // 200 is one short of an eleventh swatch. A narrow row leaves out colours from the middle, so
  // the places are not consecutive indices.
  EXPECT_EQ(indices(183), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 34, 38, 41}));
  EXPECT_EQ(indices(200), indices(183));
  const std::vector<int32_t> all = indices(759);
  ASSERT_EQ(all.size(), 42u);
  for (int32_t i = 0; i < 42; ++i) EXPECT_EQ(all[static_cast<size_t>(i)], i);
  // A click in the gap between two swatches finds none.
  EXPECT_EQ(swatch_index_at(183, 7), 0);
  EXPECT_EQ(swatch_index_at(183, 16), -1);
  // Index 42 is one past the last swatch, and -1 turns into 65535 as an unsigned 16-bit number.
  // Both answer opaque black, whereas a stored colour comes back with a zero top byte.
  EXPECT_EQ(mixer_swatch_color(42), 0xFF000000u);
  EXPECT_EQ(mixer_swatch_color(static_cast<uint16_t>(-1)), 0xFF000000u);
}

TEST_F(Mixer, DirtyRowsAreStoredOnlyInDirtyModeAndSpreadAcrossTheStroke) {
  std::array<uint32_t, 100> row{};
  // Each entry carries its own position in the blue byte, so a value found later tells which entry
  // it came from.
  for (int32_t k = 0; k < 100; ++k) row[static_cast<size_t>(k)] = 0xFF000000u | static_cast<uint32_t>(k);
  // The mode is still off, so this store must leave nothing behind for the copy below to find.
  store_dirty_brush_row(row.data(), 1);
  std::array<uint32_t, 100> a{}, b{};
  uint8_t mirror = 0;
  EXPECT_FALSE(copy_dirty_brush_row(a.data(), b.data(), &mirror));
  toggle_dirty_brush_mode();
  EXPECT_EQ(store_dirty_brush_row(row.data(), 1), 1);
  EXPECT_TRUE(copy_dirty_brush_row(a.data(), b.data(), &mirror));
  EXPECT_EQ(b[42], row[42]);
  // The mirror flag comes back as the 1 given when the row was stored.
  EXPECT_EQ(mirror, 1);
  // A stroke with no direction lays the row down the grid's columns; a stroke to the left along
  // its rows, turned over.
  spread_dirty_brush_row(row.data(), 0, 0, 0);
  EXPECT_EQ(pad.dirty_grid[static_cast<size_t>(7 * 100 + 3)], row[7]);
  EXPECT_TRUE(dirty_brush_grid_valid());
  // Now the grid's column picks the entry, counted from the far end: column 3 takes 99 - 3 = 96.
  // In the call before, grid row 7 took entry 7 whatever the column.
  spread_dirty_brush_row(row.data(), 0, -1, 0);
  EXPECT_EQ(pad.dirty_grid[static_cast<size_t>(7 * 100 + 3)], row[96]);
}

TEST_F(Mixer, SamplingTheGridReadsCornersAndWeighsByAlpha) {
  std::fill(pad.dirty_grid.begin(), pad.dirty_grid.end(), 0u);
  EXPECT_EQ(sample_dirty_brush_grid(0, 0), 0u);
  pad.dirty_grid[0] = 0xFF102030u;
  pad.dirty_grid[99 * 100 + 99] = 0xFF405060u;
  // Positions run from -1 to 1 across the 100 cells, so -1,-1 is cell 0 and 1,1 is cell 99 * 100 +
  // 99. The empty neighbours must not darken either corner.
  EXPECT_EQ(sample_dirty_brush_grid(-1, -1), 0xFF102030u);
  EXPECT_EQ(sample_dirty_brush_grid(1, 1), 0xFF405060u);
}

TEST_F(Mixer, TheNoisePassIsDeterministicAndTakesColumnsNearTheCentre) {
  // The blue byte of each cell is its column, so the resampled row shows which columns were read.
  for (int32_t r = 0; r < 100; ++r)
    for (int32_t c = 0; c < 100; ++c) pad.dirty_grid[static_cast<size_t>(r * 100 + c)] = 0xFF000000u | static_cast<uint32_t>(c);
  resample_dirty_brush_row();
  // Takes a copy, since the second pass writes into the same row and would otherwise be compared
  // with itself.
  const auto first = pad.dirty_row;
  resample_dirty_brush_row();
  EXPECT_EQ(pad.dirty_row, first);
  for (uint32_t c : first) {
    // 25 to 75 is the middle half of the columns 0 to 99.
    EXPECT_GE(c & 0xFF, 25u);
    EXPECT_LE(c & 0xFF, 75u);
  }
  EXPECT_TRUE(dirty_brush_row_valid());
}

TEST_F(Mixer, TheColourSamplerFillsTheGridFromThePad) {
  for (int32_t y = 0; y < 1600; ++y)
    for (int32_t x = 0; x < 800; ++x) at(x, y) = 0xFFFF0000u;
  // The paint ends at x = 799, so the area sampled around 800,800 is half painted and half empty.
  // The two cells checked show that the grid's first index runs across the pad from left to right.
  SampleMixerArea(pad, MixerPoint{800, 800}, 12);
  EXPECT_TRUE(dirty_brush_grid_valid());
  EXPECT_EQ(pad.dirty_grid[0], 0xFFFF0000u);                  // j = 0: left of the centre
  EXPECT_EQ(pad.dirty_grid[static_cast<size_t>(99 * 100)], 0u);  // j = 99: right of it, empty pad
}

class MixerFiles : public Mixer {
 protected:
  // The process number in the name keeps test programs running side by side out of each other's
  // folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("mixer_files_" + std::to_string(::getpid()));
  void SetUp() override {
    Mixer::SetUp();
    // The file dialogs start in the user's documents folder, which must be the test run's own.
    tbxtest::sandbox();
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    Mixer::TearDown();
  }
  std::string path(const char* name) const { return (folder / name).string(); }
  // The next file dialog chooses this file.
  static void answer_file(const std::string& file) {
    plat::CommonDialogAnswer chosen;
    chosen.kind = plat::CommonDialogAnswer::Kind::File;
    // Widens the path byte by byte, which suits plain ASCII names. The answers form a queue, so
    // one has to be pushed before each call that opens a file dialog.
    chosen.path = std::wstring(file.begin(), file.end());
    plat::common_dialog_answers().push(chosen);
  }
};

TEST_F(MixerFiles, APadFileReadsBackTheSamePadViewAndBackground) {
  at(0, 0) = 0x80112233u;
  at(1599, 1599) = 0xFF445566u;
  set_mixer_view(2.0f, 0.25f, 0.75f, 0xFF0A141Eu, false);
  ASSERT_TRUE(write_mixer_pad_to_path(path("pad.mxs")));
  const auto size = std::filesystem::file_size(path("pad.mxs"));
  // 1600 * 1600 pixels of four bytes are 10240000 bytes, and the text header in front must add
  // something but stay below 256.
  EXPECT_GT(size, 10240000u);
  EXPECT_LT(size, 10240000u + 256u);
  // Pad and view are changed between writing and reading, so the values checked below have to come
  // from the file.
  clear_mixer_pad(false);
  set_mixer_view(1.0f, 0.5f, 0.5f, 0, false);
  ASSERT_TRUE(read_mixer_pad_from_path(path("pad.mxs")));
  EXPECT_EQ(at(0, 0), 0x80112233u);
  EXPECT_EQ(at(1599, 1599), 0xFF445566u);
  float x = 0, y = 0;
  mixer_pan(&x, &y);
  EXPECT_EQ(mixer_scale(), 2.0f);
  EXPECT_EQ(x, 0.25f);
  EXPECT_EQ(y, 0.75f);
  EXPECT_EQ(mixer_background(), 0xFF0A141Eu);
  EXPECT_TRUE(mixer_changed());
}

// The Mixer palette's menu rows, as its menu runs them: Save and Open Mixer Pad and Save and
// Load Mixer Colors ask for their files through the file dialogs, Change Mixer Background for
// a colour through the picker.
TEST_F(MixerFiles, TheMenuRowsSaveAndOpenThePadAndColoursAndPickTheBackground) {
  using testkit::run_command_row;
  at(3, 4) = 0x80112233u;
  answer_file(path("row.mxs"));
  run_command_row("MenuMixerPal|Save_Mixer_Pad");
  ASSERT_TRUE(std::filesystem::exists(path("row.mxs")));
  clear_mixer_pad(false);
  // Proves the pixel is gone, so that finding it again is the work of the open row.
  EXPECT_NE(at(3, 4), 0x80112233u);
  answer_file(path("row.mxs"));
  run_command_row("MenuMixerPal|Open_Mixer_Pad");
  EXPECT_EQ(at(3, 4), 0x80112233u);

  answer_file(path("row.msw"));
  run_command_row("MenuMixerPal|Save_Mixer_Colors");
  ASSERT_TRUE(std::filesystem::exists(path("row.msw")));
  answer_file(path("row.msw"));
  run_command_row("MenuMixerPal|Load_Mixer_Colors");
  // No answer is left over, so each of the four rows opened its dialog exactly once.
  EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);

  // The picker works with 16 bits a channel and the background with eight: 0x1111 becomes 0x11,
  // and the alpha is set to full. The first argument is the button, 1 to accept and 2 to cancel.
  tbxtest_push_color_answer(1, RgbColor16{0x1111, 0x2222, 0x3333});
  run_command_row("MenuMixerPal|Change_Mixer_Background");
  EXPECT_EQ(mixer_background(), 0xFF112233u);
  tbxtest_push_color_answer(2, RgbColor16{0xFFFF, 0, 0});
  run_command_row("MenuMixerPal|Change_Mixer_Background");
  EXPECT_EQ(mixer_background(), 0xFF112233u) << "Cancel keeps the background";
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
}

TEST_F(MixerFiles, ASmallerPadFillsTheTopLeftAndALargerOneKeepsThePad) {
  {
    std::ofstream f(path("small.mxs"), std::ios::binary);
    f << "Mixer File Version: 1\nMixer Width: 2,  Mixer Height: 2\nMixer Image Binary data (AARRGGBB):\n";
    // A first pixel whose alpha byte is a line feed is still read from its first byte.
    const unsigned char pixels[16] = {10, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12};
    // The bytes of a pixel lie in the order alpha, red, green, blue, so 10, 1, 2, 3 reads as
    // 0x0A010203. Skipping white space after the header would swallow the 10 and shift everything
    // behind it.
    f.write(reinterpret_cast<const char*>(pixels), sizeof pixels);
  }
  // Lies outside the 2 by 2 image. Loading must empty it, not merely paint the small image over
  // the old pad.
  at(500, 500) = 0xFF000000u;
  ASSERT_TRUE(read_mixer_pad_from_path(path("small.mxs")));
  EXPECT_EQ(at(0, 0), 0x0A010203u);
  EXPECT_EQ(at(1, 1), 0xFF0A0B0Cu);
  EXPECT_EQ(at(500, 500), 0u);
  // The file has no background line, and the background then becomes this value instead of staying
  // as SetUp left it.
  EXPECT_EQ(mixer_background(), 0x00FFFFF0u);
  {
    std::ofstream f(path("large.mxs"), std::ios::binary);
    // No pixel data follows the header. A pad wider than 1600 is not loaded, yet the view line is
    // still applied and the call answers true.
    f << "Scale: 0.500000,  PanX: 0.100000, PanY: 0.200000\nMixer Width: 2000,  Mixer Height: 2000\n"
         "Mixer Image Binary data (AARRGGBB):\n";
  }
  at(3, 3) = 0xFF123456u;
  ASSERT_TRUE(read_mixer_pad_from_path(path("large.mxs")));
  EXPECT_EQ(at(3, 3), 0xFF123456u);
  EXPECT_EQ(mixer_scale(), 0.5f);
  EXPECT_FALSE(read_mixer_pad_from_path(path("missing.mxs")));
}

// A view line a damaged file or another writer left: the pad still draws and zooms, and its
// pixels and background are read as ever.
TEST_F(MixerFiles, ADamagedViewLineLeavesAPadThatDrawsAndZooms) {
  struct Case {
    const char* line;
    float scale, pan_x, pan_y;
  };
  // A scale that is zero, negative or not a number becomes 1, and any other is held within 0.25 to
  // 8. A pan that is nan or infinite becomes 0.5, while a finite one is held within 0 to 1, so 9
  // gives 1 but inf gives 0.5. The scale 3 shows that a value between the zoom steps is kept.
  const Case cases[] = {
      {"Scale: 0.000000,  PanX: 0.200000, PanY: 0.300000", 1.0f, 0.2f, 0.3f},
      {"Scale: -2.000000,  PanX: nan, PanY: inf", 1.0f, 0.5f, 0.5f},
      {"Scale: 0.000001,  PanX: -4.000000, PanY: 9.000000", 0.25f, 0.0f, 1.0f},
      {"Scale: 1e30,  PanX: 0.500000, PanY: 0.500000", 8.0f, 0.5f, 0.5f},
      {"Scale: nan,  PanX: 1.000000, PanY: 0.000000", 1.0f, 1.0f, 0.0f},
      {"Scale: 3.000000,  PanX: 0.250000, PanY: 0.750000", 3.0f, 0.25f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    {
      std::ofstream f(path("view.mxs"), std::ios::binary);
      // The comma after B belongs to the line as it is read here: blue still comes out as 30, the
      // 0x1E in the background expected below.
      f << "Mixer File Version: 1\n" << c.line << "\nMixer Background -  R: 10, G: 20, B, 30\n"
        << "Mixer Width: 1,  Mixer Height: 1\nMixer Image Binary data (AARRGGBB):\n";
      const unsigned char pixel[4] = {255, 1, 2, 3};
      f.write(reinterpret_cast<const char*>(pixel), sizeof pixel);
    }
    set_mixer_view(1.0f, 0.5f, 0.5f, 0, false);
    ASSERT_TRUE(read_mixer_pad_from_path(path("view.mxs")));
    float x = -1, y = -1;
    mixer_pan(&x, &y);
    EXPECT_EQ(mixer_scale(), c.scale);
    EXPECT_EQ(x, c.pan_x);
    EXPECT_EQ(y, c.pan_y);
    EXPECT_EQ(at(0, 0), 0xFF010203u);
    EXPECT_EQ(mixer_background(), 0xFF0A141Eu);
    // At scale 8 zooming in has no effect, so that case is left out. The others double, 3 to 6 for
    // instance.
    if (c.scale < 7.0f) {
      zoom_mixer_in();
      EXPECT_EQ(mixer_scale(), c.scale * 2);
    }
  }
}

TEST_F(MixerFiles, AColoursFileHasACountLineAndFortyTwoColourLines) {
  store_mixer_swatch(3, 0x0A141E);
  ASSERT_TRUE(write_mixer_colors_to_path(path("c.msw")));
  std::ifstream in(path("c.msw"));
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // One count line and 42 colours. Swatch 3 is therefore on lines[4], and its 0x0A141E is written
  // in decimal as 10, 20, 30.
  ASSERT_EQ(lines.size(), 43u);
  EXPECT_EQ(lines[0], "Swatches: 42");
  EXPECT_EQ(lines[4], "R: 10, G: 20, B: 30");
  reset_mixer_swatches();
  // Reading colours answers 0 on success, unlike the pad reader, which answers true.
  EXPECT_EQ(read_mixer_colors_from_path(path("c.msw")), 0);
  EXPECT_EQ(mixer_swatch_color(3), 0x0A141Eu);
}

TEST_F(MixerFiles, OnlyWholeColourLinesAreReadAndOnlyTheFirstFortyTwo) {
  {
    std::ofstream f(path("odd.msw"));
    // The leading space, the small r and the missing blue each make a line that is skipped without
    // using up a swatch, so the fourth colour line lands in swatch 0.
    f << "Swatches: 42\n R: 1, G: 2, B: 3\nr: 1, G: 2, B: 3\nR: 1, G: 2\nR: 7, G: 8, B: 9\n";
    for (int i = 0; i < 50; ++i) f << "R: 0, G: 0, B: " << i << "\n";
  }
  EXPECT_EQ(read_mixer_colors_from_path(path("odd.msw")), 0);
  EXPECT_EQ(mixer_swatch_color(0), 0x070809u);
  // Swatch 1 takes the blue 0 of the loop, so swatch 41 takes 40. The last nine lines find no
  // swatch left.
  EXPECT_EQ(mixer_swatch_color(41), 40u);
}

// A read-only folder (the process folder when the tests run as the super-user, whom file modes
// do not stop): each save says so once and answers false, and a writable one is saved silently.
TEST_F(MixerFiles, ASaveIntoAFolderThatCannotBeWrittenTellsTheArtistAndAnswersFalse) {
  std::filesystem::create_directory(path("locked"));
  std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::string locked = ::geteuid() == 0 ? std::string("/proc") : path("locked");
  {
    // Holds one answer for each of the two alerts expected. The inner block ends this recorder
    // before the second one below is made, which has no answers because a good save must not raise
    // an alert.
    testkit::ProgramAlerts alerts({1, 1});
    answer_file(locked + "/mixer.mxs");
    EXPECT_FALSE(save_mixer_pad_as());
    answer_file(locked + "/mixer.msw");
    EXPECT_FALSE(save_mixer_colors_as());
    EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{20, 20}));
    EXPECT_EQ(plat::common_dialog_answers().pending(), 0u);
  }
  std::filesystem::permissions(path("locked"), std::filesystem::perms::owner_all);
  testkit::ProgramAlerts alerts;
  answer_file(path("fine.msw"));
  EXPECT_TRUE(save_mixer_colors_as());
  EXPECT_TRUE(alerts.messages().empty());
}

// A save that cannot be finished (here the whole new file cannot take the old one's place, as
// when the disk fills up or the file is locked) says so and leaves the file saved before byte for
// byte, with nothing of the new one left beside it.
TEST_F(MixerFiles, ASaveThatCannotBeFinishedKeepsTheFileSavedBefore) {
  // The length is given because the text holds a zero byte: 22 characters up to the line feed plus
  // three bytes make 25. Without it the string would end before the zero.
  const std::string old_bytes = std::string("Mixer File Version: 1\n\0\x01\xFF", 25);
  for (const char* name : {"kept.mxs", "kept.msw"}) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // any save starts.
    std::ofstream(path(name), std::ios::binary) << old_bytes;
  }
  at(0, 0) = 0xFF102030u;
  store_mixer_swatch(0, 0x102030);
  {
    using Replace = decltype(file_system_calls().rename);
    // A rename that answers -1 fails the save at the point where the new file is already written
    // but the old one is still in place.
    testkit::ScopedOverride<Replace> refused(file_system_calls().rename,
                                             [](const char*, const char*) { return -1; });
    testkit::ProgramAlerts alerts({1, 1});
    // Drops answers left from earlier, so that each save gets the yes pushed for it.
    plat::message_box_answers().clear();
    answer_file(path("kept.mxs"));
    plat::message_box_answers().push(IDYES);  // replace the file
    EXPECT_FALSE(save_mixer_pad_as());
    answer_file(path("kept.msw"));
    plat::message_box_answers().push(IDYES);
    EXPECT_FALSE(save_mixer_colors_as());
    EXPECT_EQ(alerts.messages(), (std::vector<int16_t>{20, 20}));
  }
  for (const char* name : {"kept.mxs", "kept.msw"}) {
    SCOPED_TRACE(name);
    std::ifstream in(path(name), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_bytes);
  }
  // Counts what is in the folder: just the two old files. A temporary file left by either save
  // would make it three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST_F(MixerFiles, QuittingWritesBothFilesOnlyWhenTheMixerChanged) {
  mixer_changed() = false;
  // Nothing has changed, yet the answer is true, so true means that nothing went wrong, not that
  // files were written.
  EXPECT_TRUE(save_mixer_on_quit());
  mixer_changed() = true;
  EXPECT_TRUE(save_mixer_on_quit());
  // The save clears the flag, so the mixer no longer counts as changed afterwards.
  EXPECT_FALSE(mixer_changed());
}

}  // namespace
