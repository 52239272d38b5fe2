/*
 * Scatters dabs of the current brush at random places over an area until the mouse button is held
 * or a dab limit ends the run, and records the count as a script command. auto_clone starts it
 * interactively and play_auto_clone replays a count; both use run_auto_clone, which checks brush
 * and layer, sets the paint target and opens one undo step. It then paints the area whole, or
 * block by block when the tiles involved would not fit in memory. finish_command records the
 * result and updates the document.
 */
#include "paint/auto_clone.h"

#include <algorithm>
#include <cstdio>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/random_numbers.h"
#include "commands/menu_table.h"
#include "commands/menu_state.h"
#include "content/loaded_nozzle.h"
#include "document/compositing/redraw.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commit.h"
#include "document/tree/canvas.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "paint/brush_host.h"
#include "paint/clone_points.h"
#include "paint/paint_faults.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "paint/stroke_records.h"
#include "plugins/plugin_flags.h"
#include "rip.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/operation_rect.h"
#include "tbx_event.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "Tiles/tile_constants.h"

// Nonzero while a run paints. Clearing it ends a run over the whole area after the current dab,
// and a run in blocks after the current block.
uint8_t auto_clone_running = 0;

namespace {

constexpr int16_t kMethodGrainCloneOpacity = 12;
constexpr int16_t kMethodGrainCloneBandpassOpacity = 14;
constexpr int32_t kFixedOne = 0x10000;
constexpr int16_t kRestoreCursor = -1;
constexpr char kKeyword[] = "auto_clone";
constexpr ScriptRecordHeader kRecordHead{kAutoCloneOpcode, 0, kAutoCloneRecordLength};

uint16_t next_random() { return random16(); }

bool mouse_held() { return paint_faults().mouse_button_held(); }

uint64_t memory_for_app() { return paint_faults().total_memory_for_app(); }

Rect dab_extent(const StructuredCloneParams& params) {
  Rect r{0, 0, 0, 0};
  paint_faults().dab_max_rect(&r, params.cell_width, params.cell_height);
  return r;
}

// The nozzle state as the stroke loop hands it to the engine, copied for every call.
StructuredCloneParams current_nozzle() { return nozzle_params; }

void alert(int16_t number) { show_alert(number); }

void set_cursor(int16_t id) { set_cursor_by_id(id, 0); }

void menus_enabled(bool on) { disable_main_menus(!on); }

// The area grown by the dab's largest extent and one more pixel on each side.
ShortRect grown_area(const ShortRect& area) {
  // The extent lies around the dab's position, so its sides are added: an area from 100 to 200
  // with an extent of -15 to 15 grows to 84 to 216.
  const Rect e = dab_extent(current_nozzle());
  return ShortRect{static_cast<int16_t>(area.top - 1 + e.top), static_cast<int16_t>(area.left - 1 + e.left),
                   static_cast<int16_t>(area.bottom + 1 + e.bottom),
                   static_cast<int16_t>(area.right + 1 + e.right)};
}

// Subtracting the origins from canvas coordinates gives coordinates in the target; on the canvas
// itself both are 0. The answer follows paint_target, so set_paint_target has to run before the
// origins are used.
bool target_is_layer() {
  return paint_target && paint_target != static_cast<picture*>(paint_canvas);
}
int16_t origin_h() { return target_is_layer() ? paint_target->origin_h : 0; }
int16_t origin_v() { return target_is_layer() ? paint_target->origin_v : 0; }

// Tiles of 240 x 240 the rectangle touches inside a picture of the given size.
uint64_t tiles_touched(const ShortRect& r, int16_t height, int16_t width) {
  const ShortRect bounds{0, 0, height, width};
  ShortRect in;
  if (!tbx_intersect_rect(&r, &bounds, &in) || tbx_empty_rect(in)) return 0;
  // The bottom is exclusive, hence the - 1: rows 200 to 480 give 479 / 240 - 200 / 240 + 1 = 2
  // tile rows.
  const int32_t rows = (in.bottom - 1) / RIP::kTileSide - in.top / RIP::kTileSide + 1;
  const int32_t columns = (in.right - 1) / RIP::kTileSide - in.left / RIP::kTileSide + 1;
  return static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns);
}

// The selections decide the area: the selection, the current layer's bounds or the whole canvas.
bool operation_area(canvas* c, bool* on_current_layer) {
  // Callers that want the rectangle itself read c->operation_rect after this call.
  uint8_t rectangular = 0, has_layer = 0;
  const bool found = compute_operation_rect(c, &rectangular, &has_layer, nullptr, nullptr, false);
  *on_current_layer = has_layer != 0;
  return found;
}

// What the run would paint, as an item of the stack: groups, shapes and text have no pixels of
// their own, so the paint picture falls back to the canvas while one of them is current.
cruiser* paint_item(canvas* c, picture* p) {
  if (p == static_cast<picture*>(c) && c->current_layer && !dynamic_cast<picture*>(c->current_layer))
    return c->current_layer;
  return p;
}

bool has_payload(const cruiser* item) {
  // Decides whether an image layer must be committed before it can be painted on.
  const auto* l = dynamic_cast<const layer*>(item);
  return l && !l->is_canvas && l->transform_state > 0 && l->framed;
}

// The plug-in host clears its painted-by-plug-in state once the layer's plug-in lets go.
void unlock_painted_plugin(picture* locked) {
  // Null means that no lock was taken, so the exits of run_auto_clone can call this without
  // asking.
  if (!locked) return;
  if (auto* d = dynamic_cast<cruiser_plugin*>(locked)) unlock_layer_plugin(d);
}

// One dab at a random place of a block (target coordinates); random16 is drawn in a fixed order
// (h, v, then the five dab values) so a replay from the same generator state repeats the run.
void paint_random_dab(const ShortRect& block) {
  const int32_t r1 = next_random();
  const int32_t r2 = next_random();
  // The random value is a 16-bit fraction below one in 16.16 fixed point. For a block from 100 to
  // 300, 0x8000 gives 100 + 0.5 * 200 = 200, and the largest value still falls short of 300.
  const int32_t h = (int32_t{block.left} << 16) + tbx_fixed_mul(r1, (block.right - block.left) << 16);
  const int32_t v = (int32_t{block.top} << 16) + tbx_fixed_mul(r2, (block.bottom - block.top) << 16);
  StructuredCloneParams params = current_nozzle();
  const int32_t r3 = next_random();
  const int32_t r4 = next_random();
  const int32_t r5 = next_random();
  const int32_t r6 = next_random();
  const int32_t r7 = next_random();
  Rect dirty{0, 0, 0, 0};
  const DabPosition at{h, v};
  // The dirty rectangle is not used; the paint loops redraw larger areas at intervals instead.
  paint_faults().dab_of_paint(at, &dirty, r3, r4, kFixedOne, kFixedOne, r5, r6, r7, false, params);
}

void show_rect(canvas* c, const ShortRect& r) {
  update_canvas_rect(c, nullptr, &r, false, false);
  redraw_canvas_rect(c, &r, nullptr);
}

int32_t paint_in_one_piece(canvas* c, const ShortRect& target_area, const ShortRect& affected,
                           bool limited, int32_t limit) {
  int32_t count = 0;
  // The loop paints before it tests, so without this return a limit of 0 would still paint one
  // dab.
  if (limited && limit <= 0) return 0;
  auto_clone_running = 1;
  uint32_t next_update = tbx_ticks_since_start() + kAutoCloneUpdateTicks;
  while (auto_clone_running) {
    paint_random_dab(target_area);
    ++count;
    const uint32_t now = tbx_ticks_since_start();
    // The screen follows at intervals rather than after each dab. Dabs painted since the last
    // redraw are left to the update in finish_command.
    if (now > next_update) {
      show_rect(c, affected);
      next_update = now + kAutoCloneUpdateTicks;
    }
    if (mouse_held() || (limited && count >= limit)) auto_clone_running = 0;
  }
  return count;
}

struct BlockGrid {
  int32_t columns = 1;
  int32_t rows = 1;
};

// Block (column, row) of the grid in canvas coordinates. The last column and row take the
// remainder of the integer division, so the blocks cover the whole area.
ShortRect block_of(const ShortRect& area, const BlockGrid& g, int32_t column, int32_t row) {
  // An area 1000 wide in 3 columns gives a step of 333: the blocks start at 0, 333 and 666, and
  // the last runs on to 1000.
  const int32_t bw = (area.right - area.left) / g.columns;
  const int32_t bh = (area.bottom - area.top) / g.rows;
  ShortRect b;
  b.left = static_cast<int16_t>(area.left + column * bw);
  b.top = static_cast<int16_t>(area.top + row * bh);
  b.right = column == g.columns - 1 ? area.right : static_cast<int16_t>(std::min<int32_t>(b.left + bw, area.right));
  b.bottom = row == g.rows - 1 ? area.bottom : static_cast<int16_t>(std::min<int32_t>(b.top + bh, area.bottom));
  return b;
}

// Blocks are measured one at a time, since the memory has to hold the tiles of a single block and
// not of the whole area.
bool every_block_fits(const ShortRect& area, const BlockGrid& g) {
  for (int32_t row = 0; row < g.rows; ++row)
    for (int32_t column = 0; column < g.columns; ++column) {
      ShortRect ignored;
      if (!auto_clone_area_fits_memory(block_of(area, g, column, row), &ignored)) return false;
    }
  return true;
}

// Grows the grid one column or row at a time, wider blocks first splitting across, until every
// block fits or the grid has one block per tile of the target.
BlockGrid choose_grid(const ShortRect& area) {
  // Rounded up, so that a partly filled tile counts: a target 500 wide has (500 + 239) / 240 = 3
  // tile columns.
  const int32_t tile_columns = std::max(1, (paint_target->width + RIP::kTileSide - 1) / RIP::kTileSide);
  const int32_t tile_rows = std::max(1, (paint_target->height + RIP::kTileSide - 1) / RIP::kTileSide);
  BlockGrid g;
  for (;;) {
    // The whole area has already failed the test, so the grid is split before it is tried. With
    // enough tiles, 1000 by 400 goes to 2 columns (500 by 400), then 3 (333 by 400), and then,
    // being taller than wide, to 2 rows.
    const int32_t bw = (area.right - area.left) / g.columns;
    const int32_t bh = (area.bottom - area.top) / g.rows;
    if (bw > bh && g.columns < tile_columns) ++g.columns;
    else if (g.rows < tile_rows) ++g.rows;
    else if (g.columns < tile_columns) ++g.columns;
    else break;
    if (every_block_fits(area, g)) break;
  }
  return g;
}

int32_t paint_in_blocks(canvas* c, const ShortRect& area, bool limited, int32_t limit) {
  const BlockGrid g = choose_grid(area);
  // A limit of 1000 on a 2 by 2 grid gives 250 dabs a block. The division drops any remainder, so
  // the number painted can differ from the limit, and the returned total is the number painted.
  const int32_t per_block = limited ? limit / (g.columns * g.rows) : 0;
  const int16_t dh = static_cast<int16_t>(-origin_h());
  const int16_t dv = static_cast<int16_t>(-origin_v());
  int32_t total = 0;
  int32_t calibrated = -1;
  if (limited && limit <= 0) return 0;
  auto_clone_running = 1;
  while (auto_clone_running) {
    for (int32_t row = 0; row < g.rows && auto_clone_running; ++row)
      for (int32_t column = 0; column < g.columns && auto_clone_running; ++column) {
        const ShortRect block = block_of(area, g, column, row);
        // An area with fewer pixels across than the grid has columns gives a step of 0, and so
        // blocks without width.
        if (tbx_empty_rect(block)) continue;
        // Dabs are placed in target coordinates, while the redraw below needs the block in canvas
        // coordinates.
        const ShortRect in_target = tbx_moved_rect(block, dh, dv);
        // The first block that is not empty sets the dab count for all later ones: its share of
        // the limit or, without a limit, what it manages in kAutoCloneUpdateTicks. Repeating the
        // count rather than the time keeps the blocks evenly covered even if some paint more
        // slowly.
        if (calibrated < 0) {
          const uint32_t start = tbx_ticks_since_start();
          int32_t n = 0;
          do {
            paint_random_dab(in_target);
            ++n;
            ++total;
          } while (limited ? total < per_block : tbx_ticks_since_start() - start < kAutoCloneUpdateTicks);
          calibrated = n;
        } else {
          for (int32_t k = 0; k < calibrated; ++k) paint_random_dab(in_target);
          total += calibrated;
        }
        show_rect(c, grown_area(block));
        // Tested after a whole block, so a block once started gets its full number of dabs.
        if (mouse_held()) auto_clone_running = 0;
      }
    // With a limit, one pass over the grid is the whole run; without one, the passes repeat until
    // the button is held.
    if (limited) auto_clone_running = 0;
  }
  return total;
}

void record_count(int32_t count) {
  // The header goes first and the count after it, in the layout that kScriptParse writes and from
  // which kScriptPlay reads the count.
  record_to_all_sessions(&kRecordHead, static_cast<int32_t>(sizeof kRecordHead), kScriptHeader);
  record_to_all_sessions(&count, static_cast<int32_t>(sizeof count), kScriptLongs);
}

void finish_command(canvas* c, const ShortRect& affected, int32_t count) {
  // The number painted is recorded, not the number asked for: an interactive run has no number of
  // its own until the mouse ends it, and the replay takes this one as its limit.
  record_count(count);
  // The rectangle stays empty when run_auto_clone gave up before measuring it.
  if (!tbx_empty_rect(affected)) update_canvas_area(c, affected);
  set_document_changed(c->document_changed, true);
  update_menu_state();
}

}  // namespace

bool clone_source_applies() {
  if (!clone_source) return false;
  // True when the brush samples its colour from the source or uses one of the cloning methods. The
  // source's tiles then count towards the memory, and the clone points must be ready before a run.
  const BrushVariantRecord& b = current_brush_variant;
  return b.clone_sample != 0 || b.pen_type == brush::kMethodCloneOpacity ||
         b.pen_type == kMethodGrainCloneOpacity || b.pen_type == brush::kMethodCloneFlatOverwrite ||
         b.pen_type == kMethodGrainCloneBandpassOpacity;
}

bool auto_clone_area_fits_memory(const ShortRect& area, ShortRect* affected) {
  // Dabs centred near the edge spill over it, so the memory is judged for the grown area.
  const ShortRect grown = grown_area(area);
  if (affected) *affected = grown;
  // Must come before the origins are read. If it leaves no target, no tiles are counted and the
  // area is taken to fit.
  set_paint_target();
  uint64_t tiles = 0;
  if (paint_target) {
    const int16_t oh = origin_h();
    const int16_t ov = origin_v();
    const ShortRect in_target = tbx_moved_rect(grown, -oh, -ov);
    const ShortRect bounds{0, 0, paint_target->height, paint_target->width};
    ShortRect r;
    if (tbx_intersect_rect(&in_target, &bounds, &r) && !tbx_empty_rect(r)) {
      tiles += tiles_touched(r, paint_target->height, paint_target->width);
      if (clone_source_applies()) {
        // Back from target to canvas coordinates and on to the source: a left side of 10 with
        // origin_h 50 and offset_h 200 gives 260. Parts that fall outside the source cost nothing,
        // as tiles_touched clips them.
        const ShortRect on_source = tbx_moved_rect(r, oh + clone_points.offset_h, ov + clone_points.offset_v);
        tiles += tiles_touched(on_source, clone_source->height, clone_source->width);
      }
    }
  }
  return memory_for_app() >= tiles * kAutoCloneTileBytes;
}

int32_t run_auto_clone(const ShortRect& area, ShortRect* affected, bool count_limited,
                       int32_t dab_limit) {
  if (affected) *affected = ShortRect{};
  canvas* c = current_canvas;
  if (!c || tbx_empty_rect(area)) return 0;
  bool on_layer = false;
  operation_area(c, &on_layer);
  picture* p = current_paint_picture();
  cruiser* item = p ? paint_item(c, p) : nullptr;
  picture* locked = nullptr;
  bool convert = false;
  // Wet brushes and watercolour layers go only with each other: a wet brush is refused elsewhere,
  // and another brush is refused on such a layer.
  if (current_brush_variant.wet) {
    if (!on_layer || !item || item->kind != kind_watercolour_layer) {
      alert(kAlertWetBrushNeedsWatercolour);
      return 0;
    }
  } else if (on_layer && item) {
    switch (item->kind) {
      case kind_watercolour_layer:
        alert(kAlertNotWatercolourBrush);
        return 0;
      case kind_group:
        return 0;
      case kind_dynamic_layer: {
        // A dynamic layer painted by its plug-in stays as it is and is locked for the run; any
        // other dynamic layer must first be committed.
        if (dynamic_layer_painted_by_plugin) {
          if (auto* d = dynamic_cast<cruiser_plugin*>(p)) lock_layer_plugin(d);
          locked = p;
        } else {
          convert = true;
        }
        break;
      }
      case kind_image_layer:
        convert = has_payload(item);
        break;
      default:
        convert = true;
        break;
    }
  }
  // A replay commits without asking, while an interactive run lets the user decline. The lock and
  // the conversion exclude each other in the switch above, so this return leaves no lock behind.
  if (convert && !(count_limited ? commit_layer(item) : confirm_commit_layer(item))) return 0;

  // Every return from here gives back the plug-in lock taken above.
  int32_t count = 0;
  if (!set_paint_target()) {
    error_alert(kErrorNoPaintTarget);
    unlock_painted_plugin(locked);
    return 0;
  }
  if (clone_source_applies()) {
    // Clone type 0 starts with no offsets, so the source is read at the place that is painted, and
    // no point is left pending.
    if (current_brush_variant.clone_type == 0) {
      clone_points.offset_v = clone_points.offset_h = 0;
      clone_points.second_offset_v = clone_points.second_offset_h = 0;
      clone_points.dest_remaining = 0;
    }
    // Other clone types keep their points; while some are outstanding, the run stops with a beep
    // instead of painting from offsets that are not final.
    if (clone_points.dest_remaining != 0) {
      tbx_beep(1);
      unlock_painted_plugin(locked);
      return 0;
    }
  }
  if (current_brush_variant.stroke_type == brush::kStrokeImageHose && !nozzle_params.nozzle) {
    // The nozzle is tested again after loading, because the dabs need the nozzle itself and not
    // just a loader that reports success.
    const bool loaded = show_alert_style2(kAlertNoNozzle) == 1 && load_current_nozzle() && nozzle_params.nozzle;
    if (!loaded) {
      unlock_painted_plugin(locked);
      return 0;
    }
  }

  set_cursor(kBusyCursorId);
  menus_enabled(false);
  begin_stroke_undo(kAutoCloneOpcode);
  ShortRect grown;
  const bool fits = auto_clone_area_fits_memory(area, &grown);
  if (affected) *affected = grown;
  // paint_in_one_piece expects target coordinates, so the area is moved here; paint_in_blocks
  // takes canvas coordinates and moves each block itself.
  if (fits)
    count = paint_in_one_piece(c, tbx_moved_rect(area, -origin_h(), -origin_v()), grown, count_limited, dab_limit);
  else
    count = paint_in_blocks(c, area, count_limited, dab_limit);
  auto_clone_running = 0;
  // The run is one undo step, closed here as a stroke's is at pen-up.
  if (stroke_undo_open) {
    end_undo_checkpoint();
    stroke_undo_open = 0;
  }
  menus_enabled(true);
  set_cursor(kRestoreCursor);
  unlock_painted_plugin(locked);
  return count;
}

void auto_clone() {
  canvas* c = current_canvas;
  const int32_t dab_type = current_brush_variant.dab_type;
  // Other dab types leave before anything is painted or recorded.
  if (!c || dab_type < 0 || dab_type > brush::kLastClassicDabType) return;
  bool on_layer = false;
  operation_area(c, &on_layer);
  // In the two selection modes the dabs are spread over the whole canvas; otherwise over the
  // rectangle operation_area has just computed.
  const uint8_t mode = c->selection_state.draw_mode;
  const ShortRect area = mode == kDrawInsideSelection || mode == kDrawOutsideSelection
                             ? ShortRect{0, 0, c->height, c->width}
                             : c->operation_rect;
  ShortRect affected;
  const int32_t count = run_auto_clone(area, &affected, false, 0);
  finish_command(c, affected, count);
}

void play_auto_clone(int32_t count) {
  canvas* c = current_canvas;
  if (!c) return;
  bool on_layer = false;
  // Called first so that operation_rect matches the current selection and layer.
  operation_area(c, &on_layer);
  const ShortRect area = c->operation_rect;
  ShortRect affected;
  const int32_t painted = run_auto_clone(area, &affected, true, count);
  finish_command(c, affected, painted);
}

bool auto_clone_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  int32_t count = 0;
  switch (mode) {
    // The opcode is registered only if the keyword was accepted.
    case kScriptRegister:
      return register_script_command_name(kKeyword, auto_clone_command) == 0 &&
             register_script_opcode(kAutoCloneOpcode, auto_clone_command, kAutoCloneOpcodeFlags) == 0;
    case kScriptParse: {
      auto* cursor = static_cast<ScriptTextCursor*>(argument);
      // A line such as auto_clone 500 is stored as the header and the long 500; further words
      // after the number make it fail.
      if (!script_parse_long_arg(cursor, nullptr, &count, 0, -1) || !script_expect_end_of_line(cursor))
        return false;
      ScriptRecordHeader head = kRecordHead;
      return session_put_bytes(session, &head, static_cast<int32_t>(sizeof head), kScriptHeader) &&
             session_put_bytes(session, &count, static_cast<int32_t>(sizeof count), kScriptLongs);
    }
    case kScriptPrint: {
      // session_get_bytes returns 0 on success, while the result of session_put_bytes above is
      // taken as true for success.
      if (session_get_bytes(session, &count, static_cast<int32_t>(sizeof count), kScriptLongs) != 0) return false;
      // The longest line, with a count of -2147483648, takes 24 bytes including the newline and
      // the closing zero.
      char line[32];
      std::snprintf(line, sizeof line, "auto_clone %ld\n", static_cast<long>(count));
      script_print_line(line);
      return true;
    }
    case kScriptPlay:
      if (session_get_bytes(session, &count, static_cast<int32_t>(sizeof count), kScriptLongs) != 0) return false;
      play_auto_clone(count);
      return true;
    case kScriptDescribe:
      describe_script_long_param(kAutoCloneParamLabel, static_cast<int32_t>(session_tell(session)), 1,
                                 kAutoCloneMostDabs);
      return true;
    // Modes without a case of their own count as handled, not as failures.
    default:
      return true;
  }
}
