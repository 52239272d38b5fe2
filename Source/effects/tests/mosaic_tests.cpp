// Laying mosaic tiles along strokes (lengths, gaps, widths, cuts against laid tiles, the edge
// tiles, pointed start), the undo steps and records they leave, and the mosaic's script commands
// printed, parsed and played back on a document open in its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "brush_parameters.h"
#include "command_rows.h"
#include "dialog_answer.h"
#include "dialog_item_pixels.h"
#include "document_window_test.h"
#include "app/dialogs/legacy_popup.h"
#include "app/graphics/screen_geometry.h"
#include "app/dialogs/dialog_services.h"
#include "tbx_window.h"
#include "effects/effect_dialog_faults.h"
#include "commands/menu_table.h"
#include "Tiles/tile_control.h"
#include "scoped_override.h"
#include "document/undo/undo_pool.h"
#include "program_alerts.h"
#include "effects/mosaic/mosaic_dialog.h"
#include "color/current_colours.h"
#include "color/sets/color_set.h"
#include "document/tree/MosaicTile.h"
#include "document/tree/cruiser.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_mosaic.h"
#include "document/undo/undo_redo.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_outlines.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "paint/brush_host.h"
#include "scripts/script_player.h"
#include "selection/frisket.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "windows/edit_area_registry.h"
#include "windows/BrslEditArea.h"
#include "color/edited_colour.h"
#include "document/tree/text_cruiser.h"
#include "scoped_tool.h"
#include "text/TextRecord.h"
#include "text/text_parameter_command.h"
#include "text/text_record.h"
#include "tools/tool.h"

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint32_t kGrout = 0x00204060;

class Mosaic : public effectstest::DocumentWindowTest {
 protected:
  Mosaic() : DocumentWindowTest(120, 160, kGrout) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    // Measured as the program measures the screens when it starts: the dialog is placed and moved
    // within them (unmeasured, every move would pin it to the same spot off the desktop).
    refresh_screen_geometry(get_screen_geometry());
    ASSERT_TRUE(register_builtin_script_commands());
    attach_recording_session(&recording_);  // registering starts the session list anew
    current_canvas = c;
    kept_ = tile_parameters();
    kept_options_ = mosaic_options();
    // No randomness: the stroke's events fall where the lengths say.
    TileParameters& p = tile_parameters();
    p.width_random = p.length_random = p.random_cut = p.grout_random = 0;
    p.pressure = kOne;
    ASSERT_TRUE(ensure_mosaic_coverage_plane(c));
    ASSERT_TRUE(alloc_tile_render_buffers(c));
  }
  void TearDown() override {
    forget_edge_tiles();
    free_tile_render_buffers();
    tile_parameters() = kept_;
    mosaic_options() = kept_options_;
    clear_script_tables();
    DocumentWindowTest::TearDown();
  }
  std::vector<MosaicTile*> tiles() {
    std::vector<MosaicTile*> out;
    for (ListNode* n = c->mosaic_tiles.next; n && n != &c->mosaic_tiles; n = n->next) out.push_back(mosaic_tile_from_link(n));
    return out;
  }
  void stroke(std::initializer_list<LongPoint> points, int32_t pressure = kOne) {
    auto p = points.begin();
    begin_tile_stroke(*p, true);
    for (++p; p != points.end(); ++p) add_tile_stroke_point(c, *p, pressure);
    end_tile_stroke(c);
  }
  static LongPoint px(double x, double y) { return LongPoint{static_cast<int32_t>(x * kOne), static_cast<int32_t>(y * kOne)}; }
  std::string printed_recording() {
    ScriptSession read = recording_;
    read.read_position = 0;
    std::string text;
    EXPECT_TRUE(print_session(&read, &text)) << text;
    return text;
  }
  TileParameters kept_;
  MosaicOptions kept_options_;
};

TEST_F(Mosaic, AStraightStrokeLaysTilesOfTheLengthBetweenGapsOfTheGrout) {
  stroke({px(10, 50), px(110, 50)});
  const std::vector<MosaicTile*> laid = tiles();
  ASSERT_GE(laid.size(), 9u);
  // The first tile runs from 2 + 1/256 to 10 past the start, the next from 12 + 1/256 to 20.
  const double starts[] = {12 + 1 / 256.0, 22 + 1 / 256.0};
  const double ends[] = {20, 30};
  for (int k = 0; k < 2; ++k) {
    const LongRect& b = laid[static_cast<size_t>(k)]->outline->bounds;
    EXPECT_NEAR(b.left / 65536.0, starts[k], 2e-3) << k;
    EXPECT_NEAR(b.right / 65536.0, ends[k], 2e-3) << k;
    EXPECT_NEAR(b.top / 65536.0, 45, 1e-3) << "10 wide, square to the stroke";
    EXPECT_NEAR(b.bottom / 65536.0, 55, 1e-3);
    EXPECT_EQ(laid[static_cast<size_t>(k)]->outline->count, 4);
  }
  EXPECT_EQ(at(c, 15, 50) & 0x00FFFFFFu, painting_colour() & 0x00FFFFFFu);
  EXPECT_EQ(at(c, 11, 50) & 0x00FFFFFFu, c->paper_colour & 0x00FFFFFFu) << "the gap shows the grout";
  // One undo step with every tile, newest first, and one record.
  UndoRecord* r = newest_undo_record(c);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, undo_mosaic_lay_tiles);
  EXPECT_EQ(reinterpret_cast<UndoMosaicTileEntry*>(r->mosaic_tiles.next)->tile, laid.back());
  EXPECT_NE(printed_recording().find("lay_tiles tiles " + std::to_string(laid.size())), std::string::npos);
  undo_last_operation(false);
  EXPECT_TRUE(tiles().empty());
  redo_last_operation();
  EXPECT_EQ(tiles().size(), laid.size());
}

TEST_F(Mosaic, ColourVariabilityGivesTilesTheBrushsVariedColour) {
  init_brush_engine();
  const BrushVariantRecord saved = current_brush_variant;
  TbxHandle& set = current_color_set();
  int16_t& count = color_set_color_count();
  const TbxHandle saved_set = set;
  const int16_t saved_count = count;
  // A brush that takes its colours from a one-swatch colour set: every tile takes that swatch.
  uint8_t swatch[28] = {};
  const uint32_t set_colour = 0x001080F0;
  std::memcpy(swatch + 4, &set_colour, sizeof set_colour);
  char* master = reinterpret_cast<char*>(swatch);
  set = &master;
  count = 1;
  current_brush_variant = default_brush_record();
  current_brush_variant.color_variability_type = 3;
  current_brush_variant.h_jitter = current_brush_variant.s_jitter = current_brush_variant.v_jitter = 0;
  EXPECT_EQ(jitter_tile_color(0x00C02020), set_colour);
  // Red-only variability keeps green and blue and moves red a little.
  current_brush_variant.color_variability_type = 1;
  current_brush_variant.h_jitter = 0.1f;
  for (int i = 0; i < 20; ++i) {
    const uint32_t varied = jitter_tile_color(0x00802040);
    EXPECT_EQ(varied & 0x0000FFFFu, 0x00002040u);
    EXPECT_LE(std::abs(static_cast<int32_t>(varied >> 16) - 0x80), 0x30);
  }
  current_brush_variant.color_variability_type = 0;
  current_brush_variant.h_jitter = 0;
  EXPECT_EQ(jitter_tile_color(0x00802040), 0x00802040u);  // no variability: the colour stands
  current_brush_variant = saved;
  set = saved_set;
  count = saved_count;
}

TEST_F(Mosaic, PenPressureNarrowsTilesByThePressureSetting) {
  struct Case {
    int32_t setting, pen;
    double width;
  };
  for (const Case& k : {Case{kOne / 2, 0, 5}, Case{kOne, 0, 10}, Case{kOne / 2, kOne, 10}}) {
    reset_mosaic(true);
    tile_parameters().pressure = k.setting;
    stroke({px(10, 50), px(40, 50)}, k.pen);
    ASSERT_FALSE(tiles().empty());
    const LongRect& b = tiles().front()->outline->bounds;
    EXPECT_NEAR((b.bottom - b.top) / 65536.0, k.width, 1e-3) << k.setting << " " << k.pen;
  }
}

TEST_F(Mosaic, ACrossingTileKeepsTheGroutGapAndASliverVanishes) {
  ASSERT_TRUE(lay_tile(c, px(40, 40), px(0, 1), 20 * kOne, px(60, 40), px(0, 1), 20 * kOne, false));
  // Across the first tile's right end: cut back to its grout outline, 2 pixels off.
  ASSERT_TRUE(lay_tile(c, px(55, 40), px(0, 1), 10 * kOne, px(75, 40), px(0, 1), 10 * kOne, false));
  EXPECT_NEAR(tiles()[1]->outline->bounds.left / 65536.0, 62, 0.05);
  // Inside the first tile's grout outline nothing of 4 square pixels is left.
  EXPECT_FALSE(lay_tile(c, px(45, 40), px(0, 1), 4 * kOne, px(50, 40), px(0, 1), 4 * kOne, false));
  EXPECT_EQ(tiles().size(), 2u);
  EXPECT_FALSE(lay_tile(c, px(80, 40), px(0, 1), 10 * kOne, px(80, 40), px(0, 1), 10 * kOne, false))
      << "a tile without length is degenerate";
}

TEST_F(Mosaic, PointedStartMakesTheFirstTileATriangleAndAClickLaysNothing) {
  mosaic_options().pointed_start = true;
  stroke({px(10, 50), px(60, 50)});
  ASSERT_GE(tiles().size(), 2u);
  EXPECT_EQ(tiles()[0]->outline->count, 3);
  EXPECT_EQ(tiles()[1]->outline->count, 4);
  reset_mosaic(true);
  stroke({px(30, 30)});
  EXPECT_TRUE(tiles().empty());
}

TEST_F(Mosaic, EdgeTilesKeepTilesOffTheBorderAndAreNotErasedOrRecorded) {
  add_edge_tiles();
  EXPECT_EQ(tiles().size(), 4u);
  stroke({px(0, 1), px(160, 1)});  // along the top border
  for (MosaicTile* t : tiles()) {
    if (is_edge_tile(t)) continue;
    EXPECT_GE(t->outline->bounds.top, 2 * kOne - 0x100) << "no closer to the border than the grout";
  }
  const size_t laid = tiles().size();
  EXPECT_EQ(find_laid_tile_at_point(c, px(80, -2)), nullptr) << "edge tiles cannot be erased";
  remove_edge_tiles();
  EXPECT_EQ(tiles().size(), laid - 4);
  add_edge_tiles();  // tiles exist now: only a beep
  EXPECT_EQ(tiles().size(), laid - 4);
}

// The edge strips lie outside the canvas and only keep tiles off its border: undoing a clear gives
// back the tiles that were laid, in their order, and never the strips as laid tiles.
TEST_F(Mosaic, UndoingAClearGivesBackTheLaidTilesWithoutTheEdgeStrips) {
  mosaic_options().respect_edge = true;
  add_edge_tiles();
  stroke({px(10, 30), px(150, 30)});
  std::vector<MosaicTile*> laid;
  for (MosaicTile* t : tiles())
    if (!is_edge_tile(t)) laid.push_back(t);
  ASSERT_FALSE(laid.empty());
  ASSERT_EQ(tiles().size(), laid.size() + 4);
  end_undo_checkpoint();
  ASSERT_TRUE(reset_mosaic(true));
  EXPECT_TRUE(tiles().empty());
  EXPECT_FALSE(mosaic_options().respect_edge);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "undone" : "redone and undone again");
    if (pass == 1) {
      redo_last_operation();
      EXPECT_TRUE(tiles().empty());
    }
    undo_last_operation(false);
    EXPECT_EQ(tiles(), laid);
    for (MosaicTile* t : tiles()) EXPECT_GE(t->outline->bounds.top, 0) << "an edge strip came back as a tile";
  }
  add_edge_tiles();  // tiles are back: only a beep, and no strip is laid over them
  EXPECT_EQ(tiles(), laid);
}

// A step keeps the node each of its tiles goes back after, and for the first tile laid after the
// edge strips that is a strip. Once the strips are freed (respect edge switched off, or the
// dialog closed), undo and redo put such a tile back after what lay before them: the tiles come
// back whole and in their order, and no freed strip is read.
TEST_F(Mosaic, TilesPutBackAfterTheEdgeStripsAreGoneComeBackInTheirOrder) {
  for (const bool erased : {false, true}) {
    SCOPED_TRACE(erased ? "an erase undone" : "a stroke undone, then redone");
    ASSERT_TRUE(tiles().empty());
    set_respect_edge(true);
    ASSERT_EQ(tiles().size(), 4u);
    stroke({px(10, 30), px(150, 30)});
    const std::vector<MosaicTile*> all = tiles();
    const std::vector<MosaicTile*> laid(all.begin() + 4, all.end());
    ASSERT_GE(laid.size(), 2u);
    if (erased) {
      bool begun = false;
      erase_mosaic_tile(laid.front(), &begun);
      ASSERT_TRUE(begun);
    } else {
      undo_last_operation(false);
    }
    end_undo_checkpoint();
    set_respect_edge(false);
    if (erased) undo_last_operation(false);
    else redo_last_operation();
    ASSERT_EQ(tiles(), laid);
    // Once more both ways: the step holds the new place.
    if (erased) {
      redo_last_operation();
      EXPECT_EQ(tiles(), std::vector<MosaicTile*>(laid.begin() + 1, laid.end()));
      undo_last_operation(false);
    } else {
      undo_last_operation(false);
      EXPECT_TRUE(tiles().empty());
      redo_last_operation();
    }
    EXPECT_EQ(tiles(), laid);
    ASSERT_TRUE(reset_mosaic(true));
  }
}

// Strips laid by a respect-edge step played back with the dialog closed are the dialog's own once
// it opens on their canvas: Done takes them away, and none stays behind as a tile of the picture.
// Strips freed with their canvas are forgotten with it, and nothing later frees them again.
TEST_F(Mosaic, EdgeStripsLaidBeforeTheDialogGoOnDoneAndWithTheirCanvas) {
  set_respect_edge(true);
  ASSERT_EQ(tiles().size(), 4u);
  testkit::DialogAnswer answer(desktop_, 16);
  answer.clicks({1});
  testkit::run_command_row("MenuCanvas|Make_Mosaic");
  EXPECT_TRUE(answer.seen());
  EXPECT_TRUE(tiles().empty()) << "the strips stayed as tiles";
  EXPECT_TRUE(mosaic_options().respect_edge);
  canvas* other = create_canvas(40, 60, "/tmp/mosaic-edge-strips.rif", kGrout, false);
  ASSERT_NE(other, nullptr);
  current_canvas = other;
  ASSERT_TRUE(ensure_mosaic_coverage_plane(other));
  set_respect_edge(true);
  ASSERT_TRUE(edge_tiles_laid());
  release_cruiser(other);
  current_canvas = c;
  ASSERT_FALSE(edge_tiles_laid()) << "the strips of a closed canvas are still remembered";
  set_respect_edge(false);
}

// Redoing the steps of the redo list in their order, no tile goes back after one that is gone: every
// entry's node is the list head, a laid tile, or a tile an earlier step of the list brings back.
void expect_redo_puts_tiles_after_known_nodes(canvas* c) {
  std::vector<const ListNode*> known{&c->mosaic_tiles};
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next) known.push_back(n);
  for (ListNode* n = c->redo_records.next; n != &c->redo_records; n = n->next) {
    UndoRecord* r = undo_record_from_link(n);
    ASSERT_NE(r, nullptr);
    if (!r->mosaic_tiles.next) continue;
    for (ListNode* e = r->mosaic_tiles.next; e != &r->mosaic_tiles; e = e->next) {
      auto* entry = reinterpret_cast<UndoMosaicTileEntry*>(e);
      ASSERT_NE(std::find(known.begin(), known.end(), entry->after), known.end())
          << "a redo step puts a tile back after one that was freed";
      known.push_back(&entry->tile->link);
    }
  }
}

// The undo pool recycles its oldest record, and on a redo list that is the step to be redone next.
// The steps to be redone after it go with it: the next of them was undone with the recycled step's
// tiles laid and would put its own back after them, once they were freed.
TEST_F(Mosaic, RecyclingTheNextRedoStepTakesTheLaterOnesWithIt) {
  stroke({px(10, 30), px(150, 30)});
  end_undo_checkpoint();
  UndoRecord* first = newest_undo_record(c);
  const std::vector<MosaicTile*> first_tiles = tiles();
  stroke({px(10, 80), px(150, 80)});
  end_undo_checkpoint();
  UndoRecord* second = newest_undo_record(c);
  ASSERT_NE(first, second);
  ASSERT_GT(tiles().size(), first_tiles.size());
  undo_last_operation(false);
  undo_last_operation(false);
  ASSERT_TRUE(tiles().empty());
  ASSERT_EQ(undo_record_from_link(c->redo_records.next), first);
  // Both old enough to be recycled, the first the oldest in the pool.
  first->time_stamp = 0;
  second->time_stamp = 1;
  ASSERT_TRUE(free_oldest_undo_record());
  ASSERT_NO_FATAL_FAILURE(expect_redo_puts_tiles_after_known_nodes(c));
  EXPECT_TRUE(list_head_empty(c->redo_records));
  redo_last_operation();
  EXPECT_TRUE(tiles().empty()) << "a step was redone without the one before it";
  // Recycling a step of the undo list leaves the redo list alone.
  stroke({px(10, 30), px(150, 30)});
  end_undo_checkpoint();
  newest_undo_record(c)->time_stamp = 0;
  stroke({px(10, 80), px(150, 80)});
  end_undo_checkpoint();
  newest_undo_record(c)->time_stamp = 1;
  undo_last_operation(false);
  const std::vector<MosaicTile*> kept = tiles();
  ASSERT_TRUE(free_oldest_undo_record());
  EXPECT_FALSE(list_head_empty(c->redo_records));
  redo_last_operation();
  EXPECT_GT(tiles().size(), kept.size());
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), tiles().begin()));
}

TEST_F(Mosaic, ARectangularSelectionIsTiledOnceAroundItsBorder) {
  c->selection_state.marquee = ShortRect{20, 20, 70, 70};
  c->selection_state.marquee_shown = 1;
  fill_selection_with_tiles(c);
  const std::vector<MosaicTile*> laid = tiles();
  EXPECT_GE(laid.size(), 16u);
  for (MosaicTile* t : laid) {
    const LongRect& b = t->outline->bounds;
    const bool near_border = b.top < 27 * kOne || b.bottom > 63 * kOne || b.left < 27 * kOne || b.right > 63 * kOne;
    EXPECT_TRUE(near_border) << "no tile in the middle";
  }
}

TEST_F(Mosaic, AVectorSelectionIsStrokedAlongItsOutlineOrInRingsSteppingInward) {
  auto* f = new Frisket;
  for (auto [x, y] : {std::pair{20, 20}, {80, 20}, {80, 80}, {20, 80}}) f->points.push_back(FrisketPoint{x * kOne, y * kOne});
  f->last_point = 3;
  f->flags = kFrisketActive;
  f->bounds = LongRect{20 * kOne, 20 * kOne, 80 * kOne, 80 * kOne};
  if (!c->frisket_list.next) list_head_init(c->frisket_list);
  list_append(c->frisket_list, f->link);
  fill_selection_with_tiles(c);
  const size_t once = tiles().size();
  EXPECT_GE(once, 16u);
  EXPECT_EQ(f->flags, kFrisketActive) << "the selected state is restored after the walk";
  reset_mosaic(true);
  fill_selection_concentric(c);
  // 60 pixels across: round(50 / 10) / 2 = 2, so three rings, each one width and grout further in.
  bool ring_near[3] = {};
  for (MosaicTile* t : tiles()) {
    const double top = t->outline->bounds.top / 65536.0;
    for (int k = 0; k < 3; ++k)
      if (std::abs(top - (20 + 12 * k)) < 2.5) ring_near[k] = true;
  }
  EXPECT_TRUE(ring_near[0] && ring_near[1] && ring_near[2]);
  EXPECT_GT(tiles().size(), once);
  list_unlink(f->link);
  free_frisket(f);
}

TEST_F(Mosaic, TheScriptCommandsPrintParseAndPlayBack) {
  const std::string lay =
      "lay_tiles tiles 1 length 116\n"
      "  mosaic_tile color red 200 green 100 blue 50 width 10.00 length  8.00 pressure  0.50 grout  2.00 random_cut  "
      "0.25 random_width  0.06 random_length  0.06 random_grout  0.31 n_pts 4 n_out_pts 4\n"
      "    mosaic_tile_boundary_point x 10.00 y 10.00\n"
      "    mosaic_tile_boundary_point x 30.00 y 10.00\n"
      "    mosaic_tile_boundary_point x 30.00 y 20.00\n"
      "    mosaic_tile_boundary_point x 10.00 y 20.00\n"
      "    mosaic_tile_boundary_point x  8.00 y  8.00\n"
      "    mosaic_tile_boundary_point x 32.00 y  8.00\n"
      "    mosaic_tile_boundary_point x 32.00 y 22.00\n"
      "    mosaic_tile_boundary_point x  8.00 y 22.00\n"
      "end_lay_tiles\n";
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(lay + "color_tiles tiles 2\n  tile_location x 20.00 y 15.00 color red 1 green 2 blue 3\n"
                                        "  tile_location x 90.00 y 90.00 color red 9 green 9 blue 9\nend_color_tiles\n"
                                        "respect_edge is 7\n",
                                  &compiled));
  std::string text;
  ASSERT_TRUE(print_session(&compiled, &text));
  EXPECT_EQ(text.substr(0, lay.size()), lay);
  compiled.read_position = 0;
  PlaybackState state;
  ASSERT_TRUE(play_session(&compiled, &state));
  std::vector<MosaicTile*> laid = tiles();
  ASSERT_EQ(laid.size(), 1u) << "with a tile laid the edge strips only beep";
  EXPECT_EQ(laid[0]->colour, 0x010203u) << "recoloured at its centre";
  EXPECT_EQ(at(c, 20, 15) & 0x00FFFFFFu, 0x010203u);
  EXPECT_TRUE(mosaic_options().respect_edge);
  const std::string recorded = printed_recording();
  EXPECT_NE(recorded.find("lay_tiles tiles 1 length 116\n"), std::string::npos) << "laid tiles are recorded again";
  EXPECT_NE(recorded.find("respect_edge is 1\n"), std::string::npos);
  // A location inside no tile changes nothing and begins no undo step.
  UndoRecord* before = newest_undo_record(c);
  ScriptSession miss;
  ASSERT_TRUE(compile_script_string("color_tiles tiles 1\n  tile_location x 90.00 y 90.00 color red 9 green 9 blue 9\n"
                                  "end_color_tiles\n",
                                  &miss));
  miss.read_position = 0;
  ASSERT_TRUE(play_session(&miss, &state));
  EXPECT_EQ(newest_undo_record(c), before);
}

// Played at twice the size, a tile is laid at twice its recorded outline, and the recolouring and
// erasing records find it at twice their points (where, unmapped, they would miss it).
TEST_F(Mosaic, TileRecordsPlayedAtTwiceTheSizeLayAndFindTheTilesAtTwiceTheirPoints) {
  ScriptSession compiled;
  ASSERT_TRUE(compile_script_string(
      "lay_tiles tiles 1 length 116\n"
      "  mosaic_tile color red 200 green 100 blue 50 width 10.00 length  8.00 pressure  0.50 grout  2.00 random_cut  "
      "0.00 random_width  0.00 random_length  0.00 random_grout  0.00 n_pts 4 n_out_pts 4\n"
      "    mosaic_tile_boundary_point x 10.00 y 10.00\n    mosaic_tile_boundary_point x 30.00 y 10.00\n"
      "    mosaic_tile_boundary_point x 30.00 y 20.00\n    mosaic_tile_boundary_point x 10.00 y 20.00\n"
      "    mosaic_tile_boundary_point x  8.00 y  8.00\n    mosaic_tile_boundary_point x 32.00 y  8.00\n"
      "    mosaic_tile_boundary_point x 32.00 y 22.00\n    mosaic_tile_boundary_point x  8.00 y 22.00\n"
      "end_lay_tiles\n"
      "color_tiles tiles 1\n  tile_location x 20.00 y 15.00 color red 1 green 2 blue 3\nend_color_tiles\n",
      &compiled));
  PlaybackState state;
  state.mapping_active = 1;
  state.scale_h = state.scale_v = 2 * kOne;
  ASSERT_TRUE(play_session(&compiled, &state));
  std::vector<MosaicTile*> laid = tiles();
  ASSERT_EQ(laid.size(), 1u);
  const LongRect& b = laid[0]->outline->bounds;
  EXPECT_EQ(b.left, 20 * kOne);
  EXPECT_EQ(b.right, 60 * kOne);
  EXPECT_EQ(b.top, 20 * kOne);
  EXPECT_EQ(b.bottom, 40 * kOne);
  EXPECT_EQ(laid[0]->grout_outline->bounds.left, 16 * kOne);
  EXPECT_EQ(laid[0]->colour, 0x010203u) << "recoloured at twice its recorded point";
  EXPECT_EQ(at(c, 50, 35) & 0x00FFFFFFu, 0x010203u);
  ScriptSession erase;
  ASSERT_TRUE(compile_script_string("erase_tiles tiles 1\n  tile_location x 25.00 y 17.00\nend_erase_tiles\n", &erase));
  ASSERT_TRUE(play_session(&erase, &state));
  EXPECT_TRUE(tiles().empty()) << "erased at twice its recorded point";
}

TEST_F(Mosaic, ReplayedResetSetsWholePixelsWhileClearingKeepsTheSelectionByte) {
  const uint32_t selected = 0x7F000000u | kGrout;
  const std::vector<uint32_t> row(10, selected);
  for (int16_t y = 0; y < 10; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 10, row.data());
  ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
  reset_mosaic(true);
  EXPECT_EQ(at(c, 5, 5), selected);
  EXPECT_TRUE(tiles().empty());
  undo_last_operation(false);
  EXPECT_EQ(tiles().size(), 1u) << "the cleared tiles come back";
  reset_mosaic(false);
  EXPECT_EQ(at(c, 5, 5), c->paper_colour);
}

TEST_F(Mosaic, TheRowOpensTheDialogWhichPaintsAnEmptyCanvasWithTheGroutAsOneUndoStep) {
  c->paper_colour = 0xFF102030;
  testkit::DialogAnswer answer(desktop_, 16);
  answer.clicks({1});
  testkit::run_command_row("MenuCanvas|Make_Mosaic");
  EXPECT_TRUE(answer.seen());
  EXPECT_FALSE(mosaic_dialog_is_open());
  EXPECT_EQ(at(c, 50, 50) & 0x00FFFFFFu, 0x102030u);
  ASSERT_NE(newest_undo_record(c), nullptr);
  EXPECT_EQ(newest_undo_record(c)->kind, undo_mosaic_init);
  EXPECT_NE(printed_recording().find("init_mosaic grout_color red 16 green 32 blue 48\n"), std::string::npos);
  // With tiles the dialog paints nothing and leaves no undo step.
  ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
  UndoRecord* before = newest_undo_record(c);
  answer.clicks({1});
  testkit::run_command_row("MenuCanvas|Make_Mosaic");
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(newest_undo_record(c), before);
  EXPECT_NE(printed_recording().find("alloc_fd\n"), std::string::npos);
}

// The actions pop-up shows no action once one has run: after Clear (whose question repaints the
// dialog while it is up) it no longer reads "Clear Tiles".
int g_tracked = 0;
int g_dark_in_actions = -1;
TbxWindowRecord* g_mosaic_dialog = nullptr;

TEST_F(Mosaic, TheActionsPopUpShowsNoActionAfterClearRan) {
  ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
  g_tracked = 0;
  g_dark_in_actions = -1;
  // The first pop-up chooses Clear; the second (the slider set) reads the actions pop-up.
  testkit::ScopedOverride choose(popup_menu_tracker(), [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    g_mosaic_dialog = tbx_front_window();
    if (++g_tracked == 1) return 3 << 16 | 1;
    g_dark_in_actions = dark_pixels_in_dialog_item(tbx_front_window(), 11, 3);
    return 0;
  });
  testkit::ProgramAlerts alerts({2});
  ASSERT_TRUE(alerts.open());
  // While the question is up the dialog behind it takes its update, as the question's loop gives
  // it on the screen.
  tbxtest_set_answer_watch([](const TbxShownDialog&) {
    if (!g_mosaic_dialog) return;
    TbxEventRecord update{};
    update.what = kTbxUpdateEvent;
    update.message = reinterpret_cast<uintptr_t>(g_mosaic_dialog);
    TbxDialogPtr hit = nullptr;
    int16_t item = 0;
    tbx_dialog_handle_event(&update, &hit, &item);
  });
  testkit::DialogAnswer answer(desktop_, 16);
  answer.clicks({11, 13, 1});
  mosaic_dialog(70, 90);
  tbxtest_set_answer_watch(nullptr);
  g_mosaic_dialog = nullptr;
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(alerts.shown(), std::vector<int16_t>{302});
  EXPECT_TRUE(tiles().empty()) << "Clear was not run";
  EXPECT_EQ(g_dark_in_actions, 0) << "the pop-up still shows the action";
}

// With the undo pool unable to take the new mosaic's saved canvas, the dialog does not open: the
// picture keeps the user's last step, which stays the one undo takes back.
TEST_F(Mosaic, AMosaicWhoseCanvasCannotBeSavedLeavesTheEarlierStepAndThePicture) {
  checkpoint_canvas_rect(c, ShortRect{0, 0, c->height, c->width}, false, kInitMosaicOpcode);
  const std::vector<uint32_t> green(10, 0xFF00FF00u);
  for (int16_t v = 10; v < 20; ++v) c->plane_database(plane_colour)->pb_put(v, 10, 10, green.data());
  end_undo_checkpoint();
  UndoRecord* earlier = newest_undo_record(c);
  ASSERT_NE(earlier, nullptr);
  // The pool keeps only the earlier step, stamped so that it cannot be recycled.
  set_undo_levels(1);
  earlier->time_stamp = tbx_ticks_since_start() + 1000000u;
  c->paper_colour = 0xFF102030;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  testkit::DialogAnswer answer(desktop_, 16);
  answer.clicks({1});
  testkit::run_command_row("MenuCanvas|Make_Mosaic");
  set_undo_levels(8);
  EXPECT_FALSE(mosaic_dialog_is_open());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  EXPECT_EQ(newest_undo_record(c), earlier) << "the earlier step was taken back";
  EXPECT_EQ(at(c, 15, 15), 0xFF00FF00u);
  EXPECT_EQ(at(c, 50, 50) & 0x00FFFFFFu, kGrout) << "the picture was painted over";
  EXPECT_EQ(printed_recording().find("init_mosaic"), std::string::npos);
  undo_last_operation(false);
  EXPECT_EQ(at(c, 15, 15) & 0x00FFFFFFu, kGrout) << "undo no longer takes back the earlier step";
}

// Choosing the other slider set makes the four sliders again; with no memory for them the dialog
// closes through its failure path. Nothing it set up stays behind: no edge strip, no rasteriser
// buffer, no open undo step, no disabled menu. A step the opening began is taken back, so the
// canvas, its tiles and its undo list are as they were.
int g_sliders_made = 0;
LegacySlider* sliders_only_at_opening(const ShortRect* rect, int32_t min, int32_t max, int32_t* value, TbxCGrafPort* port,
                                      SliderActionProc action, const char* title, SliderTextProc text, int32_t step,
                                      uint8_t show_value) {
  if (++g_sliders_made > 4) return nullptr;
  return slider_create(rect, min, max, value, port, action, title, text, step, show_value);
}

TEST_F(Mosaic, ADialogThatLosesItsSlidersLeavesNothingOpenOrLaid) {
  testkit::ScopedOverride no_second_set(effect_dialog_faults().create_slider, sliders_only_at_opening);
  // The set not in use is chosen (the choice outlives the dialog).
  testkit::ScopedOverride choose_other_set(popup_menu_tracker(), [](TbxMenuHandle, int16_t, int16_t, int16_t item) -> int32_t {
    return 4 << 16 | (item == 1 ? 2 : 1);
  });
  for (const bool with_tiles : {false, true}) {
    SCOPED_TRACE(with_tiles ? "opened on a mosaic" : "opened on a picture without tiles, respecting its edge");
    // Edge strips are laid only on a canvas without tiles.
    mosaic_options().respect_edge = !with_tiles;
    if (with_tiles) {
      ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
      // A step of the user's whose checkpoint is still open: with the temp file open it shares its
      // saved tiles with the picture until the checkpoint ends.
      ITileControl spare;
      ASSERT_TRUE(ITileManager::instance().allocate_tile_in_temp_file(&spare));
      checkpoint_canvas_rect(c, ShortRect{0, 0, c->height, c->width}, false, kInitMosaicOpcode);
      ASSERT_NE(newest_undo_record(c), nullptr);
      ASSERT_EQ(newest_undo_record(c)->tiles_aliased, 1);
    }
    free_tile_render_buffers();
    const std::vector<MosaicTile*> before = tiles();
    UndoRecord* newest = newest_undo_record(c);
    c->paper_colour = 0xFF102030;  // the grout a new mosaic would paint
    g_sliders_made = 0;
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    testkit::DialogAnswer answer(desktop_, 16);
    answer.clicks({13});
    testkit::run_command_row("MenuCanvas|Make_Mosaic");
    EXPECT_TRUE(answer.seen());
    EXPECT_GT(g_sliders_made, 4) << "the other set was not chosen";
    EXPECT_FALSE(mosaic_dialog_is_open());
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
    EXPECT_EQ(tiles(), before) << "the edge strips stayed";
    EXPECT_FALSE(edge_tiles_laid());
    EXPECT_FALSE(tile_render_buffers_fit(c)) << "the rasteriser's buffers stayed";
    EXPECT_EQ(newest_undo_record(c), newest);
    if (newest) {
      EXPECT_EQ(newest->tiles_aliased, 0) << "the undo step stayed open";
    }
    EXPECT_EQ(at(c, 50, 50) & 0x00FFFFFFu, kGrout) << "the new mosaic's grout stayed";
    EXPECT_FALSE(main_menus_disabled());
  }
}

// A failure in the loop takes back only what the dialog itself did: a step the user took while
// it was open (here the selected tiles filled from the keyboard) stays, with its colours.
TEST_F(Mosaic, ADialogThatLosesItsSlidersKeepsTheUsersStepsLaidSinceItOpened) {
  testkit::ScopedOverride no_second_set(effect_dialog_faults().create_slider, sliders_only_at_opening);
  testkit::ScopedOverride choose_other_set(popup_menu_tracker(), [](TbxMenuHandle, int16_t, int16_t, int16_t item) -> int32_t {
    return 4 << 16 | (item == 1 ? 2 : 1);
  });
  mosaic_options().respect_edge = false;
  ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
  end_undo_checkpoint();
  ASSERT_EQ(tiles().size(), 1u);
  tiles()[0]->colour = 0x00112233;
  set_painting_colour(0x0000FF00u);
  UndoRecord* before = newest_undo_record(c);
  g_sliders_made = 0;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  testkit::DialogAnswer answer(desktop_, 16);
  using Step = testkit::DialogAnswer::Step;
  answer.answer({Step{0, {}, {-1, -1}, 0, 'A', L'a'}, Step{0, {}, {-1, -1}, 0, 'C', L'c'}, Step{13, {}}});
  testkit::run_command_row("MenuCanvas|Make_Mosaic");
  EXPECT_TRUE(answer.seen());
  EXPECT_GT(g_sliders_made, 4) << "the other set was not chosen";
  EXPECT_FALSE(mosaic_dialog_is_open());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  UndoRecord* newest = newest_undo_record(c);
  ASSERT_NE(newest, before) << "the fill was taken back";
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->kind, undo_mosaic_color_tiles);
  ASSERT_EQ(tiles().size(), 1u);
  EXPECT_NE(tiles()[0]->colour, 0x00112233u);
  undo_last_operation(false);
  EXPECT_EQ(tiles()[0]->colour, 0x00112233u) << "undo no longer takes back the fill";
}

// With one undo level every step recycles the record of the step before it, at the same address;
// taken within one tick it keeps that step's stamp too. A failed opening still tells the step it
// began from the one before it.
struct OneUndoLevel {
  OneUndoLevel() { set_undo_levels(1); }
  ~OneUndoLevel() { set_undo_levels(8); }
};

TEST_F(Mosaic, WithOneUndoLevelAFailedOpeningTakesBackTheGroutStepTakenInTheTickOfTheStepBefore) {
  testkit::ScopedOverride keep_faults(effect_dialog_faults(), default_effect_dialog_faults());
  effect_dialog_faults().start_mosaic_fill = [] {
    fill_canvas_with_grout(current_canvas, true);
    return false;
  };
  const OneUndoLevel levels;
  checkpoint_canvas_rect(c, ShortRect{0, 0, c->height, c->width}, false, kInitMosaicOpcode);
  paint(c, ShortRect{0, 0, c->height, c->width}, 0x00FF00);
  end_undo_checkpoint();
  UndoRecord* earlier = newest_undo_record(c);
  ASSERT_NE(earlier, nullptr);
  const uint32_t earlier_stamp = earlier->time_stamp;
  c->paper_colour = 0xFF102030;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  mosaic_dialog(70, 90);
  EXPECT_FALSE(mosaic_dialog_is_open());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  ASSERT_EQ(earlier_stamp, tbx_ticks_since_start()) << "the opening's step was not taken in the same tick";
  EXPECT_EQ(at(c, 50, 50) & 0x00FFFFFFu, 0x00FF00u) << "the failed opening's grout stayed";
  EXPECT_EQ(newest_undo_record(c), nullptr) << "the failed opening's step stayed to be undone";
  redo_last_operation();
  EXPECT_EQ(at(c, 50, 50) & 0x00FFFFFFu, 0x00FF00u) << "a redo laid the grout of the failed opening";
}

// An opening that fails leaves nothing behind: no step to undo or redo, the picture as it was, the
// menus as whoever holds them left them, and no view that the keys' refreshes would reach after
// its document closed.
TEST_F(Mosaic, AnOpeningThatFailsLeavesNoStepMenusOrView) {
  testkit::ScopedOverride keep_faults(effect_dialog_faults(), default_effect_dialog_faults());
  struct Case {
    const char* name;
    bool with_tiles;
    void (*fail)(EffectDialogFaults&);
  };
  const Case cases[] = {
      {"the sliders cannot be made", false,
       [](EffectDialogFaults& f) {
         f.create_slider = [](const ShortRect*, int32_t, int32_t, int32_t*, TbxCGrafPort*, SliderActionProc, const char*,
                              SliderTextProc, int32_t, uint8_t) -> LegacySlider* { return nullptr; };
       }},
      {"the new mosaic's grout cannot be laid", false,
       [](EffectDialogFaults& f) {
         f.start_mosaic_fill = [] {
           fill_canvas_with_grout(current_canvas, true);
           return false;
         };
       }},
      {"the coverage plane cannot be prepared", true,
       [](EffectDialogFaults& f) { f.ensure_mosaic_coverage_plane = [](canvas*) { return false; }; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    reset_mosaic(false);
    if (k.with_tiles) {
      ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
    }
    end_undo_checkpoint();
    paint(c, ShortRect{0, 0, c->height, c->width}, 0x00FF00);
    c->paper_colour = 0xFF102030;  // the grout a new mosaic would lay
    UndoRecord* newest = newest_undo_record(c);
    effect_dialog_faults() = default_effect_dialog_faults();
    k.fail(effect_dialog_faults());
    // The menus held by someone else while the dialog tries to open.
    disable_main_menus(true);
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    mosaic_dialog(70, 90);
    EXPECT_TRUE(main_menus_disabled()) << "menus the dialog never took were handed back";
    disable_main_menus(false);
    EXPECT_FALSE(mosaic_dialog_is_open());
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
    EXPECT_EQ(newest_undo_record(c), newest);
    EXPECT_EQ(at(c, 50, 50) & 0x00FFFFFFu, 0x00FF00u);
    redo_last_operation();
    EXPECT_EQ(at(c, 50, 50) & 0x00FFFFFFu, 0x00FF00u) << "a redo laid the grout of the failed opening";
    // Refreshing the view the failed opening was given reaches it no more.
    BrslEditArea* view = current_edit_area();
    ASSERT_NE(view, nullptr);
    ValidateRect(view->NativeWindow(), nullptr);
    select_all_tiles(c);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(view->NativeWindow(), &update, FALSE)) << "the failed opening's view was refreshed";
  }
}

// The dialog opens where it was last closed by Done; an opening that failed before the dialog
// was shown leaves that place alone.
ShortPoint g_dialog_place{};
TEST_F(Mosaic, AFailedOpeningLeavesThePlaceDoneRemembered) {
  testkit::ScopedOverride keep_faults(effect_dialog_faults(), default_effect_dialog_faults());
  // The slider-set pop-up is where the open dialog's place is read; nothing is chosen there.
  testkit::ScopedOverride read_place(popup_menu_tracker(), [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    TbxWindowRecord* d = tbx_front_window();
    if (d) window_global_origin(d, &g_dialog_place.h, &g_dialog_place.v);
    return 0;
  });
  ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
  testkit::DialogAnswer answer(desktop_, 16);
  answer.clicks({13, 1});
  mosaic_dialog(70, 90);
  ASSERT_TRUE(answer.seen());
  ASSERT_EQ(g_dialog_place.h, 70);
  ASSERT_EQ(g_dialog_place.v, 90);
  effect_dialog_faults().ensure_mosaic_coverage_plane = [](canvas*) { return false; };
  {
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    mosaic_dialog(300, 200);
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{11});
  }
  effect_dialog_faults() = default_effect_dialog_faults();
  g_dialog_place = ShortPoint{};
  answer.clicks({13, 1});
  mosaic_dialog(-1, -1);
  ASSERT_TRUE(answer.seen());
  EXPECT_EQ(g_dialog_place.h, 70) << "the failed opening's place was remembered";
  EXPECT_EQ(g_dialog_place.v, 90);
}

// A tile reaching far past the canvas: its outlines, drawn over the picture, stay off the
// window's scroll bars and frame.
TEST_F(Mosaic, OutlinesDrawnOverTheViewStayInsideIt) {
  ASSERT_TRUE(lay_tile(c, px(-400, 60), px(0, 1), 10 * kOne, px(600, 60), px(0, 1), 10 * kOne, true));
  for (MosaicTile* t : tiles()) t->flags |= kTileSelected;
  BrslEditArea* view = current_edit_area();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(effectstest::pixels_changed_outside_view(view, [view] { draw_selected_tile_outlines(view); }), 0);
  EXPECT_EQ(effectstest::pixels_changed_outside_view(view, [view] { draw_grout_outlines(view); }), 0);
  EXPECT_EQ(effectstest::pixels_changed_outside_view(view, [this, view] { draw_tile_outline(view, tiles().front(), true); }), 0);
}

// A tile's colour picked in the document while the dialog is open (Option-click in apply mode,
// Cmd-click in recolour mode) is one whole colour step of the current text layer: two picks are
// two undo steps and two records, and undo gives back the first pick.
struct ViewPicks {
  int16_t mode_item = 0;
  UINT key = 0;
  std::vector<ShortPoint> at;  // document points
};
ViewPicks g_picks;
plat::test::Desktop* g_picks_desktop = nullptr;

void CALLBACK pick_in_view(HWND, UINT, UINT_PTR timer, DWORD) {
  TbxWindowRecord* d = tbx_front_window();
  BrslEditArea* view = current_edit_area();
  if (!g_picks_desktop || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != 16 || !view) return;
  KillTimer(nullptr, timer);
  ShortRect r{};
  tbx_get_dialog_item(d, g_picks.mode_item, nullptr, nullptr, &r);
  auto& input = g_picks_desktop->input().at(plat::test::ms(0));
  input.after(plat::test::ms(60))
      .move_to(POINT{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV})
      .click();
  const TbxWindowRecord* document_window = view->GetToolboxWindow();
  for (const ShortPoint at : g_picks.at) {
    const ShortPoint w = view->DocPointToWindow(at);
    const POINT screen{w.h + document_window->port.globalOriginH, w.v + document_window->port.globalOriginV};
    input.after(plat::test::ms(60)).key_down(g_picks.key).move_to(screen).click().key_up(g_picks.key);
  }
  input.after(plat::test::ms(60)).key(VK_RETURN, L'\r');
}

TEST_F(Mosaic, EachTilePickIsOneColourStepOfTheCurrentTextLayer) {
  mosaic_options().respect_edge = false;
  ASSERT_TRUE(lay_tile(c, px(20, 20), px(0, 1), 10 * kOne, px(40, 20), px(0, 1), 10 * kOne, true));
  ASSERT_TRUE(lay_tile(c, px(20, 60), px(0, 1), 10 * kOne, px(40, 60), px(0, 1), 10 * kOne, true));
  end_undo_checkpoint();
  ASSERT_EQ(tiles().size(), 2u);
  const std::vector<MosaicTile*> laid = tiles();
  for (MosaicTile* t : laid) t->colour = t->outline->bounds.top < 40 * kOne ? 0x40A020u : 0xA02040u;
  text_cruiser* text = create_text_layer(60 * kOne, 100 * kOne, c, nullptr);
  ASSERT_NE(text, nullptr);
  text->selected = 1;
  c->append_child(text);
  c->current_layer = text;
  TextRecord* r = text->text_record;
  testkit::ScopedTool<testkit::RecordingTool> tool(Vantyr::Brisal::Tools::kTextTool);
  edit_current_colour();
  struct Case {
    const char* name;
    int16_t mode_item;
    UINT key;
  };
  for (const Case& k : {Case{"Option-click in apply mode", 6, VK_MENU}, Case{"Cmd-click in recolour mode", 8, VK_CONTROL}}) {
    SCOPED_TRACE(k.name);
    r->set_color(0x112233);
    const size_t records_before = recording_.bytes.size();
    g_picks = ViewPicks{k.mode_item, k.key, {ShortPoint{20, 30}, ShortPoint{60, 30}}};
    g_picks_desktop = &desktop_;
    SetTimer(nullptr, 0, 5, pick_in_view);
    mosaic_dialog(70, 90);
    g_picks_desktop = nullptr;
    ASSERT_FALSE(mosaic_dialog_is_open());
    EXPECT_EQ(r->color, 0xA02040u);
    ScriptSession read = recording_;
    read.bytes.erase(read.bytes.begin(), read.bytes.begin() + static_cast<ptrdiff_t>(records_before));
    read.read_position = 0;
    std::string printed;
    ASSERT_TRUE(print_session(&read, &printed)) << printed;
    size_t changes = 0;
    for (size_t at = printed.find("end_text_parameter_change"); at != std::string::npos; at = printed.find("end_text_parameter_change", at + 1)) ++changes;
    EXPECT_EQ(changes, 2u) << printed;
    undo_last_operation(false);
    EXPECT_EQ(r->color, 0x40A020u);
    undo_last_operation(false);
    EXPECT_EQ(r->color, 0x112233u);
  }
}

}  // namespace
