// The private opaque copy of a canvas's clone-source layer, which clone brushes sample.
#include <algorithm>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "commands/control_binding.h"
#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "content/current_nozzle.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerTreeIterator.h"
#include "paint/clone_points.h"
#include "PicDB/picture_database.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"

namespace {

void redraw_clone_controls() { redraw_bound_controls(kCloneSourceControls, false); }

// Closes the copy's window without asking (its document goes with it); a copy that never got a
// window has no other owner.
void drop_copy(canvas*& copy) {
  if (!copy) return;
  // Cleared before the canvas is destroyed, so the global never points at a dead copy.
  if (clone_source == copy) clone_source = nullptr;
  if (copy->window) {
    copy->window->Close(false);
  } else {
    release_cruiser(copy);
  }
  // The parameter is a reference, so this also clears the caller's clone_copy member.
  copy = nullptr;
}

// Flagged items that are not pictures are passed over; null means no usable layer was found.
cruiser* first_clone_source_layer(canvas& c) {
  LayerTreeIterator walk;
  walk.Init(&c.children, false, true);
  for (cruiser* item = walk.Next(); item; item = walk.Next())
    if ((item->flags & kCloneSourceFlag) && dynamic_cast<picture*>(item)) return item;
  return nullptr;
}

}  // namespace

// Rebuilds the copy from the flagged layer, reusing the old canvas when its size still matches.
// Rows and columns the layer does not cover become paper.
void canvas::sync_clone_source_layer() {
  // Cleared even if the steps below fail; use_as_clone_source still tries again then, because
  // clone_copy is null.
  clone_source_stale = 0;
  picture* source = dynamic_cast<picture*>(first_clone_source_layer(*this));
  if (!source || !source->plane_database(plane_colour)) {
    redraw_clone_controls();
    drop_copy(clone_copy);
    return;
  }
  // The overlap of the layer with the canvas, in canvas rows and columns.
  const int32_t first_row = std::max<int32_t>(0, source->origin_v);
  // The end is exclusive: a layer at row -20 with height 50 covers canvas rows 0 to 29. A layer
  // wholly off the canvas gives an empty range.
  const int32_t last_row = std::min<int32_t>(height, source->origin_v + source->height);
  const int32_t first_col = std::max<int32_t>(0, source->origin_h);
  const int32_t last_col = std::min<int32_t>(width, source->origin_h + source->width);

  std::vector<uint32_t> paper_row(static_cast<size_t>(width), paper_colour);
  if (clone_copy && (clone_copy->height != height || clone_copy->width != width))
    drop_copy(clone_copy);
  if (clone_copy) {
    IPictureDatabase* db = clone_copy->plane_database(plane_colour);
    // A reused copy still holds old pixels outside the overlap. A new one needs no such pass, as
    // it is created filled with paper.
    for (int32_t y = 0; y < height; ++y)
      if (y < first_row || y >= last_row)
        db->pb_put(static_cast<int16_t>(y), 0, width, paper_row.data());
  } else {
    clone_copy = create_canvas(height, width, path_in_contents_folder("Clone"), paper_colour, true);
    // create_canvas leaves the busy cursor on, so it is restored before the null test, covering
    // failure too.
    set_cursor_by_id(kRestoreCursor, 0);
    if (!clone_copy) return;
    clone_copy->flags |= kCloneSourceFlag;
    BrslWinDocWindow* hidden = new_hidden_doc_window(clone_copy);
    if (!hidden) {
      // There is no window yet, so this takes the release_cruiser path.
      drop_copy(clone_copy);
      return;
    }
    hidden->GetEditArea()->RefreshView();
  }

  clone_copy->paper_colour = paper_colour;
  IPictureDatabase* from = source->plane_database(plane_colour);
  IPictureDatabase* to = clone_copy->plane_database(plane_colour);
  if (last_col > first_col) {
    std::vector<uint32_t> row(static_cast<size_t>(width), paper_colour);
    const int16_t count = static_cast<int16_t>(last_col - first_col);
    for (int32_t y = first_row; y < last_row; ++y) {
      std::fill(row.begin(), row.end(), paper_colour);
      // Reads in the layer's own coordinates: with origin_h -20, canvas column 0 comes from layer
      // column 20.
      from->pb_get(static_cast<int16_t>(y - source->origin_v),
                   static_cast<int16_t>(first_col - source->origin_h), count, row.data() + first_col);
      for (uint32_t& px : row) {
        // Tested before the high byte is set, since that could change the empty value and hide it
        // from the comparison.
        if (px == kEmptyLayerPixel) px = paper_colour;
        px |= 0xFF000000;
      }
      to->pb_put(static_cast<int16_t>(y), 0, width, row.data());
    }
  } else {
    // The layer shares no columns with the canvas, so these rows, skipped by the pass above, are
    // paper throughout.
    for (int32_t y = first_row; y < last_row; ++y)
      to->pb_put(static_cast<int16_t>(y), 0, width, paper_row.data());
  }

  // Published only once the pixels are complete.
  clone_source = clone_copy;
  reset_clone_points();
  redraw_clone_controls();
}

void canvas::use_as_clone_source(bool on) {
  redraw_clone_controls();
  if (!on) {
    // Detaches only this canvas's copy, leaving another canvas's source in place; the copy itself
    // is kept for later use.
    if (clone_copy && clone_source == clone_copy) clone_source = nullptr;
    return;
  }
  if (!clone_copy || clone_source_stale) sync_clone_source_layer();
  // Tested again because the sync may have dropped the copy or failed to make one.
  if (clone_copy) {
    clone_source = clone_copy;
    reset_clone_points();
  } else if (!clone_source) {
    // With neither a copy nor another clone source, the current nozzle, if there is one, is set
    // again.
    if (picture* nozzle = current_nozzle_picture()) set_current_nozzle(nozzle);
  }
}
