// The Effects menu, the flips, the canvas turns and the size changes when the tile engine cannot
// read a tile of the canvas or a layer back: a command that could hold only some of its rows fails
// with the memory message and takes its step back, so the document is as it was, pixel for pixel,
// and the undo list holds what it held.
#include <gtest/gtest.h>

#include "app/dialogs/alerts.h"
#include "command_rows.h"
#include "dialog_answer.h"
#include "document_window_test.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "color/adjust/tonal_tables.h"
#include "document/tree/layer.h"
#include "document/undo/tile_loss_watch.h"
#include "document/tree/MosaicTile.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_mosaic.h"
#include "document/undo/undo_redo.h"
#include "effects/apply_screen/apply_screen.h"
#include "effects/blobs/blobs.h"
#include "effects/canvas_size.h"
#include "effects/crop_command.h"
#include "effects/cubic_weights.h"
#include "effects/depth_of_field/depth_of_field.h"
#include "effects/distress/distress.h"
#include "effects/dye_concentration/dye_concentration.h"
#include "effects/effect_entries.h"
#include "effects/emap_impasto.h"
#include "effects/express_texture/express_texture.h"
#include "effects/fade/fade.h"
#include "effects/focus/focus_scripts.h"
#include "effects/focus/image_processor.h"
#include "effects/focus/motion_blur.h"
#include "effects/glass/glass_distortion.h"
#include "effects/gradients/express_in_image.h"
#include "effects/image_warp/image_warp.h"
#include "effects/impasto_surface.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/liquid_ink_layer.h"
#include "effects/mask_edits.h"
#include "effects/marbling/marbling.h"
#include "effects/mosaic/mosaic_dialog.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_render.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/mask_generation/mask_generation.h"
#include "effects/path_blur/path_blur.h"
#include "effects/pattern_shift.h"
#include "effects/pop_art/pop_art.h"
#include "effects/resize/resize_scripts.h"
#include "effects/quick_warp/quick_warp.h"
#include "effects/sketch/sketch.h"
#include "effects/soften/feather_command.h"
#include "effects/soften/super_soften.h"
#include "effects/surface_texture.h"
#include "effects/tesselation/make_tesselation.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "effects/video_legal.h"
#include "effects/woodcut/woodcut.h"
#include "effects/zoom_blur.h"
#include "exhausted_tiles.h"
#include "program_alerts.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/channels/channel_lookup.h"
#include "transform/canvas_rotation.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "transform/layer_rotation_command.h"

namespace {

// Two tiles wide: the second goes to the temp file, which then refuses to be read.
constexpr int16_t kHeight = 40, kWidth = 400;

class EffectsWithoutTiles : public effectstest::DocumentWindowTest {
 protected:
  EffectsWithoutTiles() : DocumentWindowTest(kHeight, kWidth, 0x00808080) { flip_resources_ = true; }
  void SetUp() override {
    DocumentWindowTest::SetUp();
    ASSERT_TRUE(allocate_tonal_tables());
    ASSERT_TRUE(build_cubic_weight_tables());
    set_tonal_tables_identity();
  }
  void TearDown() override {
    if (script_tables_) clear_script_tables();
    DocumentWindowTest::TearDown();
  }
  // For a table of played steps: the script commands, cleared again when the test ends, and the
  // recording attached again, as registering starts the session list anew.
  void register_script_commands() {
    ASSERT_TRUE(register_builtin_script_commands());
    script_tables_ = true;
    attach_recording_session(&recording_);
  }
  // Colours that change across and down, so that every effect has something to change and no
  // tile is of one value (such a tile never goes to the file).
  void paint_pattern(picture* p) {
    std::vector<uint32_t> row(kWidth);
    for (int16_t y = 0; y < kHeight; ++y) {
      for (int16_t x = 0; x < kWidth; ++x)
        row[static_cast<size_t>(x)] = static_cast<uint32_t>((x * 7) % 256) << 16 | static_cast<uint32_t>((y * 13) % 256) << 8 |
                                      static_cast<uint32_t>((x + y) % 256);
      p->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
    }
  }
  void paint_pattern() { paint_pattern(c); }
  static std::vector<uint32_t> pixels(const picture* p) {
    std::vector<uint32_t> all(static_cast<size_t>(kWidth) * kHeight);
    for (int16_t y = 0; y < kHeight; ++y)
      p->plane_database(plane_colour)->pb_get(y, 0, kWidth, all.data() + static_cast<size_t>(y) * kWidth);
    return all;
  }
  std::vector<uint32_t> pixels() const { return pixels(c); }
  // Each case of a table starts on a new document in its window, painted with the pattern.
  void open_patterned_document() {
    close_all_documents(false);
    tbx_flush_events(kTbxEveryEvent, 0);
    c = create_canvas(kHeight, kWidth, "/tmp/effects-document.rif", 0x00808080, false);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(open_document_window(c, false, ""));
    paint_pattern();
  }
  // A case of a table on a new patterned document whose canvas holds a tile that cannot be read
  // back: what the document held, and the alerts that the command then shows.
  struct UnreadableCanvas {
    std::vector<uint32_t> before;
    const ListNode* newest = nullptr;
    std::optional<testkit::ProgramAlerts> alerts;
    riptest::ExhaustedTiles exhausted;
  };
  void open_document_with_unreadable_tile(UnreadableCanvas& u) {
    ASSERT_NO_FATAL_FAILURE(open_patterned_document());
    u.before = pixels();
    u.newest = c->undo_records.next;
    u.alerts.emplace(std::initializer_list<int16_t>{1});
    ASSERT_TRUE(u.alerts->open());
    ASSERT_TRUE(u.exhausted.unreadable_beside(c->plane_database(plane_colour)));
  }
  // A new mosaic of one tile across both tile columns, so that neither is of one value, painted,
  // its steps closed and the document as if just saved.
  void lay_mosaic_across_columns() {
    ASSERT_TRUE(start_mosaic_fill());
    constexpr int32_t kOne = 0x10000;
    ASSERT_TRUE(lay_tile(c, LongPoint{200 * kOne, 20 * kOne}, LongPoint{0, kOne}, 12 * kOne, LongPoint{300 * kOne, 20 * kOne},
                         LongPoint{0, kOne}, 12 * kOne, false));
    render_whole_mosaic(c, false);
    end_undo_checkpoint();
    set_document_changed(c->document_changed, false);
  }
  bool script_tables_ = false;
  using TileColours = std::vector<std::pair<const MosaicTile*, uint32_t>>;
  TileColours tile_colours() const {
    TileColours out;
    for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles; n = n->next)
      out.emplace_back(mosaic_tile_from_link(n), mosaic_tile_from_link(n)->colour);
    return out;
  }
};

// A command played back from the script line it compiles from.
void play_line(ScriptCommandHandler handler, const std::string& arguments) {
  ScriptSession compiled;
  ScriptTextCursor cursor = script_cursor(arguments, &compiled);
  ASSERT_TRUE(handler(kScriptParse, &compiled, nullptr, &cursor));
  ScriptRecordHeader h;
  compiled.read_position = 0;
  session_get_bytes(&compiled, &h, sizeof h, kScriptHeader);
  handler(kScriptPlay, &compiled, &h, nullptr);
}

// Fills a vector selection of two outlines on the current canvas: the first within the canvas's
// first tile column, so that its strokes stand, the second across both.
void fill_two_outlines(void (*fill)(canvas*)) {
  canvas* c = current_canvas;
  constexpr int32_t kOne = 0x10000;
  std::vector<Frisket*> outlines;
  if (!c->frisket_list.next) list_head_init(c->frisket_list);
  for (int32_t left : {20, 230}) {
    auto* f = new Frisket;
    for (auto [x, y] : {std::pair{left, 4}, {left + 100, 4}, {left + 100, 36}, {left, 36}})
      f->points.push_back(FrisketPoint{x * kOne, y * kOne});
    f->last_point = 3;
    f->flags = kFrisketActive;
    f->bounds = LongRect{left * kOne, 4 * kOne, (left + 100) * kOne, 36 * kOne};
    list_append(c->frisket_list, f->link);
    outlines.push_back(f);
  }
  ASSERT_TRUE(alloc_tile_render_buffers(c));
  fill(c);
  free_tile_render_buffers();
  for (Frisket* f : outlines) {
    list_unlink(f->link);
    delete f;
  }
}

struct Effect {
  const char* name;
  std::function<void()> run;  // in playback, with the settings as they stand
};

TEST_F(EffectsWithoutTiles, AnEffectWhoseRowsCannotBeHeldFailsAndLeavesTheCanvasAndUndoListAsTheyWere) {
  const std::vector<Effect> effects = {
      {"Soften", [] { run_image_processor(kImageSoften, 1); }},
      {"Sharpen", [] { run_image_processor(kImageSharpen, 1); }},
      {"Highpass", [] { run_image_processor(kImageHighPass, 1); }},
      {"Old Soften", [] { apply_soften(1); }},
      {"Motion Blur", [] { apply_motion_blur(1); }},
      {"Depth of Field", [] { depth_of_field_menu_action(1); }},
      {"Super Soften", [] { run_super_soften(1); }},
      {"Zoom Blur", [] {
         const ZoomBlurSettings kept = zoom_blur_settings();
         zoom_blur_settings().centre_x = 200 << 16;
         zoom_blur_settings().centre_y = 20 << 16;
         run_zoom_blur(true);
         zoom_blur_settings() = kept;
       }},
      {"Apply Lighting", [] { apply_lighting(1); }},
      {"Express Texture", [] { run_express_texture(1); }},
      {"Distress", [] { run_distress(true); }},
      {"Apply Screen", [] { apply_screen_menu_action(1); }},
      {"Blobs", [] { run_blobs(true); }},
      {"Custom Tile", [] { run_custom_tile(1); }},
      {"Dye Concentration", [] { dye_concentration_command(1); }},
      {"Pop Art Fill", [] { run_pop_art_fill(true); }},
      {"Glass Distortion", [] { run_glass_distortion(1); }},
      {"Camera Motion Blur", [] { run_path_blur(true); }},
      {"Sketch", [] { sketch_command(true); }},
      {"Apply Surface Texture", [] { run_surface_texture(true); }},
      {"Video Legal Colors", [] { run_video_legal(true); }},
      {"Express in Image", [] { express_in_image_command(true); }},
      {"Express in Image, old record", [] { express_in_image_apply(); }},
      {"Quick Warp", [] { run_quick_warp(true); }},
      {"Marbling", [] {
         const MarblingRecipe kept = current_marbling_recipe();
         MarblingPass pass;
         pass.waviness = 0.0f;
         pass.pull = 2.0f;
         pass.spacing = 0.25f;
         current_marbling_recipe().passes = {pass};
         run_marbling(1);
         current_marbling_recipe() = kept;
       }},
      {"Image Warp", [] {
         image_warp_effect(1);
         free_warp_fields();
       }},
      {"Pattern Shift", [] { play_line(shift_pattern_script, " dx 100 dy 3"); }},
      {"Invert the Selection", [] {
         select_channel(current_canvas, channel_entry_at(current_canvas, 0));
         invert_current_channel();
       }},
      {"Clear the Selection", [] {
         select_channel(current_canvas, channel_entry_at(current_canvas, 0));
         clear_current_channel();
       }},
      {"Feather the Selection", [] {
         canvas* c = current_canvas;
         c->mask_bounds = ShortRect{0, 0, c->height, c->width};
         const int32_t kept = feather_setting();
         feather_setting() = 4 << 16;
         run_feather(channel_entry_at(c, 0), 1, 1);
         feather_setting() = kept;
       }},
      {"Generate Selection", [] { run_generate_selection(1); }},
      {"Generate Mask", [] { run_generate_mask(1); }},
      {"Woodcut", [] { run_woodcut(1); }},
      {"Make Tesselation", [this] {
         canvas* c = current_canvas;
         ASSERT_TRUE(begin_tesselation(c->width, c->height));
         for (int32_t x : {30, 150, 270, 390})
           for (int32_t y : {5, 20, 35}) add_tesselation_point(x << 16, y << 16);
         EXPECT_FALSE(convert_tesselation(c));
         EXPECT_TRUE(c->mosaic_tiles.next == nullptr || list_head_empty(c->mosaic_tiles)) << "tiles were left laid";
         for (int16_t opcode : {kInitMosaicOpcode, kResetMosaicOpcode, kLayTilesOpcode})
           EXPECT_TRUE(recorded_words(opcode).empty()) << "recorded " << opcode;
       }},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.name);
    UnreadableCanvas u;
    ASSERT_NO_FATAL_FAILURE(open_document_with_unreadable_tile(u));
    e.run();
    EXPECT_EQ(u.alerts->messages(), std::vector<int16_t>{kOutOfMemoryAlert});
    EXPECT_EQ(c->undo_records.next, u.newest) << "the undo list changed";
    EXPECT_FALSE(c->document_changed.changed);
    u.exhausted.release();
    const std::vector<uint32_t> after = pixels();
    int changed = 0;
    for (size_t i = 0; i < after.size(); ++i) changed += after[i] != u.before[i];
    EXPECT_EQ(changed, 0) << "pixels of the canvas changed";
  }
}

// Undo and redo of a mosaic step paint its tiles again: when the rows cannot all be painted the
// step stays where it was, the tiles as they were and the canvas with them.
TEST_F(EffectsWithoutTiles, AMosaicStepWhoseTilesCannotBePaintedAgainStaysWhereItWas) {
  // A mosaic's pixels are painted from its tiles over the grout.
  ASSERT_TRUE(start_mosaic_fill());
  constexpr int32_t kOne = 0x10000;
  // One tile laid earlier, which keeps the second tile column from being of one value.
  ASSERT_TRUE(lay_tile(c, LongPoint{230 * kOne, 34 * kOne}, LongPoint{0, kOne}, 6 * kOne, LongPoint{300 * kOne, 34 * kOne},
                       LongPoint{0, kOne}, 6 * kOne, false));
  ASSERT_TRUE(lay_tile(c, LongPoint{200 * kOne, 20 * kOne}, LongPoint{0, kOne}, 12 * kOne, LongPoint{290 * kOne, 20 * kOne},
                       LongPoint{0, kOne}, 12 * kOne, false));
  ASSERT_FALSE(list_head_empty(c->mosaic_tiles));
  render_whole_mosaic(c, false);
  const ListNode* laid = c->mosaic_tiles.next;
  // The step that laying a stroke of tiles leaves.
  ASSERT_TRUE(begin_undo_record(c, undo_mosaic_lay_tiles, kLayTilesOpcode, false));
  ASSERT_TRUE(note_mosaic_tile_at_front(newest_undo_record(c), mosaic_tile_from_link(c->mosaic_tiles.next)));
  end_undo_checkpoint();
  const ListNode* step = c->undo_records.next;
  for (const bool redo : {false, true}) {
    SCOPED_TRACE(redo ? "redo" : "undo");
    if (redo) {
      undo_last_operation(false);
      ASSERT_NE(c->mosaic_tiles.next, laid);
      ASSERT_EQ(c->redo_records.next, step);
    }
    const std::vector<uint32_t> before = pixels();
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    riptest::ExhaustedTiles exhausted;
    ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
    if (redo) redo_last_operation();
    else undo_last_operation(false);
    exhausted.release();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
    EXPECT_EQ(redo ? c->redo_records.next : c->undo_records.next, step) << "the step moved";
    EXPECT_EQ(c->mosaic_tiles.next == laid, !redo) << "the tiles changed";
    EXPECT_TRUE(pixels() == before) << "pixels of the canvas changed";
  }
}

// The commands that rewrite the rows of the whole document or of a layer: the flips, the canvas
// turns and the size changes. Each runs on a canvas, or a layer, two tiles wide whose second tile
// cannot be read back; it must leave the canvas, its size and its one layer as they were, no undo
// step, the document not marked changed, and nothing recorded.
TEST_F(EffectsWithoutTiles, AFlipTurnOrSizeChangeWhoseRowsCannotBeHeldIsTakenBackWhole) {
  struct Rewrite {
    const char* name;
    bool on_layer;  // the unreadable tile is the layer's, which is current and selected
    std::function<void()> run;
  };
  const auto row = [](const char* name) { return [name] { testkit::run_command_row(name); }; };
  const std::vector<Rewrite> rewrites = {
      {"Flip Horizontal", false, row("MenuOrientation|Flip_Horizontal")},
      {"Flip Vertical", false, row("MenuOrientation|Flip_Vertical")},
      {"Flip Horizontal of a layer", true, row("MenuOrientation|Flip_Horizontal")},
      {"Flip Vertical of a layer", true, row("MenuOrientation|Flip_Vertical")},
      {"Flip Canvas Horizontal", false, row("MenuCanvas|Flip_Canvas_Horizontal")},
      {"Flip Canvas Vertical", false, row("MenuCanvas|Flip_Canvas_Vertical")},
      {"Flip Canvas Horizontal, its layer", true, row("MenuCanvas|Flip_Canvas_Horizontal")},
      {"Rotate 180", false, row("MenuCanvas|Rotate_180")},
      {"Rotate 180, its layer", true, row("MenuCanvas|Rotate_180")},
      {"Rotate 90 Right", false, row("MenuCanvas|Rotate_90_Right")},
      {"Rotate 90 Left, its layer", true, row("MenuCanvas|Rotate_90_Left")},
      {"Rotate 30", false, [] { play_line(canvas_rotate_handler, " 30"); }},
      {"Rotate 30, its layer", true, [] { play_line(canvas_rotate_handler, " 30"); }},
      {"Rotate the layer by 30", true, [] { play_line(rotate_handler, " 30"); }},
      {"Canvas Size", false, [] { play_line(canvas_size_script, " add_top 3 add_left 5 add_bottom 7 add_right 9"); }},
      {"Canvas Size of a layer", true, [] { play_line(canvas_size_script, " add_top 3 add_left 5 add_bottom 7 add_right 9"); }},
      {"Crop", false, [] { play_line(crop_script, " cut_top 3 cut_left 5 cut_bottom 7 cut_right 9"); }},
      {"Resize", false, [] { play_line(resize_image_command, " scale 0.5"); }},
      {"Resize, its layer", true, [] { play_line(resize_image_command, " scale 0.5"); }},
  };
  for (const Rewrite& r : rewrites) {
    SCOPED_TRACE(r.name);
    ASSERT_NO_FATAL_FAILURE(open_patterned_document());
    layer* l = add_layer(0, 0, kHeight, kWidth, 0x80808080);
    ASSERT_NE(l, nullptr);
    paint_pattern(l);
    if (r.on_layer) {
      l->selected = 1;
      c->set_current_layer(l);
    }
    c->document_changed.changed = 0;  // as if just saved
    const std::vector<uint32_t> canvas_before = pixels(), layer_before = pixels(l);
    const ListNode* newest = c->undo_records.next;
    recording_.bytes.clear();
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    riptest::ExhaustedTiles exhausted;
    ASSERT_TRUE(exhausted.unreadable_beside((r.on_layer ? static_cast<picture*>(l) : c)->plane_database(plane_colour)));
    r.run();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
    EXPECT_EQ(c->undo_records.next, newest) << "the undo list changed";
    EXPECT_FALSE(c->document_changed.changed);
    EXPECT_TRUE(recording_.bytes.empty()) << "the command was recorded";
    exhausted.release();
    ASSERT_EQ(c->height, kHeight);
    ASSERT_EQ(c->width, kWidth);
    ASSERT_EQ(c->children.next, c->children.prev) << "not the one layer";
    auto* now = dynamic_cast<layer*>(c->first_child());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->bounds.left, 0);
    EXPECT_EQ(now->bounds.right, kWidth);
    EXPECT_EQ(now->bounds.bottom, kHeight);
    EXPECT_EQ(pixels() == canvas_before, true) << "pixels of the canvas changed";
    EXPECT_EQ(pixels(now) == layer_before, true) << "pixels of the layer changed";
  }
}

// Fade works in place over the last step's pixels, with no step of its own: a fade that could
// load only some of the tiles puts back those it had faded and leaves the step to undo whole.
TEST_F(EffectsWithoutTiles, AFadeWhoseTilesCannotAllBeLoadedLeavesTheCanvasAsItWas) {
  paint_pattern();
  checkpoint_canvas_pixels(c, ShortRect{0, 0, kHeight, kWidth}, 48);
  std::vector<uint32_t> row(kWidth);
  for (int16_t y = 0; y < kHeight; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, kWidth, row.data());
    for (uint32_t& v : row) v ^= 0x00FFFFFFu;
    c->plane_database(plane_colour)->pb_put(y, 0, kWidth, row.data());
  }
  set_document_changed(c->document_changed, false);
  const std::vector<uint32_t> before = pixels();
  const ListNode* newest = c->undo_records.next;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  testkit::DialogAnswer answer(desktop_, 4);
  answer.clicks({1});
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  testkit::run_command_row("MenuEdit|Fade");
  exhausted.release();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_EQ(c->undo_records.next, newest) << "the undo list changed";
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_TRUE(recorded_words(kFadeOpcode).empty()) << "the failed fade was recorded";
  EXPECT_TRUE(pixels() == before) << "pixels of the canvas changed";
  // With every tile served the same fade goes through.
  answer.clicks({1});
  testkit::run_command_row("MenuEdit|Fade");
  EXPECT_FALSE(pixels() == before);
  EXPECT_TRUE(c->document_changed.changed);
  EXPECT_EQ(recorded_words(kFadeOpcode).size(), 1u);
}

// OK in the Surface Lighting dialog lights every liquid ink layer again with the new lighting:
// when the tile engine cannot hold the layer's rows the new lighting is given up, as by Cancel,
// with the memory message, so that no layer is left lit in bands under a lighting recorded as
// done.
TEST_F(EffectsWithoutTiles, SurfaceLightingWhoseInkLayerCannotBeLitAgainIsGivenUp) {
  ASSERT_TRUE(ensure_impasto_map(c));
  auto* map = static_cast<emap_impasto*>(c->impasto_map);
  map->light_count = 1;
  map->lights[0] = emap_light{0, 5, 1.0f, 0.5f, 0.5f, 0.7071f, 1, 1, 1};
  map->compute_map();
  liquid_ink_layer* ink = add_liquid_ink_layer(c, false);
  ASSERT_NE(ink, nullptr);
  ink->amount = 10.0f;
  // Ink rising and falling across the layer, so that every tile has slopes the lights shade.
  const int16_t width = ink->width;
  std::vector<uint32_t> amounts(static_cast<size_t>(width)), colours(static_cast<size_t>(width), 0x00604020);
  for (int16_t y = 0; y < ink->height; ++y) {
    for (int16_t x = 0; x < width; ++x) {
      const float a = 1.0f + static_cast<float>((x * 3 + y) % 17) / 4.0f;
      std::memcpy(&amounts[static_cast<size_t>(x)], &a, sizeof a);
    }
    ink->plane_database(kInkAmountPlane)->pb_put(y, 0, width, amounts.data());
    ink->plane_database(kInkColourPlane)->pb_put(y, 0, width, colours.data());
  }
  render_liquid_ink_layer(ink, nullptr);
  set_document_changed(c->document_changed, false);
  const std::vector<uint32_t> lit_before = pixels(ink);
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  testkit::DialogAnswer answer(desktop_, 14);
  answer.clicks({7, 1});  // a light added on the sphere, then OK
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(ink->plane_database(0)));
  EXPECT_EQ(map->run_lighting_dialog(), 0);
  exhausted.release();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_EQ(map->light_count, 1) << "the new lighting was kept";
  EXPECT_TRUE(recording_.bytes.empty()) << "the lighting was recorded";
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_TRUE(pixels(ink) == lit_before) << "the ink layer was left lit otherwise";
  // With every tile served the same change goes through and lights the layer anew.
  answer.clicks({7, 1});
  EXPECT_EQ(map->run_lighting_dialog(), 1);
  EXPECT_EQ(map->light_count, 2);
  EXPECT_TRUE(c->document_changed.changed);
  EXPECT_FALSE(pixels(ink) == lit_before);
}

// The mosaic's steps paint the pixels from the tiles they change; a step whose rows the tile
// engine could not all paint is taken back whole: the tiles, their colours, the grout, the pixels,
// the undo list and the changed mark as they were, and nothing recorded. A repaint, which has no
// step of its own, puts the pixels back.
TEST_F(EffectsWithoutTiles, AMosaicStepWhoseRowsCannotBePaintedIsTakenBackWhole) {
  const auto script = [](const std::string& text) {
    return [text] {
      ScriptSession compiled;
      ASSERT_TRUE(compile_script_string(text, &compiled));
      compiled.read_position = 0;
      PlaybackState state;
      play_session(&compiled, &state);
    };
  };
  const std::string boundary =
      "    mosaic_tile_boundary_point x 240.00 y 10.00\n"
      "    mosaic_tile_boundary_point x 290.00 y 10.00\n"
      "    mosaic_tile_boundary_point x 290.00 y 30.00\n"
      "    mosaic_tile_boundary_point x 240.00 y 30.00\n"
      "    mosaic_tile_boundary_point x 238.00 y  8.00\n"
      "    mosaic_tile_boundary_point x 292.00 y  8.00\n"
      "    mosaic_tile_boundary_point x 292.00 y 32.00\n"
      "    mosaic_tile_boundary_point x 238.00 y 32.00\n";
  struct Step {
    const char* name;
    bool painted_over;  // the canvas painted over since the tiles were, as a repaint finds it
    std::function<void()> run;
    // The engine out of room rather than unable to read back: a step that writes only new planes
    // never reads the canvas's second column.
    bool out_of_room = false;
  };
  const std::vector<Step> steps = {
      {"Fill the selected tiles", false, [] {
         select_all_tiles(current_canvas);
         fill_selected_tiles(current_canvas);
       }},
      {"Re-render", true, script("rerender_mosaic\n")},
      {"Re-render, the mosaic unchanged", false, script("rerender_mosaic\n")},
      {"Grout colour", false, script("grout_color_change red 1 green 2 blue 3\n")},
      {"Colour tiles", false, script("color_tiles tiles 1\n  tile_location x 250.00 y 20.00 color red 9 green 9 blue 9\n"
                              "end_color_tiles\n")},
      {"Erase tiles", false, script("erase_tiles tiles 1\n  tile_location x 250.00 y 20.00\nend_erase_tiles\n")},
      {"Lay tiles", false, script("lay_tiles tiles 1 length 116\n"
                           "  mosaic_tile color red 200 green 100 blue 50 width 10.00 length  8.00 pressure  0.50 grout "
                           " 2.00 random_cut  0.25 random_width  0.06 random_length  0.06 random_grout  0.31 n_pts 4 "
                           "n_out_pts 4\n" +
                           boundary + "end_lay_tiles\n")},
      {"Fill the selection with tiles", false, [] {
         current_canvas->selection_state.marquee = ShortRect{4, 150, 36, 390};
         current_canvas->selection_state.marquee_shown = 1;
         // Laid tiles are painted only with the rasteriser set up, as the mosaic dialog has it.
         ASSERT_TRUE(alloc_tile_render_buffers(current_canvas));
         fill_selection_with_tiles(current_canvas);
         free_tile_render_buffers();
       }},
      {"Fill a vector selection with tiles", false, [] { fill_two_outlines(fill_selection_with_tiles); }},
      {"Fill a vector selection with rings", false, [] { fill_two_outlines(fill_selection_concentric); }},
      {"Reset the mosaic", true, script("reset_mosaic\n")},
      {"Render tiles into a mask", false, script("render_tiles_into_mask\n"), true},
  };
  ASSERT_NO_FATAL_FAILURE(register_script_commands());
  for (const Step& e : steps) {
    SCOPED_TRACE(e.name);
    ASSERT_NO_FATAL_FAILURE(open_patterned_document());
    ASSERT_NO_FATAL_FAILURE(lay_mosaic_across_columns());
    if (e.painted_over) {
      paint_pattern();
      set_document_changed(c->document_changed, false);
    }
    recording_.bytes.clear();
    const TileColours tiles_before = tile_colours();
    ASSERT_FALSE(tiles_before.empty());
    const uint32_t grout = c->paper_colour;
    const std::vector<uint32_t> before = pixels();
    const ListNode* newest = c->undo_records.next;
    const int32_t channels = mask_channel_count(c);
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    riptest::ExhaustedTiles exhausted;
    if (e.out_of_room) ASSERT_TRUE(exhausted.exhaust_beside(c->plane_database(plane_colour)));
    else ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
    e.run();
    exhausted.release();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
    EXPECT_EQ(c->undo_records.next, newest) << "the undo list changed";
    EXPECT_FALSE(c->document_changed.changed);
    for (int16_t opcode : {kLayTilesOpcode, kEraseTilesOpcode, kColorTilesOpcode, kGroutColorChangeOpcode, kRerenderMosaicOpcode,
                           kResetMosaicOpcode, kRenderTilesIntoMaskOpcode})
      EXPECT_TRUE(recorded_words(opcode).empty()) << "recorded " << opcode;
    EXPECT_TRUE(tile_colours() == tiles_before) << "the tiles changed";
    EXPECT_EQ(mask_channel_count(c), channels);
    EXPECT_EQ(c->paper_colour, grout);
    EXPECT_TRUE(pixels() == before) << "pixels of the canvas changed";
  }
}

// A mosaic begins by painting the whole canvas with the grout: rows the tile engine could not
// write would leave the picture in bands under it. Opening the mosaic dialog on a canvas without
// tiles and the init_mosaic playback are taken back then, with the memory message.
TEST_F(EffectsWithoutTiles, AMosaicBegunOnRowsThatCannotBePaintedIsTakenBack) {
  struct Start {
    const char* name;
    std::function<void()> run;
  };
  const std::vector<Start> starts = {
      {"Opening the mosaic dialog", [] { testkit::run_command_row("MenuCanvas|Make_Mosaic"); }},
      {"Playing init_mosaic", [] {
         ScriptSession compiled;
         ASSERT_TRUE(compile_script_string("init_mosaic grout_color red 1 green 2 blue 3\n", &compiled));
         compiled.read_position = 0;
         PlaybackState state;
         play_session(&compiled, &state);
       }},
  };
  ASSERT_NO_FATAL_FAILURE(register_script_commands());
  for (const Start& k : starts) {
    SCOPED_TRACE(k.name);
    UnreadableCanvas u;
    ASSERT_NO_FATAL_FAILURE(open_document_with_unreadable_tile(u));
    set_document_changed(c->document_changed, false);
    recording_.bytes.clear();
    const uint32_t grout = c->paper_colour;
    k.run();
    u.exhausted.release();
    EXPECT_FALSE(mosaic_dialog_is_open()) << "the dialog stayed up";
    EXPECT_EQ(u.alerts->messages(), std::vector<int16_t>{kOutOfMemoryAlert});
    EXPECT_EQ(c->undo_records.next, u.newest) << "the undo list changed";
    EXPECT_FALSE(c->document_changed.changed);
    EXPECT_TRUE(recorded_words(kInitMosaicOpcode).empty());
    EXPECT_EQ(c->paper_colour, grout);
    EXPECT_TRUE(pixels() == u.before) << "pixels of the canvas changed";
  }
}

// A clear taken back for rows it could not paint leaves the mosaic as it was: the edge strips are
// edge tiles still, and switching the option off takes them away.
TEST_F(EffectsWithoutTiles, AClearTakenBackKeepsTheEdgeTilesAsEdgeTiles) {
  ASSERT_NO_FATAL_FAILURE(open_patterned_document());
  ASSERT_TRUE(start_mosaic_fill());
  const MosaicOptions options_before = mosaic_options();
  mosaic_options().respect_edge = true;
  add_edge_tiles();
  ASSERT_NO_FATAL_FAILURE(lay_mosaic_across_columns());
  const TileColours tiles_before = tile_colours();
  ASSERT_EQ(tiles_before.size(), 5u);
  {
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    riptest::ExhaustedTiles exhausted;
    ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
    EXPECT_FALSE(reset_mosaic(true));
    exhausted.release();
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  }
  EXPECT_TRUE(tile_colours() == tiles_before) << "the tiles changed";
  for (size_t k = 0; k < tiles_before.size(); ++k) EXPECT_EQ(is_edge_tile(tiles_before[k].first), k < 4) << "tile " << k;
  EXPECT_TRUE(mosaic_options().respect_edge);
  remove_edge_tiles();
  EXPECT_EQ(tile_colours(), TileColours(tiles_before.begin() + 4, tiles_before.end()));
  mosaic_options() = options_before;
}

// Woodcut finds its automatic colours from the rows it is to print before its dialog opens: rows
// the tile engine could not serve to that search give colours found from whatever the row buffers
// held, and the print with them is taken back even when every row could be had by OK.
TEST_F(EffectsWithoutTiles, AWoodcutWhoseColoursCameFromRowsNotServedIsTakenBack) {
  paint_pattern();
  set_document_changed(c->document_changed, false);
  const WoodcutSettings kept = woodcut_settings();
  woodcut_settings().color_source = kWoodcutColorsAutomatic;
  woodcut_settings().output_color = 1;
  const std::vector<uint32_t> before = pixels();
  const ListNode* newest = c->undo_records.next;
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  static riptest::ExhaustedTiles* unreadable = nullptr;
  riptest::ExhaustedTiles exhausted;
  ASSERT_TRUE(exhausted.unreadable_beside(c->plane_database(plane_colour)));
  unreadable = &exhausted;
  // Every row is served again once the dialog is up, before OK.
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
    TbxWindowRecord* d = tbx_front_window();
    if (unreadable && d && tbx_is_dialog(d)) {
      unreadable->release();
      unreadable = nullptr;
    }
  });
  testkit::DialogAnswer answer(desktop_, 17);
  answer.clicks({1});
  run_woodcut(0);
  KillTimer(nullptr, timer);
  exhausted.release();
  EXPECT_TRUE(answer.seen());
  EXPECT_EQ(unreadable, nullptr) << "the rows were not served again in the dialog";
  unreadable = nullptr;
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
  EXPECT_EQ(c->undo_records.next, newest) << "the undo list changed";
  EXPECT_FALSE(c->document_changed.changed);
  EXPECT_TRUE(recorded_words(kWoodcutOpcode).empty()) << "the woodcut was recorded";
  EXPECT_TRUE(pixels() == before) << "pixels of the canvas changed";
  woodcut_settings() = kept;
}

// With the mosaic dialog up: a mode chosen, one drag to the right from the given point, then
// Done. The canvas's second tile column is made unreadable just before the drag.
class MosaicDialogStroke {
 public:
  MosaicDialogStroke(plat::test::Desktop& desktop, canvas* c, int16_t mode_item, ShortPoint from, int16_t across,
                     riptest::ExhaustedTiles& exhausted)
      : desktop_(desktop), canvas_(c), mode_item_(mode_item), from_(from), across_(across), exhausted_(exhausted) {
    current() = this;
    timer_ = SetTimer(nullptr, 0, 5, tick);
  }
  ~MosaicDialogStroke() {
    KillTimer(nullptr, timer_);
    current() = nullptr;
  }
  MosaicDialogStroke(const MosaicDialogStroke&) = delete;
  MosaicDialogStroke& operator=(const MosaicDialogStroke&) = delete;
  bool seen() const { return seen_; }
  bool made_unreadable() const { return unreadable_; }

 private:
  static MosaicDialogStroke*& current() {
    static MosaicDialogStroke* stroke = nullptr;
    return stroke;
  }
  static POINT centre_of(TbxWindowRecord* d, int16_t item) {
    ShortRect r{};
    tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
    return POINT{(r.left + r.right) / 2 + d->port.globalOriginH, (r.top + r.bottom) / 2 + d->port.globalOriginV};
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    MosaicDialogStroke* a = current();
    TbxWindowRecord* d = tbx_front_window();
    if (!a || a->seen_ || !d || !tbx_is_dialog(d) || tbx_count_dialog_items(d) != 16) return;
    a->seen_ = true;
    // The dialog opens beside the document; it moves well aside for the drag.
    tbx_move_window(d, 600, 400, false);
    BrslEditArea* area = edit_area_of(a->canvas_);
    if (!area) return;
    a->unreadable_ = a->exhausted_.unreadable_beside(a->canvas_->plane_database(plane_colour));
    TbxWindowRecord* w = area->GetToolboxWindow();
    const ShortPoint local = area->DocPointToWindow(a->from_);
    const POINT at{local.h + w->port.globalOriginH, local.v + w->port.globalOriginV};
    auto& input = a->desktop_.input().at(plat::test::ms(0));
    input.after(plat::test::ms(60)).move_to(centre_of(d, a->mode_item_)).click();
    input.after(plat::test::ms(60)).move_to(at).press(plat::test::Button::Left);
    input.drag_by(POINT{a->across_, 0}, 4, plat::test::ms(20)).release(plat::test::Button::Left);
    input.after(plat::test::ms(100)).move_to(centre_of(d, 1)).click();
  }

  plat::test::Desktop& desktop_;
  canvas* canvas_;
  int16_t mode_item_;
  ShortPoint from_;
  int16_t across_;
  riptest::ExhaustedTiles& exhausted_;
  UINT_PTR timer_ = 0;
  bool seen_ = false;
  bool unreadable_ = false;
};

// Laying, erasing or recolouring tiles along the pen in the mosaic dialog: a stroke whose rows the tile
// engine could not paint is taken back whole, its tiles as they were, and is not recorded.
TEST_F(EffectsWithoutTiles, AMosaicStrokeWhoseRowsCannotBePaintedIsTakenBackWhole) {
  struct Stroke {
    const char* name;
    int16_t mode_item;
    ShortPoint from;
    int16_t across;  // the drag's length to the right
  };
  for (const Stroke& k : {Stroke{"Erase tiles", 7, ShortPoint{20, 205}, 10}, Stroke{"Recolour tiles", 8, ShortPoint{20, 205}, 10},
                          Stroke{"Lay tiles", 6, ShortPoint{4, 226}, 60}}) {
    SCOPED_TRACE(k.name);
    ASSERT_NO_FATAL_FAILURE(open_patterned_document());
    ASSERT_NO_FATAL_FAILURE(lay_mosaic_across_columns());
    recording_.bytes.clear();
    const TileColours tiles_before = tile_colours();
    const std::vector<uint32_t> before = pixels();
    const ListNode* newest = c->undo_records.next;
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    riptest::ExhaustedTiles exhausted;
    MosaicDialogStroke stroke(desktop_, c, k.mode_item, k.from, k.across, exhausted);
    testkit::run_command_row("MenuCanvas|Make_Mosaic");
    exhausted.release();
    ASSERT_TRUE(stroke.seen());
    ASSERT_TRUE(stroke.made_unreadable());
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{kOutOfMemoryAlert});
    EXPECT_EQ(c->undo_records.next, newest) << "the undo list changed";
    EXPECT_FALSE(c->document_changed.changed);
    for (int16_t opcode : {kEraseTilesOpcode, kColorTilesOpcode, kLayTilesOpcode})
      EXPECT_TRUE(recorded_words(opcode).empty()) << "recorded " << opcode;
    EXPECT_TRUE(tile_colours() == tiles_before) << "the tiles changed";
    EXPECT_TRUE(pixels() == before) << "pixels of the canvas changed";
  }
}

}  // namespace
