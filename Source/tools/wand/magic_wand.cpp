/*
 * Turns sampled colours into a pixel selection. magic_wand_select (a click) and
 * magic_wand_down_command (a replayed record) each fill a WandRun for run_wand, which samples,
 * records, builds the cube, fills and writes the mask. They share the one MagicWandState, where
 * cube_valid is cleared when the colours, radii or decay change, so that the next match rebuilds
 * the cube. reset_fill_work_buffers must have allocated both buffers before a run can select
 * anything. An options record has to be played before its down record, because the latter carries
 * just a point.
 */
#include "tools/wand/magic_wand.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "commands/menu_table.h"
#include "commands/slider_procedures.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "PicDB/picture_database.h"
#include "scripts/script_player.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/channel_list.h"
#include "selection/draw_mode.h"
#include "selection/floating_selections.h"
#include "selection/marquee.h"
#include "selection/seed_fill.h"
#include "selection/selection_clearing.h"
#include "selection/selection_commands.h"
#include "selection/selection_mask.h"
#include "selection/selection_outline.h"
#include "selection/selection_state.h"
#include "selection/shape_selections.h"
#include "tbx_memory.h"
#include "TbxWindowRecord.h"
#include "TbxEventRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

using Vantyr::Brisal::Tools::DocMousePoint;

namespace {

constexpr int32_t kBusyCursor = 4;
constexpr uint32_t kCtrlShift = kTbxCmdKey | kTbxShiftKey;

// Null counts as no layer, so callers then apply no origin offset and no compositing.
bool is_layer(const picture* p) { return p && !p->is_canvas; }

// Clamps the point into the picture, so a sampling drag that leaves the target keeps reading the
// nearest border pixel: in a picture 100 wide, h = 130 reads column 99. GetPixel takes the row
// first. Without a colour plane or with a zero size the answer is 0.
uint32_t target_pixel(picture* p, int32_t h, int32_t v) {
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  if (!db || p->width <= 0 || p->height <= 0) return 0;
  h = std::clamp<int32_t>(h, 0, p->width - 1);
  v = std::clamp<int32_t>(v, 0, p->height - 1);
  return db->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h));
}

// The colour at (h, v) and at its neighbours that lie inside the target.
void add_colours_around(picture* target, int32_t h, int32_t v) {
  add_wand_colour(target_pixel(target, h, v));
  // The border tests matter because target_pixel would clamp an outside neighbour back to the
  // centre. A click at (0, 0) adds at most three colours instead of five.
  if (h > 0) add_wand_colour(target_pixel(target, h - 1, v));
  if (h < target->width - 1) add_wand_colour(target_pixel(target, h + 1, v));
  if (v > 0) add_wand_colour(target_pixel(target, h, v - 1));
  if (v < target->height - 1) add_wand_colour(target_pixel(target, h, v + 1));
}

// Writes the 20 bytes that magic_wand_options_command reads back: 8 of header, 8 of 16.16 values,
// 4 of words. The first word packs both flags: 3 is antialias with contiguous, 1 is antialias
// alone. The contiguous flag is a parameter because run_wand may record a value that differs from
// the setting.
void record_options(bool contiguous) {
  MagicWandState& w = magic_wand_state();
  const ScriptRecordHeader header{kWandOptionsOpcode, 0, kWandOptionsLength};
  const int32_t values[2] = {w.tolerance, w.feather};
  const int16_t words[2] = {static_cast<int16_t>((w.antialias ? 1 : 0) + (contiguous ? 2 : 0)), w.selection_style};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(values, 8, kScriptLongs);
  record_to_all_sessions(words, 4, kScriptWords);
}

// Takes the point from the colour set rather than from the event, so a run that samples nothing
// records the point of the last sampling.
void record_down() {
  const ColorCube& set = magic_wand_state().colour_set;
  const ScriptRecordHeader header{kWandDownOpcode, 0, kWandDownLength};
  const int32_t values[2] = {set.reference_h, set.reference_v};
  record_to_all_sessions(&header, 8, kScriptHeader);
  record_to_all_sessions(values, 8, kScriptLongs);
}

// How one wand operation is asked for: the interactive click, or a played-back record whose
// point is in target coordinates already.
struct WandRun {
  canvas* owner = nullptr;
  DocMousePoint* event = nullptr;  // the click; null when played back
  // Document coordinates for a click, target coordinates for a replay; run_wand subtracts a
  // layer's origin just for the click.
  int32_t h = 0, v = 0;
  int16_t style = 0;
  // False keeps the colour set and last_point of the previous sampling and applies them again.
  bool sample = true;
};

// The steps from the point test on; false when the operation stopped before it changed the
// selection.
bool run_wand(WandRun& run) {
  // Works in two phases: up to the recording it uses run.owner and may still stop with false;
  // after that it uses current_canvas and returns true on every exit.
  MagicWandState& w = magic_wand_state();
  canvas* c = run.owner;
  picture* target = get_wand_target_picture(c);
  if (!c || !target || !w.colour_set.cells || !w.cube.cells) return false;
  // The mask of a selection switched off is still there: combined with it, an addition would
  // bring the dropped selection back and a subtraction would leave it selected.
  const int16_t style = combine_in_force(c, run.style);
  // Leaves before begin_mask_undo, so an operation with nothing to combine opens no undo
  // checkpoint.
  if (style == kCombineNothing) return false;
  begin_mask_undo(c, nullptr, kWandUndoKind);
  if (canvas_has_selection(c, nullptr)) c->has_sel_rect = 0;
  int32_t h = run.h, v = run.v;
  if (run.event && is_layer(target)) {
    h -= target->origin_h;
    v -= target->origin_v;
  }
  // A click beside a layer ends here: with the layer's origin_h at 120, a click at h = 50 gives
  // -70.
  if (h < 0 || v < 0 || h >= target->width || v >= target->height) return false;
  w.selection_style = run.style;
  // A fresh sampling starts from an empty set, or colours of earlier clicks would still match.
  // last_point becomes the seed of span_fill and is kept for a later run that samples nothing.
  if (run.sample) {
    std::memset(w.colour_set.cells, 0, static_cast<size_t>(kWandColourSetBytes));
    w.last_point[0] = static_cast<int16_t>(h);
    w.last_point[1] = static_cast<int16_t>(v);
    w.colour_set.reference_h = h;
    w.colour_set.reference_v = v;
    w.colour_set.radius_red = w.radius[0];
    w.colour_set.radius_green = w.radius[1];
    w.colour_set.radius_blue = w.radius[2];
    // Set before the first colour goes in: add_wand_colour looks at w.target to decide whether to
    // composite the pixel over white.
    w.target = target;
    add_colours_around(target, h, v);
    if (run.event && run.event->port && run.event->view) {
      ShortPoint previous{static_cast<int16_t>(run.event->window_v), static_cast<int16_t>(run.event->window_h)}, at = previous;
      int16_t state = 0;
      // Follows the mouse until the button is released, so the fill starts after the drag. A
      // wake-up with an unmoved pointer is skipped. Window points become document points and then
      // lose the layer's origin, as the click did.
      for (;;) {
        wait_for_mouse_change(&run.event->port->port, &at, &state);
        if (state == kMouseReleased) break;
        if (at.h == previous.h && at.v == previous.v) continue;
        previous = at;
        ShortPoint d = run.event->view->WindowPointToDoc(at);
        int32_t ph = d.h, pv = d.v;
        if (is_layer(target)) ph -= target->origin_h, pv -= target->origin_v;
        add_colours_around(target, ph, pv);
      }
    }
  }
  const bool forced = run.event && (run.event->modifiers & kCtrlShift) == kCtrlShift;
  // A replay forces nothing: a click made contiguous by its keys is recorded as contiguous, and
  // the setting it leaves is recorded after it.
  if (run.event) record_options(w.contiguous || forced);
  record_down();
  // With contiguous off and antialias on, a forced click records options with flags 3, the down
  // record, then options with flags 1. A replay thus fills connected pixels and still ends with
  // the setting off.
  if (forced && !w.contiguous) record_options(false);
  const uint8_t contiguous_was = w.contiguous ? 1 : 0;
  if (forced) w.contiguous = 1;
  // Every exit from here on goes through this, or a forced click would leave contiguous switched
  // on.
  const auto finish = [&] {
    w.contiguous = contiguous_was;
    return true;
  };
  clear_user_abort();
  c = current_canvas;
  if (!c) return finish();
  target = get_wand_target_picture(c);
  if (!target) return finish();
  w.owner = c;
  w.target = target;
  FillState& fill = fill_state();
  fill.fill_canvas = c;
  fill.fill_target = target;
  wand_fill_setup();
  build_wand_cube();
  // Tests the style in force, not the requested one. Adding and subtracting keep the existing
  // mask, as they combine with it.
  if (style == kCombineNew) clear_canvas_selection(c);
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  if (w.last_point[0] < 0 || w.last_point[1] < 0 || w.last_point[0] >= c->width || w.last_point[1] >= c->height)
    return finish();
  set_cursor_by_id(kBusyCursor, 0);
  if (!alloc_fill_bitmap()) {
    set_cursor_by_id(kDefaultCursorId, 0);
    error_alert(kOutOfMemoryAlert);
    return finish();
  }
  // span_fill spreads from the sampled point. The other branch has no seed and can match anywhere,
  // so it takes the whole limit rectangle as the bounds for the later steps.
  if (w.contiguous) {
    span_fill(w.last_point[0], w.last_point[1]);
  } else {
    fill.fill_bounds = fill.fill_limit_rect;
    wand_select_all_matching();
  }
  wand_write_mask();
  // The bounds are in target coordinates, but antialiasing and redrawing work on the canvas, so a
  // layer's area is shifted by its origin and clipped. With origin_h 100 and a canvas 350 wide, 0
  // to 300 becomes 100 to 350.
  ShortRect area = fill.fill_bounds;
  if (is_layer(target)) {
    area.top = static_cast<int16_t>(std::max<int32_t>(area.top + target->origin_v, 0));
    area.left = static_cast<int16_t>(std::max<int32_t>(area.left + target->origin_h, 0));
    area.bottom = static_cast<int16_t>(std::min<int32_t>(area.bottom + target->origin_v, c->height));
    area.right = static_cast<int16_t>(std::min<int32_t>(area.right + target->origin_h, c->width));
  }
  // Comes before the outline is rebuilt, because it changes mask values and can even unselect a
  // pixel.
  if (w.antialias) antialias_wand_selection(area);
  free_fill_bitmap();
  update_canvas_area(c, area);
  c->selection_active = 1;
  c->selection_state.mask_selection = 1;
  c->selection_state.pixel_mask = 1;
  rebuild_marquee_outline(&area);
  rebuild_channels_list();
  show_marquee(c, true);
  set_selection_draw_mode(2);
  clear_picture_friskets(c);
  // A subtraction can take away the last selected pixel: an empty outline is no selection, or the
  // menus would offer to drop, invert or copy nothing.
  c->selection_state.mask_selection = selection_outline_length(c) > 0 ? 1 : 0;
  end_undo_checkpoint();
  set_document_changed(c->document_changed, true);
  set_cursor_by_id(kDefaultCursorId, 0);
  finish();
  update_menu_state();
  return true;
}

// The options' stored settings made current, as a played-back record brings them.
void apply_played_settings(int32_t tolerance, int32_t feather, int16_t flags) {
  // Stores both values directly instead of through the setters, so the radii and decay are
  // computed once from the new pair. In flags, 1 is antialias and 2 is contiguous: a value of 2
  // switches antialias off and contiguous on.
  MagicWandState& w = magic_wand_state();
  w.tolerance = tolerance;
  w.feather = feather;
  set_bound_controls_long(kWandToleranceControl, w.tolerance, false);
  set_bound_controls_long(kWandFeatherControl, w.feather, false);
  recompute_wand_radii();
  w.antialias = (flags & 1) ? 1 : 0;
  w.contiguous = (flags & 2) ? 1 : 0;
  set_bound_controls_bool(kWandAntialiasControl, w.antialias != 0, false);
  set_bound_controls_bool(kWandContiguousControl, w.contiguous != 0, false);
}

}  // namespace

MagicWandState& magic_wand_state() {
  // The static instance lives until the program ends, which the sliders rely on: they hold
  // pointers into it.
  static MagicWandState state;
  return state;
}

// Adding half a unit makes the shift round to nearest: 2.5 is 0x28000, plus 0x8000 gives 0x30000,
// so 3. The sum has to fit in 32 bits, as it does for settings up to 255.0.
int32_t wand_round(int32_t fixed) { return (fixed + 0x8000) >> 16; }

void recompute_wand_radii() {
  MagicWandState& w = magic_wand_state();
  const int32_t j = wand_round(w.tolerance) / 4;
  const int32_t decay = 255 - wand_round(w.feather);
  for (int i = 0; i < 3; ++i) {
    w.radius[i] = j;
    w.decay[i] = decay;
  }
  w.colour_set.radius_red = w.radius[0];
  w.colour_set.radius_green = w.radius[1];
  w.colour_set.radius_blue = w.radius[2];
  // The cube still reflects the old radii and decay, so the next match has to rebuild it.
  w.cube_valid = 0;
}

void set_wand_tolerance(int32_t tolerance) {
  magic_wand_state().tolerance = tolerance;
  set_bound_controls_long(kWandToleranceControl, tolerance, false);
  recompute_wand_radii();
}

// The value must lie within 0 to 255.0, as nothing here clamps it: 300.0 would make the decay -45.
void set_wand_feather(int32_t feather) {
  magic_wand_state().feather = feather;
  set_bound_controls_long(kWandFeatherControl, feather, false);
  recompute_wand_radii();
}

void set_wand_antialias(int32_t flag) {
  // Just the low byte counts: 1 switches the option on, 256 switches it off.
  const bool on = (flag & 0xFF) != 0;
  magic_wand_state().antialias = on ? 1 : 0;
  set_bound_controls_bool(kWandAntialiasControl, on, false);
}

void set_wand_contiguous(int32_t flag) {
  const bool on = (flag & 0xFF) != 0;
  magic_wand_state().contiguous = on ? 1 : 0;
  set_bound_controls_bool(kWandContiguousControl, on, false);
}

// The mode decides which style a plain click gets, not which colours match, so no radii or cube
// need recomputing.
void set_wand_selection_mode(int16_t mode) {
  magic_wand_state().selection_mode = mode;
  set_bound_controls_short(kWandSelectionModeControl, mode, false);
}

void sync_wand_controls() {
  const MagicWandState& w = magic_wand_state();
  set_bound_controls_long(kWandFeatherControl, w.feather, false);
  set_bound_controls_long(kWandToleranceControl, w.tolerance, false);
  set_bound_controls_bool(kWandAntialiasControl, w.antialias != 0, false);
  set_bound_controls_bool(kWandContiguousControl, w.contiguous != 0, false);
  set_bound_controls_short(kWandSelectionModeControl, w.selection_mode, false);
}

namespace {

// After a slider edited a setting in place: the radii, decay and cube follow as with the setters.
template <int32_t MagicWandState::*Setting, int16_t Control>
int wand_slider_moved() {
  // The slider has already written the setting through value_ptr, so just the derived values are
  // left to refresh.
  recompute_wand_radii();
  set_bound_controls_long(Control, magic_wand_state().*Setting, true);
  return 1;
}

}  // namespace

void register_wand_slider_procedures() {
  // The first procedure binds the slider to the setting itself, the second runs after a change. A
  // null slider is left alone.
  register_slider_procedures("Set Wand Tolerance",
                             [](LegacySlider* s) { if (s) s->value_ptr = &magic_wand_state().tolerance; },
                             wand_slider_moved<&MagicWandState::tolerance, kWandToleranceControl>);
  register_slider_procedures("Set Wand Color Feather",
                             [](LegacySlider* s) { if (s) s->value_ptr = &magic_wand_state().feather; },
                             wand_slider_moved<&MagicWandState::feather, kWandFeatherControl>);
}

void reset_magic_wand() {
  MagicWandState& w = magic_wand_state();
  w.selection_mode = 2;
  set_bound_controls_short(kWandSelectionModeControl, 2, false);
  set_wand_tolerance(32 << 16);
  set_wand_antialias(1);
  set_wand_contiguous(1);
  if (current_canvas) drop_selection_for_reselect(current_canvas);
  // Empties the colour set too, so a run without sampling has no colours to match until a click
  // adds some.
  reset_fill_work_buffers();
}

void reset_fill_work_buffers() {
  MagicWandState& w = magic_wand_state();
  // The first call allocates cleared memory; later ones clear it in place, so the cells keep their
  // address. Should an allocation give null, run_wand stops early and the next call here tries
  // again.
  for (ColorCube* cube : {&w.colour_set, &w.cube}) {
    if (!cube->cells)
      cube->cells = reinterpret_cast<uint8_t*>(tbx_alloc_block_clear(cube->storage_bytes));
    else
      std::memset(cube->cells, 0, static_cast<size_t>(cube->storage_bytes));
  }
  w.cube_valid = 0;
  w.area_set = 0;
  w.last_point[0] = w.last_point[1] = 0;
}

// This can change the document, since an image layer goes through commit_layer_into_lower first.
// Callers should use the returned picture rather than an earlier pointer to the layer, and must
// expect null, for instance without a canvas or with another kind of layer.
picture* get_wand_target_picture(canvas* c) {
  if (!c) c = current_canvas;
  if (!c) return nullptr;
  if (!canvas_has_current_layer(c)) return c;
  cruiser* item = c->current_layer;
  if (!item) return nullptr;
  if (item->kind == kind_watercolour_layer || item->kind == kind_liquid_ink_layer) return dynamic_cast<picture*>(item);
  if (item->kind != kind_image_layer) return nullptr;
  auto* layer_picture = dynamic_cast<picture*>(item);
  if (!layer_picture) return nullptr;
  // The first child is committed if there is one, otherwise the layer itself. The current layer is
  // read again afterwards, as the commit may have replaced it.
  cruiser* member = list_head_empty(layer_picture->children) ? item : cruiser::from_link(layer_picture->children.next);
  commit_layer_into_lower(c, member, false);
  return dynamic_cast<picture*>(c->current_layer);
}

void add_wand_colour(uint32_t pixel) {
  MagicWandState& w = magic_wand_state();
  if (!w.colour_set.cells) return;
  if (is_layer(w.target)) pixel = composited_over_white(pixel);
  // A colour sampled twice sets the same bit again, so overlapping samples during a drag do no
  // harm.
  set_colour_set_bit(w.colour_set.cells, wand_cell_of(pixel));
  w.cube_valid = 0;
}

// Makes every cell of the widened set a full member at 255, then lets one falloff pass per axis
// apply the decay. Without both buffers it does nothing and cube_valid stays as it was.
void build_wand_cube() {
  MagicWandState& w = magic_wand_state();
  if (!w.cube.cells || !w.colour_set.cells) return;
  std::memset(w.cube.cells, 0, static_cast<size_t>(kWandCubeBytes));
  // The dilation works in place, so it gets a copy: the sampled set has to survive for a rebuild
  // with other settings or a run without sampling.
  std::vector<uint8_t> dilated(w.colour_set.cells, w.colour_set.cells + kWandColourSetBytes);
  const int32_t j = w.radius[0];
  // Each radius is scaled from colour levels to cells of its own axis. Multiplying first leaves
  // the truncation to the end.
  dilate_color_set(dilated.data(), j * kWandRedCells / kWandCubeDivisor, w.radius[1] * kWandGreenCells / kWandCubeDivisor,
                   w.radius[2] * kWandBlueCells / kWandCubeDivisor);
  for (int32_t cell = 0; cell < kWandCellCount; ++cell)
    if (colour_set_bit(dilated.data(), cell)) {
      // The set counts red + 64 blue + 2048 green, as the cube does.
      w.cube.cells[cell] = 255;
    }
  falloff_cube_axis(w.cube.cells, 0, w.decay[0]);
  falloff_cube_axis(w.cube.cells, 1, w.decay[1]);
  falloff_cube_axis(w.cube.cells, 2, w.decay[2]);
  w.cube_valid = 1;
}

// Any membership above 0 matches, so colours in the feathered fringe count as well as full
// members.
bool wand_color_matches(uint32_t pixel) {
  MagicWandState& w = magic_wand_state();
  if (!w.cube.cells) return false;
  if (!w.cube_valid) build_wand_cube();
  return w.cube.cells[wand_cell_of(pixel)] != 0;
}

// In the mask byte 0 is fully selected and 255 is unselected. Membership 200 gives 55 when
// selecting and 200 when subtracting. cube_valid is not checked here, so the cube has to be built
// beforehand, and selection_style must already be that of the current operation.
uint32_t wand_pixel_mask(uint32_t pixel) {
  const MagicWandState& w = magic_wand_state();
  const int32_t m = w.cube.cells ? wand_cube_membership(w.cube.cells, pixel, w.decay) : 0;
  const uint32_t mask = static_cast<uint32_t>(w.selection_style == 2 ? m : 255 - m);
  return (pixel & 0x00FFFFFF) | (mask << 24);
}

// Hands the event on as well as the point, because run_wand needs it to follow the drag and read
// the modifiers. The result is dropped, so a run that stops early does so silently.
void magic_wand_select(DocMousePoint& point, int16_t style, bool sample) {
  if (!point.doc) return;
  WandRun run;
  run.owner = point.doc;
  run.event = &point;
  run.h = point.doc_h;
  run.v = point.doc_v;
  run.style = style;
  run.sample = sample;
  run_wand(run);
}

// Softens the selection's border with a 3 by 3 average. The area is in canvas coordinates, and the
// mask is the top byte of the canvas's own pixels.
void antialias_wand_selection(const ShortRect& requested) {
  MagicWandState& w = magic_wand_state();
  canvas* c = w.owner ? w.owner : current_canvas;
  IPictureDatabase* db = c ? c->plane_database(plane_colour) : nullptr;
  if (!db || !w.cube.cells) return;
  set_cursor_by_id(kBusyCursor, 0);
  // The blur works in place, so it starts from a newly built cube. Clearing cube_valid at the end
  // keeps the blurred cube from being used for matching.
  build_wand_cube();
  for (int axis = 0; axis < 3; ++axis) blur_cube_axis(w.cube.cells, axis);
  ShortRect area = requested;
  area.top = std::max<int16_t>(area.top, 0);
  area.left = std::max<int16_t>(area.left, 0);
  area.bottom = std::min(area.bottom, c->height);
  area.right = std::min(area.right, c->width);
  const int32_t width = area.right - area.left;
  if (width > 0 && area.bottom > area.top) {
    const size_t n = static_cast<size_t>(width) + 2;
    // Rows have one extra pixel on each side, so x - 1 and x + 1 need no border test. All that
    // lies outside the area reads as 255, unselected, which makes every selected pixel along the
    // area's border an edge pixel.
    std::vector<uint32_t> above(n, 0xFF000000u), current(n), below(n), output(n);
    auto read = [&](int32_t y, std::vector<uint32_t>& row) {
      if (y < area.top || y >= area.bottom) {
        std::fill(row.begin(), row.end(), 0xFF000000u);
        return;
      }
      db->pb_get(static_cast<int16_t>(y), area.left, static_cast<int16_t>(width), row.data() + 1);
      row[0] = row[1] | 0xFF000000u;
      row[n - 1] = row[n - 2] | 0xFF000000u;
    };
    read(area.top, current);
    read(area.top + 1, below);
    for (int32_t y = area.top; y < area.bottom; ++y) {
      output = current;
      for (size_t x = 1; x + 1 < n; ++x) {
        // Unselected pixels are passed over, so the pass can shrink the selection but not extend
        // it.
        if ((current[x] >> 24) == 255) continue;
        const uint32_t neighbours[8] = {above[x - 1], above[x], above[x + 1], current[x - 1],
                                        current[x + 1], below[x - 1], below[x], below[x + 1]};
        bool edge = false;
        int32_t sum = 0;
        for (uint32_t p : neighbours) {
          edge = edge || (p >> 24) == 255;
          sum += static_cast<int32_t>(p >> 24);
        }
        // Just pixels that touch a fully unselected one are averaged; the interior keeps its mask.
        if (!edge) continue;
        const uint32_t masked = wand_pixel_mask(output[x]);
        // The pixel's value from the blurred cube joins its eight neighbours: 0 with three
        // neighbours at 255 and the rest at 0 gives 765 / 9 = 85. The neighbours come from
        // unsmoothed rows, so the result does not depend on the scan order.
        const uint32_t mask = static_cast<uint32_t>((static_cast<int32_t>(masked >> 24) + sum) / 9);
        output[x] = (output[x] & 0x00FFFFFF) | (mask << 24);
      }
      std::vector<uint32_t> stored(static_cast<size_t>(width));
      // Just the mask byte is replaced in the stored pixels; the offset of 1 skips the padding.
      db->pb_get(static_cast<int16_t>(y), area.left, static_cast<int16_t>(width), stored.data());
      for (int32_t x = 0; x < width; ++x)
        stored[static_cast<size_t>(x)] = (stored[static_cast<size_t>(x)] & 0x00FFFFFF) | (output[static_cast<size_t>(x) + 1] & 0xFF000000u);
      db->pb_put(static_cast<int16_t>(y), area.left, static_cast<int16_t>(width), stored.data());
      // Moves down one row by swapping buffers: current becomes above with its unsmoothed masks,
      // below becomes current, and the spare buffer takes row y + 2.
      above.swap(current);
      current.swap(below);
      read(y + 2, below);
    }
  }
  update_canvas_area(c, area);
  w.cube_valid = 0;
  set_cursor_by_id(kDefaultCursorId, 0);
}

bool magic_wand_options_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("magic_wand_options", magic_wand_options_command) == 0 &&
             register_script_opcode(kWandOptionsOpcode, magic_wand_options_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int32_t values[2] = {0, 0};
      int16_t words[2] = {0, 0};
      // The line carries whole units, as it prints them; the record keeps 16.16 values.
      if (!script_parse_fixed_arg(cursor, "tolerance", &values[0], 0.0, kWandSettingLimit / 65536.0)) return false;
      if (!script_parse_fixed_arg(cursor, "feather", &values[1], 0.0, kWandSettingLimit / 65536.0)) return false;
      // This argument carries both flags, hence the range 0 to 3: 2 means contiguous without
      // antialiasing.
      if (!script_parse_short_arg(cursor, "antialias", &words[0], 0, 3)) return false;
      if (!script_parse_short_arg(cursor, "sel_style", &words[1], 0, 2)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{kWandOptionsOpcode, 0, kWandOptionsLength};
      // Written after the whole line has parsed, so a bad line leaves no partial record.
      session_put_bytes(session, &header, 8, kScriptHeader);
      session_put_bytes(session, values, 8, kScriptLongs);
      session_put_bytes(session, words, 4, kScriptWords);
      return true;
    }
    case kScriptPrint: {
      int32_t values[2];
      int16_t words[2];
      if (session_get_bytes(session, values, 8, kScriptLongs) != 0 || session_get_bytes(session, words, 4, kScriptWords) != 0)
        return false;
      char line[128];
      // Whole units are printed, so a recorded 32.5 shows as 33 and becomes 33.0 when the line is
      // parsed again.
      std::snprintf(line, sizeof line, "magic_wand_options tolerance %d feather %d antialias %d sel_style %d\n",
                    wand_round(values[0]), wand_round(values[1]), words[0], words[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int32_t values[2];
      int16_t words[2];
      if (session_get_bytes(session, values, 8, kScriptLongs) != 0 || session_get_bytes(session, words, 4, kScriptWords) != 0)
        return false;
      apply_played_settings(values[0], values[1], words[0]);
      // Kept for the down record, whose playback takes its style from here.
      magic_wand_state().selection_style = words[1];
      return true;
    }
    case kScriptDescribe: {
      const auto at = [&] { return static_cast<int32_t>(session_tell(session)); };
      int32_t value = 0;
      int16_t word = 0;
      // Each label gets its position before the value is read, since the read moves the session
      // on. The order has to match record_options.
      describe_script_long_param(kWandToleranceLabel, at(), 0, kWandSettingLimit);
      if (session_get_bytes(session, &value, 4, kScriptLongs) != 0) return false;
      describe_script_long_param(kWandFeatherLabel, at(), 0, kWandSettingLimit);
      if (session_get_bytes(session, &value, 4, kScriptLongs) != 0) return false;
      describe_script_short_param(kWandFlagsLabel, at(), 0, 3);
      if (session_get_bytes(session, &word, 2, kScriptWords) != 0) return false;
      describe_script_short_param(kWandStyleLabel, at(), 0, 2);
      return session_get_bytes(session, &word, 2, kScriptWords) == 0;
    }
    default:
      return false;
  }
}

bool magic_wand_down_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptRegister:
      return register_script_command_name("magic_wand_down", magic_wand_down_command) == 0 &&
             register_script_opcode(kWandDownOpcode, magic_wand_down_command, kOpcodeNeedsDocument) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      int32_t point[2] = {0, 0};
      if (!script_parse_long_arg(cursor, "h", &point[0], 0, kWandPointLimit)) return false;
      if (!script_parse_long_arg(cursor, "v", &point[1], 0, kWandPointLimit)) return false;
      if (!script_expect_end_of_line(cursor)) return false;
      const ScriptRecordHeader header{kWandDownOpcode, 0, kWandDownLength};
      session_put_bytes(session, &header, 8, kScriptHeader);
      session_put_bytes(session, point, 8, kScriptLongs);
      return true;
    }
    case kScriptPrint: {
      int32_t point[2];
      if (session_get_bytes(session, point, 8, kScriptLongs) != 0) return false;
      char line[96];
      std::snprintf(line, sizeof line, "magic_wand_down h %" PRId32 " v %" PRId32 "\n", point[0], point[1]);
      script_print_line(line);
      return true;
    }
    case kScriptPlay: {
      int32_t point[2];
      if (session_get_bytes(session, point, 8, kScriptLongs) != 0) return false;
      MagicWandState& w = magic_wand_state();
      // Applies the current settings to themselves, so that radii, decay and controls agree with
      // them before the cube is built.
      apply_played_settings(w.tolerance, w.feather, static_cast<int16_t>((w.antialias ? 1 : 0) | (w.contiguous ? 2 : 0)));
      BrslEditArea* area = current_edit_area();
      canvas* c = area ? area->GetCanvas() : nullptr;
      picture* target = c ? get_wand_target_picture(c) : nullptr;
      if (!target) return false;
      if (!w.colour_set.cells || !w.cube.cells) reset_fill_work_buffers();
      // A script played into a picture of another size samples where its strokes land: a point
      // of the canvas is mapped, one of a layer (whose origin was placed by the mapping) scaled.
      const auto* node = static_cast<const PlaybackNode*>(argument);
      // The mapping calls take 16-bit values, so a larger coordinate stays unmapped; run_wand then
      // rejects it as outside the target.
      if (node && node->mapping_active && point[0] <= INT16_MAX && point[1] <= INT16_MAX) {
        if (is_layer(target)) {
          point[0] = scale_recorded_width(node, static_cast<int16_t>(point[0]));
          point[1] = scale_recorded_height(node, static_cast<int16_t>(point[1]));
        } else {
          ShortPoint at;
          at.h = static_cast<int16_t>(point[0]);
          at.v = static_cast<int16_t>(point[1]);
          map_recorded_point(node, &at);
          point[0] = at.h;
          point[1] = at.v;
        }
      }
      // The event stays null, so run_wand subtracts no origin, follows no drag and forces nothing.
      WandRun run;
      run.owner = c;
      run.h = point[0];
      run.v = point[1];
      run.style = w.selection_style;
      run.sample = true;
      return run_wand(run);
    }
    case kScriptDescribe: {
      int32_t point[2];
      return session_get_bytes(session, point, 8, kScriptLongs) == 0;
    }
    default:
      return false;
  }
}
