// Document points as the front view's screen points, and the records the view makes of mouse
// events there: how the whole-program tests hand tools their input.
#pragma once

#include <cstdint>

#include "TbxEventRecord.h"
#include "input_script.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"

namespace e2e {

// The screen point of a window point of the view.
inline POINT screen_of_window_point(BrslEditArea* area, ShortPoint p) {
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  tbx_port_to_screen_point(&p);
  tbx_set_current_port(saved);
  return POINT{p.h, p.v};
}

// The screen point of a document point in the front view.
inline POINT screen_of(BrslEditArea* area, int16_t h, int16_t v) {
  return screen_of_window_point(area, area->DocPointToWindow(ShortPoint{v, h}));
}

// A press at one screen point, the pointer moved there to another in even steps, the release a
// moment later, queued at the script's present time.
inline void queue_drag(plat::test::InputScript& script, POINT from, POINT to, int steps = 6) {
  using plat::test::ms;
  plat::test::InputScript& input = script.at(ms(0)).move_to(from).press(plat::test::Button::Left);
  for (int i = 1; i <= steps; ++i)
    input.after(ms(16)).move_to(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  input.after(ms(60)).release(plat::test::Button::Left);
}

// The release a moment after the press, as a hand gives it.
inline void queue_click(plat::test::InputScript& script, POINT at) {
  using plat::test::ms;
  script.at(ms(0)).move_to(at).press(plat::test::Button::Left).after(ms(60)).release(plat::test::Button::Left);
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

// A stroke of the current brush with the brush tool along document row v, as the view hands it
// over: the press at column from, the pointer moved on by step up to column to, the release.
inline void brush_tool_stroke(BrslEditArea* area, int16_t v, int16_t from, int16_t to, int16_t step) {
  set_tool_by_index(Vantyr::Brisal::Tools::kBrushTool - 1);
  Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
  auto down = event_record(screen_of(area, from, v));
  tool->MouseDown(down);
  for (int16_t h = static_cast<int16_t>(from + step); h <= to; h = static_cast<int16_t>(h + step)) {
    auto move = event_record(screen_of(area, h, v));
    tool->MouseMove(move);
  }
  auto up = event_record(screen_of(area, to, v));
  tool->MouseUp(up);
}

}  // namespace e2e
