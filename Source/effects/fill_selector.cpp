/*
 * Draws a palette control and answers its clicks by switching on fill_with_setting at each call,
 * so a changed setting takes effect at the next draw or click. A gradient or a weave is handed to
 * its own functions, the plain colour to one selector made on demand; other settings give 0.
 */
#include "effects/fill_selector.h"

#include "color/current_colours.h"
#include "content/gradients/gradient_selector.h"
#include "content/weaves/weave_selector.h"
#include "palettes/color_selectors/color_selectors.h"
#include "palettes/quickdraw_rect_object.h"
#include "selection/fills/paint_bucket_fill.h"

namespace {

// Handed out by reference so that colour_selector can fill the slot, while
// fill_selector_colour_selector only reads it and creates nothing.
CMainColorSelector*& selector_slot() {
  static CMainColorSelector* selector = nullptr;
  return selector;
}

CMainColorSelector& colour_selector() {
  CMainColorSelector*& s = selector_slot();
  if (!s) s = new CMainColorSelector;
  return *s;
}

}  // namespace

CMainColorSelector* fill_selector_colour_selector() { return selector_slot(); }

int32_t fill_selector_draw(quickdraw_rect_object* area) {
  switch (fill_with_setting) {
    case kFillSourceGradient:
      return current_grad_draw(area);
    case kFillSourceWeave:
      return current_weave_draw(area);
    case kFillSourceColour: {
      CMainColorSelector& s = colour_selector();
      // The top byte is dropped: 0xFF102030 reaches the selector as 0x00102030.
      s.SetColor(current_colours().current & 0x00FFFFFFu);
      // Without an area the colour is still stored and the answer is still 1.
      if (area) s.Draw(area->Port(), area->bounds);
      return 1;
    }
    default:
      return 0;
  }
}

int32_t fill_selector_click(quickdraw_rect_object* area, const TbxEventRecord* event) {
  switch (fill_with_setting) {
    case kFillSourceGradient:
      return current_grad_click(area, event);
    case kFillSourceWeave:
      return current_weave_click(area, event);
    case kFillSourceColour: {
      if (!area || !area->Port() || !event) return 0;
      const ShortPoint where = event->where;
      const bool taken = colour_selector().Click(area->Port(), area->bounds, &where, event->when,
                                                 event->modifiers);
      return taken ? 1 : 0;
    }
    default:
      return 0;
  }
}

void init_fill_selector_object() {
  register_area_procedures(kFillSelectorControl, fill_selector_click, fill_selector_draw);
}
