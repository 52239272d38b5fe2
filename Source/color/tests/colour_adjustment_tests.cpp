// The tonal tables and the commands that change a document's colours through them or directly
// (Brightness and Contrast, Negative), on a real canvas: what they change for each target, the
// undo step, the records they write and play back.
#include <gtest/gtest.h>

#include <sstream>

#include "shown_document.h"
#include "command_rows.h"
#include "dialog_answer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/legacy_slider.h"
#include "app/graphics/interface_fonts.h"
#include "app/graphics/port_scopes.h"
#include "tbx_draw.h"
#include "tbx_resource.h"
#include "app/files/resource_files.h"
#include "color/adjust/adjust_colors.h"
#include "color/adjust/adjust_selected_colors.h"
#include "color/adjust/brightness_contrast.h"
#include "color/adjust/colour_shift.h"
#include "color/adjust/correct_colors.h"
#include "color/adjust/negative.h"
#include "color/adjust/tonal_tables.h"
#include "color/adjust/tone_curves.h"
#include "color/packed_hls.h"
#include "color/color_commands.h"
#include "color/sets/color_set_editing.h"
#include "color/sets/posterize_color_set.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "document/tree/LayerMask.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/layer_masks.h"
#include "selection/masks/mask_rows.h"
#include "tile_engine_run.h"

namespace {

// White with a top byte of 0. The fixture below writes its own pixels over this paper, with a top
// byte of 0xFF.
constexpr uint32_t kPaper = 0x00FFFFFF;

TEST(TonalTables, MapOnlyTheirBytesAndNothingForEmptyCounts) {
  ASSERT_TRUE(allocate_tonal_tables());
  set_tonal_tables_identity();
  EXPECT_EQ(tonal_tables_identity, 1);
  // The tables lie in one block that starts at red, so code may reach green at offset 256 and
  // master at offset 768.
  EXPECT_EQ(tonal_tables.green, tonal_tables.red + 256);
  EXPECT_EQ(tonal_tables.master, tonal_tables.red + 768);
  // Four different formulas, so that a mix-up of two tables shows in the result. For 0x12345678,
  // red 0x34 becomes 255 - 52 = 203 (0xCB), green 0x56 becomes 43 (0x2B) and blue 0x78 becomes
  // 0x79.
  for (int i = 0; i < 256; ++i) {
    tonal_tables.red[i] = static_cast<uint8_t>(255 - i);
    tonal_tables.green[i] = static_cast<uint8_t>(i / 2);
    tonal_tables.blue[i] = static_cast<uint8_t>(i | 1);
    tonal_tables.master[i] = static_cast<uint8_t>(i ^ 0x0F);
  }
  const uint32_t src[2] = {0x12345678, 0xAB00FF10};
  uint32_t dst[2] = {0xEE000000, 0xDD000000};
  map_rgb_through_tonal_tables(src, dst, 2);
  EXPECT_EQ(dst[0], 0xEECB2B79u);  // byte 3 of the destination stays
  EXPECT_EQ(dst[1], 0xDDFF7F11u);
  // The mask pass takes the top byte of the source, 0x12, through the master table: 0x12 ^ 0x0F =
  // 0x1D. The colour bytes that the first pass left in the destination stay as they are.
  map_mask_through_master_table(src, dst, 2);
  EXPECT_EQ(dst[0], 0x1DCB2B79u);
  // A count of zero or below must write nothing, so the single destination pixel keeps its
  // starting value through three calls.
  uint32_t untouched[1] = {0x01020304};
  map_rgb_through_tonal_tables(src, untouched, 0);
  map_rgb_through_tonal_tables(src, untouched, -3);
  map_mask_through_master_table(src, untouched, -1);
  EXPECT_EQ(untouched[0], 0x01020304u);
  set_tonal_tables_identity();
  for (uint8_t* t : {tonal_tables.red, tonal_tables.green, tonal_tables.blue, tonal_tables.master})
    for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
}

TEST(BrightnessContrastCurve, FollowsThePowerAndTheSymmetricSCurve) {
  ASSERT_TRUE(allocate_tonal_tables());
  // With both settings at 0 the builder must report the identity through the flag, not merely fill
  // in a curve that happens to be straight.
  brightness_setting = contrast_setting = 0;
  build_brightness_contrast_curve();
  EXPECT_EQ(tonal_tables_identity, 1);
  // Settings are fixed point with 65536 as 1.0. Brightness b gives the exponent exp(-b / 65536):
  // 30000 gives about 0.63, which lifts entry 64 to about 106, while a negative b gives an
  // exponent above 1 and darkens.
  for (int32_t b : {-80000, -20000, 30000, 90832}) {
    SCOPED_TRACE(b);
    brightness_setting = b;
    build_brightness_contrast_curve();
    EXPECT_EQ(tonal_tables_identity, 0);
    const double g = std::exp(-b / 65536.0);
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(tonal_tables.master[i], 255 * std::pow(i / 255.0, g), 1.0) << i;
    // The curve built for master is copied to the colour tables too, because the colour pass reads
    // those and not master. One entry of red and one of blue stand for the rest.
    EXPECT_EQ(tonal_tables.red[100], tonal_tables.master[100]);
    EXPECT_EQ(tonal_tables.blue[200], tonal_tables.master[200]);
  }
  brightness_setting = 0;
  for (int32_t k : {-60000, 45000}) {
    SCOPED_TRACE(k);
    contrast_setting = k;
    build_brightness_contrast_curve();
    // The curve must mirror itself about the middle: whatever entry i gains, entry 255 - i loses,
    // within one step of rounding.
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(tonal_tables.master[255 - i], 255 - tonal_tables.master[i], 1) << i;
    EXPECT_NEAR(tonal_tables.master[128], 128, 1);
    EXPECT_EQ(k > 0, tonal_tables.master[64] < 64);  // positive contrast steepens the middle
  }
  // Darkening a steep curve: the small values come from the precise branch, not from 0.
  brightness_setting = -90832;
  contrast_setting = 90832;
  build_brightness_contrast_curve();
  const double g = std::exp(90832 / 65536.0), k = std::exp(90832 / 65536.0);
  // The order matters: the brightness power is applied first, then the lower half of the S curve,
  // (2y)^k / 2, which holds for y below one half.
  const double x = 40 / 255.0, expected = 255 * std::pow(2 * std::pow(x, g), k) / 2;
  EXPECT_NEAR(tonal_tables.master[40], expected, 1.0);
  // Settings, tables and the identity flag are globals that outlive the test, so they go back to
  // neutral for whichever test runs next.
  brightness_setting = contrast_setting = 0;
  set_tonal_tables_identity();
}

// Gives each test a shown 60 by 40 canvas with a known gradient, an empty undo history of five
// levels, neutral tables and an attached recording session. The helpers set up selections straight
// in the canvas's fields and drive script handlers without the text compiler around them.
class ColourAdjustment : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("colour_adjustment", 0, 50));
    ASSERT_TRUE(allocate_tonal_tables());
    set_tonal_tables_identity();
    install_undo_pool();
    set_undo_levels(5);
    // Height comes before width: 40 rows of 60 pixels, which the loops below and the index y * 60
    // + x depend on.
    c = create_canvas(40, 60, "/tmp/colour_adjustment.rif", kPaper, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    std::vector<uint32_t> row(60);
    for (int16_t y = 0; y < 40; ++y) {
      // Red grows by 4 per column and green by 6 per row, so they end at 236 and 234 and stay
      // within a byte. The pixel at x 12, y 8 is 0xFF303040. The top byte 0xFF is the mask value
      // for "not selected".
      for (int16_t x = 0; x < 60; ++x) row[static_cast<size_t>(x)] = 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 6) << 8 | 0x40;
      c->plane_database(plane_colour)->pb_put(y, 0, 60, row.data());
    }
    // The session must be open and recording before a command runs, or there is nothing to
    // compare. It is attached last, so its bytes come from the test body and not from the setup.
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  // The globals that point at fixture objects are cleared before those objects go: the session is
  // detached while recording_ still exists, and current_canvas is null before the document is
  // closed. The tile engine stops last because the canvas's planes were made while it ran.
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    shown_.close();
    brightness_setting = contrast_setting = 0;
    set_tonal_tables_identity();
    tiles_.stop();
  }
  // Takes x first, while the plane takes the row first, so the arguments are swapped here.
  uint32_t at(int16_t x, int16_t y) const { return c->plane_database(plane_colour)->GetPixel(y, x); }
  // Rows follow one another from the top, so the pixel at x, y is entry y * 60 + x of the result.
  std::vector<uint32_t> all() const {
    std::vector<uint32_t> out;
    for (int16_t y = 0; y < 40; ++y)
      for (int16_t x = 0; x < 60; ++x) out.push_back(at(x, y));
    return out;
  }
  // Selects by the marquee alone and leaves the mask bytes in the pixels untouched. ShortRect
  // lists top, left, bottom, right, so {5, 10, 15, 30} covers rows 5 to 14 and columns 10 to 29.
  void select_rectangle(const ShortRect& r) {
    c->selection_active = 1;
    c->has_sel_rect = 1;
    c->selection_state.marquee = r;
  }
  // A mask selection: pixels of r selected by half (mask byte 128), the rest not at all.
  void select_half_inside(const ShortRect& r) {
    // The mask is kept in the top byte of the colour pixels and runs backwards: 0 is fully
    // selected, 0xFF not selected, 0x80 about half. The rows are read first so that their colour
    // bytes survive the write.
    std::vector<uint32_t> row(60);
    for (int16_t y = 0; y < 40; ++y) {
      c->plane_database(plane_colour)->pb_get(y, 0, 60, row.data());
      for (int16_t x = 0; x < 60; ++x) {
        const bool inside = y >= r.top && y < r.bottom && x >= r.left && x < r.right;
        row[static_cast<size_t>(x)] = (row[static_cast<size_t>(x)] & 0x00FFFFFF) | (inside ? 0x80000000u : 0xFF000000u);
      }
      c->plane_database(plane_colour)->pb_put(y, 0, 60, row.data());
    }
    // The mask bytes alone select nothing. The canvas must also be told that a selection is
    // active, that it is a mask selection, and which rectangle bounds it.
    c->selection_active = 1;
    c->selection_state.mask_selection = 1;
    c->mask_bounds = r;
  }
  // Answers 0 when the history is empty, so a missing undo step fails a comparison with an opcode
  // instead of crashing.
  int16_t newest_operation() {
    UndoRecord* r = newest_undo_record(c);
    return r ? r->operation : 0;
  }
  std::vector<uint8_t> recorded() const { return recording_.bytes; }
  // Compiles the text that follows the command's name into a session of its own, so that
  // recording_ stays unchanged. An empty result means the handler refused the line; an accepted
  // one holds at least the record header.
  static std::vector<uint8_t> parse(ScriptCommandHandler handler, const std::string& line) {
    ScriptSession out;
    out.flags = kSessionOpen | kSessionRecording;
    ScriptTextCursor cursor = script_cursor(line, &out);
    if (!handler(kScriptParse, &out, nullptr, &cursor)) return {};
    return out.bytes;
  }
  static std::string print(ScriptCommandHandler handler, std::vector<uint8_t> bytes) {
    ScriptSession in;
    in.bytes = std::move(bytes);
    ScriptRecordHeader h;
    // The header has to be taken off the session first: the handler gets it as an argument and
    // goes on reading at the record's body.
    EXPECT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
    std::string text;
    // The print target is a global that points at a local string, so it is taken back before the
    // function returns.
    set_script_print_target(&text);
    const bool ok = handler(kScriptPrint, &in, &h, nullptr);
    set_script_print_target(nullptr);
    return ok ? text : "refused";
  }
  // Runs a compiled record on the current canvas. recording_ is still attached meanwhile, so the
  // command that is played also records itself there, which several tests compare with the bytes
  // played.
  static bool play(ScriptCommandHandler handler, std::vector<uint8_t> bytes) {
    ScriptSession in;
    in.bytes = std::move(bytes);
    ScriptRecordHeader h;
    EXPECT_EQ(session_get_bytes(&in, &h, sizeof h, kScriptHeader), kSessionDelivered);
    return handler(kScriptPlay, &in, &h, nullptr);
  }

  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

TEST_F(ColourAdjustment, IdentityTablesChangeNothingButStillMakeAnUndoStep) {
  const std::vector<uint32_t> before = all();
  // Cleared by hand so that the check below shows that the command itself marked the document as
  // changed.
  c->document_changed.changed = 0;
  apply_tonal_tables(kBrightnessContrastOpcode);
  EXPECT_EQ(all(), before);
  EXPECT_EQ(newest_operation(), kBrightnessContrastOpcode);
  EXPECT_TRUE(c->document_changed.changed);
}

TEST_F(ColourAdjustment, TablesChangeTheColourBytesOfTheRectangleAndUndoInOneStep) {
  select_rectangle(ShortRect{5, 10, 15, 30});
  for (int i = 0; i < 256; ++i) tonal_tables.red[i] = tonal_tables.green[i] = tonal_tables.blue[i] = static_cast<uint8_t>(i / 2);
  // Writing table entries does not touch this flag. A test that fills the tables by hand has to
  // clear it, or they would still be announced as the identity.
  tonal_tables_identity = 0;
  const uint32_t inside = at(12, 8), outside = at(40, 20);
  apply_tonal_tables(kBrightnessContrastOpcode);
  // Halves three bytes in one shift. The mask 0x7F7F7F drops the bit that slides in from the
  // neighbouring byte: 0xFF303040 gives 0x181820 below an unchanged 0xFF.
  EXPECT_EQ(at(12, 8), (inside & 0xFF000000u) | ((inside >> 1) & 0x007F7F7Fu));
  EXPECT_EQ(at(40, 20), outside);
  undo_last_operation(false);
  EXPECT_EQ(at(12, 8), inside);
}

TEST_F(ColourAdjustment, WithTheImageRowSelectedOnlyTheMaskByteGoesThroughTheMasterTable) {
  // A stand-alone entry that plays the image's own row: a layer entry whose owner is the canvas.
  // It lives on the stack, so current_channel must be cleared before the test ends.
  ChannelEntry image_row{};
  image_row.kind = kChannelEntryLayer;
  image_row.owner = c;
  c->current_channel = &image_row;
  for (int i = 0; i < 256; ++i) tonal_tables.master[i] = static_cast<uint8_t>(255 - i);
  // The colour tables are set to black, so a pass that wrongly touched the colour bytes would show
  // at once.
  for (int i = 0; i < 256; ++i) tonal_tables.red[i] = tonal_tables.green[i] = tonal_tables.blue[i] = 0;
  tonal_tables_identity = 0;
  const uint32_t before = at(7, 7);
  apply_tonal_tables(kBrightnessContrastOpcode);
  c->current_channel = nullptr;
  EXPECT_EQ(at(7, 7), before & 0x00FFFFFFu);  // 255 through the inverted master: selected
}

TEST_F(ColourAdjustment, WithAMaskChannelSelectedOnlyItsValuesGoThroughTheBlueTable) {
  ChannelEntry* row = add_canvas_channel(c, nullptr);
  ASSERT_NE(row, nullptr);
  // With this row as the current channel, the same call that changed the image above must work on
  // the mask plane instead.
  select_channel(c, row);
  const uint32_t seven = 7;
  row->mask->mask_plane.database()->pb_put_mask(3, 4, 1, &seven, 0, false);
  for (int i = 0; i < 256; ++i) {
    // Capped at 255, since the cast would wrap 256 to 0. Master is still the identity and red and
    // green are 0, so the stored 7 can become 8 through the blue table alone.
    tonal_tables.blue[i] = static_cast<uint8_t>(i + 1 > 255 ? 255 : i + 1);
    tonal_tables.red[i] = tonal_tables.green[i] = 0;
  }
  tonal_tables_identity = 0;
  const std::vector<uint32_t> colours = all();
  apply_tonal_tables(kBrightnessContrastOpcode);
  uint8_t v = 0;
  row->mask->mask_plane.database()->pb_get_mask_packed(3, 4, 1, &v, false);
  EXPECT_EQ(v, 8);
  EXPECT_EQ(all(), colours);
  // Moves the selection back to the first entry, so that teardown does not run with the mask row
  // current.
  select_channel(c, channel_entry_at(c, 0));
}

// The layer mask of a layer inside the canvas starts at the canvas's corner: each pixel of the
// layer takes the mask value under it as its source byte.
TEST_F(ColourAdjustment, ALayerMaskSourceIsReadUnderEachPixelOfALayerAwayFromTheCorner) {
  layer* l = create_layer(20, 30, 0x00808080);
  ASSERT_NE(l, nullptr);
  // The origin and the bounds have to agree: left 12 and top 7, with 30 columns and 20 rows, give
  // the rectangle {7, 12, 27, 42} in canvas coordinates.
  l->origin_h = 12;
  l->origin_v = 7;
  l->bounds = ShortRect{7, 12, 27, 42};
  c->append_child(l);
  c->set_current_layer(l);
  ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
  // The mask's row has to be in the channels list before the search below can find its number.
  rebuild_channels_list();
  std::vector<uint32_t> values(60);
  for (int16_t y = 0; y < 40; ++y) {
    // The value differs from column to column and from row to row, so a wrong offset in either
    // direction shows. The largest is 59 + 2 * 39 = 137, which fits in a mask byte.
    for (int16_t x = 0; x < 60; ++x) values[static_cast<size_t>(x)] = static_cast<uint32_t>(x + 2 * y);
    mask_channel_put_mask(l->layer_mask, y, 0, 60, values.data(), 0);
  }
  // Finds the number of the layer mask's row. The loop also ends when the list runs out, which is
  // why the entry is checked for null afterwards.
  int16_t n = 1;
  while (nth_channel_entry(n, false) && nth_channel_entry(n, false)->kind != kChannelEntryLayerMask) ++n;
  ASSERT_NE(nth_channel_entry(n, false), nullptr);
  SourcedPass pass;
  pass.target = l;
  // The rectangle is in the layer's own coordinates and starts at 0, 0, not in those of the
  // canvas. The pass has to add the origin itself when it reads the mask.
  pass.rect = ShortRect{0, 0, 20, 30};
  // Source numbers above 5 name rows of the channels list: row n is source 5 + n.
  pass.source = static_cast<ShiftSource>(5 + n);
  pass.undoable = false;
  pass.progress = false;
  // The callback ignores the pixel and returns the source value, so the layer ends up holding what
  // was read. Layer pixel x 4, y 3 must be 16 + 2 * 10 = 36; reading without the origin would give
  // 10.
  ASSERT_TRUE(run_sourced_pass(pass, 0, [](uint32_t, int32_t source) { return static_cast<uint32_t>(source); }));
  for (int16_t y = 0; y < 20; y += 3)
    for (int16_t x = 0; x < 30; x += 4)
      EXPECT_EQ(l->plane_database(plane_colour)->GetPixel(y, x), static_cast<uint32_t>(x + 12 + 2 * (y + 7))) << x << "," << y;
  c->set_current_layer(nullptr);
}

TEST_F(ColourAdjustment, NegativeTwiceRestoresEveryPixelAndKeepsTheSelection) {
  // The first call is there for its mask bytes of 0x80. The selection is then turned into a plain
  // rectangle, so those bytes no longer weight the change but must come through it unaltered. The
  // flag is cleared last because the first call sets it.
  select_half_inside(ShortRect{0, 0, 40, 60});  // everything half selected
  select_rectangle(ShortRect{0, 0, 40, 60});
  c->selection_state.mask_selection = 0;
  const std::vector<uint32_t> before = all();
  run_negative();
  EXPECT_EQ(newest_operation(), kNegativeOpcode);
  // Exclusive or with 0xFF is the same as 255 - v for a byte, so applying it twice gives back the
  // start exactly, with no rounding.
  EXPECT_EQ(at(10, 10), before[10 * 60 + 10] ^ 0x00FFFFFFu);
  EXPECT_EQ(at(10, 10) >> 24, 0x80u);
  run_negative();
  EXPECT_EQ(all(), before);
  const std::vector<uint8_t> two = recorded();
  // Two runs leave two records of 8 bytes, a header with no body. Byte 1 carries the opcode and
  // byte 7 the value 8, equal to the record's size.
  ASSERT_EQ(two.size(), 16u);
  EXPECT_EQ(two[1], kNegativeOpcode);
  EXPECT_EQ(two[7], 8);
  // Takes back the second run alone, so the pixel is once more the negative that the first run
  // made.
  undo_last_operation(false);
  EXPECT_EQ(at(10, 10), before[10 * 60 + 10] ^ 0x00FFFFFFu);
}

TEST_F(ColourAdjustment, NegativeOfAPartlySelectedAreaEndsBetweenByTheMask) {
  select_half_inside(ShortRect{10, 10, 20, 20});
  const uint32_t inside = at(15, 15), outside = at(30, 30);
  run_negative();
  const uint32_t flipped = inside ^ 0x00FFFFFFu;
  for (int shift = 0; shift < 24; shift += 8) {
    // A value and its negative add up to 255, so the midpoint is 127 for each channel here. One
    // step of tolerance covers the mask byte 128, which is not exactly half.
    const int mid = (static_cast<int>(inside >> shift & 0xFF) + static_cast<int>(flipped >> shift & 0xFF)) / 2;
    EXPECT_NEAR(static_cast<int>(at(15, 15) >> shift & 0xFF), mid, 1) << shift;
  }
  EXPECT_EQ(at(30, 30), outside);
}

TEST_F(ColourAdjustment, NegativeWithTheImageRowSelectedFlipsOnlyTheMaskByte) {
  ChannelEntry image_row{};
  image_row.kind = kChannelEntryLayer;
  image_row.owner = c;
  c->current_channel = &image_row;
  const uint32_t before = at(3, 3);
  run_negative();
  c->current_channel = nullptr;
  // The mask byte 0xFF becomes 0 and the colour bytes stay: the pixel goes from not selected to
  // fully selected.
  EXPECT_EQ(at(3, 3), before ^ 0xFF000000u);
}

// With no selection the canvas's mask bytes all say "not selected"; the posterize must still
// change the whole canvas, as every tonal command does.
TEST_F(ColourAdjustment, PosterizeWithoutASelectionGivesEveryPixelTheSwatchColourAndKeepsItsTopByte) {
  current_color_set_state().modified = false;
  new_empty_color_set();
  // With a single swatch in the set there is no other colour to choose, so the expected pixel does
  // not depend on how the nearest one is found.
  add_color_to_color_set(0x336699);
  const std::vector<uint32_t> before = all();
  posterize_using_color_set();
  for (uint32_t v : all()) ASSERT_EQ(v, 0xFF336699u);
  EXPECT_EQ(newest_operation(), kPosterizeColorSetOpcode);
  undo_last_operation(false);
  EXPECT_EQ(all(), before);
}

TEST_F(ColourAdjustment, PosterizeOfAMaskSelectionLeavesTheUnselectedPixels) {
  current_color_set_state().modified = false;
  new_empty_color_set();
  add_color_to_color_set(0x336699);
  select_half_inside(ShortRect{10, 10, 20, 20});
  const uint32_t inside = at(15, 15), outside = at(30, 30);
  posterize_using_color_set();
  // The pixel is half selected, so it need not reach the swatch colour. The test asks for a change
  // here and for none outside.
  EXPECT_NE(at(15, 15), inside);
  EXPECT_EQ(at(30, 30), outside);
}

TEST_F(ColourAdjustment, NegativeScriptLinesCompileOnlyAloneAndPlayBack) {
  const std::vector<uint8_t> bytes = parse(negative_script_handler, "");
  ASSERT_EQ(bytes.size(), 8u);
  EXPECT_EQ(print(negative_script_handler, bytes), "negative\n");
  // The command takes no arguments, so trailing text makes the line invalid instead of being
  // ignored.
  EXPECT_TRUE(parse(negative_script_handler, " now").empty());
  const uint32_t before = at(1, 1);
  EXPECT_TRUE(play(negative_script_handler, bytes));
  EXPECT_EQ(at(1, 1), before ^ 0x00FFFFFFu);
  // Compiling went to a separate session, so these 8 bytes come from the playback alone.
  EXPECT_EQ(recorded(), bytes);  // recorded again
}

TEST_F(ColourAdjustment, BrightnessContrastLinesPlayBackAsTheSettingsWouldApplyAndRecordAgain) {
  const std::vector<uint8_t> bytes = parse(brightness_contrast_script_handler, " brightness 0.5 contrast -0.25");
  // The 8-byte header plus two values of 4 bytes.
  ASSERT_EQ(bytes.size(), 16u);
  // floor(x * 65536 + 0.5): -0.25 is stored as -16384 and prints as it was written.
  EXPECT_EQ(print(brightness_contrast_script_handler, bytes), "brightness_contrast brightness 0.50000 contrast -0.25000\n");
  // Both words are required, and in this order.
  EXPECT_TRUE(parse(brightness_contrast_script_handler, " brightness 0.5").empty());
  EXPECT_TRUE(parse(brightness_contrast_script_handler, " contrast 0.5 brightness 0.5").empty());
  // Not clamped: 2.0 is beyond the sliders.
  EXPECT_EQ(print(brightness_contrast_script_handler, parse(brightness_contrast_script_handler, " brightness 2 contrast 0")),
            "brightness_contrast brightness 2.00000 contrast 0.00000\n");

  // What the same settings do through the tables, worked out first on a copy of one pixel.
  brightness_setting = 32768;
  contrast_setting = -16383;
  build_brightness_contrast_curve();
  const uint32_t before = at(20, 20);
  uint32_t expected = before;
  // Source and destination are the same pixel: the mapping may be done in place. The top byte is
  // kept, as the expected value needs.
  map_rgb_through_tonal_tables(&expected, &expected, 1);
  // Settings and tables go back to neutral before the playback, so a matching pixel shows that the
  // command took its values from the record.
  set_tonal_tables_identity();
  brightness_setting = contrast_setting = 0;

  ASSERT_TRUE(play(brightness_contrast_script_handler, bytes));
  EXPECT_EQ(at(20, 20), expected);
  EXPECT_NE(at(20, 20), before);
  EXPECT_EQ(newest_operation(), kBrightnessContrastOpcode);
  EXPECT_EQ(recorded(), bytes);
  // The command ends neutral: settings 0, the tables the identity.
  EXPECT_EQ(brightness_setting, 0);
  EXPECT_EQ(contrast_setting, 0);
  EXPECT_EQ(tonal_tables_identity, 1);
}

TEST_F(ColourAdjustment, AutomaticLevelsClipHalfAPercentAtEachEndOfEachChannel) {
  // Red runs 0 ... 236 across, green 0 ... 234 down, blue is 0x40 everywhere.
  ASSERT_TRUE(auto_levels());
  // Half a percent of 2400 pixels is 12. A red value fills a column of 40 and a green value a row
  // of 60, so clipping 12 never uses up the outermost value: white ends at 236 (0xEC) and 234
  // (0xEA), black at 0. Blue has the one value 0x40, which is therefore both ends.
  EXPECT_EQ(tone_curve_state().white_point, 0xECEA40u);
  EXPECT_EQ(tone_curve_state().black_point, 0x000040u);
  // Without a current canvas there are no pixels to count, and the call must report failure. The
  // pointer is put back for the teardown.
  current_canvas = nullptr;
  EXPECT_FALSE(auto_levels());
  current_canvas = c;
}

TEST_F(ColourAdjustment, ToneCurveParametersChangeTheAreaAtOnceWithoutAnUndoStep) {
  const std::vector<uint32_t> before = all();
  // 50 is the neutral value of both parameters, so this call must leave pixels, tables and history
  // alone.
  set_tone_curve_params(50, 50);
  EXPECT_EQ(all(), before);
  EXPECT_EQ(tonal_tables_identity, 1);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  // The first parameter above 50 brightens: red at x 30, y 20 starts at 120 and must rise.
  set_tone_curve_params(80, 50);
  EXPECT_GT(at(30, 20) >> 16 & 0xFF, before[20 * 60 + 30] >> 16 & 0xFF);
  EXPECT_EQ(newest_undo_record(c), nullptr);
  EXPECT_EQ(tonal_tables_identity, 1);  // the display shows the pixels as they now are
}

// The text of a correct_colors command: its line, then eight data lines of 32 bytes per table.
std::string correct_colors_text(const uint8_t (&tables)[4][256]) {
  std::string text = "correct_colors\n";
  for (const auto& t : tables)
    for (int line = 0; line < 8; ++line) {
      text += "  hex_data  ";
      for (int i = 0; i < 32; ++i) {
        // Two hex digits and the terminating null. Four tables of eight lines give 32 lines and
        // 1024 bytes in total.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", t[line * 32 + i]);
        text += digits;
      }
      text += "\n";
    }
  return text;
}

TEST_F(ColourAdjustment, CorrectColorsRecordsTheFourTablesAndPlaysThemBack) {
  uint8_t tables[4][256];
  for (int i = 0; i < 256; ++i) {
    // With red alone inverted, playing the command must equal an exclusive or with 0x00FF0000,
    // which keeps the final check simple.
    tables[0][i] = static_cast<uint8_t>(255 - i);  // red inverted
    tables[1][i] = tables[2][i] = tables[3][i] = static_cast<uint8_t>(i);
  }
  const std::string text = correct_colors_text(tables);
  // Compiled as a whole text: the data lines follow the command's line.
  ScriptSession out;
  out.flags = kSessionOpen | kSessionRecording;
  // What follows the command's name starts with the line break, so the command's own line is
  // empty. The data lines are handed over separately, through the stream.
  const std::string body = text.substr(std::string("correct_colors").size());
  std::istringstream rest(body.substr(body.find('\n') + 1));
  // The handler pulls its data lines from this global stream, so it has to be set before the call
  // and the local stream must live until the handler is done.
  set_script_text_stream(&rest);
  ScriptTextCursor cursor = script_cursor(body, &out);
  // The cursor ends at the line break, so the handler cannot read the data lines through it.
  cursor.end = body.data() + body.find('\n');
  ASSERT_TRUE(correct_colors_script_handler(kScriptParse, &out, nullptr, &cursor));
  // The 8-byte header and 4 * 256 table bytes. The tables follow in the order red first, so byte 8
  // is red's entry 0, which is 255.
  ASSERT_EQ(out.bytes.size(), 1032u);
  EXPECT_EQ(out.bytes[1], 220 & 0xFF);
  EXPECT_EQ(out.bytes[8], 255);  // red's first entry
  EXPECT_EQ(print(correct_colors_script_handler, out.bytes), text);

  std::string bad = body;
  // The digits start 10 characters after the beginning of the keyword, so this spoils the first
  // digit of the second byte. One bad digit must refuse the command as a whole and leave no
  // partial record.
  bad[bad.find("hex_data") + 12] = 'G';
  ScriptSession refused;
  std::istringstream bad_rest(bad.substr(bad.find('\n') + 1));
  set_script_text_stream(&bad_rest);
  ScriptTextCursor bad_cursor = script_cursor(bad, &refused);
  bad_cursor.end = bad.data() + bad.find('\n');
  EXPECT_FALSE(correct_colors_script_handler(kScriptParse, &refused, nullptr, &bad_cursor));
  // The global stream still points at a local object, so it is cleared before the test goes on.
  clear_script_text_stream();
  EXPECT_TRUE(refused.bytes.empty());

  const uint32_t before = at(10, 10);
  ASSERT_TRUE(play(correct_colors_script_handler, out.bytes));
  EXPECT_EQ(at(10, 10), before ^ 0x00FF0000u);
  EXPECT_EQ(newest_operation(), kCorrectColorsOpcode);
  EXPECT_EQ(recorded(), out.bytes);
  EXPECT_EQ(tonal_tables_identity, 1);
  // The played red table starts with 255, so a 0 here shows that the tables were reset after use.
  EXPECT_EQ(tonal_tables.red[0], 0);  // neutral again
}

TEST(CorrectColorsSliders, MapToTheCurveParametersAndBack) {
  // The parameter is floor(s * 50 / 65536 + 0.5) + 50: a centred slider gives 50 and the two ends
  // give 0 and 100. For 0x8000 it is 25 + 50 = 75.
  EXPECT_EQ(tone_param_of_slider(0), 50);
  EXPECT_EQ(tone_param_of_slider(0x10000), 100);
  EXPECT_EQ(tone_param_of_slider(-0x10000), 0);
  EXPECT_EQ(tone_param_of_slider(-0x100), 50);  // floor((-12800 + 32768) / 65536)
  EXPECT_EQ(tone_param_of_slider(-0x800), 48);  // floor(-1.06) + 50
  // Slider positions are whole numbers, so 13 has no exact one. The rounding on the way back must
  // still return the parameter it came from.
  for (int16_t p : {0, 13, 50, 77, 100}) EXPECT_EQ(tone_param_of_slider(slider_of_tone_param(p)), p) << p;
  EXPECT_EQ(slider_of_tone_param(75), 0x8000);
}

TEST(ColourRangeWeights, AreFullInsideFallBySmoothstepAndWrapTheHue) {
  // The weight tables are on the heap and must exist before they are built; the build is given a
  // centre colour, then an extent and an edge width for hue, saturation and lightness.
  ASSERT_TRUE(alloc_range_weight_tables());
  // Centre red (hue 1365, saturation 4095, lightness 2048).
  build_range_weight_tables(0xFF0000, 100, 50, 4095, 2047, 4095, 2047);
  // A weight of 0x10000 is 1.0. With extent 100 and edge 50 the fall runs from distance 50 to 150:
  // full at 49, half at 100 and 0 at 151.
  EXPECT_EQ(hue_weight_table[1365], 0x10000);
  EXPECT_EQ(hue_weight_table[1365 + 49], 0x10000);
  EXPECT_EQ(hue_weight_table[1365 + 100], 0x8000);  // half way at the extent
  EXPECT_EQ(hue_weight_table[1365 + 151], 0);
  EXPECT_EQ(hue_weight_table[1365 - 100], 0x8000);
  EXPECT_EQ(saturation_weight_table[4095 - 2047], 0x10000);
  EXPECT_EQ(saturation_weight_table[0], 0x8000);  // 0.5 at a distance of 4095
  // Distances wrap round the turn: centre hue 4000 and hue 100 are 196 apart.
  build_range_weight_tables(hls12_to_rgb(Hls12{4000, 4095, 2048}), 200, 0, 4095, 0, 4095, 0);
  Hls12 centre;
  // The centre went through 8-bit colour, which may move its hue a little from 4000. The test
  // reads back the hue the builder really saw and measures from there.
  rgb_to_hls12(hls12_to_rgb(Hls12{4000, 4095, 2048}), &centre);
  // An edge of 0 makes a hard step at 200: distance 196 is full and 202 is nothing. The mask 0xFFF
  // carries the index past 4095 to the start of the table.
  EXPECT_EQ(hue_weight_table[(centre.hue + 196) & 0xFFF], 0x10000);
  EXPECT_EQ(hue_weight_table[(centre.hue + 202) & 0xFFF], 0);
  free_range_weight_tables();
  EXPECT_EQ(hue_weight_table, nullptr);
}

TEST(ShiftCurves, ScaleSaturationDownLinearlyAndBendByAPower) {
  // The curves hold 4096 entries, one for each 12-bit level. They are rebuilt by hand after a
  // change of the shift globals, which do not update them.
  ASSERT_TRUE(alloc_shift_curves());
  saturation_shift = lightness_shift = 0;
  build_saturation_curve();
  build_lightness_curve();
  for (int k : {0, 1, 2047, 4095}) {
    EXPECT_EQ(saturation_curve[k], k);
    EXPECT_EQ(lightness_curve[k], k);
  }
  saturation_shift = -kShiftLimit;
  build_saturation_curve();
  for (int k = 0; k < 4096; ++k) ASSERT_EQ(saturation_curve[k], 0) << k;
  // Downwards saturation scales in a straight line: the full negative limit gives 0 throughout,
  // half of it halves the level, so 4000 becomes about 2000.
  saturation_shift = -kShiftLimit / 2;
  build_saturation_curve();
  EXPECT_NEAR(saturation_curve[4000], 2000, 2);
  lightness_shift = kShiftLimit;
  build_lightness_curve();
  // The limit is about 1.386 in units of 65536, so the exponent is near 1/4. Entry 256 is about
  // 1/16 of the range, whose fourth root is 1/2, so it lands near 2048.
  EXPECT_NEAR(lightness_curve[256], 4095 * std::pow(256 / 4095.0, std::exp(-kShiftLimit / 65536.0)), 3);
  EXPECT_EQ(lightness_curve[1], 0);  // the power of so small a base is 0
  EXPECT_EQ(lightness_curve[4095], 4095);
  lightness_shift = -kShiftLimit;
  build_lightness_curve();
  // At the negative limit the exponent is near 4: the middle entry 2048 falls to about 1/16 of the
  // range, near 256.
  EXPECT_NEAR(lightness_curve[2048], 4095 * std::pow(2048 / 4095.0, std::exp(kShiftLimit / 65536.0)), 3);
  saturation_shift = lightness_shift = 0;
  free_shift_curves();
}

TEST(ShiftCurves, HalfATurnEitherWayTurnsTheHueBy2048) {
  // The conversion adds one half and cuts toward zero, so the two directions are not mirror
  // images: -32768 + 0.5 is cut to -32767. Both must still turn the hue by 2048 of 4096 steps,
  // which is checked below.
  EXPECT_EQ(hue_shift_of(0.5), 32768);
  EXPECT_EQ(hue_shift_of(-0.5), -32767);
  ASSERT_TRUE(alloc_shift_curves());
  reset_shift_curves();
  Hls12 red;
  rgb_to_hls12(0xFF0000, &red);
  for (double turns : {0.5, -0.5}) {
    Hls12 out;
    // A source of -1 applies the shift in full, while a source byte would scale it.
    rgb_to_hls12(shift_pixel(0x12FF0000, hue_shift_of(turns), -1, false), &out);
    EXPECT_EQ(out.hue, (red.hue + 2048) & 0xFFF) << turns;
  }
  EXPECT_EQ(shift_pixel(0x12FF0000, 0, -1, false) >> 24, 0x12u);  // bits 24-31 kept
  // A source byte of 0 shifts nothing: the pixel only makes the round trip through the model.
  Hls12 plain;
  rgb_to_hls12(0x336699, &plain);
  // The expected value is the converted colour and not 0x336699 itself, since the trip through the
  // 12-bit model may round.
  EXPECT_EQ(shift_pixel(0x00336699, hue_shift_of(0.25), 0, false), hls12_to_rgb(plain));
  free_shift_curves();
}

TEST_F(ColourAdjustment, AdjustColorsShiftsTheAreaUndoesAndRecordsItsLine) {
  // The settings are one shared object, so they are set to their defaults before the test and
  // again at its end.
  AdjustColorsSettings& s = adjust_colors_settings();
  s = AdjustColorsSettings{};
  s.saturation = -kShiftLimit / 65536.0;
  select_rectangle(ShortRect{0, 0, 20, 30});
  const uint32_t inside = at(10, 10), outside = at(40, 30);
  run_adjust_colors(1, 1, 1);
  const uint32_t grey = at(10, 10);
  // With a saturation curve of zeros the three colour bytes must come out equal, and the mask byte
  // must not be touched.
  EXPECT_EQ(grey >> 16 & 0xFF, grey & 0xFF);  // no saturation left
  EXPECT_EQ(grey >> 8 & 0xFF, grey & 0xFF);
  EXPECT_EQ(grey >> 24, inside >> 24);
  EXPECT_EQ(at(40, 30), outside);
  EXPECT_EQ(newest_operation(), kAdjustColorsOpcode);
  EXPECT_EQ(saturation_curve, nullptr);  // freed with the command
  const std::vector<uint8_t> bytes = recorded();
  ASSERT_EQ(bytes.size(), 22u);
  EXPECT_EQ(print(adjust_colors_script_handler, bytes), "adjust_colors using 1 h    0.00000 s   -1.38597 v    0.00000\n");
  undo_last_operation(false);
  EXPECT_EQ(at(10, 10), inside);
  s = AdjustColorsSettings{};
}

// Each slider's title is drawn right-aligned just left of its well; it must fit between the
// preview and the well, or the preview paints over its first letters.
TEST_F(ColourAdjustment, AdjustColorsSliderTitlesClearThePreview) {
  // These are static because the timer callback has no captures and can reach local variables only
  // in this form. Static values survive the test, so both are reset before use.
  static int16_t preview_right;
  static std::vector<int16_t> title_lefts;
  preview_right = 0;
  title_lefts.clear();
  // The command blocks in its dialog, so the measuring has to happen from a timer that fires while
  // the dialog is open.
  const UINT_PTR timer = SetTimer(nullptr, 0, 2, [](HWND, UINT, UINT_PTR, DWORD) {
    TbxWindowRecord* d = tbx_front_window();
    // Waits until the dialog with nine items is in front, and measures once: after the first
    // titles are collected, later ticks return here.
    if (!title_lefts.empty() || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != 9) return;
    preview_right = dialog_item_rect(d, 3).right;
    PortScope port(&d->port);
    // Text width depends on the port's current font and size, so the slider font is set up before
    // a title is measured.
    use_ui_font();
    tbx_set_text_size(slider_text_size());
    // The list is a ring whose head is not a slider. The walk stops on coming back to the head,
    // and other windows' sliders are passed over by their port.
    for (ListNode* n = slider_list().next; n && n != &slider_list(); n = n->next) {
      const auto* slider = static_cast<const LegacySlider*>(n);
      if (slider->has_title && slider->port == &d->port)
        title_lefts.push_back(static_cast<int16_t>(slider->frame_rect.left - tbx_pstr_width(slider->title) - 5));
    }
  });
  const int16_t resources = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
  ASSERT_NE(resources, kNoResourceFile);
  // The answer has to be prepared before the command starts, because the command does not return
  // until its dialog is closed.
  testkit::DialogAnswer answer(shown_.desktop(), 9);
  answer.clicks({2});
  testkit::run_command_row("MenuTonalControl|Adjust_Colors");
  KillTimer(nullptr, timer);
  tbx_close_resource_file(resources);
  EXPECT_TRUE(answer.seen());
  // Checking the count first keeps the loop below from passing on an empty list.
  ASSERT_EQ(title_lefts.size(), 3u);
  for (int16_t left : title_lefts) EXPECT_GE(left, preview_right) << "the preview ends at " << preview_right;
}

TEST_F(ColourAdjustment, AdjustColorsLinesAreLimitedPrintedSourceFirstAndPlayedBack) {
  const std::vector<uint8_t> bytes = parse(adjust_colors_script_handler, " using 3 h 0.7 s 1.4 v 0");
  ASSERT_EQ(bytes.size(), 22u);
  // The hue is limited to half a turn, so 0.7 becomes 0.5. The 1.4 is within its limit; it prints
  // as 1.39999 because it is stored as 91750 / 65536.
  EXPECT_EQ(print(adjust_colors_script_handler, bytes), "adjust_colors using 3 h    0.50000 s    1.39999 v    0.00000\n");
  EXPECT_TRUE(parse(adjust_colors_script_handler, " using 9 h 0 s 0 v 0").size() == 22u);  // limited to 7
  EXPECT_TRUE(parse(adjust_colors_script_handler, " h 0 s 0 v 0").empty());
  // The image's own luminance scales the shift: a black pixel keeps its colour.
  const uint32_t black = 0xFF000000;
  c->plane_database(plane_colour)->pb_put(5, 5, 1, &black);
  const uint32_t before = at(30, 30);
  ASSERT_TRUE(play(adjust_colors_script_handler, bytes));
  // Black has luminance 0, so the shift is scaled to nothing there, while a pixel with some light
  // in it must change.
  EXPECT_EQ(at(5, 5), black);
  EXPECT_NE(at(30, 30), before);
  // Playing a record leaves its values in the shared settings, so they are put back to the
  // defaults at the end.
  EXPECT_EQ(adjust_colors_settings().source, 3);
  EXPECT_EQ(recorded(), bytes);
  adjust_colors_settings() = AdjustColorsSettings{};
}

TEST_F(ColourAdjustment, AdjustSelectedColorsLinesRoundTripAndShiftOnlyThePickedColours) {
  const std::string line =
      " using 1 h -0.25 s 0 v 0 hf 0.2 he 0.1 sf 1 se 0.5 vf 1 ve 0.5 red 255 green 0 blue 0";
  const std::vector<uint8_t> bytes = parse(adjust_selected_colors_handler, line);
  ASSERT_EQ(bytes.size(), 50u);
  // The hue shift comes right after the 8-byte header, highest byte first.
  EXPECT_EQ(bytes[8] << 24 | bytes[9] << 16 | bytes[10] << 8 | bytes[11], -16383);  // -0.25 truncated toward zero
  EXPECT_EQ(print(adjust_selected_colors_handler, bytes),
            "adjust_selected_colors using 1 h -0.250 s 0.000 v 0.000 hf 0.200 he 0.100 sf 1.000 se 0.500 vf 1.000 ve 0.500 "
            "red 255 green 0 blue 0\n");
  // Values beyond their range are limited and not refused: the hue shift 0.7 becomes 0.5 and hf 3
  // becomes 2.
  EXPECT_EQ(print(adjust_selected_colors_handler,
                  parse(adjust_selected_colors_handler, " using 1 h 0.7 s 0 v 0 hf 3 he 0 sf 0 se 0 vf 0 ve 0 red 0 green 0 blue 0")),
            "adjust_selected_colors using 1 h 0.500 s 0.000 v 0.000 hf 2.000 he 0.000 sf 0.000 se 0.000 vf 0.000 ve 0.000 "
            "red 0 green 0 blue 0\n");
  EXPECT_TRUE(parse(adjust_selected_colors_handler, " using 1 h 0").empty());

  // Red and blue halves; half a turn of hue for the colours near red.
  std::vector<uint32_t> row(60);
  // Two flat colours far apart in hue: the left half lies at the picked colour, the right half
  // well away from it.
  for (int16_t x = 0; x < 60; ++x) row[static_cast<size_t>(x)] = x < 30 ? 0xFFE01010u : 0xFF1010E0u;
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 60, row.data());
  const std::vector<uint8_t> half_turn =
      parse(adjust_selected_colors_handler, " using 1 h 0.5 s 0 v 0 hf 0.1 he 0.1 sf 1 se 0.5 vf 1 ve 0.5 red 224 green 16 blue 16");
  ASSERT_TRUE(play(adjust_selected_colors_handler, half_turn));
  Hls12 shifted, red;
  rgb_to_hls12(at(5, 5), &shifted);
  rgb_to_hls12(0xE01010, &red);
  // The result is stored with 8 bits per channel, which cannot hold all 4096 hues, so a difference
  // of a few steps is accepted.
  EXPECT_NEAR(shifted.hue, (red.hue + 2048) & 0xFFF, 8);
  EXPECT_EQ(at(45, 5), 0xFF1010E0u);  // blue lies outside the hue range
  EXPECT_EQ(newest_operation(), kAdjustSelectedColorsOpcode);
  EXPECT_EQ(recorded(), half_turn);
  EXPECT_EQ(hue_weight_table, nullptr);  // freed with the command
  selected_colors_settings() = SelectedColorsSettings{};
}

}  // namespace
