/*
 * Moves friskets step by step: the press stores a reference position, each track passes the
 * difference to nudge_friskets and makes the new position the reference, and the end tracks once
 * more before resetting.
 */
#include "selection/frisket_drag.h"

#include "selection/frisket_nudge.h"

namespace {

struct FrisketDrag {
  bool active = false;
  int32_t h = 0;
  int32_t v = 0;
};

FrisketDrag& drag() {
  static FrisketDrag d;
  return d;
}

}  // namespace

bool frisket_drag_in_progress() { return drag().active; }

void begin_frisket_drag(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  drag() = FrisketDrag{point.doc != nullptr, point.doc_h, point.doc_v};
}

void frisket_drag_track(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  FrisketDrag& d = drag();
  if (!d.active || !point.doc) return;
  const int32_t dh = point.doc_h - d.h, dv = point.doc_v - d.v;
  if (dh == 0 && dv == 0) return;
  d.h = point.doc_h;
  d.v = point.doc_v;
  // Whole document pixels become 16.16: a move from 10 to 13 gives an offset of 196608.
  nudge_friskets(point.doc, FixedPoint{dh * 65536, dv * 65536}, true);
}

void frisket_drag_end(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  frisket_drag_track(point);
  drag() = FrisketDrag{};
}
