/*
 * Grows a group outward from one starting palette by comparing window rectangles on the screen.
 * Each pass tests the listed palettes outside the group against the members found so far, and
 * passes repeat until one adds nothing or the group is full. Rectangles are read afresh for each
 * test, so no positions are kept between calls.
 */
#include "palettes/joined_palettes.h"

#include <algorithm>

#include "palettes/PaletteRecord.h"
#include "palettes/palette_list.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

struct Edges {
  ShortRect content{};
  ShortRect frame{};
};

Edges edges_of(PaletteRecord* p) {
  Edges e;
  tbx_window_screen_rect(p->window, kTbxContentRect, &e.content);
  tbx_window_screen_rect(p->window, kTbxStructureRect, &e.frame);
  return e;
}

// The contents line up along one side and the frames meet across the joint.
bool joined(const Edges& r, const Edges& m) {
  const bool columns = r.content.left == m.content.left || r.content.right == m.content.right;
  const bool rows = r.content.top == m.content.top || r.content.bottom == m.content.bottom;
  // Edges must be equal to the pixel; a gap or overlap of one pixel keeps two palettes apart.
  return (columns && (r.frame.bottom == m.frame.top || m.frame.bottom == r.frame.top)) ||
         (rows && (r.frame.right == m.frame.left || m.frame.right == r.frame.left));
}

}  // namespace

int collect_joined_palettes(PaletteRecord* palette, PaletteRecord* out[kMaxJoinedPalettes], int* count) {
  int n = 0;
  if (palette && palette->window && out) out[n++] = palette;
  // A palette listed before its only neighbour is missed on one pass and caught on the next.
  for (bool added = n > 0; added && n < kMaxJoinedPalettes;) {
    added = false;
    for (PaletteRecord* candidate : palette_list()) {
      if (n == kMaxJoinedPalettes) break;
      if (!candidate || !candidate->window || std::find(out, out + n, candidate) != out + n) continue;
      const Edges r = edges_of(candidate);
      for (int i = 0; i < n; ++i)
        if (joined(r, edges_of(out[i]))) {
          out[n++] = candidate;
          added = true;
          break;
        }
    }
  }
  if (count) *count = n;
  return n;
}
