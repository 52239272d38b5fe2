// What the whole-program layer tests share: a menu command performed by its name, the canvas
// composited as the window shows it, and solid paint put straight into a layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/layers/composited_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/layer.h"
#include "document/tree/ListNode.h"
#include "PicDB/picture_database.h"
#include "ShortRect.h"

namespace e2e {

// How many items one of a document's lists holds (its layers, its friskets).
inline size_t count(const ListHead& list) {
  size_t n = 0;
  for (const ListNode* p = list.next; p && p != &list; p = p->next) ++n;
  return n;
}

inline void command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

// The colour of every pixel of the canvas's top-left width x height, composited.
inline std::vector<uint32_t> composite(canvas* c, int16_t width, int16_t height) {
  std::vector<uint32_t> out(static_cast<size_t>(width) * height);
  for (int16_t y = 0; y < height; ++y)
    get_composited_row(c, y, 0, width, &out[static_cast<size_t>(y) * width], 0, 0, 0);
  for (uint32_t& v : out) v &= 0x00FFFFFF;
  return out;
}

// A rectangle of the colour in the layer; with half_odd_rows the odd rows are half covered.
inline void paint(layer* l, const ShortRect& r, uint32_t colour, bool half_odd_rows) {
  for (int16_t y = r.top; y < r.bottom; ++y) {
    std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), colour);
    if (half_odd_rows && (y & 1))
      for (uint32_t& v : row) v = (v & 0x00FFFFFF) | 0x80000000;
    l->plane_database(plane_colour)->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(r.left - l->origin_h),
                                            static_cast<int16_t>(row.size()), row.data());
  }
}

}  // namespace e2e
