/*
 * Replaces each colour in the fill target with the nearest swatch of the current set, as one
 * undoable and recordable command. The fill code asks a row source for pixels; that source reads
 * the target's own row, maps it through a small cache and reports progress. A cancel lets the fill
 * run out and then undoes it.
 */
#include "color/sets/posterize_color_set.h"

#include <algorithm>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/color_commands.h"
#include "color/sets/color_set.h"
#include "color/sets/color_set_editing.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/fill_command.h"
#include "PicDB/picture_database.h"
#include "paint/paint_target.h"
#include "scripts/session_script.h"
#include "selection/fills/fill_kernels.h"
#include "selection/operation_rect.h"
#include "selection/seed_fill.h"

namespace {

constexpr int16_t kEmptyColorSetMessage = 457;
constexpr int16_t kProgressTitleList = 1;
constexpr int16_t kProgressTitleItem = 272;

}  // namespace

uint32_t nearest_swatch_colour(uint32_t colour) {
  bool exact = false;
  uint32_t swatch = 0;
  std::string name;
  // If no swatch is found, the colour comes back unchanged.
  return find_nearest_swatch(colour & 0x00FFFFFFu, &exact, &swatch, &name) ? swatch : colour;
}

// Remembers four colours so that runs of equal pixels skip the search through the set. When full,
// the entry with the fewest uses is replaced, the lowest slot winning a tie: uses of 5, 1, 3 and 1
// give up slot 1. The cache must not outlive a change of the set, or it would return old swatches.
uint32_t PosterizeCache::Nearest(uint32_t colour) {
  for (int32_t i = 0; i < filled_; ++i)
    if (entries_[i].source == colour) {
      ++entries_[i].uses;
      return entries_[i].result;
    }
  const uint32_t result = nearest_swatch_colour(colour);
  int32_t slot = filled_;
  if (filled_ < 4) {
    ++filled_;
  } else {
    slot = 0;
    for (int32_t i = 1; i < 4; ++i)
      if (entries_[i].uses < entries_[slot].uses) slot = i;
  }
  entries_[slot] = Entry{colour, result, 1};
  return result;
}

void posterize_using_color_set() {
  const CurrentColorSet& set = current_color_set_state();
  canvas* c = current_canvas;
  if (!set.block || !c) return;
  if (set.count == 0) {
    error_alert(kEmptyColorSetMessage);
    return;
  }
  PreserveTransparencyKept preserve;
  if (!choose_fill_target(c)) return;
  // Only the colour changes: the selection mask or the layer's transparency in the top byte stays.
  layer_preserve_transparency = 1;
  picture* target = fill_state().fill_target;
  PosterizeCache cache;
  unsigned char title[256] = {};
  get_indexed_pstring(title, kProgressTitleList, kProgressTitleItem);
  begin_progress(title);
  bool cancelled = false;
  // At least 1, because the progress is divided by it.
  const int32_t height = c->height > 0 ? c->height : 1;
  const FillSourceRow source = [&](int16_t y, int16_t left, int16_t count, uint32_t* out) {
    target->plane_database(plane_colour)->pb_get(y, left, count, out);
    // After a cancel the remaining rows pass through unchanged; the whole edit is undone below.
    if (cancelled) return;
    for (int16_t i = 0; i < count; ++i) out[i] = cache.Nearest(out[i] & 0x00FFFFFFu);
    // Progress runs from 0 to 65535: row 300 of 600 gives 32768.
    const auto progress = static_cast<uint16_t>(std::min<int64_t>(0xFFFF, (static_cast<int64_t>(y) << 16) / height));
    // Once true it stays true, because later rows return before reaching this line.
    cancelled = set_progress(progress, true);
  };
  // Without a selection every pixel's mask byte reads as unselected, so only a selection goes
  // through the mask; otherwise the whole area is written.
  uint8_t plain = 0, on_layer = 0, on_channel = 0;
  compute_operation_rect(c, &plain, &on_layer, &on_channel, nullptr, false);
  const ShortRect& area = fill_state().fill_bounds;
  const bool done = plain ? fill_rect(area, source, 1.0, kPosterizeColorSetOpcode)
                          : fill_rect_masked(area, source, false, 1.0, kPosterizeColorSetOpcode);
  end_progress();
  if (cancelled) {
    undo_last_operation(true);
    // The request has been dealt with by the undo, so it is cleared and does not carry over into
    // later work.
    user_abort_requested = 0;
    return;
  }
  // Comes before the test of done, so the checkpoint is closed even when the fill failed. Only a
  // finished fill marks the document changed and is recorded.
  end_undo_checkpoint();
  if (!done) return;
  update_canvas_area(c, c->operation_rect);
  set_document_changed(c->document_changed, true);
  record_opcode(kPosterizeColorSetOpcode);
  update_menu_state();
}
