/*
 * Follows a pick-up from press to release through one static state: whether it is active and the
 * window position last sampled. The press samples at once, a drag samples when the pointer has
 * left the stored position, and the release samples once more if the last move was not yet taken.
 * With multi-colour loading the brush is loaded at the press alone.
 */
#include "color/colour_pickup.h"

#include "app/graphics/cursor_registry.h"
#include "color/current_colour_changes.h"
#include "color/current_colours.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "PicDB/picture_database.h"

namespace {

constexpr int32_t kPickupCursor = 204;

struct PickupState {
  bool active = false;
  int32_t window_h = 0, window_v = 0;  // where the pointer was when the colour was last taken
};

PickupState& state() {
  static PickupState s;
  return s;
}

void take_colour(const DocMousePoint& point) {
  const uint32_t colour = pickup_colour_at(point.doc, point.doc_h, point.doc_v);
  // The current background is handed back unchanged, because the call sets both colours together.
  set_current_colors(colour, current_colours().background);
}

}  // namespace

bool pickup_active() { return state().active; }

uint32_t pickup_colour_at(const canvas* c, int32_t h, int32_t v) {
  // The far edges are exclusive: in a canvas 100 wide, column 99 is read and column 100 gives
  // black. A canvas without a colour plane gives black too.
  if (!c || h < 0 || v < 0 || h >= c->width || v >= c->height) return 0;
  IPictureDatabase* pixels = c->plane_database(plane_colour);
  if (!pixels) return 0;
  // The row is passed before the column.
  return pixels->GetPixel(static_cast<int16_t>(v), static_cast<int16_t>(h)) & 0x00FFFFFF;
}

void pickup_mouse_down(DocMousePoint& point, bool multi_colour) {
  PickupState& s = state();
  // Set ahead of the multi-colour branch, so the release has a pick-up to end in either form.
  s.active = true;
  s.window_h = point.window_h;
  s.window_v = point.window_v;
  set_cursor_by_id(kPickupCursor, 0);
  if (multi_colour) {
    multi_color_loading_setup(EnginePoint{static_cast<int16_t>(point.doc_v), static_cast<int16_t>(point.doc_h)});
    return;
  }
  take_colour(point);
}

void pickup_mouse_drag(DocMousePoint& point, bool multi_colour) {
  PickupState& s = state();
  if (!s.active || multi_colour) return;
  // Window positions are compared, not document ones, so a pointer resting on the screen does not
  // sample again.
  if (point.window_h == s.window_h && point.window_v == s.window_v) return;
  s.window_h = point.window_h;
  s.window_v = point.window_v;
  take_colour(point);
}

void pickup_mouse_up(DocMousePoint& point, bool multi_colour) {
  PickupState& s = state();
  if (!s.active) return;
  // Catches a release at a place no drag reported; if the last drag was here, the colour is
  // already taken.
  if (!multi_colour && (point.window_h != s.window_h || point.window_v != s.window_v)) take_colour(point);
  s.active = false;
}
