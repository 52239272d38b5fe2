/*
 * Erases the selected area from a layer or a mask channel, and shifts the selection itself. The
 * selection is the top byte of the canvas's colour plane, where 0 is fully selected and 255 is not
 * selected. The two erase functions fill an EraseTarget with callbacks that read and write their
 * own storage, and erase_selected_rows runs one loop over either. translate_mask works in place on
 * the canvas plane and relies on the order in which it visits rows.
 */
#include "selection/masks/mask_edits.h"

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/mask_rows.h"
#include "selection/pixels/erase_selected_area.h"

namespace {

constexpr uint32_t kMaskByte = 0xFF000000u;

// Gives both buffers the same width, filled with 0. It shows no alert; the callers return with
// nothing changed.
bool allocate_rows(std::vector<uint32_t>& a, std::vector<uint32_t>& b, int32_t width) {
  try {
    a.assign(static_cast<size_t>(width), 0);
    b.assign(static_cast<size_t>(width), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

// t is the target's transparency and c the selection value. Partial selection can raise t but not
// lower it: t = 100 with c = 55 gives max(100, 200) = 200, while c = 200 gives max(100, 55) = 100.
uint8_t erase_selected_byte(uint8_t t, uint8_t c) {
  if (c == 255 || t == 255) return t;
  if (c == 0) return 255;
  return std::max<uint8_t>(t, static_cast<uint8_t>(255 - c));
}

namespace {

// What the shared loop edits: rows of target values whose byte at `shift` is the transparency,
// and under each row the canvas's mask row.
struct EraseTarget {
  // Rows and columns passed to the callbacks are the target's own, and height and width bound
  // them. All three callbacks must be set before the loop runs.
  int16_t height = 0, width = 0;
  int shift = 24;
  std::function<void(int16_t y, int16_t left, int16_t count, uint32_t* out)> read, write_back;
  std::function<void(int16_t y, int16_t left, int16_t count, uint32_t* mask)> read_canvas_mask;
};

// Clipping to the target comes first because the callbacks get their coordinates unchecked. The
// cursor and the progress display start after the early returns, so begin_progress is matched by
// end_progress.
void erase_selected_rows(const EraseTarget& t, ShortRect rect, bool show_progress) {
  rect.top = std::max<int16_t>(rect.top, 0);
  rect.left = std::max<int16_t>(rect.left, 0);
  rect.bottom = std::min(rect.bottom, t.height);
  rect.right = std::min(rect.right, t.width);
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const int32_t w = rect.right - rect.left;
  std::vector<uint32_t> values, mask;
  if (!allocate_rows(values, mask, w)) return;
  set_cursor_by_id(kBusyCursor, 0);
  if (show_progress) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kErrorMessageList, kEraseProgressTitle);
    begin_progress(title);
  }
  const int32_t rows = rect.bottom - rect.top;
  const uint32_t byte_mask = 0xFFu << t.shift;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    t.read(static_cast<int16_t>(y), rect.left, static_cast<int16_t>(w), values.data());
    t.read_canvas_mask(static_cast<int16_t>(y), rect.left, static_cast<int16_t>(w), mask.data());
    for (size_t i = 0; i < values.size(); ++i) {
      // The selection is taken from bits 24 to 31 whatever t.shift is; the shift applies to the
      // target's values alone.
      const auto b = erase_selected_byte(static_cast<uint8_t>(values[i] >> t.shift), static_cast<uint8_t>(mask[i] >> 24));
      values[i] = (values[i] & ~byte_mask) | (uint32_t{b} << t.shift);
    }
    t.write_back(static_cast<int16_t>(y), rect.left, static_cast<int16_t>(w), values.data());
    // Counts the finished row: with four rows the fraction goes 0.25, 0.5, 0.75, 1.
    if (show_progress) set_progress_fraction(static_cast<float>(y - rect.top + 1) / static_cast<float>(rows), false);
  }
  if (show_progress) end_progress();
}

}  // namespace

void erase_selection_from_layer(layer* l, ShortRect rect, bool show_progress) {
  canvas* c = current_canvas;
  if (!l || !c) return;
  IPictureDatabase* target = l->plane_database(plane_colour);
  IPictureDatabase* selection = c->plane_database(plane_colour);
  if (!target || !selection) return;
  EraseTarget t;
  t.height = l->height;
  t.width = l->width;
  // The callbacks capture locals by reference, which holds because erase_selected_rows calls them
  // before this function returns and does not keep them.
  t.read = [&](int16_t y, int16_t left, int16_t count, uint32_t* out) { target->pb_get(y, left, count, out); };
  t.write_back = [&](int16_t y, int16_t left, int16_t count, uint32_t* values) { target->pb_put(y, left, count, values); };
  // The canvas row under the layer; what lies beyond the canvas is not selected.
  t.read_canvas_mask = [&](int16_t y, int16_t left, int16_t count, uint32_t* mask) {
    std::fill(mask, mask + count, kMaskByte);
    const int32_t cy = y + l->origin_v, cx = left + l->origin_h;
    // With origin_h at -5, left 0 and count 10, cx is -5: canvas columns 0 to 4 are read into
    // mask[5] to mask[9], and the first five entries keep the 255 filled in above.
    const int32_t from = std::max(cx, 0), to = std::min(cx + count, static_cast<int32_t>(c->width));
    if (cy >= 0 && cy < c->height && from < to)
      selection->pb_get(static_cast<int16_t>(cy), static_cast<int16_t>(from), static_cast<int16_t>(to - from),
                        mask + (from - cx));
  };
  erase_selected_rows(t, rect, show_progress);
}

void erase_selection_from_channel(ChannelEntry* entry, ShortRect rect, bool show_progress) {
  canvas* c = current_canvas;
  if (!entry || !entry->mask || !c) return;
  IPictureDatabase* selection = c->plane_database(plane_colour);
  if (!selection) return;
  MaskChannel* m = entry->mask;
  EraseTarget t;
  // The canvas size bounds the loop and no origin is added, so row y of the channel is paired with
  // row y of the canvas.
  t.height = c->height;
  t.width = c->width;
  t.shift = 0;  // a channel's value is its low byte
  t.read = [&](int16_t y, int16_t left, int16_t count, uint32_t* out) { mask_channel_get_mask(m, y, left, count, out, 0); };
  t.write_back = [&](int16_t y, int16_t left, int16_t count, uint32_t* values) {
    mask_channel_put_mask(m, y, left, count, values, 0);
  };
  t.read_canvas_mask = [&](int16_t y, int16_t left, int16_t count, uint32_t* mask) { selection->pb_get(y, left, count, mask); };
  erase_selected_rows(t, rect, show_progress);
}

// Positive dh moves the selection right and positive dv moves it down. Places that nothing moves
// into become unselected, and what leaves the canvas is lost.
void translate_mask(canvas* c, int32_t dh, int32_t dv) {
  if (!c || (dh == 0 && dv == 0)) return;
  IPictureDatabase* db = c->plane_database(plane_colour);
  if (!db) return;
  const int32_t w = c->width, h = c->height;
  if (w <= 0 || h <= 0) return;
  std::vector<uint32_t> source, dest;
  if (!allocate_rows(source, dest, w)) return;
  const auto count = static_cast<int16_t>(w);
  const auto move_row = [&](int32_t y) {
    db->pb_get(static_cast<int16_t>(y - dv), 0, count, source.data());
    // The row's own pixels are read as well, since just their top byte is replaced and the colour
    // has to stay.
    db->pb_get(static_cast<int16_t>(y), 0, count, dest.data());
    for (int32_t x = 0; x < w; ++x) {
      // With dh = 3, column 5 takes its value from column 2, and columns 0 to 2 have no source and
      // get 255.
      const int32_t from = x - dh;
      const uint32_t top = from >= 0 && from < w ? source[static_cast<size_t>(from)] & kMaskByte : kMaskByte;
      dest[static_cast<size_t>(x)] = (dest[static_cast<size_t>(x)] & ~kMaskByte) | top;
    }
    db->pb_put(static_cast<int16_t>(y), 0, count, dest.data());
  };
  const auto unselect_row = [&](int32_t y) {
    db->pb_get(static_cast<int16_t>(y), 0, count, dest.data());
    for (uint32_t& v : dest) v |= kMaskByte;
    db->pb_put(static_cast<int16_t>(y), 0, count, dest.data());
  };
  // Visit rows so that no source row is read after it has been rewritten.
  if (dv > 0) {
    // With h = 10 and dv = 3, rows 9 down to 3 read rows 6 down to 0, then rows 0 to 2 are
    // unselected. If dv is at least h, no row is moved and all are unselected.
    for (int32_t y = h - 1; y >= dv; --y) move_row(y);
    for (int32_t y = 0; y < std::min(dv, h); ++y) unselect_row(y);
  } else {
    // With h = 10 and dv = -3, rows 0 to 6 read rows 3 to 9, then rows 7 to 9 are unselected. A dv
    // of 0 also comes here; each row is copied to source before it is written, so a sideways move
    // cannot overwrite its own input.
    for (int32_t y = 0; y - dv < h; ++y) move_row(y);
    for (int32_t y = std::max(0, h + dv); y < h; ++y) unselect_row(y);
  }
}
