/*
 * Turns one press in a list's scroll bar into a new bar value and reports it to the caller; the
 * list itself is not redrawn here.
 */
#include "palettes/list_scroll_clicks.h"

#include <algorithm>

#include "tbx_control.h"
#include "TbxEventRecord.h"

int32_t track_list_scroll_click(TbxWindowRecord* window, const TbxEventRecord* event,
                                const std::function<int32_t(int32_t maximum)>& page_step, int32_t* moved_to) {
  if (moved_to) *moved_to = -1;
  if (!window || !event) return 0;
  TbxControlHandle control = nullptr;
  tbx_find_control(event->where, window, &control);
  if (!control) return 0;
  const int16_t most = tbx_get_control_max(control);
  const int16_t before = tbx_get_control_value(control);
  const int32_t page = page_step(most);
  const int16_t part = tbx_track_mouse_in_control(control, event->where, nullptr);
  if (part == kTbxNoPart) return 0;
  // Read again after tracking, because a drag of the thumb has already moved the value by then.
  int32_t value = tbx_get_control_value(control);
  if (part == kTbxInUpButton) value -= 1;
  else if (part == kTbxInDownButton) value += 1;
  else if (part == kTbxInPageUp) value -= page;
  else if (part == kTbxInPageDown) value += page;
  // With a maximum of 10, a page of 5 down from 8 gives 13 and is held at 10.
  value = std::clamp<int32_t>(value, 0, most);
  if (value == before) return 1;
  tbx_set_control_value(control, static_cast<int16_t>(value));
  if (moved_to) *moved_to = value;
  return 1;
}
