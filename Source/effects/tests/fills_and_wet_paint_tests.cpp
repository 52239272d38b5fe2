// Drying wet paint, the underpainting panel's commit and the impasto services, on real
// canvases with undo.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "color/current_colours.h"
#include "direzazida.h"
#include "document_window_test.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "brushes/wet_fringe.h"
#include "document/tree/layer.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_redo.h"
#include "effects/fill_command.h"
#include "effects/fill_settings.h"
#include "effects/impasto_surface.h"
#include "windows/view_toggles.h"
#include "effects/underpainting.h"
#include "effects/wet_layer_drying.h"
#include "paint/brush_host.h"
#include "RarozOda/views/brush_creator_background.h"
#include "windows/clear_commands.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include <string>
#include "exhausted_tiles.h"
#include "wet_paint.h"
#include "program_alerts.h"
#include "tile_engine_run.h"
#include "win32_user.h"

namespace {

class CanvasEdits : public ::testing::Test {
 protected:
  explicit CanvasEdits(int16_t width = 200) : width_(width) {}
  void SetUp() override {
    ASSERT_TRUE(tiles_.start("canvas_edits", 0, 50));
    install_undo_pool();
    set_undo_levels(5);
    c = create_canvas(120, width_, "/tmp/edits.rif", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    current_canvas = c;
    fill_with_setting = kFillWithColour;
    fill_opacity_setting = 1.0;
    recording_.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording_);
  }
  void TearDown() override {
    detach_recording_session(&recording_);
    current_canvas = nullptr;
    clone_source = nullptr;
    release_cruiser(c);
    set_painting_colour(0);
    tiles_.stop();
  }
  uint32_t at(picture* p, int16_t x, int16_t y) { return p->plane_database(plane_colour)->GetPixel(y, x); }
  // The canvas, or a new current layer over it, with wet paint laid over rows 10 to 19 and columns
  // 10 to 29; null when it could not be made.
  picture* wet_paint_target(bool on_layer) {
    picture* target = c;
    if (on_layer) {
      layer* l = create_layer(120, 200, kEmptyLayerPixel);
      if (!l) return nullptr;
      c->append_child(l);
      c->current_layer = l;
      target = l;
    }
    return testkit::lay_wet_paint(target, ShortRect{10, 10, 20, 30}) ? target : nullptr;
  }

  const int16_t width_;
  canvas* c = nullptr;
  ScriptSession recording_;
  riptest::TileEngineRun tiles_;
};

// Diffusing the wet paint (the menu command and the played-back "diffuse") changes how it shows:
// the document window is drawn again over the wet area, on the canvas and on an offset layer.
class DiffusedWetPaint : public effectstest::DocumentWindowTest, public ::testing::WithParamInterface<bool> {
 protected:
  DiffusedWetPaint() : DocumentWindowTest(60, 80, 0x00FFFFFF) {}
};

TEST_P(DiffusedWetPaint, IsDrawnAgainInTheWindow) {
  init_brush_engine();
  picture* target = c;
  if (GetParam()) {
    layer* l = add_layer(12, 9, 40, 50, 0xFF000000u);
    ASSERT_NE(l, nullptr);
    c->current_layer = l;
    target = l;
  }
  ASSERT_TRUE(target->planes[plane_wet_1].adopt(
      IRIP::CreatePictureDatabase(target->width, target->height, 0, tdt_pixel32, 0.0, 0.0), target));
  std::vector<uint32_t> row(10, 0x80204060u);
  for (int16_t y = 10; y < 20; ++y) target->plane_database(plane_wet_1)->pb_put(y, 10, 10, row.data());
  target->wet_layer = new DirezazIda(target, 0, false);
  target->wet_layer->SetWetRect(target);
  HWND native = tbx_get_native_window(c->port);
  ASSERT_NE(native, nullptr);
  desktop_.run_until_idle();
  ValidateRect(native, nullptr);
  diffuse_current_wet_layer();
  EXPECT_NE(target->plane_database(plane_wet_1)->GetPixel(9, 12), 0u) << "the paint ran";
  RECT update{};
  EXPECT_TRUE(GetUpdateRect(native, &update, FALSE));
  c->current_layer = nullptr;
}

INSTANTIATE_TEST_SUITE_P(CanvasAndLayer, DiffusedWetPaint, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Layer" : "Canvas"); });

TEST_F(CanvasEdits, DryingWithoutAskingMergesAndFreesTheWetLayer) {
  init_brush_engine();  // the wet paint reaches the planes through the host's table
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(IRIP::CreatePictureDatabase(200, 120, 0, tdt_pixel32, 0.0, 0.0), c));
  const uint32_t paint = 0x80204060;
  std::vector<uint32_t> row(20, paint);
  c->plane_database(plane_wet_1)->pb_put(10, 10, 20, row.data());
  c->wet_layer = new DirezazIda(c, 0, false);
  c->wet_layer->SetWetRect(c);
  uint8_t ask = 0;
  EXPECT_TRUE(dry_digital_wet_layer(c, &ask, false));
  EXPECT_EQ(c->wet_layer, nullptr);
  EXPECT_NE(at(c, 15, 10), 0x00FFFFFFu);  // the pigment went into the pixels
  EXPECT_TRUE(dry_digital_wet_layer(c, &ask, false));  // nothing left to dry
}

// On a layer the paint dries as the layer showed it, also where the layer was clear: it must not
// vanish with the drying, and the layer does not turn opaque around it.
TEST_F(CanvasEdits, DryingALayersWetPaintKeepsItWhereTheLayerWasClear) {
  init_brush_engine();
  layer* l = create_layer(120, 200, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  c->append_child(l);
  ASSERT_TRUE(l->planes[plane_wet_1].adopt(IRIP::CreatePictureDatabase(200, 120, 0, tdt_pixel32, 0.0, 0.0), l));
  std::vector<uint32_t> row(20, 0x80204060);
  l->plane_database(plane_wet_1)->pb_put(10, 10, 20, row.data());
  l->wet_layer = new DirezazIda(l, 0, false);
  l->wet_layer->SetWetRect(l);
  uint32_t shown = at(l, 15, 10);
  const uint32_t wet = l->plane_database(plane_wet_1)->GetPixel(10, 15);
  DirezazIda::ApplyWetPaintLayer(&shown, &wet, 1, wet_fringe_value);
  ASSERT_LT(shown >> 24, 255u);
  uint8_t ask = 0;
  EXPECT_TRUE(dry_digital_wet_layer(l, &ask, false));
  EXPECT_EQ(l->wet_layer, nullptr);
  EXPECT_EQ(at(l, 15, 10), shown) << "dried as it showed";
  EXPECT_EQ(at(l, 50, 50), kEmptyLayerPixel) << "the clear layer away from the paint stays clear";
}

// The "dry" line compiles to its bare record and prints back; played back it dries the wet
// paint into the pixels without undo and keeps the wet layer. A second wet canvas, dried from the
// Layers menu, gets one undo step.
TEST_F(CanvasEdits, TheDryLineDriesWithoutUndoAndTheMenuCommandWithIt) {
  init_brush_engine();
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(IRIP::CreatePictureDatabase(200, 120, 0, tdt_pixel32, 0.0, 0.0), c));
  std::vector<uint32_t> row(20, 0x80204060);
  c->plane_database(plane_wet_1)->pb_put(10, 10, 20, row.data());
  c->wet_layer = new DirezazIda(c, 0, false);
  c->wet_layer->SetWetRect(c);
  ScriptSession parsed;
  const std::string nothing_after, more = " now";
  ScriptTextCursor cursor = script_cursor(nothing_after, &parsed);
  ASSERT_TRUE(dry_script_handler(kScriptParse, &parsed, nullptr, &cursor));
  ScriptSession read = parsed;
  read.read_position = 0;
  ScriptRecordHeader h;
  ASSERT_EQ(session_get_bytes(&read, &h, sizeof h, kScriptHeader), kSessionDelivered);
  EXPECT_EQ(h.opcode, kDryWetLayerOpcode);
  EXPECT_EQ(h.length, 8);
  std::string text;
  set_script_print_target(&text);
  EXPECT_TRUE(dry_script_handler(kScriptPrint, &read, &h, nullptr));
  EXPECT_TRUE(diffuse_script_handler(kScriptPrint, &read, &h, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(text, "dry\ndiffuse\n");
  ScriptSession bad;
  ScriptTextCursor extra = script_cursor(more, &bad);
  EXPECT_FALSE(dry_script_handler(kScriptParse, &bad, nullptr, &extra));
  EXPECT_TRUE(dry_script_handler(kScriptPlay, &read, &h, nullptr));
  EXPECT_NE(c->wet_layer, nullptr) << "playback keeps the wet layer";
  EXPECT_NE(at(c, 15, 10), 0x00FFFFFFu);
  EXPECT_EQ(newest_undo_record(c), nullptr) << "playback takes no undo step";
  dry_wet_layer_menu_action();
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->operation, kDryWetLayerOpcode);
}

// Undoing the Dry gives the paint back wet in its plane, and the engine must take it for wet
// again: it spreads on as it did before the drying, on the canvas and on a current layer.
TEST_F(CanvasEdits, UndoingTheDryGivesBackPaintThatSpreadsAgain) {
  for (const bool on_layer : {false, true}) {
    SCOPED_TRACE(on_layer ? "layer" : "canvas");
    picture* target = wet_paint_target(on_layer);
    ASSERT_NE(target, nullptr);
    dry_wet_layer_menu_action();
    ASSERT_NE(target->wet_layer, nullptr);
    ASSERT_FALSE(testkit::wet_at(target, 15, 15));
    undo_last_operation(false);
    ASSERT_TRUE(testkit::wet_at(target, 15, 15)) << "the undo gave the paint back";
    EXPECT_FALSE(target->wet_layer->AllDry());
    testkit::expect_spreads_and_dries(target, 15, 19, 15, 20);
  }
}

// Diffuse Digital Watercolor is a step of its own: its undo takes back only the spreading, the
// paint staying as it lay before, on the canvas and on a current layer. The played-back "diffuse"
// takes no undo step.
TEST_F(CanvasEdits, UndoingADiffuseTakesBackOnlyTheSpreading) {
  for (const bool on_layer : {false, true}) {
    SCOPED_TRACE(on_layer ? "layer" : "canvas");
    picture* target = wet_paint_target(on_layer);
    ASSERT_NE(target, nullptr);
    auto wet_rows = [&] {
      std::vector<uint32_t> out(40 * 50);
      for (int16_t y = 0; y < 40; ++y) target->plane_database(plane_wet_1)->pb_get(y, 0, 50, out.data() + y * 50);
      return out;
    };
    const std::vector<uint32_t> laid = wet_rows();
    UndoRecord* before = newest_undo_record(c);
    diffuse_wet_layer_menu_action();
    ASSERT_NE(wet_rows(), laid) << "the paint ran";
    ASSERT_NE(newest_undo_record(c), before);
    EXPECT_EQ(newest_undo_record(c)->operation, kDiffuseWetLayerOpcode);
    undo_last_operation(false);
    EXPECT_EQ(wet_rows(), laid) << "the undo gave back the paint as it lay";
    EXPECT_EQ(newest_undo_record(c), before);
    diffuse_current_wet_layer();
    EXPECT_EQ(newest_undo_record(c), before) << "playback takes no undo step";
  }
}

// A wet stroke undone takes its paint out of the wet area, on the canvas and on a layer: on dry
// paper nothing is left wet, so Dry and Diffuse have nothing to act on and Diffuse takes no step;
// over earlier paint in the same tiles that paint stays wet as it was. Redo makes the stroke wet
// again.
TEST_F(CanvasEdits, UndoingAWetStrokeLeavesWetOnlyThePaintBeforeIt) {
  const ShortRect earlier{10, 10, 20, 30}, stroke{15, 40, 30, 60};
  for (const bool on_layer : {false, true}) {
    picture* target = c;
    if (on_layer) {
      layer* l = create_layer(120, 200, kEmptyLayerPixel);
      ASSERT_NE(l, nullptr);
      c->append_child(l);
      c->current_layer = l;
      target = l;
    }
    // The dry-paper case first: the canvas keeps its wet plane into the second case.
    for (const bool paint_before : {false, true}) {
      SCOPED_TRACE(std::string(on_layer ? "layer" : "canvas") + (paint_before ? ", paint before" : ", dry paper"));
      init_brush_engine();
      ASSERT_NE(prepare_wet_paint(target), nullptr);
      if (paint_before) ASSERT_TRUE(testkit::lay_wet_paint(target, earlier));
      const Rect wet_before = target->wet_layer->GetWetRect();
      if (on_layer) checkpoint_given_layer(c, target, &stroke, kStrokeStartOpcode);
      else checkpoint_canvas_pixels(c, stroke, kStrokeStartOpcode);
      ASSERT_TRUE(testkit::lay_wet_paint(target, stroke));
      end_undo_checkpoint();
      undo_last_operation(false);
      ASSERT_FALSE(testkit::wet_at(target, 45, 20)) << "the undo took the stroke's paint away";
      const Rect wet_after = target->wet_layer->GetWetRect();
      EXPECT_EQ(target->wet_layer->AllDry(), !paint_before);
      if (paint_before) {
        EXPECT_TRUE(testkit::wet_at(target, 15, 15));
        EXPECT_EQ(wet_after.top, wet_before.top);
        EXPECT_EQ(wet_after.left, wet_before.left);
        EXPECT_EQ(wet_after.bottom, wet_before.bottom);
        EXPECT_EQ(wet_after.right, wet_before.right);
      } else {
        UndoRecord* newest = newest_undo_record(c);
        diffuse_wet_layer_menu_action();
        EXPECT_EQ(newest_undo_record(c), newest) << "Diffuse over no wet paint takes no step";
      }
      redo_last_operation();
      const Rect redone = target->wet_layer->GetWetRect();
      EXPECT_LE(redone.top, stroke.top);
      EXPECT_LE(redone.left, stroke.left);
      EXPECT_GE(redone.bottom, stroke.bottom);
      EXPECT_GE(redone.right, stroke.right);
      // Dried again for the next case, with undo, as the menu command does.
      dry_wet_layer_menu_action();
      ASSERT_FALSE(testkit::wet_at(target, 45, 20));
    }
  }
}

// A canvas two tiles wide with wet paint across both, whose second tile of wet paint the engine
// cannot read back: a drying over it must leave every drop of the paint, wet or dried.
class WetPaintWithoutTiles : public CanvasEdits {
 protected:
  WetPaintWithoutTiles() : CanvasEdits(400) {}
  void SetUp() override {
    CanvasEdits::SetUp();
    init_brush_engine();
    ASSERT_TRUE(c->planes[plane_wet_1].adopt(IRIP::CreatePictureDatabase(400, 120, 0, tdt_pixel32, 0.0, 0.0), c));
    const std::vector<uint32_t> row(380, kPaint);
    for (int16_t y = 10; y < 30; ++y) c->plane_database(plane_wet_1)->pb_put(y, 10, 380, row.data());
    c->plane_database(plane_wet_1)->pb_put(5, 300, 1, &kOther);  // the second tile is not one colour
    c->wet_layer = new DirezazIda(c, 0, false);
    c->wet_layer->SetWetRect(c);
    wet_rect_ = c->wet_layer->GetWetRect();
    ASSERT_TRUE(exhausted_.unreadable_beside(c->plane_database(plane_wet_1)));
  }
  void TearDown() override {
    exhausted_.release();
    CanvasEdits::TearDown();
  }
  // Released, every pixel the paint covers is either still wet with it or holds it dried.
  void expect_paint_kept() {
    exhausted_.release();
    ASSERT_NE(c->wet_layer, nullptr);
    const Rect r = c->wet_layer->GetWetRect();
    EXPECT_TRUE(r.top == wet_rect_.top && r.left == wet_rect_.left && r.bottom == wet_rect_.bottom &&
                r.right == wet_rect_.right);
    for (const int16_t x : {10, 239, 240, 300, 389})
      for (const int16_t y : {10, 29}) {
        const uint32_t wet = c->plane_database(plane_wet_1)->GetPixel(y, x);
        EXPECT_TRUE(wet == kPaint ? at(c, x, y) == 0x00FFFFFFu : at(c, x, y) != 0x00FFFFFFu) << x << "," << y;
      }
    EXPECT_EQ(c->plane_database(plane_wet_1)->GetPixel(5, 300), kOther);
    EXPECT_TRUE(recording_.bytes.empty()) << "no drying recorded";
  }
  static constexpr uint32_t kPaint = 0x80204060, kOther = 0x80102030;
  riptest::ExhaustedTiles exhausted_;
  Rect wet_rect_{};
};

TEST_F(WetPaintWithoutTiles, TheMenuDryIsTakenBackWithThePaintStillWet) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  dry_wet_layer_menu_action();
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), nullptr);
  expect_paint_kept();
  for (const int16_t x : {10, 300}) EXPECT_EQ(c->plane_database(plane_wet_1)->GetPixel(20, x), kPaint) << x;
}

TEST_F(WetPaintWithoutTiles, ADryWithoutUndoKeepsTheWetLayerAndFails) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  uint8_t ask = 0;
  EXPECT_FALSE(dry_digital_wet_layer(c, &ask, false));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  expect_paint_kept();
}

TEST_F(WetPaintWithoutTiles, APlayedBackDryStopsAndSaysSo) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  EXPECT_TRUE(dry_script_handler(kScriptPlay, nullptr, nullptr, nullptr));
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  expect_paint_kept();
}

// The commands that paint over the whole picture dry its wet paint first: one the engine cannot
// dry whole stops them with the memory message, before the picture is painted over.
struct CoveringCommand {
  const char* name;
  void (*run)(canvas*);
};
class CoveringWetPaintWithoutTiles : public WetPaintWithoutTiles, public ::testing::WithParamInterface<CoveringCommand> {};

TEST_P(CoveringWetPaintWithoutTiles, StopsBeforePaintingOverIt) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  GetParam().run(c);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), nullptr);
  expect_paint_kept();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CoveringWetPaintWithoutTiles,
    ::testing::Values(CoveringCommand{"Clear", [](canvas* c) { clear_canvas(c); }},
                      CoveringCommand{"UseOpenImage", [](canvas* c) { c->use_open_image(); }},
                      CoveringCommand{"CheckerboardBackground",
                                      [](canvas* c) { run_background_command(kBackgroundCheckerboardItem, c); }}),
    [](const ::testing::TestParamInfo<CoveringCommand>& info) { return std::string(info.param.name); });

TEST_F(CanvasEdits, TheUnderpaintingCommitMakesThePendingAdjustmentOneUndoableStep) {
  UnderpaintingState& s = underpainting_state();
  // A pending adjustment: the snapshot holds the white canvas, the canvas shows it darkened.
  ASSERT_TRUE(s.snapshot.adopt(IRIP::CreatePictureDatabase(200, 120, 0x00FFFFFF, tdt_pixel32, 0.0, 0.0), c));
  std::vector<uint32_t> row(200, 0x00404040);
  for (int16_t y = 0; y < 120; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 200, row.data());
  s.pending = 1;
  s.target = c;
  s.work_rect = ShortRect{0, 0, 120, 200};
  s.redraw_rect = s.work_rect;
  s.hue = 0.3;
  photo_panel_resnapshot();
  EXPECT_EQ(s.pending, 0);
  EXPECT_EQ(s.hue, 0.0);  // the settings go back to their defaults
  EXPECT_EQ(at(c, 5, 5), 0x00404040u);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 5, 5), 0x00FFFFFFu);  // the step took the pixels from before the adjustment
  // Nothing pending: nothing happens.
  photo_panel_before_undo();
  EXPECT_EQ(at(c, 5, 5), 0x00FFFFFFu);
}

TEST_F(CanvasEdits, TheImpastoMapIsMadeOnceAndADepthPlaneIsFlat) {
  EXPECT_TRUE(ensure_impasto_map(c));
  CEmap* map = c->impasto_map;
  ASSERT_NE(map, nullptr);
  IPictureDatabase* depth = c->plane_database(plane_depth);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->GetPixel(60, 100), kFlatDepth);
  const uint32_t raised[1] = {0x9000};
  depth->pb_put(5, 5, 1, raised);
  EXPECT_TRUE(ensure_impasto_map(c));
  EXPECT_EQ(c->impasto_map, map);
  EXPECT_EQ(c->plane_database(plane_depth)->GetPixel(5, 5), 0x9000u);  // a valid plane stays
  // The toggle shows impasto and records it.
  ASSERT_TRUE(toggle_impasto_display());
  EXPECT_EQ(c->impasto_lit, 1);
  ASSERT_EQ(recording_.bytes.size(), 10u);
  EXPECT_EQ(recording_.bytes[0], 1);  // opcode 298, big-endian
  EXPECT_EQ(recording_.bytes[1], 42);
  EXPECT_EQ(recording_.bytes[9], 1);
  current_canvas = nullptr;
  EXPECT_FALSE(toggle_impasto_display());
  current_canvas = c;
}

}  // namespace
