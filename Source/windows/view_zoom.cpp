#include "windows/view_zoom.h"

#include <cmath>

#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "commands/menu_table.h"
#include "document/tree/canvas.h"
#include "paint/brush_ghost.h"
#include "tbx_fixed.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

struct Ratio {
  int16_t numerator;
  int16_t denominator;
};
constexpr Ratio kLevels[kZoomLevelCount] = {{1, 20}, {1, 10}, {1, 4}, {1, 3}, {1, 2}, {2, 3},
                                            {3, 4},  {1, 1},  {3, 2}, {2, 1}, {4, 1}, {5, 1},
                                            {6, 1},  {8, 1},  {10, 1}, {12, 1}, {16, 1}};

// The control that shows the brush's dab at the view's zoom.
constexpr int16_t kBrushDabPreviewControl = 23;

int16_t& level_index() {
  static int16_t index = kNoDocumentZoomLevel;
  return index;
}

// A zoom just above one half is taken as exactly one half.
int32_t snapped(int32_t zoom) { return zoom >= 0x8001 && zoom <= 0x800F ? 0x8000 : zoom; }

}  // namespace

int32_t zoom_level(int16_t index) {
  const Ratio& r = kLevels[index];
  return r.denominator == 1 ? r.numerator * 0x10000 : tbx_fixed_ratio(r.numerator, r.denominator);
}

int16_t zoom_level_index() { return level_index(); }

void set_zoom_level_index(int16_t index) { level_index() = index; }

void update_zoom_level_index() {
  BrslEditArea* front = current_edit_area();
  if (!front || !front->GetCanvas()) {
    level_index() = kNoDocumentZoomLevel;
    return;
  }
  const float zoom = static_cast<float>(front->GetCanvas()->view.zoom) / 65536.0f;
  for (int16_t i = 0; i < kZoomLevelCount; ++i) {
    const float factor = static_cast<float>(zoom_level(i)) / 65536.0f;
    if (std::fabs(zoom - factor) < 0.0005f) {
      level_index() = i;
      set_bound_controls_short(kZoomFactorControl, i, false);
      return;
    }
  }
}

void set_view_zoom(int32_t zoom, BrslEditArea* area, bool redraw, const int32_t* centre) {
  (void)redraw;  // only the scale slider repaints at once, and this build has none
  if (!area || !area->GetCanvas()) return;
  canvas* c = area->GetCanvas();
  if (centre) c->view.docCentre = FixedPoint{centre[0] * 65536, centre[1] * 65536};
  c->view.zoom = snapped(zoom);
  if (BrslDocWindow* window = area->GetDocWindow()) window->LayoutEditArea();
  area->RefreshView();
  redraw_bound_controls(kBrushDabPreviewControl, false);
  erase_current_brush_ghost();
  update_zoom_level_index();
  c->update_window_title();
  rebuild_document_menus();
  update_menu_state();
}
