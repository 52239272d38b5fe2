/*
 * Turns the pen samples of one drag into a plug-in's callbacks, keeping the last three samples
 * between calls. For samples A, B, C, D it calls first(A), next(smoothed ABC), next(smoothed BCD),
 * next(D), then end. A single sample gives first(A), next(A) and end.
 */
#include "plugins/suites/plugin_stroke.h"

#include "effects/pen/pen_samples.h"
#include "plugins/plugin_selectors.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "windows/BrslEditArea.h"
#include "windows/edit_area_registry.h"

namespace {

BrushSavePnt save_point(const PenSample& s) {
  BrushSavePnt p{};
  p.h = s.x;
  p.v = s.y;
  p.time = s.time;
  p.pressure = s.pressure;
  return p;
}

}  // namespace

int32_t kmwTrackPluginStroke(const TbxEventRecord* event, canvas* document, PluginStrokeFirstProc first,
                             PluginStrokeNextProc next, PluginStrokeEndProc end) {
  BrslEditArea* area = document ? edit_area_of(document) : nullptr;
  // Checked before the first callback, so a refused call never leaves the plug-in with a stroke
  // begun.
  if (!event || !area || !area->GetToolboxWindow()) return kPluginErrorNoDocument;
  TbxWindowRecord* window = area->GetToolboxWindow();
  PenSample held[3];
  int count = 0;
  follow_pen(area, window, event->where.h, event->where.v, event->when, [&](const PenSample& s) {
    if (count == 0) {
      held[count++] = s;
      BrushSavePnt p = save_point(s);
      if (first) first(&p, event->modifiers);
      return;
    }
    if (count < 3) {
      held[count++] = s;
    } else {
      held[0] = held[1];
      held[1] = held[2];
      held[2] = s;
    }
    if (count == 3 && next) {
      BrushSavePnt p = save_point(smoothed_pen_point(held[0], held[1], held[2]));
      next(&p);
    }
  });
  // The newest sample once more: the stroke reaches it whether or not a third one followed.
  if (next && count > 0) {
    BrushSavePnt p = save_point(held[count - 1]);
    next(&p);
  }
  if (end) end();
  // Set after end, so the window's port is current on return whatever the callbacks selected.
  tbx_set_current_port(&window->port);
  return 0;
}
