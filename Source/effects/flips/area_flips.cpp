/*
 * Mirrors pixels or mask values in place: reads a row, a pair of rows or a pair of columns,
 * exchanges them and writes them back, with a FlipProgress for each pass. A cancel inside step
 * undoes the last operation and sets flip_cancelled, and the pass and its caller here then return
 * without touching anything more. The command must therefore have its undo record in place before
 * it calls in, and must clear flip_cancelled itself, since nothing here resets it.
 */
#include "effects/flips/area_flips.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/picture.h"
#include "document/undo/undo_redo.h"
#include "effects/flips/layer_flips.h"
#include "paint/digital_wet_paint.h"
#include "PicDB/picture_database.h"
#include "selection/masks/edited_mask.h"
#include "selection/masks/mask_transforms.h"
#include "selection/selection_mask.h"

uint8_t flip_cancelled = 0;

namespace {

constexpr int32_t kBusyCursor = 4;
constexpr int16_t kMaskByte = 3;
constexpr uint32_t kColourBits = 0x00FFFFFF;

// Gives null when memory runs out, otherwise the caller's own storage, zeroed. It holds at least
// one element, even for a count of 0.
std::vector<uint32_t>* make_buffer(std::vector<uint32_t>& storage, int32_t count) {
  try {
    storage.assign(static_cast<size_t>(std::max(count, 1)), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return &storage;
}

// Null stands for a plane that is missing or not valid; the flips then pass over that plane.
IPictureDatabase* valid_plane(const picture* p, int16_t plane) {
  IPictureDatabase* db = p->plane_database(plane);
  return db && db->IsValid() ? db : nullptr;
}

// The colour plane exchanges colours only: each place keeps its own mask byte.
void exchange(uint32_t& a, uint32_t& b, bool colour_only) {
  if (!colour_only) {
    std::swap(a, b);
    return;
  }
  // With colour_only, 0x11AABBCC and 0x22DDEEFF become 0x11DDEEFF and 0x22AABBCC: the top bytes
  // stay in place.
  const uint32_t a_colour = a & kColourBits;
  a = (a & ~kColourBits) | (b & kColourBits);
  b = (b & ~kColourBits) | a_colour;
}

bool flip_plane_rows(IPictureDatabase* db, const ShortRect& r, bool colour_only, std::vector<uint32_t>& row) {
  const int16_t width = static_cast<int16_t>(r.right - r.left);
  FlipProgress progress(kFlipHorizontalTitle);
  for (int16_t v = r.top; v < r.bottom; ++v) {
    db->pb_get(v, r.left, width, row.data());
    // The indices close in from both ends: a width of 5 exchanges 0 with 4 and 1 with 3, and the
    // middle pixel stays.
    for (int32_t i = 0, j = width - 1; i < j; ++i, --j) exchange(row[i], row[j], colour_only);
    db->pb_put(v, r.left, width, row.data());
    if (!progress.step(v - r.top, r.bottom - r.top)) return false;
  }
  return true;
}

bool flip_plane_row_pairs(IPictureDatabase* db, const ShortRect& r, bool colour_only, std::vector<uint32_t>& upper,
                        std::vector<uint32_t>& lower) {
  const int16_t width = static_cast<int16_t>(r.right - r.left);
  const int32_t half = std::max((r.bottom - r.top) / 2, 1);
  FlipProgress progress(kFlipVerticalTitle);
  // Rows 10 to 14 are exchanged as 10 with 14 and 11 with 13; row 12 is its own mirror image and
  // is not read. Both rows of a pair are loaded before either is written, which is why two buffers
  // are needed.
  for (int16_t top = r.top, bottom = static_cast<int16_t>(r.bottom - 1); top < bottom; ++top, --bottom) {
    db->pb_get(top, r.left, width, upper.data());
    db->pb_get(bottom, r.left, width, lower.data());
    for (int16_t i = 0; i < width; ++i) exchange(upper[i], lower[i], colour_only);
    db->pb_put(top, r.left, width, upper.data());
    db->pb_put(bottom, r.left, width, lower.data());
    if (!progress.step(top - r.top, half)) return false;
  }
  return true;
}

void mirror_selection_and_masks(picture* target, const ShortRect& r, bool horizontal) {
  // Null for a picture that is not a canvas; such a target has no friskets to mirror and goes
  // straight on to its mask channels.
  auto* document = dynamic_cast<canvas*>(target);
  if (document && !list_head_empty(document->frisket_list)) {
    mirror_frisket_list(document->frisket_list, r, horizontal);
    erase_selection_mask(document);
  }
  // Mask channels span the whole document: they follow only a flip of all of it, or they would
  // no longer lie over the pixels they were made from.
  const bool whole = r.top <= 0 && r.left <= 0 && r.bottom >= target->height && r.right >= target->width;
  if (!whole) return;
  // The list is a ring whose head sits in the picture, so the walk ends on coming back to the
  // head. The cast below takes the link's address for the channel's, which holds only while the
  // link is the first thing in MaskChannel.
  for (ListNode* n = target->mask_channels.next; n && n != &target->mask_channels; n = n->next) {
    auto* m = reinterpret_cast<MaskChannel*>(n);
    if (horizontal)
      flip_mask_horizontal(m);
    else
      flip_mask_vertical(m);
  }
}

bool rect_empty(const ShortRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// The edited mask's database and the rectangle in its coordinates, clipped to the document.
bool edited_mask_rect(canvas* c, const ShortRect& rect, IPictureDatabase** db, ShortRect* local) {
  EditedMask m;
  if (!c || !edited_mask(c, &m) || !m.object.channel) return false;
  *db = m.object.channel->mask_plane.database();
  if (!*db) return false;
  ShortRect r = rect;
  r.top = std::clamp<int16_t>(r.top, 0, c->height);
  r.left = std::clamp<int16_t>(r.left, 0, c->width);
  r.bottom = std::min(r.bottom, c->height);
  r.right = std::min(r.right, c->width);
  // Narrowed to the mask's own area, then shifted by its offsets: with offset_h 30, canvas column
  // 50 becomes mask column 20.
  r = edited_mask_area(c, m, r);
  // Also catches a rectangle wholly outside the document, which the clamping above leaves with no
  // width or height.
  if (rect_empty(r)) return false;
  *local = ShortRect{static_cast<int16_t>(r.top - m.offset_v), static_cast<int16_t>(r.left - m.offset_h),
                     static_cast<int16_t>(r.bottom - m.offset_v), static_cast<int16_t>(r.right - m.offset_h)};
  return true;
}

}  // namespace

FlipProgress::FlipProgress(int16_t title) {
  set_cursor_by_id(kBusyCursor, 0);
  unsigned char text[256] = {0};
  get_indexed_pstring(text, 1, title);
  begin_progress(text);
}

FlipProgress::~FlipProgress() {
  // A cancelled step has already closed the progress; open_ keeps it from being closed a second
  // time.
  if (open_) end_progress();
}

bool FlipProgress::step(int32_t done, int32_t total) {
  // The share is a 16-bit fraction: 1 of 2 gives 32768, while 2 of 2 gives 65536 and is cut to
  // 65535 below. The product is taken in 64 bits because 32 would overflow from done 32768 on.
  const int64_t share = total > 0 ? int64_t{done} * 65536 / total : 0;
  // A true answer from set_progress means the user cancelled. The progress is then closed before
  // the undo runs, and false tells the pass to stop.
  if (!set_progress(static_cast<uint16_t>(std::min<int64_t>(share, 0xFFFF)), true)) return true;
  end_progress();
  open_ = false;
  undo_last_operation(true);
  flip_cancelled = 1;
  return false;
}

void flip_area_horizontal(picture* target, const ShortRect& rect) {
  if (!target || rect_empty(rect)) return;
  std::vector<uint32_t> storage;
  if (!make_buffer(storage, rect.right - rect.left)) return;
  if (IPictureDatabase* colour = valid_plane(target, plane_colour))
    if (!flip_plane_rows(colour, rect, true, storage)) return;
  // These planes have no mask byte to hold in place, so whole values move. A cancel in any plane
  // returns before the friskets and mask channels are mirrored.
  for (int16_t plane : {plane_depth, plane_wet_1})
    if (IPictureDatabase* db = valid_plane(target, plane))
      if (!flip_plane_rows(db, rect, false, storage)) return;
  // The wet paint has moved with its plane, so its area has to be found anew.
  find_wet_area_again(target);
  mirror_selection_and_masks(target, rect, true);
}

void flip_area_vertical(picture* target, const ShortRect& rect) {
  if (!target || rect_empty(rect)) return;
  // Both buffers are obtained before the first row is written, so running out of memory leaves the
  // picture untouched.
  std::vector<uint32_t> upper, lower;
  if (!make_buffer(upper, rect.right - rect.left) || !make_buffer(lower, rect.right - rect.left)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  if (IPictureDatabase* colour = valid_plane(target, plane_colour))
    if (!flip_plane_row_pairs(colour, rect, true, upper, lower)) return;
  for (int16_t plane : {plane_depth, plane_wet_1})
    if (IPictureDatabase* db = valid_plane(target, plane))
      if (!flip_plane_row_pairs(db, rect, false, upper, lower)) return;
  find_wet_area_again(target);
  mirror_selection_and_masks(target, rect, false);
}

void flip_mask_area_horizontal(canvas* c, const ShortRect& rect) {
  IPictureDatabase* db = nullptr;
  ShortRect r;
  if (!edited_mask_rect(c, rect, &db, &r)) return;
  const int16_t height = static_cast<int16_t>(r.bottom - r.top);
  std::vector<uint32_t> a, b;
  if (!make_buffer(a, height) || !make_buffer(b, height)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  FlipProgress progress(kFlipHorizontalTitle);
  const int32_t half = std::max((r.right - r.left) / 2, 1);
  for (int16_t i = r.left, j = static_cast<int16_t>(r.right - 1); i < j; ++i, --j) {
    // Both columns are read before either is written, then each goes back in the other's place; no
    // exchange in memory is needed.
    db->pb_get_mask_column(r.top, i, height, a.data(), kMaskByte);
    db->pb_get_mask_column(r.top, j, height, b.data(), kMaskByte);
    db->pb_put_mask_column(r.top, i, height, b.data(), kMaskByte);
    db->pb_put_mask_column(r.top, j, height, a.data(), kMaskByte);
    // Counting starts at 1 here: six columns make three pairs, reported as 1, 2 and 3 of 3.
    if (!progress.step(i - r.left + 1, half)) return;
  }
}

void flip_mask_area_vertical(canvas* c, const ShortRect& rect) {
  IPictureDatabase* db = nullptr;
  ShortRect r;
  if (!edited_mask_rect(c, rect, &db, &r)) return;
  const int16_t width = static_cast<int16_t>(r.right - r.left);
  std::vector<uint32_t> a, b;
  if (!make_buffer(a, width) || !make_buffer(b, width)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  FlipProgress progress(kFlipVerticalTitle);
  const int32_t half = std::max((r.bottom - r.top) / 2, 1);
  // The same exchange as for columns, on rows; the middle row of an odd height stays as it is.
  for (int16_t top = r.top, bottom = static_cast<int16_t>(r.bottom - 1); top < bottom; ++top, --bottom) {
    db->pb_get_mask(top, r.left, width, a.data(), kMaskByte, false);
    db->pb_get_mask(bottom, r.left, width, b.data(), kMaskByte, false);
    db->pb_put_mask(top, r.left, width, b.data(), kMaskByte, false);
    db->pb_put_mask(bottom, r.left, width, a.data(), kMaskByte, false);
    if (!progress.step(top - r.top + 1, half)) return;
  }
}
