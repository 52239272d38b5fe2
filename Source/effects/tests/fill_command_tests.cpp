// The Fill command over a real document: what area each selection kind fills and with which
// kernel, the sources, the script records it writes and plays back, and the Fill dialog answered
// by clicks as a person would give them.
#include <gtest/gtest.h>

#include "paint/clone_points.h"
#include "paint/picture_sampling.h"

#include "pending_repaint.h"
#include "shown_document.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/files/resource_files.h"
#include "color/current_colours.h"
#include "commands/menu_state.h"
#include "desktop.h"
#include "direzazida.h"
#include "app/dialogs/effect_preview.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/layers/layer_commit.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/current_gradient.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "effects/gradients/gradient_ramp.h"
#include "effects/gradients/gradient_record.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "effects/weaves/weave_render.h"
#include "paint/brush_host.h"
#include "palettes/small_pixmap.h"
#include "PicDB/picture_database.h"
#include "program_alerts.h"
#include "rip.h"
#include "script_lines.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/fills/paint_bucket_fill.h"
#include "selection/paint_bucket.h"
#include "selection/seed_fill.h"
#include "shapes/shape_creation.h"
#include "tbx_control.h"
#include "tbx_memory.h"
#include "tbx_dialog.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"
#include "TbxWindowRecord.h"
#include "tbx_file_sandbox.h"
#include "tile_engine_run.h"
#include "wet_paint.h"
#include "document/tree/document_changes.h"
#include "exhausted_tiles.h"
#include "win32_user.h"
#include "document/layers/composited_rows.h"
#include "document/layers/layer_creation.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr uint32_t kPaper = 0x00FFFFFF;

class FillCommand : public ::testing::Test {
 protected:
  testkit::ShownDocument shown_;
  plat::test::Desktop& desktop_ = shown_.desktop();
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("fill_command", physical_memory_, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(100, canvas_width_, "/tmp/fill.rif", kPaper, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(shown_.show(c));
    current_canvas = c;
    fill_with_setting = kFillWithColour;
    fill_opacity_setting = 1.0;
    set_painting_colour(0x00204060);
    // A linear gradient from left to right.
    reset_gradient_state();
    gradient_state().type = kGradientLinear;
    gradient_state().angle = 0;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    clone_source = nullptr;
    reset_gradient_state();
    shown_.close();
    set_painting_colour(0);
    reset_current_colours();
    release_scratch_tiles();  // the window drew wet paint through tiles of this engine
    tiles_.stop();
  }
  static uint32_t at(picture* p, int16_t x, int16_t y) { return p->plane_database(plane_colour)->GetPixel(y, x); }
  static void put_pixel(picture* p, int16_t x, int16_t y, uint32_t v) { p->plane_database(plane_colour)->pb_put(y, x, 1, &v); }
  static void set_mask(picture* p, const ShortRect& r, uint8_t value) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left));
    for (int16_t y = r.top; y < r.bottom; ++y) {
      p->plane_database(plane_colour)->pb_get(y, r.left, static_cast<int16_t>(row.size()), row.data());
      for (uint32_t& v : row) v = (v & 0x00FFFFFF) | (uint32_t{value} << 24);
      p->plane_database(plane_colour)->pb_put(y, r.left, static_cast<int16_t>(row.size()), row.data());
    }
  }
  void select_rectangle(const ShortRect& r) {
    c->selection_active = 1;
    c->has_sel_rect = 1;
    c->selection_state.marquee = r;
  }
  // Pixels 0 selected and 255 not, over a mask selection bounded by r.
  void select_mask(const ShortRect& r) {
    set_mask(c, ShortRect{0, 0, c->height, c->width}, 0xFF);
    set_mask(c, r, 0);
    c->selection_active = 1;
    c->selection_state.mask_selection = 1;
    c->mask_bounds = r;
  }
  // The records the test's session holds, as their text.
  std::string recorded_text() {
    std::string text;
    ScriptSession read = recording_;
    read.read_position = 0;
    set_script_print_target(&text);
    ScriptRecordHeader h;
    while (session_get_bytes(&read, &h, sizeof h, kScriptHeader) == kSessionDelivered) {
      if (h.opcode == kOpacityFillOpcode) opac_fill_3_script(kScriptPrint, &read, &h, nullptr);
      else break;
    }
    set_script_print_target(nullptr);
    return text;
  }

  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
  uint64_t physical_memory_ = 0;  // the machine's own
  int16_t canvas_width_ = 160;
};

// A tile engine of 71 tiles, small enough to run out of, under a canvas two tiles wide.
class FillWithoutTiles : public FillCommand {
 protected:
  FillWithoutTiles() {
    physical_memory_ = 128ull << 20;
    canvas_width_ = 400;
  }
  void TearDown() override {
    exhausted_.release();
    FillCommand::TearDown();
  }
  riptest::ExhaustedTiles exhausted_;
};

TEST_F(FillWithoutTiles, AFillThatCannotHoldItsRowsFailsAndIsTakenBack) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  ASSERT_TRUE(exhausted_.exhaust_beside(c->plane_database(plane_colour)));
  EXPECT_FALSE(run_fill(kFillWithGradient, true));  // a gradient: no tile of it is one colour
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_TRUE(recording_.bytes.empty());
  EXPECT_FALSE(c->document_changed.changed);
  // No undo step stands for a fill that did not happen. (Here the pool was too full for the
  // fill to save what it covers, so the rows it could hold stay filled.)
  EXPECT_TRUE(list_head_empty(c->undo_records));
}

// A tile that cannot be read back: the fill's saved tiles restore the canvas as it was.
TEST_F(FillWithoutTiles, AFillThatCouldNotReadATileIsUndoneWhole) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  std::vector<uint32_t> row(400);
  for (int x = 0; x < 400; ++x) row[static_cast<size_t>(x)] = static_cast<uint32_t>(x % 200) * 0x010101u;
  for (int16_t y = 0; y < 100; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 400, row.data());
  ASSERT_TRUE(exhausted_.unreadable_beside(c->plane_database(plane_colour)));
  EXPECT_FALSE(run_fill(kFillWithColour, true));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_TRUE(recording_.bytes.empty());
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_TRUE(list_head_empty(c->undo_records));
  exhausted_.release();
  for (const int16_t x : {0, 150, 239, 240, 399})
    for (const int16_t y : {0, 99}) EXPECT_EQ(at(c, x, y) & 0x00FFFFFF, row[static_cast<size_t>(x)]) << x << "," << y;
}

// Use Open Image when the tile engine loses rows: whether the source image or the clearing loses
// them, the command is taken back whole after one memory message, and the document keeps its
// name and state and has no source image.
struct LostRows {
  const char* name;
  // Tiles given back to an engine that has run out of room; none: a tile that cannot be read.
  int tiles_given_back;
};
class UseOpenImageWithoutTiles : public FillWithoutTiles, public ::testing::WithParamInterface<LostRows> {
 protected:
  static uint32_t shade(int x) { return static_cast<uint32_t>(x % 200) * 0x010101u; }
};

bool has_source_image(canvas* c) {
  for (ListNode* n = c->children.next; n != &c->children; n = n->next)
    if (cruiser::from_link(n)->flags & kItemCloneSource) return true;
  return false;
}

TEST_P(UseOpenImageWithoutTiles, IsTakenBackWholeAndNotReportedDone) {
  std::vector<uint32_t> row(400);
  for (int x = 0; x < 400; ++x) row[static_cast<size_t>(x)] = shade(x);
  for (int16_t y = 0; y < c->height; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 400, row.data());
  const bool unreadable = GetParam().tiles_given_back < 0;
  if (unreadable) {
    ASSERT_TRUE(exhausted_.unreadable_beside(c->plane_database(plane_colour)));
  } else {
    // Room for the source image's own tiles, not for the clearing's saved ones as well.
    ASSERT_TRUE(exhausted_.exhaust_beside(c->plane_database(plane_colour)));
    exhausted_.give_back(static_cast<size_t>(GetParam().tiles_given_back));
  }
  const std::string name = c->file_name;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  c->use_open_image();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(c->file_name, name);
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_FALSE(has_source_image(c));
  EXPECT_TRUE(list_head_empty(c->undo_records));
  exhausted_.release();
  // A tile that could not be read was never changed; a full engine may keep rows it cleared.
  if (unreadable) {
    for (const int16_t x : {0, 150, 239, 240, 399})
      for (const int16_t y : {0, 99}) EXPECT_EQ(at(c, x, y) & 0x00FFFFFF, shade(x)) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, UseOpenImageWithoutTiles,
                         ::testing::Values(LostRows{"OfTheSourceImage", -1}, LostRows{"OfTheClearing", 4}),
                         [](const ::testing::TestParamInfo<LostRows>& info) { return std::string(info.param.name); });

TEST_F(FillCommand, UseOpenImageMakesTheSourceImageClearsToPaperAndRenamesInOneStep) {
  const uint32_t paint = 0x00406080;
  put_pixel(c, 10, 10, paint);
  c->paper_colour = kPaper;
  const std::string name = c->file_name;
  c->use_open_image();
  ASSERT_TRUE(has_source_image(c));
  const auto* source = static_cast<picture*>(cruiser::from_link(c->children.next));
  EXPECT_EQ(source->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(10 - source->origin_v),
                                                           static_cast<int16_t>(10 - source->origin_h)) & 0x00FFFFFF,
            paint);
  EXPECT_EQ(at(c, 10, 10) & 0x00FFFFFF, kPaper);
  EXPECT_NE(c->file_name, name);
  EXPECT_TRUE(c->document_changed.changed);
  undo_last_operation(false);
  EXPECT_FALSE(has_source_image(c));
  EXPECT_EQ(at(c, 10, 10) & 0x00FFFFFF, paint);
}

// The wet paint dried before the clearing comes back wet when the command is taken back.
TEST_F(FillCommand, UseOpenImageTakenBackGivesTheWetPaintBackWet) {
  init_brush_engine();  // the wet paint reaches the planes through the host's table
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(IRIP::CreatePictureDatabase(c->width, c->height, 0, tdt_pixel32, 0.0, 0.0), c));
  const uint32_t paint = 0x80204060;
  const std::vector<uint32_t> row(20, paint);
  c->plane_database(plane_wet_1)->pb_put(10, 10, 20, row.data());
  c->wet_layer = new DirezazIda(c, 0, false);
  c->wet_layer->SetWetRect(c);
  c->paper_colour = kPaper;
  c->use_open_image();
  ASSERT_TRUE(has_source_image(c));
  ASSERT_NE(c->plane_database(plane_wet_1)->GetPixel(10, 15), paint) << "dried into the source image";
  undo_last_operation(false);
  EXPECT_FALSE(has_source_image(c));
  EXPECT_EQ(c->plane_database(plane_wet_1)->GetPixel(10, 15), paint);
  EXPECT_EQ(at(c, 15, 10) & 0x00FFFFFF, kPaper) << "not dried into the pixels";
  // The engine takes the paint given back for wet: it spreads on.
  ASSERT_NE(c->wet_layer, nullptr);
  EXPECT_FALSE(c->wet_layer->AllDry());
  testkit::expect_spreads_and_dries(c, 15, 10, 15, 9);
}

TEST_F(FillCommand, WithoutASelectionTheWholeCanvasIsFilledRecordedAndUndoneInOneStep) {
  fill_opacity_setting = 0.5;
  ASSERT_TRUE(run_fill(kFillWithColour, true));
  // Half way from the paper to 0x204060.
  for (const uint32_t v : {at(c, 0, 0), at(c, 159, 99)}) {
    EXPECT_NEAR(static_cast<int>(v >> 16 & 0xFF), 0x90, 1);
    EXPECT_NEAR(static_cast<int>(v >> 8 & 0xFF), 0xA0, 1);
    EXPECT_NEAR(static_cast<int>(v & 0xFF), 0xB0, 1);
  }
  EXPECT_EQ(recorded_text(), "opac_fill_3 with 0 opacity  0.50000\n");
  EXPECT_TRUE(c->document_changed.changed);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 80, 50) & 0x00FFFFFF, kPaper);
}

// A document that is not open in its window (on its way to or from one) has no area to fill: the
// fill is not done, fills nothing over an area left from before, and records nothing.
TEST_F(FillCommand, ADocumentWithoutItsWindowIsNotFilledAndNothingIsRecorded) {
  canvas* unshown = create_canvas(40, 40, "/tmp/unshown.rif", kPaper, false);
  ASSERT_NE(unshown, nullptr);
  unshown->operation_rect = ShortRect{0, 0, 40, 40};  // what an earlier command left
  current_canvas = unshown;
  EXPECT_FALSE(run_fill(kFillWithColour, true));
  EXPECT_EQ(at(unshown, 10, 10) & 0x00FFFFFF, kPaper);
  EXPECT_EQ(recorded_text(), "");
  EXPECT_FALSE(unshown->document_changed.changed);
  EXPECT_EQ(newest_undo_record(unshown), nullptr);
  current_canvas = c;
  release_cruiser(unshown);
}

TEST_F(FillCommand, EachSelectionKindFillsItsOwnArea) {
  // A rectangle: the plain kernel over the rectangle only, and the mask bytes stay.
  select_rectangle(ShortRect{10, 20, 30, 60});
  ASSERT_TRUE(run_fill(-1, false));
  EXPECT_EQ(at(c, 20, 10) & 0x00FFFFFF, 0x00204060u);
  EXPECT_EQ(at(c, 59, 29) & 0x00FFFFFF, 0x00204060u);
  EXPECT_EQ(at(c, 60, 10) & 0x00FFFFFF, kPaper);
  EXPECT_EQ(at(c, 20, 30) & 0x00FFFFFF, kPaper);
  EXPECT_TRUE(recording_.bytes.empty());  // not interactive: nothing recorded
  // A mask selection: weighted by the mask, so the unselected pixels inside its bounds stay.
  c->has_sel_rect = 0;
  set_painting_colour(0x00000000);
  select_mask(ShortRect{50, 100, 60, 110});
  set_mask(c, ShortRect{55, 100, 60, 110}, 0xFF);  // the bottom half not selected
  c->mask_bounds = ShortRect{50, 100, 60, 110};
  ASSERT_TRUE(run_fill(-1, false));
  EXPECT_EQ(at(c, 100, 50) & 0x00FFFFFF, 0u);
  EXPECT_EQ(at(c, 109, 54) & 0x00FFFFFF, 0u);
  EXPECT_EQ(at(c, 105, 57) & 0x00FFFFFF, kPaper);
  EXPECT_EQ(at(c, 20, 10) & 0x00FFFFFF, 0x00204060u);  // the earlier fill is left alone
}

TEST_F(FillCommand, ASelectedMaskChannelTakesTheGreyOfTheColourAndThePixelsStay) {
  ChannelEntry* row = add_canvas_channel(c, nullptr);
  ASSERT_NE(row, nullptr);
  select_channel(c, row);
  set_painting_colour(0x00808080);
  ASSERT_TRUE(run_fill(-1, false));
  uint8_t value = 0;
  row->mask->mask_plane.database()->pb_get_mask_packed(40, 70, 1, &value, false);
  EXPECT_EQ(value, 0x80);
  EXPECT_EQ(at(c, 70, 40) & 0x00FFFFFF, kPaper);
}

TEST_F(FillCommand, ALayerIsFilledOnlyWhereItLiesOverTheCanvasAndACloneSourceFillsToo) {
  init_brush_engine();  // the clone source is read through the engine
  layer* l = create_layer(100, 100, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  l->origin_h = 110;
  l->origin_v = 50;
  l->bounds = ShortRect{50, 110, 150, 210};
  c->append_child(l);
  c->current_layer = l;
  canvas* source = create_canvas(100, 160, "/tmp/source.rif", 0x00336699, false);
  clone_source = source;
  ASSERT_TRUE(run_fill(kFillWithCloneSource, false));
  EXPECT_EQ(fill_with_setting, kFillWithColour);  // a given source is for this fill only
  EXPECT_EQ(at(l, 0, 0) & 0x00FFFFFF, 0x00336699u);
  EXPECT_EQ(at(l, 49, 49) & 0x00FFFFFF, 0x00336699u);
  EXPECT_EQ(at(l, 0, 0) >> 24, 0u);            // opaque now
  EXPECT_EQ(at(l, 50, 0), kEmptyLayerPixel);   // beyond the canvas's right edge
  EXPECT_EQ(at(l, 0, 50), kEmptyLayerPixel);   // below its bottom
  EXPECT_EQ(at(c, 120, 60) & 0x00FFFFFF, kPaper);  // the canvas under it is untouched
  c->current_layer = nullptr;
  clone_source = nullptr;
  release_cruiser(source);
}

// A shape with neither stroke nor fill has no pixels an image layer could take: the fill says so
// instead of doing nothing, and the shape and the canvas under it stay as they were.
TEST_F(FillCommand, AShapeThatCannotBecomePixelsIsReportedAndNothingIsFilled) {
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{10, 10, 20, 30}), false);
  ASSERT_NE(s, nullptr);
  s->flags &= ~(kItemFilled | kItemStroked);
  c->set_current_layer(s);
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  EXPECT_FALSE(run_fill(kFillWithColour, true));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kAlertCannotConvertShape});
  EXPECT_EQ(c->current_layer, s);
  EXPECT_EQ(s->kind, kind_shape);
  EXPECT_EQ(at(c, 15, 15) & 0x00FFFFFF, kPaper);
  EXPECT_EQ(recorded_text(), "");
  c->current_layer = nullptr;
}

// A new layer made at an old selection's rectangle has small bounds over a plane as large as the
// canvas; filling it without a selection fills it over the whole canvas, and the layer stack and
// the window must show all of that at once, not only where the layer's bounds were before.
TEST_F(FillCommand, AFilledLayerIsShownAgainOverAllItNowCovers) {
  layer* l = create_layer_at_rect(c, 10, 10, 20, 20, false, false, kEmptyLayerPixel, true, false, false);
  ASSERT_NE(l, nullptr);
  BrslEditArea* view = current_edit_area();
  ASSERT_NE(view, nullptr);
  desktop_.run_until_idle();
  ASSERT_TRUE(testkit::forget_pending_repaint(view));

  ASSERT_TRUE(run_fill(kFillWithColour, false));
  EXPECT_EQ(at(l, 150 - l->origin_h, 90 - l->origin_v) & 0x00FFFFFF, 0x00204060u);
  uint32_t shown_pixel = 0;
  get_composited_row(c, 90, 150, 1, &shown_pixel, 0, 0, 0);
  EXPECT_EQ(shown_pixel & 0x00FFFFFF, 0x00204060u);  // the stack shows the layer there
  EXPECT_TRUE(testkit::repaint_covers(view, ShortRect{80, 140, 100, 160}));

  undo_last_operation(false);
  get_composited_row(c, 90, 150, 1, &shown_pixel, 0, 0, 0);
  EXPECT_EQ(shown_pixel & 0x00FFFFFF, kPaper);
  c->current_layer = nullptr;
}

TEST_F(FillCommand, APatternCloneSourceRepeatsByItsTilingAcrossTheArea) {
  init_brush_engine();
  // A 10 by 8 tile: its left half dark, its right half light, the top row marked.
  canvas* pattern = create_canvas(8, 10, "/tmp/pattern.rif", 0x00EEEEEE, false);
  ASSERT_NE(pattern, nullptr);
  for (int16_t y = 0; y < 8; ++y)
    for (int16_t x = 0; x < 5; ++x) put_pixel(pattern, x, y, 0x00112233);
  put_pixel(pattern, 7, 0, 0x00FF0000);
  clone_source = pattern;
  struct Case {
    int16_t mode, offset;
    int16_t x, y;
    uint32_t want;
  };
  const Case cases[] = {
      {kTilePlain, 0, 3, 3, 0x112233},    {kTilePlain, 0, 93, 83, 0x112233}, {kTilePlain, 0, 97, 80, 0xFF0000},
      {kTilePlain, 0, 158, 95, 0xEEEEEE},
      // Each tile row moved right by 5: the second row of tiles starts light.
      {kTileBrickRows, 5, 3, 12, 0xEEEEEE}, {kTileBrickRows, 5, 2, 16, 0x112233}, {kTileBrickRows, 5, 2, 9, 0xEEEEEE},
  };
  for (const Case& k : cases) {
    pattern->wrap_around = 1;
    pattern->wrap_values[0] = k.mode;
    pattern->wrap_values[1] = k.offset;
    reset_clone_points();
    ASSERT_TRUE(run_fill(kFillWithCloneSource, false));
    EXPECT_EQ(at(c, k.x, k.y) & 0x00FFFFFF, k.want) << k.mode << " at " << k.x << "," << k.y;
  }
  // A picture that does not tile holds at its edge.
  pattern->wrap_around = 0;
  reset_clone_points();
  ASSERT_TRUE(run_fill(kFillWithCloneSource, false));
  EXPECT_EQ(at(c, 93, 83) & 0x00FFFFFF, 0xEEEEEEu);
  EXPECT_EQ(at(c, 2, 90) & 0x00FFFFFF, 0x112233u);
  clone_source = nullptr;
  release_cruiser(pattern);
}

TEST_F(FillCommand, WithoutACloneSourceOrWithAWeaveNothingIsFilled) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  EXPECT_FALSE(run_fill(kFillWithCloneSource, true));
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{52});
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFF, kPaper);
  EXPECT_TRUE(recording_.bytes.empty());
  EXPECT_FALSE(c->document_changed.changed);
}

TEST_F(FillCommand, TheWeaveFillsFromTheAreasCornerAndWithoutAWeaveNothingIsFilled) {
  replace_current_weave(nullptr);
  select_rectangle(ShortRect{10, 20, 40, 80});
  {
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    EXPECT_FALSE(run_fill(kFillWithWeave, true));
    EXPECT_TRUE(alerts.shown().empty()) << "a missing weave is no shortage of memory";
    EXPECT_EQ(desktop_.recorded().beeps.size(), 1u);
  }
  EXPECT_EQ(at(c, 30, 20) & 0x00FFFFFF, kPaper);
  EXPECT_TRUE(recording_.bytes.empty());
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_EQ(fill_with_setting, kFillWithColour);
  WeaveDraft* weave = new_default_weave();
  ASSERT_NE(weave, nullptr);
  set_weave_text(&weave->warp_colour_text, "R");
  set_weave_text(&weave->weft_colour_text, "G");
  reevaluate_weave(weave);
  replace_current_weave(weave);
  ASSERT_TRUE(run_fill(kFillWithWeave, false));
  // The fill freed the drawdown it used.
  EXPECT_EQ(weave->drawdown, nullptr);
  // The cloth starts at the area's corner: its first cell is the one the renderer draws at 0, 0.
  std::vector<uint32_t> cloth(static_cast<size_t>(30 * 60));
  const ShortRect area{0, 0, 30, 60};
  ASSERT_TRUE(render_weave(weave, area, cloth.data(), 60, area));
  for (int16_t y : {0, 1, 2, 17, 29})
    for (int16_t x : {0, 2, 3, 31, 59})
      EXPECT_EQ(at(c, static_cast<int16_t>(20 + x), static_cast<int16_t>(10 + y)) & 0x00FFFFFF,
                cloth[static_cast<size_t>(y * 60 + x)]) << x << "," << y;
  EXPECT_EQ(at(c, 19, 10) & 0x00FFFFFF, kPaper);
  replace_current_weave(nullptr);
}

TEST_F(FillCommand, TheGradientRunsAcrossTheAreaFromTheBackgroundToTheCurrentColour) {
  current_colours().current = 0x00FF0000;
  current_colours().background = 0x000000FF;
  mark_gradient_ramp_stale();
  select_rectangle(ShortRect{0, 0, 10, 100});
  ASSERT_TRUE(run_fill(kFillWithGradient, false));
  const uint32_t left = at(c, 0, 5), middle = at(c, 50, 5), right = at(c, 99, 5);
  EXPECT_LE(left >> 16 & 0xFF, 3u);
  EXPECT_GE(left & 0xFF, 0xFCu);
  EXPECT_NEAR(static_cast<int>(middle >> 16 & 0xFF), 0x80, 3);
  EXPECT_GE(right >> 16 & 0xFF, 0xFCu);
  EXPECT_EQ(at(c, 50, 10) & 0x00FFFFFF, kPaper);
  // Ninety degrees turns it: the rows change, the columns do not.
  gradient_state().angle = kFullTurn / 4;
  ASSERT_TRUE(run_fill(kFillWithGradient, false));
  EXPECT_EQ(at(c, 0, 0), at(c, 99, 0));
  EXPECT_NE(at(c, 0, 0), at(c, 0, 9));
}

TEST_F(FillCommand, ThePaintBucketSpreadsTheGradientOverTheRegionItFills) {
  current_colours().current = 0x00FF0000;
  current_colours().background = 0x000000FF;
  mark_gradient_ramp_stale();
  // A band of another colour bounds the region to the left 100 columns.
  for (int16_t y = 0; y < 100; ++y) put_pixel(c, 100, y, 0x00000000);
  fill_state().fill_canvas = c;
  fill_state().fill_target = c;
  const PaintBucketOptions kept = paint_bucket_options();
  const BucketSettings kept_settings = bucket_settings();
  paint_bucket_options().fill_kind = kFillColourRegion;
  fill_with_setting = kFillSourceGradient;
  fill_state().tolerance = 0;
  fill_state().feather = 0;
  bucket_settings().antialias = 0;
  EXPECT_TRUE(paint_bucket_fill(5, 5, false));
  const uint32_t left = at(c, 0, 50), right = at(c, 99, 50);
  EXPECT_GE(left & 0xFF, 0xF0u);
  EXPECT_GE(right >> 16 & 0xFF, 0xF0u);
  EXPECT_EQ(at(c, 100, 50) & 0x00FFFFFF, 0u);
  EXPECT_EQ(at(c, 130, 50) & 0x00FFFFFF, kPaper);  // beyond the band
  paint_bucket_options() = kept;
  fill_with_setting = kFillWithColour;
  bucket_settings() = kept_settings;
}

TEST_F(FillCommand, ThePaintBucketFillsItsRegionWithTheWeaveFromTheRegionsCorner) {
  for (int16_t y = 0; y < 100; ++y) put_pixel(c, 100, y, 0x00000000);
  fill_state().fill_canvas = c;
  fill_state().fill_target = c;
  fill_state().fill_limit_rect = ShortRect{0, 0, c->height, c->width};
  const PaintBucketOptions kept = paint_bucket_options();
  const BucketSettings kept_settings = bucket_settings();
  paint_bucket_options().fill_kind = kFillColourRegion;
  fill_with_setting = kFillSourceWeave;
  fill_state().tolerance = 0;
  fill_state().feather = 0;
  bucket_settings().antialias = 0;
  replace_current_weave(nullptr);
  EXPECT_FALSE(paint_bucket_fill(5, 5, false));
  EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFF, kPaper);
  WeaveDraft* weave = new_default_weave();
  ASSERT_NE(weave, nullptr);
  set_weave_text(&weave->warp_colour_text, "R");
  set_weave_text(&weave->weft_colour_text, "G");
  reevaluate_weave(weave);
  replace_current_weave(weave);
  EXPECT_TRUE(paint_bucket_fill(5, 5, false));
  std::vector<uint32_t> cloth(static_cast<size_t>(3 * 6));
  const ShortRect area{0, 0, 3, 6};
  ASSERT_TRUE(render_weave(weave, area, cloth.data(), 6, area));
  for (int16_t y = 0; y < 3; ++y)
    for (int16_t x = 0; x < 6; ++x)
      EXPECT_EQ(at(c, x, y) & 0x00FFFFFF, cloth[static_cast<size_t>(y * 6 + x)]) << x << "," << y;
  EXPECT_EQ(at(c, 100, 50) & 0x00FFFFFF, 0u);
  EXPECT_EQ(at(c, 130, 50) & 0x00FFFFFF, kPaper);
  replace_current_weave(nullptr);
  paint_bucket_options() = kept;
  fill_with_setting = kFillWithColour;
  bucket_settings() = kept_settings;
}

TEST(GradientRamp, TheOrdersMapPositionsAndTheAngleTableCoversTheTurn) {
  struct Case {
    int16_t order;
    int32_t n, position;
  } cases[] = {{0, 0x4000, 0x4000}, {1, 0xC000, 0x8000}, {2, 0xC000, 0x8000}, {3, 0, 0xFFFF},
               {4, 0x4000, 0x7FFF}, {5, 0x4000, 0x7FFF}, {5, 0x10000, -1}, {9, 0x1234, 0x1234}};
  for (const Case& k : cases) EXPECT_EQ(gradient_order_position(k.order, k.n), k.position) << k.order;
  EXPECT_EQ(atan2_turn16(0, 5), 0);
  EXPECT_EQ(atan2_turn16(0, -5), 0x8000);
  EXPECT_EQ(atan2_turn16(5, 0), 0x4000);
  EXPECT_EQ(atan2_turn16(-5, 0), 0xC000);
  EXPECT_NEAR(atan2_turn16(5, 5), 0x2000, 1);
  EXPECT_NEAR(atan2_turn16(5, -5), 0x6000, 1);
  EXPECT_NEAR(atan2_turn16(-5, -5), 0xA000, 1);
  EXPECT_NEAR(atan2_turn16(-5, 5), 0xE000, 1);
}

// The palette's pictures come from the same ramp: the square preview of each type and the strip.
TEST(GradientPictures, ThePreviewAndTheStripRunFromTheFirstColourToTheLast) {
  reset_gradient_state();
  gradient_state().type = kGradientLinear;
  gradient_state().angle = 0;
  ASSERT_TRUE(ensure_default_gradient());
  current_colours().current = 0x00FF0000;
  current_colours().background = 0x000000FF;
  mark_gradient_ramp_stale();
  TbxHandle square = new_small_pixmap(64, 64), strip = new_small_pixmap(8, 100);
  ASSERT_TRUE(square && strip);
  auto pixel = [](TbxHandle p, int x, int y) { return small_pixmap_pixels(p)[y * small_pixmap_columns(p) + x]; };
  EXPECT_EQ(render_gradient_preview(square, nullptr, kGradientDrawMode), kGradientDrawMode);
  EXPECT_EQ(pixel(square, 0, 32), 0x000000FFu);
  EXPECT_GE(pixel(square, 63, 32) >> 16, 0xF8u);
  draw_gradient_strip(strip, nullptr, kGradientDrawMode);
  EXPECT_EQ(pixel(strip, 0, 3), 0x000000FFu);
  EXPECT_GE(pixel(strip, 99, 3) >> 16, 0xF8u);
  // Circular: the middle is the first colour, the corners the last.
  gradient_state().type = kGradientCircular;
  current_colours().current = 0x00FFFFFF;
  current_colours().background = 0x00000000;
  mark_gradient_ramp_stale();
  render_gradient_preview(square, nullptr, kGradientDrawMode);
  EXPECT_LE(pixel(square, 32, 32) & 0xFF, 0x08u);
  EXPECT_GE(pixel(square, 0, 0) & 0xFF, 0xF0u);
  // Only the drawing mode draws, and only into the sizes of the palette.
  small_pixmap_pixels(square)[0] = 0x123456;
  EXPECT_EQ(render_gradient_preview(square, nullptr, 1), 1);
  EXPECT_EQ(pixel(square, 0, 0), 0x123456u);
  TbxHandle odd = new_small_pixmap(50, 50);
  small_pixmap_pixels(odd)[0] = 0x123456;
  render_gradient_preview(odd, nullptr, kGradientDrawMode);
  EXPECT_EQ(pixel(odd, 0, 0), 0x123456u);
  for (TbxHandle h : {square, strip, odd}) tbx_free_handle(h);
  reset_gradient_state();
  reset_current_colours();
}

// The text forms of the three fill commands, as a script's compiler and printer see them.
class FillScripts : public FillCommand {
 protected:
  static std::vector<uint8_t> parse(ScriptCommandHandler handler, const std::string& line) {
    return testkit::parse_script_line(handler, line);
  }
  static std::string print(ScriptCommandHandler handler, std::vector<uint8_t> bytes) {
    return testkit::print_script_record(handler, std::move(bytes));
  }
  static bool play(ScriptCommandHandler handler, std::vector<uint8_t> bytes) {
    return testkit::play_script_record(handler, std::move(bytes));
  }
};

TEST_F(FillScripts, LinesParseToTheirRecordsAndPrintBack) {
  struct Case {
    ScriptCommandHandler handler;
    const char* line;
    const char* printed;  // "refused" when the line is refused
  } cases[] = {
      {fill_script, "", "fill with 0\n"},
      {fill_script, " with 25", "fill with 20\n"},  // clamped to 20
      {fill_3_script, " with 25", "fill_3 with 25\n"},
      {fill_3_script, "", "refused"},
      {fill_3_script, " with 2 more", "refused"},
      {opac_fill_3_script, " with 1 opacity 0.333333333333", "opac_fill_3 with 1 opacity  0.33333\n"},
      {opac_fill_3_script, " with 1 opacity 3", "opac_fill_3 with 1 opacity  1.00000\n"},
      {opac_fill_3_script, " with 1", "refused"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    const std::vector<uint8_t> bytes = parse(k.handler, k.line);
    if (std::string(k.printed) == "refused") {
      EXPECT_TRUE(bytes.empty());
      continue;
    }
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(print(k.handler, bytes), k.printed);
  }
  // The "fill" record is 10 bytes long, the others as their records say.
  const std::vector<uint8_t> fill = parse(fill_script, "");
  ASSERT_GE(fill.size(), 8u);
  EXPECT_EQ(fill[1], 48);
  EXPECT_EQ(fill[7], 10);
  // An old record of 8 bytes has no source: it prints and plays with source 0.
  ScriptSession old;
  const ScriptRecordHeader short_header{kFillOpcode, 0, 8};
  session_put_bytes(&old, &short_header, sizeof short_header, kScriptHeader);
  EXPECT_EQ(print(fill_script, old.bytes), "fill with 0\n");
  fill_with_setting = kFillWithGradient;
  fill_opacity_setting = 0.25;
  EXPECT_TRUE(play(fill_script, old.bytes));
  EXPECT_EQ(fill_with_setting, kFillWithColour);
  EXPECT_EQ(fill_opacity_setting, 0.25);  // "fill" keeps the opacity
}

TEST_F(FillScripts, PlaybackLeavesTheRecordedSettingsAndIsRecordedAgain) {
  fill_opacity_setting = 0.25;
  ASSERT_TRUE(play(fill_3_script, parse(fill_3_script, " with 1")));
  EXPECT_EQ(fill_with_setting, kFillWithGradient);
  EXPECT_EQ(fill_opacity_setting, 1.0);
  recording_.bytes.clear();
  ASSERT_TRUE(play(opac_fill_3_script, parse(opac_fill_3_script, " with 0 opacity 0.5")));
  EXPECT_EQ(fill_with_setting, kFillWithColour);
  EXPECT_EQ(fill_opacity_setting, 0.5);
  EXPECT_EQ(recorded_text(), "opac_fill_3 with 0 opacity  0.50000\n");
  // A record that stops short fills nothing.
  std::vector<uint8_t> cut = parse(opac_fill_3_script, " with 0 opacity 0.5");
  cut.resize(10);
  undo_last_operation(false);
  const uint32_t before = at(c, 3, 3);
  EXPECT_FALSE(play(opac_fill_3_script, cut));
  EXPECT_EQ(at(c, 3, 3), before);
}

// The dialog answered through clicks: a timer of the test, which the dialog's loop hands to the
// dispatcher while it waits, looks at the dialog once it is in front and clicks its items.
struct DialogLog {
  std::vector<int16_t> clicks;
  bool scheduled = false;
  plat::test::Desktop* desktop = nullptr;
  int16_t shown_values[4] = {};
  int16_t highlights[4] = {};  // of the four source buttons
  int16_t palette_source = -1;  // set while the dialog is open, as a palette control would
  bool preview_read = false;
  uint32_t preview_pixel = 0;
};
DialogLog g_dialog;

constexpr int16_t kFillDialogItems = 8;

void CALLBACK watch_fill_dialog(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* dialog = tbx_front_window();
  if (!dialog || tbx_count_dialog_items(dialog) != kFillDialogItems || g_dialog.scheduled) return;
  g_dialog.scheduled = true;
  for (int16_t i = 0; i < 4; ++i) g_dialog.shown_values[i] = tbx_get_dialog_item_value(dialog, static_cast<int16_t>(3 + i));
  for (int16_t i = 0; i < 4; ++i) {
    void* handle = nullptr;
    tbx_get_dialog_item(dialog, static_cast<int16_t>(3 + i), nullptr, &handle, nullptr);
    g_dialog.highlights[i] = static_cast<TbxControlHandle>(handle)->contrlHilite;
  }
  if (g_dialog.palette_source >= 0) fill_with_setting = g_dialog.palette_source;
  // A pixel of the preview near its corner, inside the filled area in every test.
  render_fill_preview();
  const ShortRect shown = effect_preview_state().preview_rect;
  g_dialog.preview_read = get_preview_pixel(
      ShortPoint{static_cast<int16_t>(shown.top + 20), static_cast<int16_t>(shown.left + 20)},
      &g_dialog.preview_pixel);
  plat::test::InputScript& input = g_dialog.desktop->input();
  input.at(plat::test::ms(0));
  for (int16_t item : g_dialog.clicks) {
    ShortRect r{};
    tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
    const POINT where{(r.left + r.right) / 2 + dialog->port.globalOriginH, (r.top + r.bottom) / 2 + dialog->port.globalOriginV};
    input.after(plat::test::ms(30)).move_to(where).click();
  }
}

class FillDialog : public FillCommand {
 protected:
  void SetUp() override {
    FillCommand::SetUp();
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    resources_ = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    g_dialog = DialogLog{};
    g_dialog.desktop = &desktop_;
    timer_ = SetTimer(nullptr, 0, 5, watch_fill_dialog);
  }
  void TearDown() override {
    KillTimer(nullptr, timer_);
    if (resources_ != kNoResourceFile) tbx_close_resource_file(resources_);
    FillCommand::TearDown();
  }
  int16_t resources_ = kNoResourceFile;
  UINT_PTR timer_ = 0;
};

TEST_F(FillDialog, OkFillsWithTheChosenSourceAndTheSliderValueAndRecordsIt) {
  fill_opacity_setting = 0.3;
  g_dialog.clicks = {4, 3, 1};  // the gradient, then the current colour again, then OK
  EXPECT_TRUE(run_fill(-1, true));
  EXPECT_EQ(g_dialog.shown_values[0], 1);  // the colour button was on
  EXPECT_EQ(fill_with_setting, kFillWithColour);
  // 0.3 is shown as the slider's 19661 and read back from it.
  EXPECT_EQ(fill_opacity_setting, 19661 / 65536.0);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(recorded_text(), "opac_fill_3 with 0 opacity  0.30000\n");
  EXPECT_NE(at(c, 5, 5) & 0x00FFFFFF, kPaper);
}

// A layer holding a little paint away from the area has small bounds; the fill reaches beyond
// them, and the preview shows it there as the layer will show it once filled.
TEST_F(FillDialog, ThePreviewShowsTheFillOnTheCanvasAndOnALayerWithAndWithoutASelection) {
  for (const bool on_layer : {false, true}) {
    for (const int selected : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "layer " << on_layer << " selection kind " << selected);
      if (on_layer) { ASSERT_NE(create_layer_at_rect(c, 120, 70, 20, 20, false, false, kEmptyLayerPixel, true, false, false), nullptr); }
      if (selected == 1) select_rectangle(ShortRect{10, 10, 90, 150});
      if (selected == 2) select_mask(ShortRect{10, 10, 90, 150});
      g_dialog = DialogLog{};
      g_dialog.desktop = &desktop_;
      g_dialog.clicks = {2};
      EXPECT_FALSE(run_fill(-1, true));
      ASSERT_TRUE(g_dialog.preview_read);
      EXPECT_EQ(g_dialog.preview_pixel & 0x00FFFFFF, 0x00204060u);
      c->selection_active = 0;
      c->has_sel_rect = 0;
      c->selection_state.mask_selection = 0;
    }
  }
  c->current_layer = nullptr;
}

// Without a clone source or a current weave the dialog dims that source's button and opens on
// the current colour; Cancel gives the setting back.
TEST_F(FillDialog, CancelRestoresTheSettingsAndASourceThatIsNotThereIsDimmed) {
  replace_current_weave(nullptr);
  for (int16_t missing : {kFillWithCloneSource, kFillWithWeave}) {
    SCOPED_TRACE(missing);
    g_dialog = DialogLog{};
    g_dialog.desktop = &desktop_;
    fill_with_setting = missing;
    fill_opacity_setting = 0.5;
    g_dialog.clicks = {4, 2};
    EXPECT_FALSE(run_fill(-1, true));
    EXPECT_EQ(g_dialog.highlights[kFillWithCloneSource], 255);
    EXPECT_EQ(g_dialog.highlights[kFillWithWeave], 255);
    EXPECT_EQ(g_dialog.highlights[kFillWithGradient], 0);
    EXPECT_EQ(g_dialog.shown_values[0], 1);  // opened on the current colour
    EXPECT_EQ(g_dialog.shown_values[missing], 0);
    EXPECT_EQ(fill_with_setting, missing);
    EXPECT_EQ(fill_opacity_setting, 0.5);
    EXPECT_TRUE(recording_.bytes.empty());
    EXPECT_EQ(at(c, 5, 5) & 0x00FFFFFF, kPaper);
    EXPECT_FALSE(main_menus_disabled());
  }
}

TEST_F(FillDialog, AWeaveButtonIsLiveWhileThereIsACurrentWeave) {
  WeaveDraft* weave = new_default_weave();
  ASSERT_NE(weave, nullptr);
  replace_current_weave(weave);
  fill_with_setting = kFillWithWeave;
  g_dialog.clicks = {2};
  EXPECT_FALSE(run_fill(-1, true));
  EXPECT_EQ(g_dialog.highlights[kFillWithWeave], 0);
  EXPECT_EQ(g_dialog.shown_values[kFillWithWeave], 1);
  replace_current_weave(nullptr);
}

// The palettes stay live while the dialog is open: a change there reaches the dialog between its
// own events. What the preview shows a while after each change, read from its pixels.
struct PaletteChangeLog {
  std::vector<std::function<void()>> changes;  // one a look, the first once the dialog is up
  std::vector<uint32_t> seen;                  // the preview's pixel a while after each change
  std::vector<int16_t> weave_button;           // and the weave button's highlight
  int ticks = 0;
};
PaletteChangeLog g_changes;

void CALLBACK change_palettes_under_fill_dialog(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* dialog = tbx_front_window();
  if (!dialog || tbx_count_dialog_items(dialog) != kFillDialogItems || g_changes.changes.empty()) return;
  // Every 20 ticks: the pixel the last change left, then the next change or Cancel.
  if (g_changes.ticks++ % 20 != 0) return;
  if (g_changes.ticks > 1) {
    const ShortRect shown = effect_preview_state().preview_rect;
    uint32_t pixel = 0;
    get_preview_pixel(ShortPoint{static_cast<int16_t>(shown.top + 20), static_cast<int16_t>(shown.left + 20)}, &pixel);
    g_changes.seen.push_back(pixel & 0x00FFFFFF);
    void* handle = nullptr;
    tbx_get_dialog_item(dialog, 3 + kFillWithWeave, nullptr, &handle, nullptr);
    g_changes.weave_button.push_back(static_cast<TbxControlHandle>(handle)->contrlHilite);
  }
  if (g_changes.seen.size() < g_changes.changes.size()) {
    g_changes.changes[g_changes.seen.size()]();
    return;
  }
  g_changes.changes.clear();
  ShortRect r{};
  tbx_get_dialog_item(dialog, 2, nullptr, nullptr, &r);
  g_dialog.desktop->input().at(plat::test::ms(0)).move_to(
      POINT{(r.left + r.right) / 2 + dialog->port.globalOriginH, (r.top + r.bottom) / 2 + dialog->port.globalOriginV}).click();
}

// The preview follows what a palette changes while the dialog is open, as OK would fill: the
// source, the current colour, and the gradient (a gradient of other colours chosen).
TEST_F(FillDialog, ThePreviewFollowsWhatAPaletteChangesWhileTheDialogIsOpen) {
  KillTimer(nullptr, timer_);
  timer_ = SetTimer(nullptr, 0, 5, change_palettes_under_fill_dialog);
  fill_with_setting = kFillWithColour;
  g_changes = PaletteChangeLog{};
  g_changes.changes = {
      [] {},  // the preview as the dialog opens
      [] {
        // A colour picked on a palette, which the brush and the fill paint with.
        current_colours().current = 0x00A0C0E0;
        set_painting_colour(0x00A0C0E0);
      },
      [] { set_bucket_fill_source(kFillWithGradient); },
      [] {
        // A colour table of one colour: the whole preview takes it.
        TbxHandle record = tbx_alloc_handle_clear(colour_table_gradient_bytes(1));
        GradientRecord* g = gradient_of(record);
        g->kind = kGradientColourTable;
        g->count = 1;
        gradient_colours(g)[0] = 0x0030A050;
        replace_current_gradient(record);
      },
  };
  g_dialog.desktop = &desktop_;
  EXPECT_FALSE(run_fill(-1, true));
  ASSERT_EQ(g_changes.seen.size(), 4u);
  EXPECT_EQ(g_changes.seen[0], 0x00204060u);
  EXPECT_EQ(g_changes.seen[1], 0x00A0C0E0u);
  // The working colours' gradient, from the paper-white background to the new colour.
  EXPECT_NE(g_changes.seen[2], 0x00A0C0E0u);
  EXPECT_NE(g_changes.seen[2], 0x00204060u);
  EXPECT_EQ(g_changes.seen[3], 0x0030A050u);
}

// The weave button is live while there is a weave to fill with: a weave made current under the
// dialog can be filled with (and is previewed), and a weave that goes gives way to the colour.
TEST_F(FillDialog, TheWeaveButtonFollowsAWeaveMadeCurrentOrGoneWhileTheDialogIsOpen) {
  KillTimer(nullptr, timer_);
  timer_ = SetTimer(nullptr, 0, 5, change_palettes_under_fill_dialog);
  replace_current_weave(nullptr);
  fill_with_setting = kFillWithColour;
  g_changes = PaletteChangeLog{};
  g_changes.changes = {
      [] {},  // the dialog as it opens, without a weave
      [] {
        replace_current_weave(new_default_weave());
        set_bucket_fill_source(kFillWithWeave);
      },
      [] { replace_current_weave(nullptr); },
  };
  g_dialog.desktop = &desktop_;
  EXPECT_FALSE(run_fill(-1, true));
  ASSERT_EQ(g_changes.seen.size(), 3u);
  EXPECT_EQ(g_changes.weave_button, (std::vector<int16_t>{255, 0, 255}));
  EXPECT_EQ(g_changes.seen[0], 0x00204060u);
  // The default twill's black ends or white picks.
  EXPECT_TRUE(g_changes.seen[1] == 0 || g_changes.seen[1] == 0x00FFFFFFu) << std::hex << g_changes.seen[1];
  EXPECT_EQ(g_changes.seen[2], 0x00204060u);
  EXPECT_EQ(fill_with_setting, kFillWithColour);
}

TEST_F(FillDialog, ASourceChosenInAPaletteWhileTheDialogIsOpenIsTheOneFilledWith) {
  current_colours().current = 0x00FF0000;
  current_colours().background = 0x000000FF;
  mark_gradient_ramp_stale();
  g_dialog.palette_source = kFillWithGradient;
  g_dialog.clicks = {1};
  EXPECT_TRUE(run_fill(-1, true));
  EXPECT_EQ(fill_with_setting, kFillWithGradient);
  EXPECT_NE(at(c, 0, 50), at(c, 159, 50));  // a gradient across the canvas
}

}  // namespace
