/*
 * Samples one composite pixel into the current colour, or runs a multi-colour pick that reloads
 * the brush as the pointer moves. The pick's state is one static record shared by press, drag and
 * end: pick_color_at_point starts it, drags reload at new positions, and multi_color_pick_end
 * resets it. A one-colour pick starts nothing, so drag and end return at once unless a
 * multi-colour pick is running.
 */
#include "color/colour_pick.h"

#include <algorithm>

#include "color/current_colours.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "paint/picture_sampling.h"

namespace {

struct MultiPick {
  bool active = false;
  int16_t h = -1;
  int16_t v = -1;
};

MultiPick& multi_pick() {
  static MultiPick pick;
  return pick;
}

void load_at(const Vantyr::Brisal::Tools::DocMousePoint& point) {
  MultiPick& m = multi_pick();
  const auto h = static_cast<int16_t>(point.doc_h), v = static_cast<int16_t>(point.doc_v);
  // The repeat test counts only during a pick. The press calls this before setting active, so its
  // load happens whatever position is stored.
  if (m.active && m.h == h && m.v == v) return;
  m.h = h;
  m.v = v;
  // The engine point takes the vertical coordinate first.
  multi_color_loading_setup(EnginePoint{v, h});
}

}  // namespace

uint32_t picked_colour_at(canvas* c, int32_t h, int32_t v) {
  // An empty canvas must leave here, since clamping to 0 through -1 has no valid result.
  if (!c || c->width <= 0 || c->height <= 0) return 0;
  // On a canvas 100 wide, 150 reads column 99 and -5 reads column 0.
  h = std::clamp<int32_t>(h, 0, c->width - 1);
  v = std::clamp<int32_t>(v, 0, c->height - 1);
  // The centre of the pixel reads the pixel itself.
  return sample_picture_bilinear(c, h * 65536 + 0x8000, v * 65536 + 0x8000) & 0x00FFFFFFu;
}

void pick_color_at_point(const Vantyr::Brisal::Tools::DocMousePoint& point, bool multi_colour) {
  if (!point.doc) return;
  if (multi_colour) {
    load_at(point);
    multi_pick().active = true;
    return;
  }
  const uint32_t colour = picked_colour_at(point.doc, point.doc_h, point.doc_v);
  current_colours().current = colour;
  set_painting_colour(colour);
}

bool multi_color_pick_in_progress() { return multi_pick().active; }

void multi_color_pick_drag(const Vantyr::Brisal::Tools::DocMousePoint& point, bool multi_colour) {
  if (!multi_pick().active || !point.doc) return;
  if (multi_colour) load_at(point);
}

void multi_color_pick_end(const Vantyr::Brisal::Tools::DocMousePoint& point, bool multi_colour) {
  if (!multi_pick().active) return;
  // If multi-colour is off by the time of release, nothing is loaded, yet the pick still ends.
  multi_color_pick_drag(point, multi_colour);
  multi_pick() = MultiPick{};
}
