/*
 * Limits the drag to the room its bounds leave, then cuts one side down to the ratio and orders
 * the corners; the ratio step only shrinks, so the result stays within that room.
 */
#include "selection/ratio_rectangles.h"

#include <algorithm>
#include <cstdlib>

void constrain_rect_to_aspect(ShortPoint anchor, ShortPoint point, const ShortRect& bounds, int16_t margin, double aspect,
                              bool from_centre, ShortRect* out) {
  if (!out) return;
  const int32_t dx = point.h - anchor.h, dy = point.v - anchor.v;
  const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  // Room from the anchor to the bounds on the side the point lies (both sides from the centre).
  auto room = [&](int32_t sign, int32_t at, int16_t low, int16_t high) {
    // The margin comes off the right and bottom edges only: with bounds 0 to 100 and a margin of
    // 1, a drag reaches 99 one way and 0 the other.
    const int32_t forward = sign > 0 ? high - margin - at : at - low;
    const int32_t backward = sign > 0 ? at - low : high - margin - at;
    return std::max(0, from_centre ? std::min(forward, backward) : forward);
  };
  int32_t width = std::min(std::abs(dx), room(sx, anchor.h, bounds.left, bounds.right));
  int32_t height = std::min(std::abs(dy), room(sy, anchor.v, bounds.top, bounds.bottom));
  if (aspect > 0) {
    // At aspect 1.5, 100 by 40 becomes 60 by 40, and 50 by 40 becomes 50 by 33. Testing height
    // first avoids dividing by zero.
    if (height == 0 || static_cast<double>(width) / height > aspect)
      width = static_cast<int32_t>(height * aspect);
    else
      height = static_cast<int32_t>(width / aspect);
  }
  const int32_t h0 = from_centre ? anchor.h - sx * width : anchor.h, h1 = anchor.h + sx * width;
  const int32_t v0 = from_centre ? anchor.v - sy * height : anchor.v, v1 = anchor.v + sy * height;
  *out = ShortRect{static_cast<int16_t>(std::min(v0, v1)), static_cast<int16_t>(std::min(h0, h1)),
                   static_cast<int16_t>(std::max(v0, v1)), static_cast<int16_t>(std::max(h0, h1))};
}
