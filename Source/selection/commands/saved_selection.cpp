/*
 * Keeps a canvas's selection when it is removed and puts it back on request. remove_selection
 * copies flags, bounds, friskets and mask bytes into a SavedSelection hung on the canvas, and only
 * then clears the live state. reselect and restore_saved_selection both go through put_back, which
 * copies out of the record without emptying it, so the same selection can be brought back again.
 * The record lasts until a newer removal replaces it or delete_saved_selection drops it.
 */
#include "selection/commands/saved_selection.h"

#include "scripts/bare_script_command.h"

#include <algorithm>
#include <new>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/draw_mode.h"
#include "selection/frisket.h"
#include "selection/marquee.h"
#include "selection/private_clipboard.h"
#include "selection/selection_mask.h"
#include "selection/selection_state.h"

namespace {

// The result can be empty or inverted when the rectangle lies outside the canvas: left 120, right
// 150 on a canvas 100 wide gives left 120, right 100. Callers test it with has_width before taking
// a size from it.
ShortRect clamped(ShortRect r, const canvas* c) {
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  r.bottom = std::min(r.bottom, c->height);
  r.right = std::min(r.right, c->width);
  return r;
}

// Despite the name, the height has to be positive too.
bool has_width(const ShortRect& r) { return r.left < r.right && r.top < r.bottom; }

}  // namespace

SavedSelection::~SavedSelection() { release_saved_selection(*this); }

void save_selection_for_reselect(SavedSelection& saved, canvas* c, bool whole) {
  release_saved_selection(saved);
  if (!c) return;
  saved.owner = c;
  saved.saved_friskets_rasterised = c->selection_state.friskets_rasterised ? 1 : 0;
  saved.saved_mask_selection = c->selection_state.mask_selection ? 1 : 0;
  saved.saved_has_sel_rect = c->has_sel_rect ? 1 : 0;
  saved.saved_mask_bounds = c->mask_bounds;
  copy_frisket_list(saved.saved_friskets, c->frisket_list);
  saved.saved_rect = whole ? ShortRect{0, 0, c->height, c->width} : clamped(c->mask_bounds, c);
  const ShortRect r = saved.saved_rect;
  // Flags, bounds and friskets are already stored here, so an empty area, a missing plane or short
  // memory costs only the mask bytes; the rest can still be brought back.
  if (!has_width(r)) return;
  IPictureDatabase* from = c->plane_database(plane_colour);
  if (!from) return;
  // A rectangle with top 10, left 20, bottom 60, right 120 gives w 100 and h 50; canvas row 10
  // becomes row 0 of the kept database and column 20 its column 0.
  const auto w = static_cast<int16_t>(r.right - r.left), h = static_cast<int16_t>(r.bottom - r.top);
  std::vector<uint32_t> row;
  try {
    row.resize(static_cast<size_t>(w));
  } catch (const std::bad_alloc&) {
    return;
  }
  IPictureDatabase* kept = IRIP::CreatePictureDatabase(w, h, 0xFF000000, tdt_pixel32, 0.0, 0.0);
  if (!kept || !saved.saved_mask.adopt(kept, nullptr)) return;
  for (int16_t i = 0; i < h; ++i) {
    from->pb_get(static_cast<int16_t>(r.top + i), r.left, w, row.data());
    kept->pb_put_alpha(i, 0, w, row.data());
  }
}

bool saved_selection_has_content(const SavedSelection& saved) {
  return !list_head_empty(saved.saved_friskets) || saved.saved_mask_selection != 0;
}

namespace {

// Flags, bounds, friskets and the kept mask bytes back into the canvas.
void put_back(SavedSelection& saved) {
  canvas* c = saved.owner;
  c->selection_state.friskets_rasterised = saved.saved_friskets_rasterised;
  c->selection_state.mask_selection = saved.saved_mask_selection;
  // pixel_mask has no field of its own in the record; it follows the mask selection flag.
  c->selection_state.pixel_mask = saved.saved_mask_selection;
  c->has_sel_rect = saved.saved_has_sel_rect;
  c->mask_bounds = saved.saved_mask_bounds;
  // The canvas's present friskets are freed first, since the copies replace them and are not added
  // to them.
  if (!list_head_empty(c->frisket_list)) free_frisket_list(c->frisket_list);
  copy_frisket_list(c->frisket_list, saved.saved_friskets);
  // The canvas may have become smaller since the save. Top and left were already at least 0, so
  // only bottom and right can move, and kept row 0 still belongs to r.top: rows 10 to 60 on a
  // canvas now 40 high put back kept rows 0 to 29.
  saved.saved_rect = clamped(saved.saved_rect, c);
  const ShortRect r = saved.saved_rect;
  IPictureDatabase* kept = saved.saved_mask.database();
  IPictureDatabase* to = c->plane_database(plane_colour);
  if (has_width(r) && kept && to) {
    const auto w = static_cast<int16_t>(r.right - r.left);
    std::vector<uint32_t> row;
    try {
      row.resize(static_cast<size_t>(w));
      for (int16_t d = 0; r.top + d < r.bottom; ++d) {
        kept->pb_get(d, 0, w, row.data());
        to->pb_put_alpha(static_cast<int16_t>(r.top + d), r.left, w, row.data());
      }
    } catch (const std::bad_alloc&) {
      // Flags, bounds and friskets are back all the same.
    }
  }
}

}  // namespace

void restore_saved_selection(SavedSelection& saved) {
  canvas* c = saved.owner;
  if (!c) return;
  put_back(saved);
  // Painting is already restricted, so the draw mode in force is left alone, and the marquee with
  // it.
  if (c->draw_restricted) return;
  CanvasSelectionState& s = c->selection_state;
  if ((s.friskets_rasterised || s.mask_selection) && c->has_sel_rect) s.marquee = c->mask_bounds;
  apply_draw_mode(c, 2);
}

void release_saved_selection(SavedSelection& saved) {
  saved.saved_mask.release();
  // A fresh database and an initialised list leave the record ready to be filled again, and let
  // the destructor run after an explicit release.
  saved.saved_mask = picture_database{};
  if (!list_head_empty(saved.saved_friskets)) free_frisket_list(saved.saved_friskets);
  list_head_init(saved.saved_friskets);
}

void delete_saved_selection(canvas* c) {
  if (!c) return;
  delete c->saved_selection;
  c->saved_selection = nullptr;
}

void remove_selection(canvas* c) {
  if (!c) return;
  if (canvas_has_selection(c, nullptr)) {
    delete_saved_selection(c);
    // If this allocation fails the selection is still removed; there is just nothing for Reselect
    // to bring back.
    c->saved_selection = new (std::nothrow) SavedSelection;
    // Must come before the clearing below, because it reads the flags, mask bounds, mask bytes and
    // friskets that are about to go.
    if (c->saved_selection) save_selection_for_reselect(*c->saved_selection, c, false);
    apply_draw_mode(c, 0);
    CanvasSelectionState& s = c->selection_state;
    c->selection_active = 0;
    s.friskets_rasterised = 0;
    s.mask_selection = 0;
    s.pixel_mask = 0;
    c->has_sel_rect = 0;
    show_marquee(c, false);
    // The bounds are needed to reset the mask, so they are cleared only after fill_mask_rect has
    // run.
    ShortRect bounds = c->mask_bounds;
    fill_mask_rect(c, &bounds);
    c->mask_bounds = ShortRect{};
    if (!list_head_empty(c->frisket_list)) clear_picture_friskets(c);
    c->invalidate_window();
    record_opcode(kRemoveSelectionOpcode);
  }
  refresh_edit_command_sources();
}

void reselect(canvas* c) {
  if (!c) return;
  // Without a record of its own the canvas keeps its present state, and the steps below work on
  // whatever selection it has.
  if (c->saved_selection && c->saved_selection->owner == c) put_back(*c->saved_selection);
  const CanvasSelectionState& s = c->selection_state;
  // Friskets alone are not enough to go on: one of the two flags must be set. On this path the
  // window is redrawn, but the draw mode stays and no opcode is recorded.
  if (c->draw_restricted || (!s.friskets_rasterised && !s.mask_selection)) {
    c->invalidate_window();
    return;
  }
  if (c->has_sel_rect) c->selection_state.marquee = c->mask_bounds;
  apply_draw_mode(c, 2);
  c->invalidate_window();
  record_opcode(kReselectOpcode);
}

namespace {

bool remove_selection_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kRemoveSelectionOpcode, "remove_selection\n", [] {
    if (current_canvas) remove_selection(current_canvas);
  });
}

bool reselect_command(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  return bare_script_command(mode, session, argument, kReselectOpcode, "reselect\n", [] {
    if (current_canvas) reselect(current_canvas);
  });
}

}  // namespace

bool register_saved_selection_script_commands() {
  bool ok = true;
  // Within a command, a failed name registration skips its opcode. With ok standing last, a
  // failure here does not keep reselect from being registered, yet the result stays false.
  if (script_opcode_handler(kRemoveSelectionOpcode) != remove_selection_command)
    ok = register_script_command_name("remove_selection", remove_selection_command) == 0 &&
         register_script_opcode(kRemoveSelectionOpcode, remove_selection_command, kOpcodeNeedsDocument) == 0 && ok;
  if (script_opcode_handler(kReselectOpcode) != reselect_command)
    ok = register_script_command_name("reselect", reselect_command) == 0 &&
         register_script_opcode(kReselectOpcode, reselect_command, kOpcodeNeedsDocument) == 0 && ok;
  return ok;
}
