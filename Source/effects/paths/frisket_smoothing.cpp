/*
 * Rounds off the marked outlines by averaging. smooth_marked_friskets runs smooth_frisket over the
 * marked items, then renews the screen and the selection mask. For one outline, resample adds
 * points along the edges, walk sums the neighbours on either side weighted by cosine_weight, and
 * emit stores the averages while thinning them. The averages are read from the resampled copy, so
 * points already smoothed do not influence later ones, and the outline is replaced only once the
 * new list is complete.
 */
#include "effects/paths/frisket_smoothing.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/graphics/cursor_registry.h"
#include "app/values/fixed_math.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "selection/frisket.h"
#include "selection/frisket_nudge.h"
#include "selection/frisket_outlines.h"
#include "selection/friskets/frisket_areas.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/frisket_walks.h"
#include "selection/selection_mask.h"
#include "tbx_fixed.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kWaitCursor = 4;
constexpr int32_t kPi = 205888;  // 16.16
constexpr int32_t kHalfPixel = 0x8000;
constexpr int32_t kNearLine = 4095;  // a sixteenth of a pixel

// Resampled points an edge of length e contributes.
int edge_share(int32_t e) {
  // The thresholds rise by a quarter radius, so the pieces of an edge of up to two radii are at
  // most 2.5 pixels long: 12 pixels give 5 pieces of 2.4.
  const int32_t c = kSmoothingRadius;
  if (e > 2 * c) return 9;
  if (e > 7 * c / 4) return 8;
  if (e > 3 * c / 2) return 7;
  if (e > 5 * c / 4) return 6;
  if (e > c) return 5;
  if (e > 3 * c / 4) return 4;
  if (e > c / 2) return 3;
  if (e > c / 4) return 2;
  return 1;
}

// Falls from 0x10000 at distance 0 through 0x8000 at 5 pixels to 0 at the 10 pixel radius; the
// shift turns a 2.30 cosine into 16.16.
int32_t cosine_weight(int32_t distance) {
  const int32_t angle = tbx_fixed_mul(kPi, tbx_fixed_div(distance, kSmoothingRadius));
  return ((tbx_fixed_cos(angle) >> 14) + 0x10000) / 2;
}

std::vector<FrisketPoint> resample(const Frisket& f, size_t n) {
  std::vector<FrisketPoint> out;
  for (size_t i = 0; i < n; ++i) {
    const FrisketPoint p = f.points[i], q = f.points[i + 1];
    const int32_t dh = q.h - p.h, dv = q.v - p.v;
    const int32_t e = fixed_hypot(dh, dv);
    out.push_back(p);
    // A long edge gets points only near its ends, at 2.5, 5, 7.5 and 10 pixels from each. The
    // second loop counts down so that the points stay in order from p to q.
    if (e > 2 * kSmoothingRadius) {
      const int32_t k = tbx_fixed_div(kSmoothingRadius, e);
      const int32_t sh = tbx_fixed_mul(dh, k), sv = tbx_fixed_mul(dv, k);
      for (int j : {1, 2, 3, 4}) out.push_back(FrisketPoint{p.h + j * sh / 4, p.v + j * sv / 4});
      for (int j : {4, 3, 2, 1}) out.push_back(FrisketPoint{q.h - j * sh / 4, q.v - j * sv / 4});
    } else {
      const int share = edge_share(e);
      for (int j = 1; j < share; ++j)
        out.push_back(FrisketPoint{static_cast<int32_t>((int64_t{share} * p.h + int64_t{j} * dh) / share),
                                   static_cast<int32_t>((int64_t{share} * p.v + int64_t{j} * dv) / share)});
    }
  }
  return out;
}

struct Sums {
  int64_t weight = 0, x = 0, y = 0;
  void add(const FrisketPoint& p, int32_t w) {
    weight += w;
    x += tbx_fixed_mul(w, p.h);
    y += tbx_fixed_mul(w, p.v);
  }
};

// Walks from point i in one direction while the points stay within the radius; true when it
// stopped at a far point.
bool walk(const std::vector<FrisketPoint>& r, size_t i, int step, Sums& sums) {
  const size_t n = r.size();
  for (size_t j = 0; j + 1 < n; ++j) {
    const FrisketPoint& p = r[step < 0 ? (i + n - j % n) % n : (i + j) % n];
    const int32_t l = fixed_hypot(p.h - r[i].h, p.v - r[i].v);
    // The distance is measured straight from point i and the first far point ends the walk, so a
    // part of the outline that comes near again further on has no say.
    if (l > kSmoothingRadius) return true;
    sums.add(p, cosine_weight(l));
  }
  return false;
}

void emit(std::vector<FrisketPoint>& out, const FrisketPoint& s) {
  if (!out.empty() && std::abs(s.h - out.back().h) < kHalfPixel && std::abs(s.v - out.back().v) < kHalfPixel) return;
  if (out.size() > 1) {
    const FrisketPoint& a = out[out.size() - 2];
    const FrisketPoint& b = out.back();
    const int32_t dx = s.h - a.h, dy = s.v - a.v;
    const int32_t l = fixed_hypot(dx, dy);
    // The distance of b from the line through a and s. With a = (0, 0), b = (5, 0.05) and s = (10,
    // 0) in pixels it is 0.05, about 3277 and under 4095, so s takes the place of b.
    const int32_t off = tbx_fixed_mul(tbx_fixed_div(dx, l), b.v - a.v) - tbx_fixed_mul(tbx_fixed_div(dy, l), b.h - a.h);
    if (off >= -kNearLine && off <= kNearLine) {
      out.back() = s;
      return;
    }
  }
  out.push_back(s);
}

}  // namespace

Frisket* smooth_frisket(Frisket* f) {
  if (!f || f->last_point <= 0 || f->points.empty()) return nullptr;
  const size_t n = static_cast<size_t>(std::min<int32_t>(f->last_point, static_cast<int32_t>(f->points.size()) - 1));
  std::vector<FrisketPoint> out;
  try {
    const std::vector<FrisketPoint> r = resample(*f, n);
    for (size_t i = 0; i < r.size(); ++i) {
      Sums sums;
      // The backward walk starts with the point itself, which then counts once more.
      const bool far = walk(r, i, -1, sums);
      sums.add(r[i], 0x10000);
      // Without a far point the backward walk has already gone round the outline, and a forward
      // walk would count the same points twice.
      if (far) walk(r, i, 1, sums);
      const int32_t w = static_cast<int32_t>(sums.weight);
      emit(out, FrisketPoint{tbx_fixed_div(static_cast<int32_t>(sums.x), w), tbx_fixed_div(static_cast<int32_t>(sums.y), w)});
    }
    if (out.empty()) return nullptr;
    // Added directly, because emit could drop or merge the point that closes the outline.
    out.push_back(out.front());
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return nullptr;
  }
  f->points = std::move(out);
  f->last_point = static_cast<int16_t>(f->points.size() - 1);
  for (ListNode* m = f->children.next; m && m != &f->children; m = m->next) smooth_frisket(Frisket::from_link(m));
  compute_frisket_bounds(f);
  return nullptr;
}

void smooth_marked_friskets(BrslEditArea* view) {
  canvas* c = view ? view->GetCanvas() : current_canvas;
  if (!c || !canvas_has_marked_frisket(c)) return;
  set_cursor_by_id(kWaitCursor, 0);
  const bool adjusting = current_tool_id() == Vantyr::Brisal::Tools::kSelectionAdjusterTool;
  // The outlines are hidden before the points change and shown again from the new ones.
  if (adjusting && view) set_frisket_outlines_shown(view, false);
  for_each_marked_frisket(smooth_frisket, false);
  if (current_tool_id() == Vantyr::Brisal::Tools::kSelectionAdjusterTool && view) set_frisket_outlines_shown(view, true);
  for (ListNode* n = c->frisket_list.next; n && n != &c->frisket_list; n = n->next) {
    const Frisket* f = Frisket::from_link(n);
    if (f->flags & kFrisketMarked) invalidate_frisket_area(f);
  }
  erase_selection_mask(c);
  record_frisket_selection(true);
  update_menu_state();
}
