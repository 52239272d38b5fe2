/*
 * Passes a palette area's clicks to its selector in screen coordinates and its drawing in the
 * area's own bounds; a null area or selector does nothing and still answers 1.
 */
#include "content/selector_areas.h"

#include "palettes/CDropDownListControl.h"
#include "palettes/PaletteRecord.h"
#include "palettes/palette_list.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_port.h"

namespace {

// The palette whose areas draw the selector as one of its own controls.
constexpr int16_t kSelectorHomePalette = 1;

}  // namespace

int32_t selector_area_click(CDropDownListControl* selector, quickdraw_rect_object* area, const TbxEventRecord* event) {
  if (!area || !selector) return 1;
  // The conversion to screen points goes through the current port, so the area's port is current
  // only for that and the caller's is back before Click runs.
  TbxCGrafPort* saved = tbx_current_port();
  if (TbxCGrafPort* port = area->Port()) tbx_set_current_port(port);
  ShortPoint top_left{area->bounds.top, area->bounds.left};
  ShortPoint bottom_right{area->bounds.bottom, area->bounds.right};
  tbx_port_to_screen_point(&top_left);
  tbx_port_to_screen_point(&bottom_right);
  tbx_set_current_port(saved);
  selector->Click(top_left, bottom_right, event);
  return 1;
}

int32_t selector_area_draw(CDropDownListControl* selector, quickdraw_rect_object* area) {
  if (!area || !selector) return 1;
  TbxCGrafPort* port = area->Port();
  // Without the null test, an area with no palette would match a lookup that found none.
  if (area->palette && area->palette == find_palette_by_id(kSelectorHomePalette))
    selector->DrawInPort(port, area->bounds, true);
  else
    selector->DrawInPalette(port, area->bounds);
  return 1;
}
