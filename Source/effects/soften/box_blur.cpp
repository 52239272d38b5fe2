/*
 * Replaces values in a rectangle of a plane with box means, rows first and then columns, in one or
 * two stages. run_box_blur_stages allocates two line buffers and a division table; for each line,
 * read_box_line fills in what lies past the plane's edges, the filter runs from one buffer to the
 * other, and the part inside the plane is written back. Each pass reads what the one before it
 * wrote, so their order matters. The filter finds its table through box_division_table, which must
 * be set before the first line and cleared before the table's memory is freed.
 */
#include "effects/soften/box_blur.h"

#include <algorithm>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "rip.h"
#include "tbx_memory.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kWaitCursor = 4;

template <int... Shifts>
void blur_bytes(const uint32_t* in, uint32_t* out, int32_t len, int32_t n) {
  // Copying first leaves the n / 2 elements at each end, the bytes not filtered and a line shorter
  // than the box unchanged. The buffers must not overlap, because the running sum still needs the
  // unfiltered values behind j.
  std::memcpy(out, in, static_cast<size_t>(std::max(len, 0)) * sizeof(uint32_t));
  const uint8_t* table = box_division_table();
  // On a line shorter than n the first sum below would read past the end of in.
  if (len < n || !table) return;
  const int32_t h = n / 2;
  for (int shift : {Shifts...}) {
    const uint32_t keep = ~(0xFFu << shift);
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += static_cast<int32_t>(in[i] >> shift & 0xFF);
    for (int32_t j = h; j < len - h; ++j) {
      // The sum is at most 255 * n, inside the table's 256 * n entries. With n = 3 and bytes 10,
      // 20 and 34 it is 64, and the entry is 21, the fraction dropped. The kept bytes come from
      // out, not in, so that shifts already done survive.
      out[j] = (out[j] & keep) | static_cast<uint32_t>(table[sum]) << shift;
      // The element past the run's end is read as zero: the sum is not used again after it.
      const int32_t entering = j + h + 1 < len ? static_cast<int32_t>(in[j + h + 1] >> shift & 0xFF) : 0;
      sum += entering - static_cast<int32_t>(in[j - h] >> shift & 0xFF);
    }
  }
}

// Edges are held to the 16-bit range, so a rectangle near the limit stops growing there instead of
// changing sign.
ShortRect grown(const ShortRect& r, int32_t by) {
  auto c = [](int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  return ShortRect{c(r.top - by), c(r.left - by), c(r.bottom + by), c(r.right + by)};
}

// Frees its memory on leaving scope, so each return of run_box_blur_stages gives back what was
// allocated, even when only some of the blocks could be had.
struct Block {
  void* p = nullptr;
  explicit Block(size_t bytes) : p(tbx_alloc_block(static_cast<int32_t>(bytes))) {}
  ~Block() {
    if (p) tbx_free_block(p);
  }
};

}  // namespace

uint8_t*& box_division_table() {
  static uint8_t* table = nullptr;
  return table;
}

void fill_box_division_table(uint8_t* table, int32_t n) {
  for (int32_t level = 0; level < 256; ++level) std::memset(table + level * n, level, static_cast<size_t>(n));
}

void box_blur_run(const uint32_t* in, uint32_t* out, int32_t len, int32_t n) { blur_bytes<16, 8, 0>(in, out, len, n); }

void box_blur_mask_run(const uint32_t* in, uint32_t* out, int32_t len, int32_t n) { blur_bytes<24>(in, out, len, n); }

void read_box_line(BoxBlurLines& lines, bool column, int32_t line, int32_t first, int32_t count, uint32_t* out) {
  const int32_t across = column ? lines.width : lines.height;  // the lines there are
  const int32_t along = column ? lines.height : lines.width;   // the length of one
  if (count <= 0 || across <= 0 || along <= 0) return;
  line = std::clamp(line, 0, across - 1);
  const int32_t lo = std::clamp(first, 0, along), hi = std::clamp(first + count, 0, along);
  if (hi > lo)
    lines.get(column, static_cast<int16_t>(line), static_cast<int16_t>(lo), static_cast<int16_t>(hi - lo),
              out + (lo - first));
  const int32_t before = std::min(count, lo - first), after_start = hi - first;
  if (lines.wrap) {
    // The filter never reaches further than one line length past an edge.
    for (int32_t i = 0; i < before; ++i) {
      const int32_t at = ((first + i) % along + along) % along;
      lines.get(column, static_cast<int16_t>(line), static_cast<int16_t>(at), 1, out + i);
    }
    // after_start is negative when the whole run begins past the line's end, so the loop must not
    // start below 0.
    for (int32_t i = std::max(after_start, 0); i < count; ++i) {
      const int32_t at = (first + i) % along;
      lines.get(column, static_cast<int16_t>(line), static_cast<int16_t>(at), 1, out + i);
    }
    return;
  }
  uint32_t edge = 0;
  if (before > 0) {
    // A run lying wholly outside the plane has put nothing in out to repeat, so the edge value is
    // fetched separately.
    if (hi > lo) edge = out[lo - first];
    else lines.get(column, static_cast<int16_t>(line), static_cast<int16_t>(first < 0 ? 0 : along - 1), 1, &edge);
    std::fill(out, out + before, edge);
  }
  if (after_start < count) {
    if (hi > lo) edge = out[hi - 1 - first];
    else if (before <= 0) lines.get(column, static_cast<int16_t>(line), static_cast<int16_t>(along - 1), 1, &edge);
    std::fill(out + std::max(after_start, 0), out + count, edge);
  }
}

bool run_box_blur_stages(BoxBlurLines& lines, ShortRect* rect, int16_t b, bool two_stages, int16_t title_item,
                         bool ask_memory_first) {
  const int32_t n = 2 * b + 1;
  // Each rectangle is b wider on every side than the last, so that a full window exists for every
  // element of the inner one. A side of 10 with b = 2 gives 14, 18 and 22.
  const ShortRect A = grown(*rect, b), B = grown(A, b), C = two_stages ? grown(B, b) : B;
  const int32_t L = std::max(C.right - C.left, C.bottom - C.top);
  if (ask_memory_first &&
      !IRIP::GetTileManager().memory_prep(256 * static_cast<uint64_t>(n) + 8 * static_cast<uint64_t>(L) + 128)) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  const Block input(4 * static_cast<size_t>(L) + 64), output(4 * static_cast<size_t>(L) + 64),
      table(256 * static_cast<size_t>(n));
  if (!input.p || !output.p || !table.p) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  auto* in = static_cast<uint32_t*>(input.p);
  auto* out = static_cast<uint32_t*>(output.p);
  set_cursor_by_id(kWaitCursor, 0);
  unsigned char title[256] = {0};
  get_indexed_pstring(title, 1, title_item);
  begin_progress(title);
  fill_box_division_table(static_cast<uint8_t*>(table.p), n);
  box_division_table() = static_cast<uint8_t*>(table.p);
  // Counts the lines the passes below will visit, for the progress figure; it has to change with
  // them.
  const int64_t total =
      (A.bottom - A.top) + (B.right - B.left) + (two_stages ? (B.bottom - B.top) + (C.right - C.left) : 0);
  int64_t done = 0;
  // One pass: each line of inner (rows, or columns) read across outer, filtered and written
  // back where it lies in the plane.
  auto pass = [&](bool column, const ShortRect& inner, const ShortRect& outer) {
    // Rows cover only inner's height, but columns cover the whole of outer's width.
    const int32_t first_line = column ? outer.left : inner.top, last_line = column ? outer.right : inner.bottom;
    const int32_t start = column ? outer.top : outer.left;
    const int32_t len = column ? outer.bottom - outer.top : outer.right - outer.left;
    const int32_t across = column ? lines.width : lines.height, along = column ? lines.height : lines.width;
    for (int32_t line = first_line; line < last_line; ++line) {
      read_box_line(lines, column, line, start, len, in);
      if (lines.mask_byte) box_blur_mask_run(in, out, len, n);
      else box_blur_run(in, out, len, n);
      // A line outside the plane is read as the nearest one inside, and its result is dropped; it
      // still counts as progress.
      if (line >= 0 && line < across) {
        const int32_t lo = std::max(start, 0), hi = std::min(start + len, along);
        if (hi > lo)
          lines.put(column, static_cast<int16_t>(line), static_cast<int16_t>(lo), static_cast<int16_t>(hi - lo),
                    out + (lo - start));
      }
      const int64_t value = total > 0 ? done * 65536 / total : 0;
      ++done;
      if (set_progress(static_cast<uint16_t>(std::min<int64_t>(value, 0xFFFF)), true)) return false;
    }
    return true;
  };
  const bool finished = pass(false, A, B) && pass(true, A, B) && (!two_stages || (pass(false, B, C) && pass(true, B, C)));
  (void)finished;  // a stop leaves the lines not reached as they were
  end_progress();
  // Cleared while the table block still exists; its destructor runs only on return.
  box_division_table() = nullptr;
  set_cursor_by_id(kDefaultCursorId, 0);
  *rect = ShortRect{std::max<int16_t>(C.top, 0), std::max<int16_t>(C.left, 0), std::min<int16_t>(C.bottom, lines.height),
                    std::min<int16_t>(C.right, lines.width)};
  return true;
}
