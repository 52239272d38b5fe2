#include "windows/document_wheel.h"

#include <algorithm>

#include "document/tree/canvas.h"
#include "tbx_event.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"

namespace {

constexpr int32_t kLargestWheelZoom = 0x100000;  // 16.0
constexpr int32_t kSmallestWheelZoom = 0x28F;    // 1/100

int32_t wheel_zoom(int32_t zoom, int32_t count) {
  int64_t v = zoom;
  for (int32_t i = 0; i < count && v < kLargestWheelZoom; ++i) v = std::min<int64_t>(v * 10 / 9, kLargestWheelZoom);
  for (int32_t i = 0; i < -count; ++i)
    if (v > kSmallestWheelZoom) v = std::max<int64_t>(v * 9 / 10, kSmallestWheelZoom);
  return static_cast<int32_t>(v);
}

}  // namespace

void edit_area_wheel(ShortPoint, uint32_t modifiers, int32_t count) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  switch (modifiers) {
    // The gestures of the brush tool and the layers are theirs to take.
    case kWheelSizeRing:
    case kWheelLayerStep:
    case kWheelLayerOpacity:
    case kWheelBrushOpacity:
      return;
    default:
      set_view_zoom(wheel_zoom(area->GetCanvas()->view.zoom, count), area, false, nullptr);
  }
}

int32_t document_wheel_handler(int32_t delta, uint32_t modifiers, ShortPoint where) {
  if (!current_edit_area()) return kTbxEventNotHandled;
  edit_area_wheel(where, modifiers, delta);
  return 0;
}
