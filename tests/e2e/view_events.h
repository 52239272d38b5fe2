// Document points as the front view's screen points, and the records the view makes of mouse
// events there: how the whole-program tests hand tools their input.
#pragma once

#include <cstdint>

#include "TbxEventRecord.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "windows/BrslEditArea.h"

namespace e2e {

// The screen point of a document point in the front view.
inline POINT screen_of(BrslEditArea* area, int16_t h, int16_t v) {
  ShortPoint p = area->DocPointToWindow(ShortPoint{v, h});
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  tbx_port_to_screen_point(&p);
  tbx_set_current_port(saved);
  return POINT{p.h, p.v};
}

// The record the document view makes of a mouse event at a screen point.
inline Vantyr::Brisal::Tools::DocMousePoint event_record(POINT screen, uint32_t modifiers = 0) {
  TbxEventRecord event{};
  event.what = 1;
  event.where = ShortPoint{static_cast<int16_t>(screen.y), static_cast<int16_t>(screen.x)};
  event.modifiers = static_cast<uint16_t>(modifiers);
  Vantyr::Brisal::Tools::DocMousePoint point;
  point.InitFromEvent(event);
  return point;
}

}  // namespace e2e
