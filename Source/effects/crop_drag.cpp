#include "effects/crop_drag.h"

#include <algorithm>

#include "app/dialogs/dialog_items.h"
#include "document/tree/canvas.h"
#include "effects/crop_settings.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/view_toggles.h"
#include "windows/view_tool_events.h"

namespace {

constexpr int16_t kCropReach = 4;

ShortRect ordered(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return ShortRect{static_cast<int16_t>(std::min(top, bottom)), static_cast<int16_t>(std::min(left, right)),
                   static_cast<int16_t>(std::max(top, bottom)), static_cast<int16_t>(std::max(left, right))};
}

// The rectangle after the part of it was dragged by (dh, dv), or a new one from the press.
ShortRect dragged(const ShortRect& r, int16_t part, ShortPoint press, ShortPoint now) {
  const int32_t dh = now.h - press.h, dv = now.v - press.v;
  int32_t top = r.top, left = r.left, bottom = r.bottom, right = r.right;
  switch (part) {
    case kCropInside: top += dv, bottom += dv, left += dh, right += dh; break;
    case kCropTopLeft: top += dv, left += dh; break;
    case kCropTop: top += dv; break;
    case kCropTopRight: top += dv, right += dh; break;
    case kCropRight: right += dh; break;
    case kCropBottomRight: bottom += dv, right += dh; break;
    case kCropBottom: bottom += dv; break;
    case kCropBottomLeft: bottom += dv, left += dh; break;
    case kCropLeft: left += dh; break;
    default: return ordered(press.v, press.h, now.v, now.h);
  }
  return ordered(top, left, bottom, right);
}

}  // namespace

void crop_mouse_down(Vantyr::Brisal::Tools::DocMousePoint& point) {
  canvas* c = point.doc;
  BrslEditArea* view = point.view;
  ShortRect* record = crop_rect_record(c);
  if (!c || !view || !point.port || !record) return;
  const ShortPoint window{static_cast<int16_t>(point.window_v), static_cast<int16_t>(point.window_h)};
  const int16_t part = hit_test_rect_handles(HandleHitQuery{view, window, *record, kCropReach});
  const ShortRect before = *record;
  const ShortPoint press = view->WindowPointToDoc(window);
  follow_view_drag(point, [&](ShortPoint at, bool) {
    *record = dragged(before, part, press, view->WindowPointToDoc(at));
    c->invalidate_window();
  });
  // The rectangle stays on the canvas.
  record->top = std::max<int16_t>(record->top, 0);
  record->left = std::max<int16_t>(record->left, 0);
  record->bottom = std::min(record->bottom, c->height);
  record->right = std::min(record->right, c->width);
}
