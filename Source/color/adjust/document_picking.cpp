/*
 * Builds the dialog loop hooks that send mouse-downs over the document window's content to the
 * picker and set the pick cursor while the pointer is there, both decided by the same window hit
 * test.
 */
#include "color/adjust/document_picking.h"

#include "app/dialogs/dialog_services.h"
#include "app/dialogs/effect_preview.h"
#include "app/graphics/cursor_registry.h"
#include "tbx_window.h"
#include "tools/delegates/event_delegate.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int32_t kPickCursor = 204;

bool over_document(BrslEditArea* area, ShortPoint where) {
  TbxWindowRecord* hit = nullptr;
  return area && tbx_window_at_point(where, &hit) == kTbxInContent && hit == area->GetToolboxWindow();
}

}  // namespace

// The picker is captured by reference and the area by pointer, so both must outlive the returned
// hooks.
DialogLoopHooks document_picking_hooks(BrslEditArea* area, IEventDelegate& picker) {
  DialogLoopHooks hooks;
  hooks.mouse_down = [](const TbxEventRecord& e) { preview_track_click(&e); };
  hooks.elsewhere = [&picker, area](const TbxEventRecord& e) {
    if (e.what != kTbxMouseDown || !over_document(area, e.where)) return false;
    Vantyr::Brisal::Tools::DocMousePoint point;
    point.InitFromEvent(e);
    picker.MouseDown(point);
    return true;
  };
  hooks.idle = [area] {
    int32_t h = 0, v = 0;
    cursor_screen_position(&h, &v);
    // ShortPoint takes the vertical coordinate first.
    if (over_document(area, ShortPoint{static_cast<int16_t>(v), static_cast<int16_t>(h)})) set_cursor_by_id(kPickCursor, 0);
  };
  return hooks;
}
