/*
 * Keeps four lookup tables, shared by the display and by the commands that write them into pixels.
 * Whoever fills the tables also sets the identity flag, which decides whether the display uses
 * them. Applying chooses a target, maps its rows in place and, for a non-zero undo kind, closes or
 * takes back the undo step according to how the pass ended.
 */
#include "color/adjust/tonal_tables.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/dialogs/dialog_items.h"
#include "color/adjust/colour_target.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"

TonalTables tonal_tables;
uint8_t tonal_tables_identity = 1;

namespace {

constexpr int16_t kApplyingProgressTitle = 10;

}  // namespace

// All four tables lie in one block, so a non-null red pointer means that the others are set too,
// and a second call does nothing.
bool allocate_tonal_tables() {
  if (tonal_tables.red) return true;
  auto* block = new (std::nothrow) uint8_t[4 * kTonalTableSize];
  if (!block) return false;
  tonal_tables = TonalTables{block, block + kTonalTableSize, block + 2 * kTonalTableSize, block + 3 * kTonalTableSize};
  return true;
}

void set_tonal_tables_identity() {
  if (!tonal_tables.master) return;
  for (int i = 0; i < kTonalTableSize; ++i) tonal_tables.master[i] = static_cast<uint8_t>(i);
  copy_master_tonal_table();
  tonal_tables_identity = 1;
}

void copy_master_tonal_table() {
  if (!tonal_tables.master) return;
  for (uint8_t* t : {tonal_tables.red, tonal_tables.green, tonal_tables.blue}) std::memcpy(t, tonal_tables.master, kTonalTableSize);
}

bool tonal_tables_shown() { return tonal_tables.red && !tonal_tables_identity; }

TonalPreviewArea tonal_preview_area(const canvas* c) {
  TonalPreviewArea shown;
  if (!c || !tonal_tables_shown()) return shown;
  // The operation rectangle may reach past the canvas, so it is cut to the canvas bounds.
  shown.area = tbx_sect_rect(c->operation_rect, ShortRect{0, 0, c->height, c->width});
  // As the change itself is blended back: only where the area is not a plain rectangle.
  shown.by_selection = c->selection_active && !c->has_sel_rect &&
                       (c->selection_state.mask_selection || canvas_has_active_frisket(c));
  shown.outside = painting_outside_selection(c);
  return shown;
}

void map_rgb_through_tonal_tables(const uint32_t* src, uint32_t* dst, int16_t count) {
  if (!tonal_tables.red) return;
  const uint8_t *r = tonal_tables.red, *g = tonal_tables.green, *b = tonal_tables.blue;
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t v = src[i];
    // Byte 3 comes from the destination, not the source. A value v of 0x80FF4020 takes red[0xFF],
    // green[0x40] and blue[0x20], and its 0x80 is ignored.
    dst[i] = (dst[i] & 0xFF000000u) | static_cast<uint32_t>(r[v >> 16 & 0xFF]) << 16 |
             static_cast<uint32_t>(g[v >> 8 & 0xFF]) << 8 | b[v & 0xFF];
  }
}

void map_mask_through_master_table(const uint32_t* src, uint32_t* dst, int16_t count) {
  if (!tonal_tables.master) return;
  for (int16_t i = 0; i < count; ++i)
    dst[i] = (dst[i] & 0x00FFFFFFu) | static_cast<uint32_t>(tonal_tables.master[src[i] >> 24]) << 24;
}

RowPass apply_tonal_tables_to_target(ColourTarget& t, int16_t undo_kind, int16_t progress_title) {
  if (undo_kind != 0) checkpoint_colour_target(t, undo_kind);
  const bool mask_byte = t.mode == ColourTargetMode::mask_byte;
  // Rows are worked in runs the 16-bit counts of the mappings can take.
  const auto change = [mask_byte](uint32_t* row, int32_t n) {
    // A row of 70000 pixels is worked as runs of 32767, 32767 and 4466; a larger count would not
    // fit int16_t.
    for (int32_t done = 0; done < n; done += 0x7FFF) {
      const auto part = static_cast<int16_t>(std::min<int32_t>(n - done, 0x7FFF));
      if (mask_byte)
        map_mask_through_master_table(row + done, row + done, part);
      else
        map_rgb_through_tonal_tables(row + done, row + done, part);
    }
  };
  const RowPass pass = change_target_rows(t, change, undo_kind != 0 ? progress_title : 0);
  if (undo_kind != 0) {
    // A finished pass closes the step and a pass without memory takes it back. A stopped pass
    // needs neither, its partial change being undone already.
    if (pass == RowPass::done) end_undo_checkpoint();
    if (pass == RowPass::no_memory) undo_last_operation(true);  // nothing, or only some rows, done
  }
  return pass;
}

void apply_tonal_tables(int16_t undo_kind) {
  canvas* c = current_canvas;
  if (!c || !tonal_tables.red) return;
  // An abort flag left by an earlier command would otherwise be taken for a stop of this one.
  clear_user_abort();
  ColourTarget t;
  if (!choose_colour_target(c, LayerConversion::ask, &t)) return;
  apply_tonal_tables_to_target(t, undo_kind, kApplyingProgressTitle);
  show_colour_change(t);
}
